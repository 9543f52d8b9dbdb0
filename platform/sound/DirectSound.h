// A sound device shaped as the client's code uses DirectSound: one device object, a primary buffer
// with a 3D listener, static secondary buffers that hold PCM samples, duplicates that share their
// memory with their own cursor, volume, pan and state. Mixed in software (platform/sound/Mixer.h)
// into the real audio device or the silent recording device (platform/sound/SoundSystem.h).
#pragma once

#include <memory>
#include <vector>

#include "platform/base/Types.h"
#include "platform/sound/WaveFormat.h"

#ifndef SUCCEEDED
#define SUCCEEDED(hr) (static_cast<HRESULT>(hr) >= 0)
#endif
#ifndef FAILED
#define FAILED(hr) (static_cast<HRESULT>(hr) < 0)
#endif

constexpr HRESULT DS_OK = 0;
constexpr HRESULT DSERR_GENERIC = static_cast<HRESULT>(0x80004005u);
constexpr HRESULT DSERR_UNSUPPORTED = static_cast<HRESULT>(0x80004001u);
constexpr HRESULT DSERR_NOINTERFACE = static_cast<HRESULT>(0x80004002u);
constexpr HRESULT DSERR_NOAGGREGATION = static_cast<HRESULT>(0x80040110u);
constexpr HRESULT DSERR_OUTOFMEMORY = static_cast<HRESULT>(0x8007000Eu);
constexpr HRESULT DSERR_INVALIDPARAM = static_cast<HRESULT>(0x80070057u);
constexpr HRESULT DSERR_ALLOCATED = static_cast<HRESULT>(0x8878000Au);
constexpr HRESULT DSERR_CONTROLUNAVAIL = static_cast<HRESULT>(0x8878001Eu);
constexpr HRESULT DSERR_INVALIDCALL = static_cast<HRESULT>(0x88780032u);
constexpr HRESULT DSERR_PRIOLEVELNEEDED = static_cast<HRESULT>(0x88780046u);
constexpr HRESULT DSERR_BADFORMAT = static_cast<HRESULT>(0x88780064u);
constexpr HRESULT DSERR_NODRIVER = static_cast<HRESULT>(0x88780078u);
constexpr HRESULT DSERR_BUFFERLOST = static_cast<HRESULT>(0x88780096u);
constexpr HRESULT DSERR_UNINITIALIZED = static_cast<HRESULT>(0x887800AAu);

// Cooperative levels.
constexpr DWORD DSSCL_NORMAL = 1;
constexpr DWORD DSSCL_PRIORITY = 2;
constexpr DWORD DSSCL_EXCLUSIVE = 3;
constexpr DWORD DSSCL_WRITEPRIMARY = 4;

// Buffer capabilities.
constexpr DWORD DSBCAPS_PRIMARYBUFFER = 0x00000001;
constexpr DWORD DSBCAPS_STATIC = 0x00000002;
constexpr DWORD DSBCAPS_LOCHARDWARE = 0x00000004;
constexpr DWORD DSBCAPS_LOCSOFTWARE = 0x00000008;
constexpr DWORD DSBCAPS_CTRL3D = 0x00000010;
constexpr DWORD DSBCAPS_CTRLFREQUENCY = 0x00000020;
constexpr DWORD DSBCAPS_CTRLPAN = 0x00000040;
constexpr DWORD DSBCAPS_CTRLVOLUME = 0x00000080;
constexpr DWORD DSBCAPS_CTRLPOSITIONNOTIFY = 0x00000100;
constexpr DWORD DSBCAPS_GLOBALFOCUS = 0x00008000;
constexpr DWORD DSBCAPS_GETCURRENTPOSITION2 = 0x00010000;

// Status bits, play and lock flags.
constexpr DWORD DSBSTATUS_PLAYING = 0x00000001;
constexpr DWORD DSBSTATUS_BUFFERLOST = 0x00000002;
constexpr DWORD DSBSTATUS_LOOPING = 0x00000004;
constexpr DWORD DSBPLAY_LOOPING = 0x00000001;
constexpr DWORD DSBLOCK_FROMWRITECURSOR = 0x00000001;
constexpr DWORD DSBLOCK_ENTIREBUFFER = 0x00000002;

// Limits.
constexpr LONG DSBVOLUME_MIN = -10000;
constexpr LONG DSBVOLUME_MAX = 0;
constexpr LONG DSBPAN_LEFT = -10000;
constexpr LONG DSBPAN_CENTER = 0;
constexpr LONG DSBPAN_RIGHT = 10000;
constexpr DWORD DSBFREQUENCY_ORIGINAL = 0;
constexpr DWORD DSBFREQUENCY_MIN = 100;
constexpr DWORD DSBFREQUENCY_MAX = 200000;
constexpr DWORD DSBSIZE_MIN = 4;
constexpr DWORD DSBSIZE_MAX = 0x0FFFFFFF;

