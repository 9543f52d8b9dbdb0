#include "media/Music.h"

#include <cstdio>
#include <cstring>

#include "platform/sound/Mci.h"

namespace {

constexpr size_t kPathSize = 1024;
constexpr size_t kCommandSize = 260;

HWND g_MusicWindow = nullptr;
char g_MusicPath[kPathSize] = {};
int g_MusicFileSet = 0;
int g_MusicLoop = 0;

bool Send(const char* command, HWND callback) { return mciSendString(command, nullptr, 0, callback) == 0; }

}  // namespace

int SetMusicFile(HWND window, const char* file)
{
    // A path is kept whole or not at all: a cut one could name another file.
    if (!file || std::strlen(file) >= kPathSize) {
        g_MusicFileSet = 0;
        return 0;
    }
    g_MusicWindow = window;
    std::memcpy(g_MusicPath, file, std::strlen(file) + 1);
    g_MusicFileSet = 1;
    g_MusicLoop = 0;
    return 1;
}

int PlayMusicFile(int loop)
{
    if (!g_MusicFileSet) return 0;
    if (!Send("close all", nullptr)) return 0;
    // The path goes in quotes so that blanks or words in it stay part of the file name; a path with
    // a quote of its own, or one that does not fit the command whole, is not sent at all.
    if (std::strchr(g_MusicPath, '"')) return 0;
    char command[kCommandSize];
    int n = std::snprintf(command, sizeof(command), "open \"%s\" type sequencer alias MUSIC", g_MusicPath);
    if (n < 0 || static_cast<size_t>(n) >= sizeof(command)) return 0;
    if (!Send(command, nullptr)) return 0;
    if (!Send("play MUSIC from 0 notify", g_MusicWindow)) return 0;
    g_MusicLoop = loop == 1 ? 1 : 0;
    return 1;
}

int ReplayMusic()
{
    if (!g_MusicFileSet) return 0;
    return Send("play MUSIC from 0 notify", g_MusicWindow) ? 1 : 0;
}

int PlayMusicFromStart() { return Send("play MUSIC from 0 notify", g_MusicWindow) ? 1 : 0; }

int ResumeMusic() { return Send("play MUSIC notify", g_MusicWindow) ? 1 : 0; }

int StopMusic() { return Send("stop MUSIC", nullptr) ? 1 : 0; }

int CloseAllMci() { return Send("close all", nullptr) ? 1 : 0; }

void OnMusicNotify(WPARAM code, LPARAM)
{
    if (code == MCI_NOTIFY_SUCCESSFUL && g_MusicLoop == 1) ReplayMusic();
}
