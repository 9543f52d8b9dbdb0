#include "media/SoundDevice.h"

#include <algorithm>

constinit int g_DSReady = 0;
constinit IDirectSound* g_DirectSound = nullptr;
constinit IDirectSoundBuffer* g_DSPrimary = nullptr;
constinit IDirectSound3DListener* g_DSListener = nullptr;
constinit int g_MasterVolume = 100;

namespace {
// How many xSound objects exist. Static objects of other files may be built before this one's
// turn comes, so it is constant-initialised.
constinit int g_LiveSoundObjects = 0;
}  // namespace

xSound::xSound() { ++g_LiveSoundObjects; }

xSound::~xSound()
{
    if (--g_LiveSoundObjects == 0) ReleaseDevice();
}

HRESULT xSound::InitDevice(HWND window)
{
    // A second start (after a failed one, say) begins from nothing rather than leaking the first.
    ReleaseDevice();
    HRESULT hr = DirectSoundCreate(nullptr, &g_DirectSound, nullptr);
    if (FAILED(hr)) return hr;
    hr = g_DirectSound->SetCooperativeLevel(window, DSSCL_NORMAL);
    if (FAILED(hr)) return hr;
    DSBUFFERDESC desc{};
    desc.dwSize = sizeof(DSBUFFERDESC);
    desc.dwFlags = DSBCAPS_PRIMARYBUFFER | DSBCAPS_CTRL3D;
    hr = g_DirectSound->CreateSoundBuffer(&desc, &g_DSPrimary, nullptr);
    if (FAILED(hr)) return hr;
    hr = g_DSPrimary->QueryInterface(IID_IDirectSound3DListener, reinterpret_cast<void**>(&g_DSListener));
    if (FAILED(hr)) return hr;
    g_DSReady = 1;
    return DS_OK;
}

void xSound::ReleaseDevice()
{
    if (g_DSListener) {
        g_DSListener->Release();
        g_DSListener = nullptr;
    }
    if (g_DSPrimary) {
        g_DSPrimary->Release();
        g_DSPrimary = nullptr;
    }
    if (g_DirectSound) {
        g_DirectSound->Release();
        g_DirectSound = nullptr;
    }
    g_DSReady = 0;
}

IDirectSound* xSound::GetDevice() { return g_DirectSound; }

int xSound::GetMasterVolume() { return g_MasterVolume; }

int xSound::SetMasterVolume(int volume)
{
    g_MasterVolume = std::clamp(volume, 0, 100);
    return g_MasterVolume;
}
