// lumo_soundcheck [--recording] [index ...]
//
// Plays the sound table's effects one after another on the machine's audio device, from the run
// folder the program lies in (the generated Sound/ and Common/ folders), and says what it did.
// Where no audio device opens, the table falls back to the system's player as the client does, and
// where that cannot play either, every effect stays silent. --recording uses the silent device.
// Exit status 1 when the device is up but an effect could not be loaded (a missing or bad file).
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "media/Sound.h"
#include "platform/base/Clock.h"
#include "platform/sound/SoundSystem.h"

namespace {

std::string g_CommonFolder;

int RunCommonFolder(char* buffer, int size)
{
    if (size <= 9 || g_CommonFolder.size() >= static_cast<size_t>(size)) return 0;
    std::memset(buffer, 0, static_cast<size_t>(size));
    std::memcpy(buffer, g_CommonFolder.data(), g_CommonFolder.size());
    return 1;
}

}  // namespace

int main(int argc, char** argv)
{
    bool recording = false;
    std::vector<int> indices;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--recording") == 0) recording = true;
        else indices.push_back(std::atoi(argv[i]));
    }
    if (indices.empty())
        for (int i = 0; i <= 21; ++i)
            if (i != 12) indices.push_back(i);

    // The effects are found beside the program, as the client finds them.
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) std::filesystem::current_path(exe.parent_path(), ec);
    g_CommonFolder = (std::filesystem::current_path() / "Common").string();
    SetSoundCommonFolderSource(&RunCommonFolder);

    platform::sound::SetOutputMode(recording ? platform::sound::OutputMode::Recording
                                             : platform::sound::OutputMode::Real);
    g_Sound.Init(nullptr);
    if (g_Sound.m_DeviceReady)
        std::printf("sound device: %s\n", platform::sound::IsRealOutputOpen() ? "audio device" : "recording");
    else
        std::printf("sound device: none, effects go through the system player\n");

    int missing = 0;
    for (int index : indices) {
        if (index < 0 || index >= kSoundSlots) continue;
        bool loaded = g_Sound.m_Slots[index].m_Buffers != nullptr;
        g_Sound.Play(index, 0, 100);
        bool sounding = platform::sound::IsAnyPlaying();
        std::printf("%2d %-40s %s\n", index, g_Sound.m_Files[index].c_str(),
                    sounding ? "playing" : (loaded || !g_Sound.m_DeviceReady ? "silent" : "not loaded"));
        if (g_Sound.m_DeviceReady && !loaded) ++missing;
        platform::sound::WaitForSilence(3000);
        Sleep(150);
    }
    g_Sound.Release();
    return missing == 0 ? 0 : 1;
}
