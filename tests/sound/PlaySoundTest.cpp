/*
 * Exercises PlaySound, which holds one sound at a time, with wave files written to a scratch
 * folder. Most checks move the program's clock by hand and ask IsAnyPlaying whether the sound has
 * ended, so durations can be tested to the millisecond without waiting. The last test switches to
 * real output with a device name that cannot be opened, and looks at what reaches stderr.
 */
#include <algorithm>
#include <cstdlib>

#include "platform/Platform.h"
#include "platform/sound/PlaySound.h"
#include "tests/sound/SoundFixtures.h"

using namespace soundtest;
using platform::sound::OutputMode;
using platform::sound::SoundEvent;

namespace {
// SND_NODEFAULT makes a missing file a failure instead of a default system sound, and SND_FILENAME
// keeps the name from being looked up as an alias.
constexpr DWORD kAsyncFile = SND_ASYNC | SND_NODEFAULT | SND_FILENAME;
}

TEST_F(SoundTest, TheSystemPlayerPlaysOneFileAtATime)
{
    TempDir dir;
    std::string a = dir.Write("a.wav", PcmWave(22050, 1, 16, 22050));
    std::string b = dir.Write("b.wav", PcmWave(11025, 2, 8, 11025));
    EXPECT_EQ(PlaySound(a.c_str(), nullptr, kAsyncFile), TRUE);
    EXPECT_TRUE(platform::sound::IsAnyPlaying());
    platform::AdvanceClockRaw(100);
    EXPECT_EQ(PlaySound(b.c_str(), nullptr, kAsyncFile), TRUE);  // replaces the first
    auto ps = Events(SoundEvent::Kind::PlaySound);
    ASSERT_EQ(ps.size(), 2u);
    EXPECT_NE(ps[0].sample, ps[1].sample);
    // The second sound is timed from its own start: it still plays after 999 ms and is over at
    // 1001. The first, begun 100 ms earlier, would have ended by 900.
    platform::AdvanceClockRaw(999);
    EXPECT_TRUE(platform::sound::IsAnyPlaying());
    platform::AdvanceClockRaw(2);
    EXPECT_FALSE(platform::sound::IsAnyPlaying());  // b lasts one second

    EXPECT_EQ(PlaySound(a.c_str(), nullptr, kAsyncFile | SND_LOOP), TRUE);
    platform::AdvanceClockRaw(5000);
    EXPECT_TRUE(platform::sound::IsAnyPlaying());
    // With SND_NOSTOP a busy player refuses the new sound rather than cutting off the loop; the
    // null name below is what stops it.
    EXPECT_EQ(PlaySound(b.c_str(), nullptr, kAsyncFile | SND_NOSTOP), FALSE);
    EXPECT_EQ(PlaySound(nullptr, nullptr, 0), TRUE);
    EXPECT_FALSE(platform::sound::IsAnyPlaying());
}

TEST_F(SoundTest, TheSystemPlayerRefusesWhatItCannotPlay)
{
    TempDir dir;
    Bytes cut = PcmWave(22050, 1, 16, 1000);
    // The chunk header still claims 2000 bytes of samples, but 1990 are left.
    cut.resize(cut.size() - 10);
    Bytes zeroRate = Riff("WAVE", {Chunk("fmt ", Fmt(1, 1, 0, 0, 2, 16)), Chunk("data", Bytes(100))});
    // Each file breaks one thing a loader relies on. The last claims almost 4 GiB of samples and
    // holds four bytes, so the claimed size must be checked against the file before it is used.
    struct Case {
        const char* what;
        Bytes bytes;
    } cases[] = {
        {"empty", {}},
        {"truncated", cut},
        {"malformed", Riff("WAVE", {Chunk("data", Bytes(100))})},
        {"zero rate", zeroRate},
        {"no data", Riff("WAVE", {Chunk("fmt ", PcmFmt(22050, 1, 16))})},
        {"huge claim", Riff("WAVE", {Chunk("fmt ", PcmFmt(22050, 1, 16)), Chunk("data", Bytes(4), 0xFFFFFFF0LL)})},
    };
    for (const Case& c : cases) {
        std::string p = dir.Write("bad.wav", c.bytes);
        EXPECT_EQ(PlaySound(p.c_str(), nullptr, kAsyncFile), FALSE) << c.what;
    }
    std::string missing = dir.Path() + "/missing.wav";
    EXPECT_EQ(PlaySound(missing.c_str(), nullptr, kAsyncFile), FALSE);
    EXPECT_EQ(PlaySound("", nullptr, kAsyncFile), FALSE);
    EXPECT_EQ(PlaySound("SystemStart", nullptr, SND_ALIAS | SND_ASYNC), FALSE);
    EXPECT_FALSE(platform::sound::IsAnyPlaying());

    // No device at all: nothing can be played.
    std::string good = dir.Write("good.wav", PcmWave(22050, 1, 16, 100));
    platform::sound::ResetForTests();
    platform::sound::SetOutputMode(OutputMode::Unavailable);
    // The file itself is playable, so the refusal can come only from the missing device.
    EXPECT_EQ(PlaySound(good.c_str(), nullptr, kAsyncFile), FALSE);
}

TEST_F(SoundTest, ASynchronousPlayReturnsWhenTheSoundHasEnded)
{
    TempDir dir;
    std::string a = dir.Write("a.wav", PcmWave(22050, 1, 16, 11025));  // half a second
    DWORD start = GetTickCount();
    EXPECT_EQ(PlaySound(a.c_str(), nullptr, SND_SYNC | SND_FILENAME), TRUE);
    EXPECT_GE(GetTickCount() - start, 500u);
    EXPECT_FALSE(platform::sound::IsAnyPlaying());
}

// A machine whose audio device cannot be opened (here: the system's audio library asked for a device
// that does not exist): the sounds stay silent and the terminal gets one line, not the library's
// own complaints, however often a sound is asked for.
TEST_F(SoundTest, WithoutAnAudioDeviceTheRunGoesOnQuietly)
{
    TempDir dir;
    std::string a = dir.Write("a.wav", PcmWave(22050, 1, 16, 2205));
    ::setenv("SDL_AUDIODRIVER", "alsa", 1);
    ::setenv("AUDIODEV", "lumo-no-such-device", 1);
    // The variables are set before this switch because SDL reads them when it opens audio.
    platform::sound::SetOutputMode(OutputMode::Real);
    testing::internal::CaptureStderr();
    IDirectSound* ds = nullptr;
    EXPECT_EQ(DirectSoundCreate(nullptr, &ds, nullptr), DSERR_NODRIVER);
    EXPECT_EQ(DirectSoundCreate(nullptr, &ds, nullptr), DSERR_NODRIVER);
    // With the two calls above this makes seven attempts, yet at most one line may appear.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(PlaySound(a.c_str(), nullptr, kAsyncFile), FALSE);
    const std::string said = testing::internal::GetCapturedStderr();
    ::unsetenv("SDL_AUDIODRIVER");
    ::unsetenv("AUDIODEV");
    EXPECT_EQ(said.find("ALSA lib"), std::string::npos) << said;
    EXPECT_LE(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_FALSE(platform::sound::IsRealOutputOpen());
}
