/*
 * Emulates DirectSound devices, buffers and 3D interfaces on top of an Engine whose Mixer plays
 * Voice objects. DirectSoundCreate opens the engine, SetCooperativeLevel must then succeed before
 * CreateSoundBuffer will make anything, and a secondary buffer pairs a BufferState with a Voice
 * that is handed to the mixer. Playback calls change that Voice under the lock returned by
 * Engine::Enter, while sample data goes through a private staging copy between Lock and Unlock.
 * The primary buffer has no Voice, so methods test for it before touching one. FailureAt checks
 * let chosen calls fail on demand, and Play and Stop record events that carry the buffer and
 * sample ids.
 */
#include "platform/sound/DirectSound.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "platform/sound/Engine.h"

// QueryInterface compares the addresses of these objects, not their text, so a caller must pass
// these very objects; a copy with the same string would not match.
const SoundInterfaceId IID_IDirectSound3DListener{"IDirectSound3DListener"};
const SoundInterfaceId IID_IDirectSound3DBuffer{"IDirectSound3DBuffer"};

namespace platform::sound {

// Private state behind an IDirectSoundBuffer, shared with the device code that fills it in. The
// engine pointer keeps the engine alive as long as the buffer, which the buffer's destructor
// relies on to take its voice out of the mixer.
struct BufferState {
    std::shared_ptr<Engine> engine;
    std::shared_ptr<Voice> voice;  // null for the primary buffer
    IDirectSound* device = nullptr;  // primary buffer only: the device that refers to it
    DWORD flags = 0;
    WAVEFORMATEX format{};
    uint32_t id = 0;
    // While set, Play and Lock fail with DSERR_BUFFERLOST until Restore clears it; restoreFails
    // makes Restore refuse as well.
    bool lost = false;
    bool restoreFails = false;
    // The region handed out by Lock; written back into the sample memory by Unlock.
    bool locked = false;
    // The first part starts at lockOffset and the second, if the region wrapped, at byte 0 of the
    // samples, so only one offset has to be kept.
    DWORD lockOffset = 0;
    DWORD lockBytes1 = 0;
    DWORD lockBytes2 = 0;
    // Both parts of the locked region back to back. The pointers given to the caller point in
    // here, so it must not be resized while locked is set.
    std::vector<BYTE> staging;

    static BufferState* Of(const IDirectSoundBuffer* b) { return b ? b->m_State.get() : nullptr; }
    // Decided by the creation flags and not by a null voice, because a new secondary buffer has no
    // voice until the device code attaches one.
    bool Primary() const { return (flags & DSBCAPS_PRIMARYBUFFER) != 0; }
    DWORD Size() const { return voice ? static_cast<DWORD>(voice->samples->bytes.size()) : 0; }
};

namespace {

// Checks a secondary buffer's format: PCM, one or two channels of 8 or 16 bits, consistent block
// alignment and byte rate, a rate the device can play.
bool ValidPcm(const WAVEFORMATEX& f)
{
    if (f.wFormatTag != WAVE_FORMAT_PCM) return false;
    if (f.nChannels < 1 || f.nChannels > 2) return false;
    if (f.wBitsPerSample != 8 && f.wBitsPerSample != 16) return false;
    // For 16-bit stereo the block is 2 * 16 / 8 = 4 bytes, so at 22050 frames a second the byte
    // rate has to be 88200.
    if (f.nBlockAlign != f.nChannels * f.wBitsPerSample / 8) return false;
    if (f.nSamplesPerSec < DSBFREQUENCY_MIN || f.nSamplesPerSec > DSBFREQUENCY_MAX) return false;
    if (f.nAvgBytesPerSec != f.nSamplesPerSec * f.nBlockAlign) return false;
    return true;
}

}  // namespace
}  // namespace platform::sound

using platform::sound::BufferState;
using platform::sound::Engine;
using platform::sound::FailPoint;
using platform::sound::FailureAt;
using platform::sound::Mixer;
using platform::sound::SoundEvent;
using platform::sound::Voice;

// --- 3D interfaces -------------------------------------------------------------------------------

