// An open audio output with its mixer: the real device (SDL's audio callback renders the mixer) or
// the silent recording device (the mixer is advanced by the clock whenever someone looks at it).
// Internal to platform/sound; programs use SoundSystem.h.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "platform/sound/DirectSound.h"
#include "platform/sound/Mixer.h"
#include "platform/sound/SoundSystem.h"

namespace platform::sound {

class Engine {
public:
    // Opens an output for the current mode; null (with DSERR_NODRIVER in *result) when there is none.
    static std::shared_ptr<Engine> Open(HRESULT* result);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    Mixer& GetMixer() { return m_Mixer; }
    bool IsReal() const { return m_Sdl != 0; }

    // Locks the mixer and, on the recording device, brings the voices up to the clock first.
    std::unique_lock<std::mutex> Enter();
    // The same for a caller that holds the lock.
    void SyncLocked();

    // Every engine that is open, for the process-wide queries of SoundSystem.h.
    static void ForEach(void (*fn)(Engine&, void*), void* ctx);

private:
    Engine(int rate, uint32_t sdlDevice);
    static void SdlCallback(void* self, uint8_t* stream, int len);

    Mixer m_Mixer;
    uint32_t m_Sdl;      // the SDL audio device id, 0 on the recording device
    int64_t m_LastMs;    // recording device: the clock up to which the voices have been advanced
    int64_t m_Remainder; // recording device: frame remainder of the last advance (in frame-milliseconds)
};

uint32_t NextId();
void StopFallbackPlayer();  // PlaySound.cpp
void ResetMci();            // Mci.cpp
LONG FailureAt(FailPoint point);
void Record(SoundEvent event);

}  // namespace platform::sound
