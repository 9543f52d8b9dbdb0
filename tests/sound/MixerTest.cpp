/*
 * Checks the gain arithmetic, then renders voices built in memory and compares the stereo output,
 * or the voice's state afterwards, with values worked out by hand. A voice gets its gains from
 * UpdateGains, is flagged as playing, is added to a Mixer and is then pulled through Render. The
 * mixer works on the same voice the test still holds, so position and playing can be read back.
 * Output is interleaved: frame n has its left sample at 2n and its right at 2n + 1.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/sound/Mixer.h"

using platform::sound::GainOfCentibels;
using platform::sound::Mixer;
using platform::sound::SampleBlock;
using platform::sound::Voice;

namespace {

constexpr int kRate = 44100;

// A voice over 16-bit mono (or stereo) samples, playing at `frequency`.
std::shared_ptr<Voice> MakeVoice16(const std::vector<int16_t>& samples, WORD channels = 1, DWORD frequency = kRate)
{
    auto block = std::make_shared<SampleBlock>();
    for (int16_t s : samples) {
        // Low byte first, as 16-bit PCM is stored: -2 (0xFFFE) becomes FE FF.
        block->bytes.push_back(static_cast<BYTE>(s & 0xFF));
        block->bytes.push_back(static_cast<BYTE>((s >> 8) & 0xFF));
    }
    auto v = std::make_shared<Voice>();
    v->samples = block;
    v->channels = channels;
    v->bits = 16;
    v->blockAlign = 2u * channels;
    v->frames = static_cast<DWORD>(samples.size() / channels);
    v->frequency = frequency;
    // The gains are derived from volume and pan, so a test that changes either afterwards must
    // call this again.
    Mixer::UpdateGains(*v);
    return v;
}

std::vector<int16_t> Render(Mixer& m, size_t frames)
{
    std::vector<int16_t> out(frames * 2);
    m.Render(out.data(), frames);
    return out;
}

}  // namespace

TEST(Mixer, GainFollowsVolumeAndPanInHundredthsOfADecibel)
{
    // Gain is 10^(v / 2000): -600 gives 0.501 and -2000 gives 0.1. A negative pan attenuates the
    // right side and a positive one the left, on top of the volume, so -600 with -600 leaves the
    // right at 10^(-1200 / 2000) = 0.251.
    struct Case {
        LONG volume, pan;
        float left, right;
    } cases[] = {
        {0, 0, 1.0f, 1.0f},
        {-600, 0, 0.501f, 0.501f},
        {-2000, 0, 0.1f, 0.1f},
        {-10000, 0, 0.0f, 0.0f},
        {0, -10000, 1.0f, 0.0f},
        {0, 2000, 0.1f, 1.0f},
        {-600, -600, 0.501f, 0.251f},
    };
    for (const Case& c : cases) {
        Voice v;
        v.volume = c.volume;
        v.pan = c.pan;
        Mixer::UpdateGains(v);
        EXPECT_NEAR(v.gainLeft, c.left, 0.002f) << c.volume << "/" << c.pan;
        EXPECT_NEAR(v.gainRight, c.right, 0.002f) << c.volume << "/" << c.pan;
    }
    EXPECT_EQ(GainOfCentibels(-20000), 0.0f);
}

TEST(Mixer, MixesVoicesWithTheirGainsAndClipsTheSum)
{
    Mixer m(kRate);
    auto a = MakeVoice16(std::vector<int16_t>(64, 16384));
    auto b = MakeVoice16(std::vector<int16_t>(64, 8192));
    b->pan = -10000;  // left only
    Mixer::UpdateGains(*b);
    a->playing = b->playing = true;
    m.Add(a);
    m.Add(b);
    auto out = Render(m, 4);
    EXPECT_NEAR(out[0], 16384 + 8192, 2);
    EXPECT_NEAR(out[1], 16384, 2);

    // The left sum would be 16384 + 8192 + 30000 = 54576, which must be held at 32767; wrapping
    // around would turn it negative.
    auto loud = MakeVoice16(std::vector<int16_t>(64, 30000));
    loud->playing = true;
    m.Add(loud);
    out = Render(m, 4);
    EXPECT_EQ(out[0], 32767);
    m.Remove(loud);
    m.Remove(a);
    m.Remove(b);
    out = Render(m, 4);
    EXPECT_EQ(out[0], 0);
}

TEST(Mixer, EightBitSamplesAreUnsignedAroundTheMiddle)
{
    Mixer m(kRate);
    auto block = std::make_shared<SampleBlock>();
    // Taking off 128 and scaling by 256 gives the expected values: 0xC0 is (192 - 128) * 256 =
    // 16384, 0x40 is -16384 and 0x80 is silence.
    block->bytes = {0xC0, 0xC0, 0x40, 0x40, 0x80, 0x80};
    auto v = std::make_shared<Voice>();
    v->samples = block;
    v->channels = 2;
    v->bits = 8;
    v->blockAlign = 2;
    v->frames = 3;
    v->frequency = kRate;
    v->playing = true;
    m.Add(v);
    auto out = Render(m, 3);
    EXPECT_NEAR(out[0], 16384, 2);
    EXPECT_NEAR(out[2], -16384, 2);
    EXPECT_EQ(out[4], 0);
}

TEST(Mixer, OneShotStopsAtItsEndAndRewinds)
{
    Mixer m(kRate);
    auto v = MakeVoice16(std::vector<int16_t>(100, 10000));
    v->playing = true;
    m.Add(v);
    auto out = Render(m, 150);
    EXPECT_NE(out[2 * 99], 0);
    EXPECT_EQ(out[2 * 100], 0);
    EXPECT_FALSE(v->playing);
    EXPECT_EQ(v->position, 0u);
}

TEST(Mixer, LoopWrapsToTheStart)
{
    Mixer m(kRate);
    std::vector<int16_t> ramp(100);
    for (int i = 0; i < 100; ++i) ramp[i] = static_cast<int16_t>(i * 100);
    auto v = MakeVoice16(ramp);
    v->playing = v->looping = true;
    m.Add(v);
    // 250 frames pass the end of the 100-frame loop twice, so output 237 repeats source frame 37
    // and the position ends at 50. The position counts whole frames from bit 32 upwards.
    auto out = Render(m, 250);
    EXPECT_EQ(out[2 * 200], out[0]);
    EXPECT_EQ(out[2 * 237], out[2 * 37]);
    EXPECT_TRUE(v->playing);
    EXPECT_EQ(v->position >> 32, 50u);
}

TEST(Mixer, ResamplesToTheOutputRateByInterpolation)
{
    Mixer m(kRate);
    std::vector<int16_t> s(100, 0);
    s[1] = 10000;
    auto v = MakeVoice16(s, 1, kRate / 2);
    v->playing = true;
    m.Add(v);
    auto out = Render(m, 202);
    EXPECT_NEAR(out[2 * 1], 5000, 2);   // half way between frames 0 and 1
    EXPECT_NEAR(out[2 * 2], 10000, 2);  // frame 1
    EXPECT_NEAR(out[2 * 3], 5000, 2);
    EXPECT_FALSE(v->playing);           // 100 frames at half the rate last 200 output frames
}

TEST(Mixer, AdvancingWithoutOutputKeepsTheSamePositionsAsRendering)
{
    // The source has 160 frames. The looping cases wrap: 1234 output frames at 11025 Hz are 308.5
    // source frames, which ends at 148.5. The one-shot cases stop short of the end. Steps for
    // 32000 and 8000 Hz are not exact in binary, so a rounding difference between the two ways
    // would show in the position.
    struct Case {
        DWORD frequency;
        bool looping;
        uint64_t frames;
    } cases[] = {{kRate, false, 50}, {22050, false, 150}, {11025, true, 1234}, {32000, true, 977}, {8000, false, 500}};
    for (const Case& c : cases) {
        Mixer rendered(kRate), advanced(kRate);
        auto a = MakeVoice16(std::vector<int16_t>(160, 1000), 1, c.frequency);
        auto b = MakeVoice16(std::vector<int16_t>(160, 1000), 1, c.frequency);
        a->playing = b->playing = true;
        a->looping = b->looping = c.looping;
        rendered.Add(a);
        advanced.Add(b);
        Render(rendered, static_cast<size_t>(c.frames));
        advanced.Advance(c.frames);
        EXPECT_EQ(a->position, b->position) << c.frequency;
        EXPECT_EQ(a->playing, b->playing) << c.frequency;
    }
}