IDirectSound3DListener::IDirectSound3DListener(IDirectSoundBuffer* primary) : m_Primary(primary) { m_Primary->AddRef(); }
// Gives back the reference taken in the constructor, which kept the primary buffer alive for as
// long as this interface existed. This may be the buffer's last reference.
IDirectSound3DListener::~IDirectSound3DListener() { m_Primary->Release(); }
ULONG IDirectSound3DListener::AddRef() { return ++m_Refs; }
ULONG IDirectSound3DListener::Release()
{
    ULONG r = --m_Refs;
    if (r == 0) delete this;
    return r;
}

IDirectSound3DBuffer::IDirectSound3DBuffer(IDirectSoundBuffer* buffer) : m_Buffer(buffer) { m_Buffer->AddRef(); }
IDirectSound3DBuffer::~IDirectSound3DBuffer() { m_Buffer->Release(); }
ULONG IDirectSound3DBuffer::AddRef() { return ++m_Refs; }
ULONG IDirectSound3DBuffer::Release()
{
    ULONG r = --m_Refs;
    if (r == 0) delete this;
    return r;
}

// --- Buffers -------------------------------------------------------------------------------------

IDirectSoundBuffer::IDirectSoundBuffer(std::shared_ptr<Engine> engine, DWORD flags) : m_State(new BufferState())
{
    m_State->engine = std::move(engine);
    m_State->flags = flags;
    m_State->id = platform::sound::NextId();
}

// The mixer was given its own shared pointer to the voice, so it must be told to drop it;
// otherwise the voice would outlive the buffer. A primary buffer has none to remove.
IDirectSoundBuffer::~IDirectSoundBuffer()
{
    if (m_State->voice) m_State->engine->GetMixer().Remove(m_State->voice);
}

ULONG IDirectSoundBuffer::AddRef() { return ++m_Refs; }

ULONG IDirectSoundBuffer::Release()
{
    // The count is copied first because the object, and m_Refs with it, is gone after the delete.
    ULONG r = --m_Refs;
    if (r == 0) delete this;
    return r;
}

// Makes a new interface object on each successful query, and that object holds a reference to this
// buffer. The listener comes only from a primary buffer and the 3D buffer only from a secondary
// one, both needing DSBCAPS_CTRL3D.
HRESULT IDirectSoundBuffer::QueryInterface(REFIID iid, void** out)
{
    if (!out) return DSERR_INVALIDPARAM;
    *out = nullptr;
    BufferState& s = *m_State;
    if (&iid == &IID_IDirectSound3DListener) {
        if (!s.Primary() || !(s.flags & DSBCAPS_CTRL3D)) return DSERR_NOINTERFACE;
        if (LONG f = FailureAt(FailPoint::Listener); f != 0) return f;
        *out = new (std::nothrow) IDirectSound3DListener(this);
        return *out ? DS_OK : DSERR_OUTOFMEMORY;
    }
    if (&iid == &IID_IDirectSound3DBuffer) {
        if (s.Primary() || !(s.flags & DSBCAPS_CTRL3D)) return DSERR_NOINTERFACE;
        *out = new (std::nothrow) IDirectSound3DBuffer(this);
        return *out ? DS_OK : DSERR_OUTOFMEMORY;
    }
    return DSERR_NOINTERFACE;
}

HRESULT IDirectSoundBuffer::GetStatus(DWORD* status)
{
    if (!status) return DSERR_INVALIDPARAM;
    BufferState& s = *m_State;
    *status = 0;
    if (s.Primary()) return DS_OK;
    auto lock = s.engine->Enter();
    // Looping is reported only along with playing, since Stop leaves the voice's looping flag as
    // it was.
    if (s.voice->playing) *status |= DSBSTATUS_PLAYING | (s.voice->looping ? DSBSTATUS_LOOPING : 0);
    if (s.lost) *status |= DSBSTATUS_BUFFERLOST;
    return DS_OK;
}

