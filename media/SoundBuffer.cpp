/*
 * Loads a wave file into a DirectSound buffer, makes duplicates that share its samples, and plays
 * whichever copy is idle. LoadWith does the work for both loads: it empties the slot, fills copy 0
 * from the file, then duplicates it, and its failure paths call Free so that no half-loaded slot
 * remains. Play asks GetFreeCopy for a copy, sets volume and pan, and starts it. The device itself
 * is shared state of the xSound base and must exist before a load.
 */
#include "media/SoundBuffer.h"

#include <algorithm>
#include <new>

namespace {

// The device refuses SetVolume and SetPan on a buffer created without the matching control flag.
constexpr DWORD kEffectFlags = DSBCAPS_CTRLFREQUENCY | DSBCAPS_CTRLPAN | DSBCAPS_CTRLVOLUME | DSBCAPS_LOCSOFTWARE;

}  // namespace

// Gives hundredths of a decibel, from -10000 to 0 while the master volume is within 0..100. Volume
// 80 gives 8000 - 10000 = -2000 (-20 dB) at master 100, and 4000 - 10000 = -6000 at master 50.
LONG SoundVolumeToAttenuation(int volume)
{
    volume = std::clamp(volume, 0, 100);
    // Linear in decibels: 100 is full, 0 is silent.
    return static_cast<LONG>(g_MasterVolume / 100.0 * (volume * 100)) - 10000;
}

xSoundBuffer::xSoundBuffer() : m_Copies(1), m_Wave(nullptr), m_Buffers(nullptr), m_3DBuffer(nullptr) {}

// Runs before the base destructor, so the buffers are gone by the time the last object releases
// the device.
xSoundBuffer::~xSoundBuffer() { Free(); }

void xSoundBuffer::Free()
{
    delete m_Wave;
    m_Wave = nullptr;
    if (m_3DBuffer) {
        m_3DBuffer->Release();
        m_3DBuffer = nullptr;
    }
    if (m_Buffers) {
        for (int i = 0; i < m_Copies; ++i)
            if (m_Buffers[i]) m_Buffers[i]->Release();
        delete[] m_Buffers;
        m_Buffers = nullptr;
    }
    // Reset last, because the loop above needs the old count to reach each copy.
    m_Copies = 1;
}

int xSoundBuffer::Load(const char* file, int copies)
{
    return LoadWith(file, copies, kEffectFlags, false);
}

int xSoundBuffer::Load3D(const char* file, int copies)
{
    if (!g_DSReady) return -1;  // the slot stays as it was
    return LoadWith(file, copies, kEffectFlags | DSBCAPS_CTRL3D, true);
}

int xSoundBuffer::LoadWith(const char* file, int copies, DWORD flags, bool want3D)
{
    Free();
    IDirectSound* device = xSound::GetDevice();
    if (!device) return -1;
    int n = copies >= 1 ? copies : 1;
    // The trailing parentheses zero the entries, so Free can skip copies not yet made when a later
    // step fails.
    m_Buffers = new (std::nothrow) IDirectSoundBuffer*[n]();
    if (!m_Buffers) return -1;
    m_Copies = n;

    m_Wave = new (std::nothrow) xWaveFile();
    if (!m_Wave) {
        Free();
        return -1;
    }
    int opened = m_Wave->Open(file);
    // The 3D load goes on with a file that did not open: the device refuses the buffer then.
    if (!opened && !want3D) {
        Free();
        return -1;
    }
    // A file cut off inside its samples is refused whole rather than played with a tail of noise.
    if (opened && !m_Wave->HoldsWholeData()) {
        Free();
        return -1;
    }

    DSBUFFERDESC desc{};
    desc.dwSize = sizeof(DSBUFFERDESC);
    desc.dwFlags = flags;
    desc.dwBufferBytes = want3D ? m_Wave->m_Data.cksize : m_Wave->GetDataSize();
    desc.lpwfxFormat = m_Wave->m_Format;
    HRESULT hr = device->CreateSoundBuffer(&desc, &m_Buffers[0], nullptr);
    if (FAILED(hr)) {
        Free();
        return hr;
    }

    void* mem = nullptr;
    DWORD len = 0;
    // Locking the entire buffer from offset 0 cannot wrap round its end, so the second pointer and
    // length are not asked for.
    hr = m_Buffers[0]->Lock(0, desc.dwBufferBytes, &mem, &len, nullptr, nullptr, DSBLOCK_ENTIREBUFFER);
    if (FAILED(hr)) {
        Free();
        return hr;
    }
    if (!mem) {
        // A lock that yields no memory is a failure, whatever the device answered.
        m_Buffers[0]->Unlock(mem, 0, nullptr, 0);
        Free();
        return -1;
    }
    DWORD got = m_Wave->Read(static_cast<BYTE*>(mem), len);
    // On a short read the buffer is unlocked with 0 bytes written and the load is given up.
    if (got != len) {
        m_Buffers[0]->Unlock(mem, 0, nullptr, 0);
        Free();
        return -1;
    }
    hr = m_Buffers[0]->Unlock(mem, len, nullptr, 0);
    if (FAILED(hr)) {
        Free();
        return hr;
    }

    // Starts at 1 and comes after the samples are in copy 0; the duplicates share that memory, so
    // the file is read once.
    for (int i = 1; i < n; ++i) {
        // A copy that cannot be made stays null; the others still play.
        hr = device->DuplicateSoundBuffer(m_Buffers[0], &m_Buffers[i]);
        if (FAILED(hr)) m_Buffers[i] = nullptr;
    }

    if (want3D) {
        // This adds a reference of its own to copy 0, which Free releases separately.
        HRESULT q = m_Buffers[0]->QueryInterface(IID_IDirectSound3DBuffer, reinterpret_cast<void**>(&m_3DBuffer));
        if (FAILED(q)) {
            Free();
            return q;
        }
        return 0;
    }
    return hr;
}