struct DSBUFFERDESC {
    DWORD dwSize;
    DWORD dwFlags;
    DWORD dwBufferBytes;
    DWORD dwReserved;
    LPWAVEFORMATEX lpwfxFormat;
};

// Interface ids for QueryInterface.
struct SoundInterfaceId {
    const char* name;
};
using REFIID = const SoundInterfaceId&;
extern const SoundInterfaceId IID_IDirectSound3DListener;
extern const SoundInterfaceId IID_IDirectSound3DBuffer;

namespace platform::sound {
class Engine;
struct Voice;
struct BufferState;
}  // namespace platform::sound

class IDirectSoundBuffer;

// The listener of the primary buffer. It holds a reference on that buffer.
class IDirectSound3DListener {
public:
    ULONG AddRef();
    ULONG Release();

private:
    friend class IDirectSoundBuffer;
    explicit IDirectSound3DListener(IDirectSoundBuffer* primary);
    ~IDirectSound3DListener();
    ULONG m_Refs = 1;
    IDirectSoundBuffer* m_Primary;
};

// The 3D interface of a secondary buffer. It holds a reference on that buffer.
class IDirectSound3DBuffer {
public:
    ULONG AddRef();
    ULONG Release();

private:
    friend class IDirectSoundBuffer;
    explicit IDirectSound3DBuffer(IDirectSoundBuffer* buffer);
    ~IDirectSound3DBuffer();
    ULONG m_Refs = 1;
    IDirectSoundBuffer* m_Buffer;
};

class IDirectSoundBuffer {
public:
    ULONG AddRef();
    ULONG Release();
    HRESULT QueryInterface(REFIID iid, void** out);

    HRESULT GetStatus(DWORD* status);
    HRESULT GetFormat(LPWAVEFORMATEX format, DWORD sizeAllocated, DWORD* sizeWritten);
    HRESULT Lock(DWORD offset, DWORD bytes, void** ptr1, DWORD* bytes1, void** ptr2, DWORD* bytes2, DWORD flags);
    HRESULT Unlock(void* ptr1, DWORD bytes1, void* ptr2, DWORD bytes2);
    HRESULT Play(DWORD reserved, DWORD priority, DWORD flags);
    HRESULT Stop();
    HRESULT SetCurrentPosition(DWORD position);
    HRESULT GetCurrentPosition(DWORD* playCursor, DWORD* writeCursor);
    HRESULT SetVolume(LONG volume);
    HRESULT GetVolume(LONG* volume);
    HRESULT SetPan(LONG pan);
    HRESULT GetPan(LONG* pan);
    HRESULT SetFrequency(DWORD frequency);
    HRESULT GetFrequency(DWORD* frequency);
    HRESULT Restore();

private:
    friend class IDirectSound;
    friend struct platform::sound::BufferState;
    IDirectSoundBuffer(std::shared_ptr<platform::sound::Engine> engine, DWORD flags);
    ~IDirectSoundBuffer();
    std::unique_ptr<platform::sound::BufferState> m_State;
    ULONG m_Refs = 1;
};

class IDirectSound {
public:
    ULONG AddRef();
    ULONG Release();
    HRESULT SetCooperativeLevel(HWND window, DWORD level);
    HRESULT CreateSoundBuffer(const DSBUFFERDESC* desc, IDirectSoundBuffer** buffer, void* outer);
    HRESULT DuplicateSoundBuffer(IDirectSoundBuffer* original, IDirectSoundBuffer** duplicate);

private:
    friend HRESULT DirectSoundCreate(const void* device, IDirectSound** out, void* outer);
    explicit IDirectSound(std::shared_ptr<platform::sound::Engine> engine);
    ~IDirectSound();
    std::shared_ptr<platform::sound::Engine> m_Engine;
    IDirectSoundBuffer* m_Primary = nullptr;  // not owned: the primary buffer clears it when it goes
    DWORD m_Level = 0;
    ULONG m_Refs = 1;
};

using LPDIRECTSOUND = IDirectSound*;
using LPDIRECTSOUNDBUFFER = IDirectSoundBuffer*;
using LPDIRECTSOUND3DLISTENER = IDirectSound3DListener*;
using LPDIRECTSOUND3DBUFFER = IDirectSound3DBuffer*;

// Opens the default device (device must be null: the platform has one output). DSERR_NODRIVER when
// there is no audio device.
HRESULT DirectSoundCreate(const void* device, IDirectSound** out, void* outer);
