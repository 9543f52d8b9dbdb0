/*
 * Keeps a table of sound effects and music files by index and plays them, with a mute switch for
 * each kind. Init opens the shared device, registers the effect files, loads them into buffers and
 * creates a hidden window for music notices. Play then uses those buffers, or hands the file name
 * to the system's player when the device did not start. The folder source has to be set before
 * Init, which is where it is read. Release undoes the loading and the window but leaves the shared
 * device to xSound's own object count.
 */
#include "media/Sound.h"

#include <cstdio>

#include "media/Music.h"
#include "platform/windows/Window.h"
#include "platform/sound/Mci.h"
#include "platform/sound/PlaySound.h"

namespace {

// Constant-initialised, so a source set while another file's static objects are built is not
// overwritten later.
constinit SoundCommonFolderSource g_CommonFolderSource = nullptr;

struct EffectEntry {
    int index;
    const char* file;
};

// The first number is the slot that Play takes. Slot 12 has no entry, so Init leaves it
// unregistered unless SetEffectFile named a file for it.
constexpr EffectEntry kEffects[] = {
    {0, ".\\Sound\\start.wav"},
    {1, ".\\Sound\\roomin.wav"},
    {2, ".\\Sound\\win.wav"},
    {3, ".\\Sound\\lose.wav"},
    {4, ".\\Sound\\lumostone_sound2.wav"},
    {5, ".\\Sound\\samsam.wav"},
    {6, ".\\Sound\\timer1.wav"},
    {7, ".\\Sound\\lobyexit.wav"},
    {8, ".\\Sound\\timer2.wav"},
    {9, ".\\Sound\\lumostone_sound1.wav"},
    {10, ".\\Sound\\lobycheck.wav"},
    {11, ".\\Sound\\char.wav"},
    {13, ".\\Sound\\player1.wav"},
    {14, ".\\Sound\\player2.wav"},
    {15, ".\\Sound\\invite.wav"},
    {16, ".\\Sound\\click.wav"},
    {17, ".\\Sound\\whisper.wav"},
    {18, ".\\Sound\\pcbang_in.wav"},
};

struct SharedEffectEntry {
    int index;
    const char* format;
};

constexpr SharedEffectEntry kSharedEffects[] = {
    {19, "%s\\Resource\\image\\PCRoom_Basic.wav"},
    {20, "%s\\Resource\\image\\PCRoom_Plus.wav"},
    {21, "%s\\Resource\\image\\PCRoom.wav"},
};

constexpr const char* kNotifyClass = "SockWindow";

}  // namespace

void SetSoundCommonFolderSource(SoundCommonFolderSource source) { g_CommonFolderSource = source; }

CSound::CSound() : m_DeviceReady(0), m_NotifyWnd(nullptr), m_EffectsOff(0), m_MusicOff(0), m_Copies{} {}

CSound::~CSound() { Release(); }

int CSound::Init(HWND owner)
{
    // Comes before the loading below, since a buffer can only be created on an existing device.
    m_DeviceReady = xSound::InitDevice(owner) == DS_OK ? 1 : 0;

    // Registered even without a device, because Play's fallback needs the file names.
    for (const EffectEntry& e : kEffects) SetEffectFile(e.index, e.file, kSoundEffectCopies);

    // The three shared effects live in the service's folder. When that folder is unknown they stay
    // unregistered, rather than being looked for at the root of the file system.
    char folder[260] = {};
    // The source is offered 259 of the 260 zeroed bytes, which leaves the last one as a
    // terminator.
    if (g_CommonFolderSource && g_CommonFolderSource(folder, 259) == 1 && folder[0] != 0) {
        for (const SharedEffectEntry& e : kSharedEffects) {
            char path[600];
            // A folder of 259 characters and the longest tail of 32 fit well within 600;
            // SetEffectFile copies the result into a string, so the local buffer may go.
            std::snprintf(path, sizeof(path), e.format, folder);
            SetEffectFile(e.index, path, kSoundEffectCopies);
        }
    }

    if (!m_DeviceReady) return 0;

    for (int i = 0; i < kSoundSlots; ++i) {
        // A file that cannot be read leaves its slot without buffers, and so silent.
        if (!m_Files[i].empty()) m_Slots[i].Load(m_Files[i].c_str(), m_Copies[i]);
    }
    CreateNotifyWindow(owner);
    return 1;
}

void CSound::Release()
{
    for (xSoundBuffer& slot : m_Slots) slot.Free();
    // Music is closed while the window given to SetMusicFile for its notices still exists.
    CloseAllMci();
    DestroyNotifyWindow();
}