// With a null format this is a size query and sizeWritten is required. Otherwise it copies as much
// as fits, so a short buffer receives a truncated structure and still DS_OK.
HRESULT IDirectSoundBuffer::GetFormat(LPWAVEFORMATEX format, DWORD sizeAllocated, DWORD* sizeWritten)
{
    BufferState& s = *m_State;
    if (s.Primary()) return DSERR_INVALIDCALL;
    if (!format) {
        if (!sizeWritten) return DSERR_INVALIDPARAM;
        *sizeWritten = sizeof(WAVEFORMATEX);
        return DS_OK;
    }
    DWORD n = std::min<DWORD>(sizeAllocated, sizeof(WAVEFORMATEX));
    std::memcpy(format, &s.format, n);
    if (sizeWritten) *sizeWritten = n;
    return DS_OK;
}

// Copies the requested region into staging and hands out pointers to the copy, so the samples
// being played do not change until Unlock. One region can be locked at a time.
HRESULT IDirectSoundBuffer::Lock(DWORD offset, DWORD bytes, void** ptr1, DWORD* bytes1, void** ptr2, DWORD* bytes2,
                                 DWORD flags)
{
    BufferState& s = *m_State;
    if (!ptr1 || !bytes1) return DSERR_INVALIDPARAM;
    *ptr1 = nullptr;
    *bytes1 = 0;
    // The outputs are cleared before the remaining checks, so a call that fails after this point
    // leaves null pointers and zero lengths.
    if (ptr2) *ptr2 = nullptr;
    if (bytes2) *bytes2 = 0;
    if (s.Primary()) return DSERR_PRIOLEVELNEEDED;
    if (s.locked) return DSERR_INVALIDCALL;
    if (s.lost) return DSERR_BUFFERLOST;
    if (LONG f = FailureAt(FailPoint::Lock); f != 0) return f;
    const DWORD size = s.Size();
    auto lock = s.engine->Enter();
    if (flags & DSBLOCK_FROMWRITECURSOR) {
        // The voice position is fixed point with whole frames in the upper 32 bits. Frame 100 with
        // a 4-byte block becomes byte 400, and the remainder keeps the result inside the buffer.
        // The caller's offset is ignored here.
        DWORD frame = static_cast<DWORD>(s.voice->position >> 32);
        offset = (frame * s.voice->blockAlign) % size;
    }
    // Combined with DSBLOCK_FROMWRITECURSOR this gives the whole buffer starting at the cursor,
    // usually in two parts.
    if (flags & DSBLOCK_ENTIREBUFFER) bytes = size;
    if (offset >= size || bytes == 0 || bytes > size) return DSERR_INVALIDPARAM;
    // Simulates a lock that reports success but gives no memory: the pointers stay null and the
    // lengths zero. Nothing is marked as locked, so an Unlock after it is refused.
    if (FailureAt(FailPoint::LockWithoutMemory) != 0) return DS_OK;
    // A region running past the end continues at the start. With size 1000, offset 800 and 500
    // bytes, first is 200 and second is 300.
    DWORD first = std::min(bytes, size - offset);
    DWORD second = bytes - first;
    if (second > 0 && !ptr2) return DSERR_INVALIDPARAM;  // the region wraps and the caller took one part
    const auto& mem = s.voice->samples->bytes;
    s.staging.assign(mem.begin() + offset, mem.begin() + offset + first);
    s.staging.insert(s.staging.end(), mem.begin(), mem.begin() + second);
    s.locked = true;
    s.lockOffset = offset;
    s.lockBytes1 = first;
    s.lockBytes2 = second;
    *ptr1 = s.staging.data();
    *bytes1 = first;
    if (ptr2 && second > 0) *ptr2 = s.staging.data() + first;
    if (bytes2) *bytes2 = second;
    return DS_OK;
}

