/*
 * Runs MCI command strings against a table of named devices that holds state only: playing is a
 * flag, and no music is rendered here. A command is split into words, executed under the state
 * mutex, recorded as a sound event, and only then are its window notices posted. Execute therefore
 * collects notices in a list instead of sending them. The passing of time does not end a play;
 * CompleteMciPlay or a later command does.
 */
#include "platform/sound/Mci.h"

#include <sys/stat.h>

#include <cctype>
#include <cstdlib>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/sound/Engine.h"
#include "platform/system/Files.h"
#include "platform/windows/Window.h"

namespace platform::sound {
namespace {

struct Device {
    // Stays unique for the run: the counter starts at 1 and is not set back when the devices are
    // cleared.
    MCIDEVICEID id = 0;
    std::string file;
    bool playing = false;
    HWND notifyWindow = nullptr;  // a "play ... notify" waits for its end
    bool notifyPending = false;
};

struct MciState {
    std::mutex mutex;
    std::map<std::string, Device> devices;  // by lower-case alias
    MCIDEVICEID nextId = 1;
};

MciState& State()
{
    static MciState* s = new MciState();
    return *s;
}

std::string Lower(std::string s)
{
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Splits a command into words; a word in double quotes may hold blanks (the quotes go).
bool Tokenise(const char* cmd, std::vector<std::string>& out)
{
    // For example, open "My Song.mid" alias Bg gives four words, the second being My Song.mid. A
    // quote counts only at the start of a word; further in, it is an ordinary character.
    const char* p = cmd;
    for (;;) {
        while (*p == ' ' || *p == '\t') ++p;
        if (!*p) return true;
        std::string word;
        if (*p == '"') {
            ++p;
            while (*p && *p != '"') word += *p++;
            // The scan stopped at the end of the string, so the quote was never closed.
            if (*p != '"') return false;
            ++p;
        } else {
            while (*p && *p != ' ' && *p != '\t') word += *p++;
        }
        out.push_back(word);
    }
}

// A message to post once the state mutex has been released.
struct Notice {
    HWND window;
    WPARAM code;
    MCIDEVICEID id;
};

bool IsFile(const std::string& path)
{
    if (path.empty()) return false;
    struct stat st;
    return ::stat(platform::ResolvePath(path.c_str()).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Only s is folded, so the suffix must be passed in lower case.
bool EndsWithIgnoringCase(const std::string& s, const char* suffix)
{
    std::string l = Lower(s), x(suffix);
    return l.size() >= x.size() && l.compare(l.size() - x.size(), x.size(), x) == 0;
}

// Accepts digits alone: a sign, a decimal point or an empty word is refused.
bool IsNumber(const std::string& s)
{
    if (s.empty()) return false;
    for (char c : s)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

// A pending "notify" ends with `code`.
void EndPending(Device& d, WPARAM code, std::vector<Notice>& out)
{
    // Clearing the flag afterwards means one "notify" is answered once, however the play ends.
    if (d.notifyPending) out.push_back({d.notifyWindow, code, d.id});
    d.notifyPending = false;
    d.notifyWindow = nullptr;
}

// The caller must hold s.mutex. Each verb checks its words and its device before it changes
// anything, so a command that fails leaves the devices and the notices as they were. Returns 0 on
// success.
MCIERROR Execute(MciState& s, const std::vector<std::string>& w, HWND callback, std::vector<Notice>& notices)
{
    if (w.empty()) return MCIERR_MISSING_COMMAND_STRING;
    const std::string verb = Lower(w[0]);
    bool notify = false;

    if (verb == "open") {
        if (w.size() < 2) return MCIERR_MISSING_PARAMETER;
        std::string element = w[1], type, alias;
        for (size_t i = 2; i < w.size(); ++i) {
            std::string k = Lower(w[i]);
            // A "type" or "alias" that is the last word has no value to take; it falls through to
            // the unrecognized keyword error.
            if ((k == "type" || k == "alias") && i + 1 < w.size()) {
                (k == "type" ? type : alias) = w[++i];
            } else if (k == "notify") {
                notify = true;
            } else if (k == "wait" || k == "shareable") {
            } else {
                return MCIERR_UNRECOGNIZED_KEYWORD;
            }
        }
        type = Lower(type);
        // The file extension stands in for a missing type, so "open tune.mid" is a sequencer, the
        // one type that can be opened here.
        if (type.empty() && (EndsWithIgnoringCase(element, ".mid") || EndsWithIgnoringCase(element, ".rmi")))
            type = "sequencer";
        if (type != "sequencer") return Lower(element) == "cdaudio" || type == "cdaudio" ? MCIERR_HARDWARE
                                                                                       : MCIERR_INVALID_DEVICE_NAME;
        if (!IsFile(element)) return MCIERR_FILE_NOT_FOUND;
        // Without an alias the element itself is the key, so later commands must repeat it as it
        // was written, apart from case.
        std::string key = Lower(alias.empty() ? element : alias);
        // Reserved, because "close all" means every device.
        if (key == "all") return MCIERR_DUPLICATE_ALIAS;
        if (s.devices.count(key)) return MCIERR_DUPLICATE_ALIAS;
        Device d;
        d.id = s.nextId++;
        d.file = element;
        s.devices[key] = d;
        // Opening is complete at this point, so its "notify" succeeds at once.
        if (notify && callback) notices.push_back({callback, MCI_NOTIFY_SUCCESSFUL, d.id});
        return 0;
    }

    if (w.size() < 2) return MCIERR_MISSING_PARAMETER;
    const std::string key = Lower(w[1]);

    if (verb == "close") {
        for (size_t i = 2; i < w.size(); ++i) {
            std::string k = Lower(w[i]);
            if (k == "notify") notify = true;
            else if (k != "wait") return MCIERR_UNRECOGNIZED_KEYWORD;
        }
        if (key == "all") {
            // Each play still waiting gets its own aborted notice. An empty table is no error
            // here, unlike an unknown single alias.
            for (auto& [name, d] : s.devices) EndPending(d, MCI_NOTIFY_ABORTED, notices);
            s.devices.clear();
        } else {
            auto it = s.devices.find(key);
            if (it == s.devices.end()) return MCIERR_INVALID_DEVICE_NAME;
            // Must come before the erase, which destroys the window and id that the notice needs.
            EndPending(it->second, MCI_NOTIFY_ABORTED, notices);
            s.devices.erase(it);
        }
        // The id is 0 because the device, or all of them, is gone.
        if (notify && callback) notices.push_back({callback, MCI_NOTIFY_SUCCESSFUL, 0});
        return 0;
    }

    // Looked up here but tested only after the keywords, so a bad keyword is reported ahead of an
    // unknown alias, and an unknown verb ahead of both.
    auto it = s.devices.find(key);
    if (verb == "play") {
        for (size_t i = 2; i < w.size(); ++i) {
            std::string k = Lower(w[i]);
            if (k == "from" || k == "to") {
                if (i + 1 >= w.size()) return MCIERR_MISSING_PARAMETER;
                // Positions are checked but not kept: "play bg from 1000 to 5000" sets the same
                // state as "play bg".
                if (!IsNumber(w[++i])) return MCIERR_BAD_INTEGER;
            } else if (k == "notify") {
                notify = true;
            } else if (k != "wait") {
                return MCIERR_UNRECOGNIZED_KEYWORD;
            }
        }
        if (it == s.devices.end()) return MCIERR_INVALID_DEVICE_NAME;
        Device& d = it->second;
        // Ends the earlier play's wait before the new window is stored; in the other order the
        // superseded notice would go to the new caller.
        EndPending(d, MCI_NOTIFY_SUPERSEDED, notices);
        d.playing = true;
        if (notify && callback) {
            d.notifyPending = true;
            d.notifyWindow = callback;
        }
        return 0;
    }
    if (verb == "stop" || verb == "pause") {
        for (size_t i = 2; i < w.size(); ++i) {
            std::string k = Lower(w[i]);
            if (k == "notify") notify = true;
            else if (k != "wait") return MCIERR_UNRECOGNIZED_KEYWORD;
        }
        if (it == s.devices.end()) return MCIERR_INVALID_DEVICE_NAME;
        // Stop and pause act alike. The waiting play's aborted notice is queued ahead of this
        // command's own success.
        EndPending(it->second, MCI_NOTIFY_ABORTED, notices);
        it->second.playing = false;
        if (notify && callback) notices.push_back({callback, MCI_NOTIFY_SUCCESSFUL, it->second.id});
        return 0;
    }
    return MCIERR_UNRECOGNIZED_COMMAND;
}

void Send(const std::vector<Notice>& notices)
{
    // Posted, as the system does, after the command has returned its state to the caller.
    for (const Notice& n : notices)
        if (n.window) ::PostMessage(n.window, MM_MCINOTIFY, n.code, static_cast<LPARAM>(n.id));
}

}  // namespace

// Ends a play as if the music had run out. True means a notice was due; a play started without
// "notify" is ended too, yet returns false.
bool CompleteMciPlay(const char* alias)
{
    std::vector<Notice> notices;
    {
        MciState& s = State();
        std::lock_guard<std::mutex> lock(s.mutex);
        auto it = s.devices.find(Lower(alias ? alias : ""));
        if (it == s.devices.end() || !it->second.playing) return false;
        it->second.playing = false;
        if (!it->second.notifyPending) return false;
        EndPending(it->second, MCI_NOTIFY_SUCCESSFUL, notices);
    }
    Send(notices);
    return true;
}

bool IsMciPlaying(const char* alias)
{
    MciState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    auto it = s.devices.find(Lower(alias ? alias : ""));
    return it != s.devices.end() && it->second.playing;
}

void ResetMci()
{
    {
        MciState& s = State();
        std::lock_guard<std::mutex> lock(s.mutex);
        // Waiting plays are dropped without any notice.
        s.devices.clear();
    }
    RemoveTestDisc();
}

}  // namespace platform::sound

MCIERROR mciSendString(LPCSTR command, LPSTR returnString, UINT returnLength, HWND callback)
{
    using namespace platform::sound;
    // Cleared up front; no command writes a reply, so the caller gets an empty string.
    if (returnString && returnLength > 0) returnString[0] = 0;
    MCIERROR err;
    std::vector<Notice> notices;
    {
        std::vector<std::string> words;
        if (!command) {
            err = MCIERR_MISSING_COMMAND_STRING;
        } else if (!Tokenise(command, words)) {
            err = MCIERR_MISSING_PARAMETER;  // an unclosed quote
        } else {
            MciState& s = State();
            std::lock_guard<std::mutex> lock(s.mutex);
            err = Execute(s, words, callback, notices);
        }
    }
    // Failed commands are recorded too, with their error code. Recording comes before Send, so the
    // event is already listed when a window receives its notice.
    SoundEvent ev;
    ev.kind = SoundEvent::Kind::Mci;
    ev.text = command ? command : "";
    ev.result = static_cast<LONG>(err);
    Record(std::move(ev));
    Send(notices);
    return err;
}