IDirectSoundBuffer* xSoundBuffer::GetFreeCopy()
{
    if (!m_Buffers) return nullptr;
    for (int i = 0; i < m_Copies; ++i) {
        IDirectSoundBuffer* b = m_Buffers[i];
        if (!b) return nullptr;
        DWORD status = 0;
        // A copy whose status cannot be read counts as idle and not lost.
        if (FAILED(b->GetStatus(&status))) status = 0;
        if (status & DSBSTATUS_PLAYING) continue;
        // A lost buffer has to be restored before it can play; if that fails, the caller gets no
        // copy.
        if ((status & DSBSTATUS_BUFFERLOST) && FAILED(b->Restore())) return nullptr;
        return b;
    }
    return nullptr;
}

int xSoundBuffer::Play(int loop, int volume, int pan, int steal)
{
    if (!g_DSReady || !m_Buffers) return -1;
    IDirectSoundBuffer* b = GetFreeCopy();
    if (!b) {
        if (!m_Buffers[0]) return -1;
        if (!steal) return 0;
        // Copy 0 is the one taken over. Without the stop and rewind, playing it again would just
        // let it run on from where it is.
        b = m_Buffers[0];
        DWORD status = 0;
        if (SUCCEEDED(b->GetStatus(&status)) && (status & DSBSTATUS_PLAYING)) {
            b->Stop();
            b->SetCurrentPosition(0);
        }
    }
    SetBufferVolume(b, volume);
    SetBufferPan(b, pan);
    // Just the value 1 loops, which is why CSound::Play turns its own flag into 0 or 1.
    return b->Play(0, 0, loop == 1 ? DSBPLAY_LOOPING : 0);
}

int xSoundBuffer::StopAll()
{
    if (!g_DSReady || !m_Buffers) return -1;
    for (int i = 0; i < m_Copies; ++i) {
        IDirectSoundBuffer* b = m_Buffers[i];
        if (!b) continue;
        HRESULT hr = b->Stop();
        if (FAILED(hr)) return hr;
        // Stop keeps the position and Play does not rewind an idle copy, so without this the next
        // play would begin mid-sound.
        hr = b->SetCurrentPosition(0);
        if (FAILED(hr)) return hr;
    }
    return 1;
}

int xSoundBuffer::SetBufferVolume(IDirectSoundBuffer* buffer, int volume)
{
    if (!buffer) return 0;
    return SUCCEEDED(buffer->SetVolume(SoundVolumeToAttenuation(volume))) ? 1 : 0;
}

int xSoundBuffer::SetBufferPan(IDirectSoundBuffer* buffer, int pan)
{
    if (!buffer) return 0;
    pan = std::clamp(pan, -100, 100);
    // Also hundredths of a decibel: -25 becomes -2500, which lowers the right channel by 25 dB,
    // and positive values lower the left.
    return SUCCEEDED(buffer->SetPan(pan * 100)) ? 1 : 0;
}

int xSoundBuffer::SetCopyVolume(int copy, int volume)
{
    // A copy that could not be duplicated passes this test as a null entry, and SetBufferVolume
    // then returns 0.
    if (!m_Buffers || copy < 0 || copy >= m_Copies) return 0;
    return SetBufferVolume(m_Buffers[copy], volume);
}

int xSoundBuffer::SetCopyPan(int copy, int pan)
{
    if (!m_Buffers || copy < 0 || copy >= m_Copies) return 0;
    return SetBufferPan(m_Buffers[copy], pan);
}