// Writes the staging copy back to the samples and ends the lock. The pointers must be the ones
// Lock returned; a refused call leaves the lock in place. A buffer lost in the meantime can still
// be unlocked.
HRESULT IDirectSoundBuffer::Unlock(void* ptr1, DWORD bytes1, void* ptr2, DWORD bytes2)
{
    BufferState& s = *m_State;
    if (s.Primary()) return DSERR_PRIOLEVELNEEDED;
    if (!s.locked || ptr1 != s.staging.data()) return DSERR_INVALIDPARAM;
    if (ptr2 && (s.lockBytes2 == 0 || ptr2 != s.staging.data() + s.lockBytes1)) return DSERR_INVALIDPARAM;
    auto lock = s.engine->Enter();
    auto& mem = s.voice->samples->bytes;
    // Only as many bytes as the caller says it wrote are copied, capped at what was locked.
    // Passing 0, or a null ptr2 for the second part, leaves those samples unchanged.
    DWORD n1 = std::min(bytes1, s.lockBytes1);
    std::memcpy(mem.data() + s.lockOffset, s.staging.data(), n1);
    if (ptr2) {
        DWORD n2 = std::min(bytes2, s.lockBytes2);
        std::memcpy(mem.data(), s.staging.data() + s.lockBytes1, n2);
    }
    s.locked = false;
    // Frees the staging memory, so pointers from Lock are invalid from here on.
    s.staging.clear();
    s.staging.shrink_to_fit();
    return DS_OK;
}

// Starts the voice from its current position without rewinding, so it resumes after Stop. On a
// buffer already playing it just updates the looping flag and records another event.
HRESULT IDirectSoundBuffer::Play(DWORD reserved, DWORD priority, DWORD flags)
{
    BufferState& s = *m_State;
    if (reserved != 0 || priority != 0) return DSERR_INVALIDPARAM;
    if (s.Primary()) return DS_OK;  // the primary buffer always plays while there is a device
    if (s.lost) return DSERR_BUFFERLOST;
    // The event is filled under the lock, so its values belong to one moment, and recorded once
    // the lock is released.
    SoundEvent e;
    {
        auto lock = s.engine->Enter();
        Voice& v = *s.voice;
        v.looping = (flags & DSBPLAY_LOOPING) != 0;
        v.playing = true;
        e.kind = SoundEvent::Kind::Play;
        e.buffer = s.id;
        e.sample = v.samples->id;
        e.flags = flags;
        e.volume = v.volume;
        e.pan = v.pan;
        e.position = static_cast<DWORD>(v.position >> 32) * v.blockAlign;
    }
    platform::sound::Record(std::move(e));
    return DS_OK;
}

HRESULT IDirectSoundBuffer::Stop()
{
    BufferState& s = *m_State;
    if (s.Primary()) return DS_OK;
    SoundEvent e;
    {
        auto lock = s.engine->Enter();
        // Stopping a stopped buffer succeeds without recording an event. The position is kept, so
        // a later Play goes on from there.
        if (!s.voice->playing) return DS_OK;
        s.voice->playing = false;
        e.kind = SoundEvent::Kind::Stop;
        e.buffer = s.id;
        e.sample = s.voice->samples->id;
        e.position = static_cast<DWORD>(s.voice->position >> 32) * s.voice->blockAlign;
    }
    platform::sound::Record(std::move(e));
    return DS_OK;
}

HRESULT IDirectSoundBuffer::SetCurrentPosition(DWORD position)
{
    BufferState& s = *m_State;
    if (s.Primary()) return DSERR_INVALIDCALL;
    if (position >= s.Size()) return DSERR_INVALIDPARAM;
    auto lock = s.engine->Enter();
    // Rounds down to a whole frame and clears the fractional part: byte 10 with a 4-byte block is
    // frame 2, read back as byte 8.
    s.voice->position = static_cast<uint64_t>(position / s.voice->blockAlign) << 32;
    return DS_OK;
}

HRESULT IDirectSoundBuffer::GetCurrentPosition(DWORD* playCursor, DWORD* writeCursor)
{
    BufferState& s = *m_State;
    if (s.Primary()) return DSERR_INVALIDCALL;
    auto lock = s.engine->Enter();
    const Voice& v = *s.voice;
    DWORD size = s.Size();
    DWORD play = static_cast<DWORD>(v.position >> 32) * v.blockAlign;
    // The write cursor runs about 15 ms ahead of a playing buffer, as the mixer reads ahead.
    DWORD ahead = v.playing ? (v.frequency * 15 / 1000) * v.blockAlign : 0;
    if (playCursor) *playCursor = play;
    // The sum is made in 64 bits so it cannot overflow before wrapping. At 22050 Hz with 4-byte
    // blocks, ahead is 330 * 4 = 1320, so a play cursor at 8000 in an 8192-byte buffer gives a
    // write cursor of 1128.
    if (writeCursor) *writeCursor = size ? static_cast<DWORD>((static_cast<uint64_t>(play) + ahead) % size) : 0;
    return DS_OK;
}

