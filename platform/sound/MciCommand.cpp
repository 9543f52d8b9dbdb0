// The command form of the media control interface, for the CD-audio device: no drive unless a test
// puts a disc in, and then a drive that answers its track list and plays (silently).
#include <map>
#include <mutex>
#include <string>

#include "platform/sound/Engine.h"
#include "platform/sound/Mci.h"

namespace platform::sound {
namespace {

// Given for a track number outside 1..count, by the length query and by play alike.
constexpr MCIERROR kOutOfRange = MCIERR_BASE + 26;

// One open handle's state. Two opens give two entries, each with its own time format and track.
struct CdDevice {
    DWORD timeFormat = MCI_FORMAT_MSF;
    int playing = 0;  // the track playing, 0: none
};

// Shared by the commands and the test hooks; mutex guards the other fields. Ids count up from
// 0x100 and are not handed out again, so the id of a closed device keeps failing the lookup.
struct CdState {
    std::mutex mutex;
    bool drive = false;
    std::vector<int> tracks;  // seconds
    std::map<MCIDEVICEID, CdDevice> devices;
    MCIDEVICEID nextId = 0x100;
};

CdState& Cd()
{
    static CdState* s = new CdState();
    return *s;
}

// With MCI_OPEN_TYPE_ID the pointer field carries a number, so that flag must be tested before the
// field is read as a string; the low word has to be 516. A name is compared after lowering A to Z,
// so "CDAudio" matches.
bool IsCdAudioType(DWORD_PTR flags, const MCI_OPEN_PARMS* p)
{
    if (!(flags & MCI_OPEN_TYPE) || !p->lpstrDeviceType) return false;
    if (flags & MCI_OPEN_TYPE_ID)
        return (reinterpret_cast<uintptr_t>(p->lpstrDeviceType) & 0xFFFF) == MCI_DEVTYPE_CD_AUDIO;
    std::string type = p->lpstrDeviceType;
    for (char& c : type) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return type == "cdaudio";
}

// Minutes go in the low byte and seconds in the next: 125 seconds gives 2 | 5 << 8 = 0x0502, which
// MCI_MSF_MINUTE and MCI_MSF_SECOND take apart.
DWORD Msf(int seconds) { return static_cast<DWORD>(seconds / 60) | (static_cast<DWORD>(seconds % 60) << 8); }

// Runs with s.mutex held by mciSendCommand. what receives the text for the event and stays empty
// when a command is turned down before it is named.
MCIERROR Execute(CdState& s, MCIDEVICEID device, UINT message, DWORD_PTR flags, DWORD_PTR params, std::string& what)
{
    if (message == MCI_OPEN) {
        auto* p = reinterpret_cast<MCI_OPEN_PARMS*>(params);
        what = "open cdaudio";
        if (!p) return MCIERR_MISSING_PARAMETER;
        if (!IsCdAudioType(flags, p)) return MCIERR_INVALID_DEVICE_NAME;
        if (!s.drive) return MCIERR_HARDWARE;
        p->wDeviceID = s.nextId++;
        s.devices[p->wDeviceID] = CdDevice{};
        return 0;
    }
    auto it = s.devices.find(device);
    if (it == s.devices.end()) return MCIERR_INVALID_DEVICE_ID;
    CdDevice& d = it->second;
    const int count = static_cast<int>(s.tracks.size());
    switch (message) {
    case MCI_CLOSE:
        what = "close cdaudio";
        // it and d are dead after the erase, so the case returns at once.
        s.devices.erase(it);
        return 0;
    case MCI_STATUS: {
        auto* p = reinterpret_cast<MCI_STATUS_PARMS*>(params);
        if (!p || !(flags & MCI_STATUS_ITEM)) return MCIERR_MISSING_PARAMETER;
        if (p->dwItem == MCI_STATUS_NUMBER_OF_TRACKS) {
            what = "status cdaudio number of tracks";
            p->dwReturn = static_cast<DWORD_PTR>(count);
            return 0;
        }
        if (p->dwItem == MCI_STATUS_LENGTH) {
            what = "status cdaudio length track " + std::to_string(p->dwTrack);
            if (!(flags & MCI_TRACK)) {
                int total = 0;
                for (int t : s.tracks) total += t;
                p->dwReturn = Msf(total);
                return 0;
            }
            if (p->dwTrack < 1 || p->dwTrack > static_cast<DWORD>(count)) return kOutOfRange;
            p->dwReturn = Msf(s.tracks[p->dwTrack - 1]);
            return 0;
        }
        return MCIERR_UNRECOGNIZED_KEYWORD;
    }
    case MCI_SET: {
        auto* p = reinterpret_cast<MCI_SET_PARMS*>(params);
        if (!p || !(flags & MCI_SET_TIME_FORMAT)) return MCIERR_MISSING_PARAMETER;
        what = "set cdaudio time format " + std::to_string(p->dwTimeFormat);
        d.timeFormat = p->dwTimeFormat;
        return 0;
    }
    case MCI_PLAY: {
        auto* p = reinterpret_cast<MCI_PLAY_PARMS*>(params);
        int track = 1;
        // Only the TMSF format carries a track, in its low byte: MCI_MAKE_TMSF(3, 0, 0, 0) starts
        // track 3. In another format, or without MCI_FROM, play starts at track 1.
        if ((flags & MCI_FROM) && p) track = d.timeFormat == MCI_FORMAT_TMSF ? static_cast<int>(p->dwFrom & 0xFF) : 1;
        what = "play cdaudio from track " + std::to_string(track);
        if (track < 1 || track > count) return kOutOfRange;
        d.playing = track;
        return 0;
    }
    case MCI_STOP:
        what = "stop cdaudio";
        d.playing = 0;
        return 0;
    default:
        return MCIERR_UNRECOGNIZED_COMMAND;
    }
}

}  // namespace

void InsertTestDisc(const std::vector<int>& trackSeconds)
{
    CdState& s = Cd();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.drive = true;
    s.tracks = trackSeconds;
}

void RemoveTestDisc()
{
    CdState& s = Cd();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.drive = false;
    s.tracks.clear();
    // Open handles go with the disc; ids a client still holds then answer
    // MCIERR_INVALID_DEVICE_ID.
    s.devices.clear();
}

}  // namespace platform::sound

MCIERROR mciSendCommand(MCIDEVICEID device, UINT message, DWORD_PTR flags, DWORD_PTR params)
{
    using namespace platform::sound;
    std::string what;
    MCIERROR err;
    {
        CdState& s = Cd();
        std::lock_guard<std::mutex> lock(s.mutex);
        err = Execute(s, device, message, flags, params, what);
    }
    SoundEvent ev;
    ev.kind = SoundEvent::Kind::Mci;
    // An unnamed command is recorded by number: MCI_STOP on an unknown id becomes "command 2056".
    ev.text = what.empty() ? "command " + std::to_string(message) : what;
    ev.result = static_cast<LONG>(err);
    Record(std::move(ev));
    return err;
}
