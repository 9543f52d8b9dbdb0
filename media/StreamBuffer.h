// A long wave file played through a two-second ring of the sound device, refilled from the file four
// times a second by a multimedia timer, with looping. The refill runs on the timer's thread; a lock
// keeps it apart from the calls of the user-interface thread.
#pragma once

#include <atomic>
#include <mutex>

#include "media/SoundDevice.h"
#include "media/WaveFile.h"
#include "platform/base/MultimediaTimer.h"

// A periodic multimedia timer that calls callback(argument) on the timer thread.
class xMMTimer {
public:
    using Callback = void (*)(void* argument);

    xMMTimer() = default;
    ~xMMTimer() { Kill(); }
    xMMTimer(const xMMTimer&) = delete;
    xMMTimer& operator=(const xMMTimer&) = delete;

    // 1 when the timer runs (a running one is killed first).
    int Start(UINT period, UINT resolution, void* argument, Callback callback);
    // Returns once no callback of this timer runs any more (unless called from one).
    void Kill();

    Callback m_Callback = nullptr;
    void* m_Argument = nullptr;
    UINT m_Period = 0;
    UINT m_Resolution = 0;
    UINT m_TimerId = 0;  // 0: none

private:
    static void Procedure(UINT id, UINT message, DWORD_PTR user, DWORD_PTR, DWORD_PTR);
};

class xStreamBuffer : public xSound {
public:
    xStreamBuffer();
    ~xStreamBuffer();

    // Opens the wave and fills the ring with its beginning; 0 without a device, a file or a ring.
    int Open(const char* file);
    // Plays from where the ring stands (stopping first when playing); the loop flag is kept even
    // when nothing can play.
    void Play(int loop, int volume, int pan);
    void Stop();
    int Close();
    int SetVolume(int volume);
    int SetPan(int pan);

    // The steps of a refill (the caller holds the lock, or nothing else runs).
    void Prepare();
    int FillFromWave(DWORD bytes);
    int FillSilence(DWORD bytes);
    DWORD GetFreeBytes();
    // One tick of the timer: 0 when a fill failed or the ring had no room, else 1.
    int OnTimer();

    xWaveFile* m_Wave;
    xMMTimer* m_Timer;
    IDirectSoundBuffer* m_Buffer;
    DSBUFFERDESC m_Desc;
    int m_Prepared;
    int m_Playing;
    int m_Loop;
    int m_Volume;
    int m_Pan;
    std::atomic<int> m_Busy;
    DWORD m_WriteOffset;
    DWORD m_RingMs;
    DWORD m_RingBytes;
    DWORD m_Period;
    DWORD m_Duration;
    DWORD m_StartTime;
    DWORD m_Elapsed;

private:
    static void Tick(void* self);
    void KillTimer();
    void EndTimerFromTick();
    bool StartRing();
    std::recursive_mutex m_Lock;
};