HRESULT IDirectSoundBuffer::SetVolume(LONG volume)
{
    BufferState& s = *m_State;
    // Volume, pan and frequency each need their control flag from creation; a duplicate inherits
    // the flags of its original.
    if (!(s.flags & DSBCAPS_CTRLVOLUME) || s.Primary()) return DSERR_CONTROLUNAVAIL;
    if (volume < DSBVOLUME_MIN || volume > DSBVOLUME_MAX) return DSERR_INVALIDPARAM;
    auto lock = s.engine->Enter();
    s.voice->volume = volume;
    // Done under the same lock as the change, so no other holder of the lock finds the new volume
    // with old gains.
    Mixer::UpdateGains(*s.voice);
    return DS_OK;
}

HRESULT IDirectSoundBuffer::GetVolume(LONG* volume)
{
    BufferState& s = *m_State;
    if (!volume) return DSERR_INVALIDPARAM;
    if (!(s.flags & DSBCAPS_CTRLVOLUME) || s.Primary()) return DSERR_CONTROLUNAVAIL;
    auto lock = s.engine->Enter();
    *volume = s.voice->volume;
    return DS_OK;
}

HRESULT IDirectSoundBuffer::SetPan(LONG pan)
{
    BufferState& s = *m_State;
    if (!(s.flags & DSBCAPS_CTRLPAN) || s.Primary()) return DSERR_CONTROLUNAVAIL;
    if (pan < DSBPAN_LEFT || pan > DSBPAN_RIGHT) return DSERR_INVALIDPARAM;
    auto lock = s.engine->Enter();
    s.voice->pan = pan;
    Mixer::UpdateGains(*s.voice);
    return DS_OK;
}

HRESULT IDirectSoundBuffer::GetPan(LONG* pan)
{
    BufferState& s = *m_State;
    if (!pan) return DSERR_INVALIDPARAM;
    if (!(s.flags & DSBCAPS_CTRLPAN) || s.Primary()) return DSERR_CONTROLUNAVAIL;
    auto lock = s.engine->Enter();
    *pan = s.voice->pan;
    return DS_OK;
}

HRESULT IDirectSoundBuffer::SetFrequency(DWORD frequency)
{
    BufferState& s = *m_State;
    if (!(s.flags & DSBCAPS_CTRLFREQUENCY) || s.Primary()) return DSERR_CONTROLUNAVAIL;
    // The special value stands for the rate in the creation format and must be replaced before the
    // range check, which would otherwise judge the marker itself.
    if (frequency == DSBFREQUENCY_ORIGINAL) frequency = s.format.nSamplesPerSec;
    if (frequency < DSBFREQUENCY_MIN || frequency > DSBFREQUENCY_MAX) return DSERR_INVALIDPARAM;
    auto lock = s.engine->Enter();
    s.voice->frequency = frequency;
    return DS_OK;
}

HRESULT IDirectSoundBuffer::GetFrequency(DWORD* frequency)
{
    BufferState& s = *m_State;
    if (!frequency) return DSERR_INVALIDPARAM;
    if (!(s.flags & DSBCAPS_CTRLFREQUENCY) || s.Primary()) return DSERR_CONTROLUNAVAIL;
    auto lock = s.engine->Enter();
    *frequency = s.voice->frequency;
    return DS_OK;
}

// Clears the loss but leaves the samples and position untouched and does not resume playing. On a
// buffer that is not lost it succeeds without effect.
HRESULT IDirectSoundBuffer::Restore()
{
    BufferState& s = *m_State;
    if (s.Primary()) return DS_OK;
    if (LONG f = FailureAt(FailPoint::Restore); f != 0) return f;
    if (s.lost && s.restoreFails) return DSERR_BUFFERLOST;
    s.lost = false;
    return DS_OK;
}

// --- Device --------------------------------------------------------------------------------------

IDirectSound::IDirectSound(std::shared_ptr<Engine> engine) : m_Engine(std::move(engine)) {}

