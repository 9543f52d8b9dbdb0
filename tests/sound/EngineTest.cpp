// The real output's mixer runs on the audio library's own thread (here SDL's dummy driver, which
// calls it as a device would, without a sound card).
#include <dirent.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "platform/Platform.h"
#include "platform/crash/Exceptions.h"
#include "tests/sound/SoundFixtures.h"

using namespace soundtest;
using platform::sound::OutputMode;

namespace {

std::atomic<int> g_answered{0};
std::atomic<size_t> g_altStackSize{0};

void NoteAlternateStack(int)
{
    stack_t now{};
    if (::sigaltstack(nullptr, &now) == 0 && (now.ss_flags & SS_ONSTACK)) g_altStackSize.store(now.ss_size);
    g_answered.fetch_add(1);
}

// The process's threads whose name begins with the prefix.
std::vector<pid_t> ThreadsNamed(const std::string& prefix)
{
    std::vector<pid_t> out;
    DIR* dir = ::opendir("/proc/self/task");
    if (!dir) return out;
    while (dirent* e = ::readdir(dir)) {
        if (e->d_name[0] == '.') continue;
        std::ifstream comm(std::string("/proc/self/task/") + e->d_name + "/comm");
        std::string name;
        std::getline(comm, name);
        if (name.rfind(prefix, 0) == 0) out.push_back(static_cast<pid_t>(std::atoi(e->d_name)));
    }
    ::closedir(dir);
    return out;
}

// A crash on the thread that renders the sound is reported like one anywhere else: the thread has the
// alternate signal stack the program gives its threads (not only one a sanitizer may give every
// thread), from its first callback on.
TEST_F(SoundTest, TheAudioCallbackThreadHasTheProgramsAlternateSignalStack)
{
    // The program's own stack, as this thread has it, to tell it from any other.
    platform::PrepareThreadForCrashes();
    stack_t own{};
    ASSERT_EQ(::sigaltstack(nullptr, &own), 0);
    ASSERT_FALSE(own.ss_flags & SS_DISABLE);

    struct sigaction note{}, before{};
    note.sa_handler = NoteAlternateStack;
    note.sa_flags = SA_ONSTACK | SA_RESTART;
    sigemptyset(&note.sa_mask);
    ASSERT_EQ(::sigaction(SIGUSR1, &note, &before), 0);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    platform::sound::SetOutputMode(OutputMode::Real);
    IDirectSound* ds = nullptr;
    ASSERT_EQ(DirectSoundCreate(nullptr, &ds, nullptr), DS_OK);
    EXPECT_TRUE(platform::sound::IsRealOutputOpen());

    // Asked until the callback has run on its thread (it starts at once and comes every few ms); a
    // signal that comes before it may find no stack, or a sanitizer's.
    std::vector<pid_t> audio;
    for (int i = 0; i < 200 && g_altStackSize.load() != own.ss_size; ++i) {
        ::usleep(10000);
        audio = ThreadsNamed("SDLAudio");
        for (pid_t tid : audio) ::syscall(SYS_tgkill, ::getpid(), tid, SIGUSR1);
        for (int wait = 0; wait < 100 && g_answered.load() < static_cast<int>(audio.size()); ++wait)
            ::usleep(1000);
        g_answered.store(0);
    }
    ds->Release();
    ::unsetenv("SDL_AUDIODRIVER");
    ::sigaction(SIGUSR1, &before, nullptr);
    ASSERT_FALSE(audio.empty()) << "the audio library started no thread of its own";
    EXPECT_EQ(g_altStackSize.load(), own.ss_size);
}

}  // namespace
