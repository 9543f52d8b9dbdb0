/*
 * Mixes the playing voices into 16-bit stereo, resampling each by linear interpolation. Render
 * clears a float accumulator, MixVoice adds a voice to it and moves that voice's position, and the
 * sum is scaled and clamped only at the end. Advance moves the positions by the same steps without
 * making samples. Positions count source frames; a one-shot voice that reaches its end stops and
 * rewinds, a looping one wraps.
 */
#include "platform/sound/Mixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace platform::sound {
namespace {

constexpr float kFracScale = 1.0f / 4294967296.0f;

template <int Bits>
inline float SampleAt(const BYTE* p)
{
    if constexpr (Bits == 8) {
        return (static_cast<int>(p[0]) - 128) * (1.0f / 128.0f);
    } else {
        int16_t s = static_cast<int16_t>(static_cast<uint16_t>(p[0]) | (static_cast<uint16_t>(p[1]) << 8));
        return s * (1.0f / 32768.0f);
    }
}

template <int Bits, int Channels>
inline void FrameAt(const BYTE* data, uint32_t frame, float& l, float& r)
{
    constexpr int kBytes = Bits / 8;
    const BYTE* p = data + static_cast<size_t>(frame) * kBytes * Channels;
    l = SampleAt<Bits>(p);
    r = Channels == 2 ? SampleAt<Bits>(p + kBytes) : l;
}

// Source frames per output frame in 32.32 fixed point: 22050 into 44100 gives 0x80000000, half a
// frame.
inline uint64_t StepOf(const Voice& v, int rate)
{
    return (static_cast<uint64_t>(v.frequency) << 32) / static_cast<uint64_t>(rate);
}

template <int Bits, int Channels>
void MixVoice(Voice& v, float* acc, size_t frames, int rate)
{
    const BYTE* data = v.samples->bytes.data();
    const uint64_t end = static_cast<uint64_t>(v.frames) << 32;
    const uint64_t step = StepOf(v, rate);
    const uint32_t last = v.frames - 1;
    const float gl = v.gainLeft, gr = v.gainRight;
    uint64_t pos = v.position;
    for (size_t i = 0; i < frames; ++i) {
        uint32_t idx = static_cast<uint32_t>(pos >> 32);
        // The last frame blends into frame 0 in a loop, so the seam is interpolated too; a
        // one-shot blends it with itself.
        uint32_t nxt = idx < last ? idx + 1 : (v.looping ? 0 : idx);
        float frac = static_cast<float>(pos & 0xFFFFFFFFu) * kFracScale;
        float l0, r0, l1, r1;
        FrameAt<Bits, Channels>(data, idx, l0, r0);
        FrameAt<Bits, Channels>(data, nxt, l1, r1);
        acc[2 * i] += (l0 + (l1 - l0) * frac) * gl;
        acc[2 * i + 1] += (r0 + (r1 - r0) * frac) * gr;
        pos += step;
        if (pos >= end) {
            if (v.looping) {
                pos %= end;
            } else {
                // A one-shot buffer that reaches its end stops and starts from the beginning next time.
                v.playing = false;
                pos = 0;
                break;
            }
        }
    }
    v.position = pos;
}

}  // namespace

float GainOfCentibels(LONG centibels)
{
    if (centibels <= -10000) return 0.0f;
    if (centibels >= 0) return 1.0f;
    // 2000 hundredths of a decibel are a factor of ten: -2000 gives 0.1, -600 about 0.5.
    return static_cast<float>(std::pow(10.0, centibels / 2000.0));
}

// A rate of zero or less falls back to 44100, so StepOf never divides by zero.
Mixer::Mixer(int outputRate) : m_Rate(outputRate > 0 ? outputRate : 44100) {}

void Mixer::Add(const std::shared_ptr<Voice>& v)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Voices.push_back(v);
}

void Mixer::Remove(const std::shared_ptr<Voice>& v)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Voices.erase(std::remove(m_Voices.begin(), m_Voices.end(), v), m_Voices.end());
}

void Mixer::UpdateGains(Voice& v)
{
    float g = GainOfCentibels(v.volume);
    // Pan attenuates the far side only, as the sound device's pan does.
    v.gainLeft = g * (v.pan > 0 ? GainOfCentibels(-v.pan) : 1.0f);
    v.gainRight = g * (v.pan < 0 ? GainOfCentibels(v.pan) : 1.0f);
}

void Mixer::Render(int16_t* out, size_t frames)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    RenderLocked(out, frames);
}

void Mixer::RenderLocked(int16_t* out, size_t frames)
{
    // The accumulator only grows, so repeated renders of one size do not allocate.
    if (m_Accum.size() < frames * 2) m_Accum.resize(frames * 2);
    std::fill(m_Accum.begin(), m_Accum.begin() + static_cast<std::ptrdiff_t>(frames * 2), 0.0f);
    float* acc = m_Accum.data();
    for (const auto& vp : m_Voices) {
        Voice& v = *vp;
        // MixVoice uses v.frames - 1 and a remainder by the length, so an empty voice must not
        // reach it.
        if (!v.playing || v.frames == 0 || !v.samples) continue;
        bool stereo = v.channels == 2;
        if (v.bits == 8) {
            stereo ? MixVoice<8, 2>(v, acc, frames, m_Rate) : MixVoice<8, 1>(v, acc, frames, m_Rate);
        } else {
            stereo ? MixVoice<16, 2>(v, acc, frames, m_Rate) : MixVoice<16, 1>(v, acc, frames, m_Rate);
        }
    }
    for (size_t i = 0; i < frames * 2; ++i) {
        float s = acc[i] * 32767.0f;
        // Several loud voices can sum past full scale; clamping first keeps the conversion to
        // int16_t in range.
        s = std::clamp(s, -32768.0f, 32767.0f);
        out[i] = static_cast<int16_t>(std::lrint(s));
    }
}

void Mixer::Advance(uint64_t frames)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    AdvanceLocked(frames);
}

void Mixer::AdvanceLocked(uint64_t frames)
{
    if (frames == 0) return;
    for (const auto& vp : m_Voices) {
        Voice& v = *vp;
        if (!v.playing || v.frames == 0) continue;
        const unsigned __int128 end = static_cast<unsigned __int128>(v.frames) << 32;
        // Step times frames can exceed 64 bits, hence the 128-bit sum. One remainder covers any
        // number of loops: with length 100 and position 90, 250 source frames further is 340 % 100
        // = 40.
        unsigned __int128 pos = v.position + static_cast<unsigned __int128>(StepOf(v, m_Rate)) * frames;
        if (pos >= end) {
            if (v.looping) {
                pos %= end;
            } else {
                v.playing = false;
                pos = 0;
            }
        }
        v.position = static_cast<uint64_t>(pos);
    }
}

bool Mixer::AnyPlaying()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    for (const auto& v : m_Voices)
        if (v->playing) return true;
    return false;
}

}  // namespace platform::sound
