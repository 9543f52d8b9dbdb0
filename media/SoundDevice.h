// The one sound device the media library shares among all its sound buffers: created once by the
// sound table's start, released once at the end.
#pragma once

#include "platform/sound/DirectSound.h"

// Shared device state.
extern int g_DSReady;                       // 1 after xSound::InitDevice succeeded completely
extern IDirectSound* g_DirectSound;         // the device
extern IDirectSoundBuffer* g_DSPrimary;     // the primary buffer, with 3D control
extern IDirectSound3DListener* g_DSListener;
extern int g_MasterVolume;                  // 0..100, applied to every effect buffer; 100 at start

// The base of every sound buffer. The device state belongs to the objects of this class together:
// building one never resets it (so a buffer made after the start cannot silence the others), and
// only the last of them to go releases the device.
class xSound {
public:
    xSound();
    ~xSound();
    xSound(const xSound&) = delete;
    xSound& operator=(const xSound&) = delete;

    static HRESULT InitDevice(HWND window);
    static void ReleaseDevice();
    static IDirectSound* GetDevice();
    static int GetMasterVolume();
    static int SetMasterVolume(int volume);
};

// Holds the device state from process start to exit (built with the other process-wide objects, in
// core/Globals.cpp).
extern xSound g_SoundDevice;