int CSound::Play(int index, int loop, int volume)
{
    // Tested before the index, so while muted even an index outside the table returns 1.
    if (m_EffectsOff == 1) return 1;
    if (index < 0 || index >= kSoundSlots) return 0;
    if (m_DeviceReady) {
        // The final 1 lets a busy effect be taken over and started again. The buffer's result is
        // dropped, so 1 from here does not prove that anything sounds.
        m_Slots[index].Play(loop ? 1 : 0, volume, 0, 1);
    } else {
        // Returns at once and stays silent if the file is not found; loop and volume have no
        // effect on this path.
        PlaySound(m_Files[index].c_str(), nullptr, SND_ASYNC | SND_NODEFAULT | SND_FILENAME);
    }
    return 1;
}

int CSound::PlayMusic(int index)
{
    if (m_MusicOff == 1) return 1;
    if (index < 0 || index >= kMusicSlots) return 0;
    SetMusicFile(m_NotifyWnd, m_MusicFiles[index].c_str());
    PlayMusicFile(1);
    return 1;
}

void CSound::SetEffects(int on)
{
    // Values other than 0 and 1 change nothing. An effect already sounding plays on, as the switch
    // is read only in Play.
    if (on == 1) m_EffectsOff = 0;
    else if (on == 0) m_EffectsOff = 1;
}

void CSound::SetMusic(int on)
{
    if (on == 1) {
        m_MusicOff = 0;
    } else if (on == 0) {
        m_MusicOff = 1;
        // This stops the sounding effects as well as the music.
        StopAll();
    }
}

// Without the device nothing is stopped, not even the music.
void CSound::StopAll()
{
    if (m_DeviceReady != 1) return;
    for (xSoundBuffer& slot : m_Slots)
        if (slot.m_Buffers) slot.StopAll();
    CloseAllMci();
}

// Records the name and copy count without loading: a loaded slot keeps its old sound until its
// Load runs again. A null file clears the name, and Init then skips the slot.
int CSound::SetEffectFile(int index, const char* file, int copies)
{
    if (index < 0 || index >= kSoundSlots) return -1;
    m_Files[index] = file ? file : "";
    m_Copies[index] = copies;
    return index;
}

void CSound::SetMusicName(int index, const char* file)
{
    if (index < 0 || index >= kMusicSlots) return;
    m_MusicFiles[index] = file ? file : "";
}

void CSound::SetVolumeAll(int volume)
{
    if (!m_DeviceReady) return;
    // Lasts until the slot is next played, since Play sets the volume afresh; the pan below is
    // likewise put back to 0.
    for (xSoundBuffer& slot : m_Slots)
        if (slot.m_Buffers) slot.SetCopyVolume(0, volume);
}

void CSound::SetPanAll(int pan)
{
    if (!m_DeviceReady) return;
    for (xSoundBuffer& slot : m_Slots)
        if (slot.m_Buffers) slot.SetCopyPan(0, pan);
}

int CSound::CreateNotifyWindow(HWND owner)
{
    if (m_NotifyWnd) return 1;
    HINSTANCE instance = owner ? reinterpret_cast<HINSTANCE>(::GetWindowLongPtr(owner, GWL_HINSTANCE)) : nullptr;
    WNDCLASS wc{};
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = &SoundNotifyWndProc;
    wc.cbWndExtra = 4;
    wc.hInstance = instance;
    wc.lpszClassName = kNotifyClass;
    // A second table (or a second start) finds the class registered already.
    ::RegisterClass(&wc);
    // Never shown: it only receives the music player's end-of-piece notices.
    m_NotifyWnd = ::CreateWindowEx(WS_EX_CLIENTEDGE, kNotifyClass, "Socket Window", WS_OVERLAPPEDWINDOW, 0, 0, 0, 0,
                                   owner, nullptr, instance, nullptr);
    if (!m_NotifyWnd) return 0;
    ::SetWindowLongPtr(m_NotifyWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    return 1;
}

int CSound::DestroyNotifyWindow()
{
    if (!m_NotifyWnd) return 0;
    ::DestroyWindow(m_NotifyWnd);
    // Cleared so that a second Release, such as the destructor's, finds nothing to destroy and
    // CreateNotifyWindow can build a new window.
    m_NotifyWnd = nullptr;
    return 1;
}

LRESULT SoundNotifyWndProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // The notice still goes on to the default procedure like other messages.
    if (msg == MM_MCINOTIFY) OnMusicNotify(wParam, lParam);
    return ::DefWindowProc(window, msg, wParam, lParam);
}
