// The streaming buffer: a wave longer than its two-second ring played through it on the recording
// device, refilled by its multimedia timer as the clock passes.
#include <cmath>

#include "media/StreamBuffer.h"
#include "platform/Platform.h"
#include "tests/sound/SoundFixtures.h"

using namespace soundtest;

namespace {

// Opens the shared device before each test, since a stream cannot be opened without one, and
// supplies the conversions needed to compare captured output with the source data.
class StreamBufferTest : public SoundTest {
protected:
    void SetUp() override
    {
        SoundTest::SetUp();
        ASSERT_EQ(xSound::InitDevice(nullptr), DS_OK);
    }
    // What the mixer makes of a 16-bit sample at full volume.
    static int16_t Mixed(int16_t v) { return static_cast<int16_t>(std::lrint(v * (1.0f / 32768.0f) * 32767.0f)); }
    // The index counts 16-bit values and not frames, so in stereo frame f occupies 2f and 2f + 1.
    // Bytes are little-endian, and the cast restores the sign: FF FF becomes 65535 and then -1.
    static int16_t SampleAt(const Bytes& data, size_t i)
    {
        return static_cast<int16_t>(data[2 * i] | (data[2 * i + 1] << 8));
    }
    std::string WaveFile(const char* name, DWORD rate, WORD channels, WORD bits, const Bytes& data)
    {
        return dir.Write(name, Riff("WAVE", {Chunk("fmt ", PcmFmt(rate, channels, bits)), Chunk("data", data)}));
    }
    TempDir dir;
};

TEST_F(StreamBufferTest, AWaveLongerThanItsRingPlaysSampleForSample)
{
    // Five seconds are 882000 bytes against a ring of 352800, two and a half times its size, so
    // the wave is complete only if the refills come on time and in order.
    constexpr size_t kFrames = 44100 * 5;  // five seconds of stereo
    const Bytes data = Tone(44100, 2, 16, kFrames, 311.0, 0.7);
    const std::string file = WaveFile("long.wav", 44100, 2, 16, data);
    xStreamBuffer s;
    ASSERT_EQ(s.Open(file.c_str()), 1);
    EXPECT_EQ(s.m_RingBytes, 44100u * 4 * 2);
    EXPECT_EQ(s.m_Duration, 5000u);
    // Capture and wave share one rate, so no resampling takes place and samples can be compared
    // for equality.
    ASSERT_EQ(platform::sound::CaptureRate(), 44100);
    // One second more than the wave lasts, to catch old ring content sounding after the end.
    platform::sound::StartCapture(44100 * 6);
    s.Play(0, 100, 0);
    ASSERT_EQ(s.m_Playing, 1);
    platform::AdvanceClock(6000);
    const std::vector<int16_t> pcm = platform::sound::TakeCapture();
    ASSERT_EQ(pcm.size(), 44100u * 6 * 2);
    size_t wrong = 0, first = 0;
    // Differences are counted and the first is remembered, which yields one readable failure
    // instead of up to half a million.
    for (size_t i = 0; i < pcm.size(); ++i) {
        const int16_t want = i < kFrames * 2 ? Mixed(SampleAt(data, i)) : 0;
        if (pcm[i] != want && wrong++ == 0) first = i;
    }
    EXPECT_EQ(wrong, 0u) << "the first differing sample is " << first << " (frame " << first / 2 << ")";
    EXPECT_EQ(s.m_Playing, 0) << "the stream stops itself at the end";
    EXPECT_FALSE(IsPlaying(s.m_Buffer));
    EXPECT_EQ(s.m_Timer, nullptr) << "and its refills with it";

    // Played again, it starts from the beginning with a timer of its own.
    platform::sound::StartCapture(44100);
    s.Play(0, 100, 0);
    ASSERT_NE(s.m_Timer, nullptr);
    platform::AdvanceClock(1000);
    const std::vector<int16_t> again = platform::sound::TakeCapture();
    ASSERT_EQ(again.size(), 44100u * 2);
    for (size_t i = 0; i < again.size(); ++i) ASSERT_EQ(again[i], Mixed(SampleAt(data, i))) << i;
    s.Stop();
}

TEST_F(StreamBufferTest, AWaveCutOffInsideItsSamplesIsRefused)
{
    const Bytes data = Tone(22050, 1, 16, 22050);  // one second of the three the chunk claims
    // The chunk header claims 132300 bytes while 44100 follow. Open must notice this up front
    // rather than run out of data in a refill.
    const std::string file =
        dir.Write("cut.wav", Riff("WAVE", {Chunk("fmt ", PcmFmt(22050, 1, 16)), Chunk("data", data, 22050 * 2 * 3)}));
    xStreamBuffer s;
    EXPECT_EQ(s.Open(file.c_str()), 0);
    EXPECT_EQ(s.m_Buffer, nullptr);
    EXPECT_EQ(s.m_Wave, nullptr);
    // Playing after a refused Open must do nothing, and in particular must not start a timer that
    // has no buffer to fill.
    s.Play(0, 100, 0);
    EXPECT_EQ(s.m_Playing, 0);
    EXPECT_EQ(s.m_Timer, nullptr);
}

TEST_F(StreamBufferTest, ALoopingStreamStartsAgainFromTheBeginning)
{
    // Three seconds do not divide evenly into the two-second ring, so the loop point falls inside
    // the ring and one refill must join the end to the beginning.
    constexpr size_t kFrames = 44100 * 3;
    const Bytes data = Tone(44100, 2, 16, kFrames, 523.0, 0.5);
    const std::string file = WaveFile("loop.wav", 44100, 2, 16, data);
    xStreamBuffer s;
    ASSERT_EQ(s.Open(file.c_str()), 1);
    platform::sound::StartCapture(44100 * 7);
    s.Play(1, 100, 0);
    platform::AdvanceClock(7000);
    const std::vector<int16_t> pcm = platform::sound::TakeCapture();
    ASSERT_EQ(pcm.size(), 44100u * 7 * 2);
    // Seven seconds cover two whole passes and one second of a third. The expected index wraps at
    // kFrames * 2 = 264600 values, so value 264600 must equal value 0.
    size_t wrong = 0;
    for (size_t i = 0; i < pcm.size(); ++i)
        if (pcm[i] != Mixed(SampleAt(data, i % (kFrames * 2)))) ++wrong;
    EXPECT_EQ(wrong, 0u);
    EXPECT_EQ(s.m_Playing, 1);
    s.Stop();
    EXPECT_EQ(s.m_Playing, 0);
    EXPECT_EQ(s.m_Timer, nullptr);
    EXPECT_FALSE(IsPlaying(s.m_Buffer));
}

TEST_F(StreamBufferTest, AShortWaveGetsARingOfItsSizeAndSilenceBehindItsEnd)
{
    // 33075 bytes, less than the 44100 of a two-second ring, so the ring shrinks to the size of
    // the data.
    const Bytes data = Tone(22050, 1, 8, 22050 * 3 / 2);  // 1.5 s of 8-bit mono
    const std::string file = WaveFile("short.wav", 22050, 1, 8, data);
    xStreamBuffer s;
    ASSERT_EQ(s.Open(file.c_str()), 1);
    EXPECT_EQ(s.m_RingBytes, data.size());
    s.Play(0, 100, 0);
    platform::AdvanceClock(250);
    // The data has all been in the ring from the start; what was played is filled with silence.
    void *p1 = nullptr, *p2 = nullptr;
    DWORD n1 = 0, n2 = 0;
    // Locking the whole ring from offset 0 does not wrap, so the first region covers it and the
    // second is not needed.
    ASSERT_EQ(s.m_Buffer->Lock(0, s.m_RingBytes, &p1, &n1, &p2, &n2, 0), DS_OK);
    const BYTE* ring = static_cast<BYTE*>(p1);
    // A quarter of a second at one byte per frame is 5512 bytes, rounded down. Refilling has
    // reached exactly this point, and silence for unsigned 8-bit samples is 0x80, not 0.
    const DWORD played = 22050 / 4;
    EXPECT_EQ(s.m_WriteOffset, played);
    for (DWORD i = 0; i < n1; ++i) ASSERT_EQ(ring[i], i < played ? 0x80 : data[i]) << i;
    // Zero lengths tell DirectSound that nothing was written while the buffer was locked.
    s.m_Buffer->Unlock(p1, 0, p2, 0);
    s.Close();
    EXPECT_EQ(s.m_Buffer, nullptr);
    EXPECT_EQ(s.m_Wave, nullptr);
}

TEST_F(StreamBufferTest, VolumePanAndTheCasesWithoutSound)
{
    const std::string file = dir.Write("t.wav", PcmWave(22050, 2, 16, 22050 * 3));
    xStreamBuffer s;
    s.Play(1, 50, 0);
    EXPECT_EQ(s.m_Loop, 1) << "kept even when nothing can play";
    // A failed Open leaves the object usable; the same stream opens a valid file on the next line.
    EXPECT_EQ(s.Open((dir.Path() + "/missing.wav").c_str()), 0);
    ASSERT_EQ(s.Open(file.c_str()), 1);
    s.Play(0, 50, -40);
    LONG v = 1, p = 1;
    ASSERT_EQ(s.m_Buffer->GetVolume(&v), DS_OK);
    ASSERT_EQ(s.m_Buffer->GetPan(&p), DS_OK);
    EXPECT_EQ(v, 50 * 100 - 10000);
    EXPECT_EQ(p, -4000);
    xSound::SetMasterVolume(50);
    // The value is limited to 100 and then scaled by the master volume: 100 * 50 - 10000 = -5000.
    EXPECT_EQ(s.SetVolume(150), 1);
    ASSERT_EQ(s.m_Buffer->GetVolume(&v), DS_OK);
    EXPECT_EQ(v, 100 * 50 - 10000);
    // Pan is limited in the same manner, so 300 counts as 100 and becomes 10000.
    EXPECT_EQ(s.SetPan(300), 1);
    ASSERT_EQ(s.m_Buffer->GetPan(&p), DS_OK);
    EXPECT_EQ(p, 10000);
    s.Stop();
    // Stopping twice must be harmless, because a stream also stops itself at its end.
    s.Stop();
    EXPECT_EQ(s.Close(), 1);
    EXPECT_EQ(s.SetVolume(50), 0);

    xSound::ReleaseDevice();
    xStreamBuffer none;
    EXPECT_EQ(none.Open(file.c_str()), 0);
}

}  // namespace