IDirectSound::~IDirectSound()
{
    if (m_Primary) {
        // The primary buffer may outlive the device if a caller still holds it, so its back
        // pointer is cleared before the device's own reference is released.
        m_Primary->m_State->device = nullptr;
        m_Primary->Release();
    }
}

ULONG IDirectSound::AddRef() { return ++m_Refs; }

ULONG IDirectSound::Release()
{
    ULONG r = --m_Refs;
    if (r == 0) delete this;
    return r;
}

HRESULT IDirectSound::SetCooperativeLevel(HWND, DWORD level)
{
    if (level < DSSCL_NORMAL || level > DSSCL_WRITEPRIMARY) return DSERR_INVALIDPARAM;
    if (LONG f = FailureAt(FailPoint::CooperativeLevel); f != 0) return f;
    // Stays unchanged when the call fails. CreateSoundBuffer takes a level of 0 to mean that none
    // has been set.
    m_Level = level;
    return DS_OK;
}

// Hands out the device's shared primary buffer, or builds a new secondary one with silent samples
// and its own voice. On failure the caller's pointer is null, provided one was given.
HRESULT IDirectSound::CreateSoundBuffer(const DSBUFFERDESC* desc, IDirectSoundBuffer** buffer, void* outer)
{
    if (!buffer) return DSERR_INVALIDPARAM;
    *buffer = nullptr;
    if (outer) return DSERR_NOAGGREGATION;
    if (!desc || desc->dwSize != sizeof(DSBUFFERDESC)) return DSERR_INVALIDPARAM;
    if (m_Level == 0) return DSERR_PRIOLEVELNEEDED;

    if (desc->dwFlags & DSBCAPS_PRIMARYBUFFER) {
        if (desc->dwBufferBytes != 0 || desc->lpwfxFormat) return DSERR_INVALIDPARAM;
        if (desc->dwFlags & (DSBCAPS_CTRLFREQUENCY | DSBCAPS_STATIC)) return DSERR_INVALIDPARAM;
        if (LONG f = FailureAt(FailPoint::PrimaryBuffer); f != 0) return f;
        // One primary buffer per device: later requests get the same object.
        if (!m_Primary) {
            m_Primary = new (std::nothrow) IDirectSoundBuffer(m_Engine, desc->dwFlags);
            if (!m_Primary) return DSERR_OUTOFMEMORY;
            m_Primary->m_State->device = this;
        }
        // This reference is the caller's, apart from the one the device keeps until its
        // destructor. When the buffer already exists, the flags of the later request have no
        // effect on it.
        m_Primary->AddRef();
        *buffer = m_Primary;
        return DS_OK;
    }

    if (!desc->lpwfxFormat) return DSERR_INVALIDPARAM;
    const WAVEFORMATEX& f = *desc->lpwfxFormat;
    if (!platform::sound::ValidPcm(f)) return DSERR_BADFORMAT;
    if (desc->dwBufferBytes < DSBSIZE_MIN || desc->dwBufferBytes > DSBSIZE_MAX ||
        desc->dwBufferBytes < f.nBlockAlign)
        return DSERR_INVALIDPARAM;
    if (LONG fail = FailureAt(FailPoint::SecondaryBuffer); fail != 0) return fail;

    auto samples = std::make_shared<platform::sound::SampleBlock>();
    try {
        // Fresh memory is silence: 0x80 for 8-bit samples, 0 for 16-bit ones.
        samples->bytes.assign(desc->dwBufferBytes, f.wBitsPerSample == 8 ? 0x80 : 0);
    } catch (const std::bad_alloc&) {
        return DSERR_OUTOFMEMORY;
    }
    samples->id = platform::sound::NextId();
    auto* b = new (std::nothrow) IDirectSoundBuffer(m_Engine, desc->dwFlags);
    if (!b) return DSERR_OUTOFMEMORY;
    auto voice = std::make_shared<Voice>();
    voice->samples = std::move(samples);
    voice->channels = f.nChannels;
    voice->bits = f.wBitsPerSample;
    voice->blockAlign = f.nBlockAlign;
    // Rounds down, so a trailing partial frame is not counted: 1001 bytes with a 4-byte block are
    // 250 frames.
    voice->frames = desc->dwBufferBytes / f.nBlockAlign;
    voice->frequency = f.nSamplesPerSec;
    // Voice and buffer share one id, while the samples have their own, which duplicates have in
    // common.
    voice->id = b->m_State->id;
    Mixer::UpdateGains(*voice);
    b->m_State->format = f;
    // The stored format is a bare WAVEFORMATEX with no extra bytes after it, whatever the caller's
    // cbSize said.
    b->m_State->format.cbSize = 0;
    b->m_State->voice = voice;
    // Comes last, because the mixer may use the voice as soon as it has it.
    m_Engine->GetMixer().Add(voice);
    *buffer = b;
    return DS_OK;
}

