// The software mixer behind every sound buffer: voices reading shared PCM sample blocks, mixed into
// 16-bit stereo at the output rate. The audio thread renders; the user-interface thread changes the
// voices. Every access to a voice's state goes through the mixer's lock.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/base/Types.h"
#include "platform/sound/WaveFormat.h"

namespace platform::sound {

// Sample memory, shared by a buffer and its duplicates.
struct SampleBlock {
    std::vector<BYTE> bytes;
    uint32_t id = 0;
};

struct Voice {
    std::shared_ptr<SampleBlock> samples;
    WORD channels = 1;
    WORD bits = 16;
    DWORD blockAlign = 2;
    DWORD frames = 0;          // whole sample frames in the block
    DWORD frequency = 22050;   // playback rate in frames per second
    LONG volume = 0;           // hundredths of a decibel, -10000..0
    LONG pan = 0;              // hundredths of a decibel, -10000 (left) .. 10000 (right)
    float gainLeft = 1.0f;
    float gainRight = 1.0f;
    bool playing = false;
    bool looping = false;
    uint64_t position = 0;     // 32.32 fixed point, in frames
    uint32_t id = 0;
};

// Linear gain of an attenuation in hundredths of a decibel; -10000 and below is silence.
float GainOfCentibels(LONG centibels);

class Mixer {
public:
    explicit Mixer(int outputRate);

    int OutputRate() const { return m_Rate; }
    std::mutex& Mutex() { return m_Mutex; }

    // Adds or removes a voice (the caller holds no lock).
    void Add(const std::shared_ptr<Voice>& v);
    void Remove(const std::shared_ptr<Voice>& v);

    // Sets a voice's gains from its volume and pan (the caller holds the lock).
    static void UpdateGains(Voice& v);

    // Mixes `frames` frames of interleaved stereo into `out`, advancing the voices.
    void Render(int16_t* out, size_t frames);
    // Advances the voices by `frames` output frames without producing samples.
    void Advance(uint64_t frames);
    // True when any voice is playing.
    bool AnyPlaying();

    // The same as Render/Advance for a caller that holds the lock already.
    void RenderLocked(int16_t* out, size_t frames);
    void AdvanceLocked(uint64_t frames);

private:
    int m_Rate;
    std::mutex m_Mutex;
    std::vector<std::shared_ptr<Voice>> m_Voices;
    std::vector<float> m_Accum;
};

}  // namespace platform::sound