// Makes a second buffer that plays independently over the same sample memory, so data written
// through either one is heard in both. The original must be a secondary buffer on the same engine.
// A loss marked on the original is not carried over.
HRESULT IDirectSound::DuplicateSoundBuffer(IDirectSoundBuffer* original, IDirectSoundBuffer** duplicate)
{
    if (!duplicate) return DSERR_INVALIDPARAM;
    *duplicate = nullptr;
    if (!original) return DSERR_INVALIDPARAM;
    const BufferState& o = *original->m_State;
    if (o.Primary() || o.engine != m_Engine) return DSERR_INVALIDCALL;
    if (LONG f = FailureAt(FailPoint::Duplicate); f != 0) return f;
    auto* b = new (std::nothrow) IDirectSoundBuffer(m_Engine, o.flags);
    if (!b) return DSERR_OUTOFMEMORY;
    auto voice = std::make_shared<Voice>();
    {
        auto lock = m_Engine->Enter();
        // The copy shares the samples and starts stopped at the beginning, with the original's
        // volume, pan and frequency.
        *voice = *o.voice;
        voice->playing = false;
        voice->looping = false;
        voice->position = 0;
    }
    // Must follow the copy above, which brought the original's id along.
    voice->id = b->m_State->id;
    b->m_State->format = o.format;
    b->m_State->voice = voice;
    m_Engine->GetMixer().Add(voice);
    *duplicate = b;
    return DS_OK;
}

// Only the default device, asked for with null, exists here. When the engine cannot be opened, its
// own error code is returned.
HRESULT DirectSoundCreate(const void* device, IDirectSound** out, void* outer)
{
    if (!out) return DSERR_INVALIDPARAM;
    *out = nullptr;
    if (outer) return DSERR_NOAGGREGATION;
    if (device) return DSERR_NODRIVER;
    // A device that cannot be had (taken by another program) while the system's player still works.
    if (LONG f = FailureAt(FailPoint::CreateDevice); f != 0) return f;
    HRESULT hr = DS_OK;
    auto engine = Engine::Open(&hr);
    if (!engine) return hr;
    *out = new (std::nothrow) IDirectSound(std::move(engine));
    return *out ? DS_OK : DSERR_OUTOFMEMORY;
}

// --- Test views ----------------------------------------------------------------------------------

namespace platform::sound {

uint32_t BufferId(const IDirectSoundBuffer* buffer)
{
    const BufferState* s = BufferState::Of(buffer);
    return s ? s->id : 0;
}

// Equal for a buffer and its duplicates, which tells shared samples from separate ones; 0 for null
// or a primary buffer.
uint32_t SampleId(const IDirectSoundBuffer* buffer)
{
    const BufferState* s = BufferState::Of(buffer);
    return s && s->voice ? s->voice->samples->id : 0;
}

// Stops the buffer and marks it lost without recording a Stop event. Null and primary buffers are
// ignored. Duplicates are unaffected, as the loss is kept per buffer.
void SimulateBufferLoss(IDirectSoundBuffer* buffer, bool restoreFails)
{
    BufferState* sp = BufferState::Of(buffer);
    if (!sp || !sp->voice) return;
    BufferState& s = *sp;
    {
        auto lock = s.engine->Enter();
        s.voice->playing = false;
    }
    s.lost = true;
    s.restoreFails = restoreFails;
}

}  // namespace platform::sound
