#include "media/StreamBuffer.h"

#include <algorithm>
#include <cstring>

#include "platform/base/Clock.h"

namespace {

constexpr DWORD kRingFlags =
    DSBCAPS_GETCURRENTPOSITION2 | DSBCAPS_CTRLVOLUME | DSBCAPS_CTRLPAN | DSBCAPS_CTRLFREQUENCY | DSBCAPS_LOCSOFTWARE;

LONG Attenuation(int volume) { return static_cast<LONG>(std::clamp(volume, 0, 100) * g_MasterVolume - 10000); }

}  // namespace

// ---- xMMTimer

int xMMTimer::Start(UINT period, UINT resolution, void* argument, Callback callback)
{
    Kill();
    m_Period = period;
    m_Resolution = resolution;
    m_Argument = argument;
    m_Callback = callback;
    m_TimerId =
        timeSetEvent(period, resolution, &xMMTimer::Procedure, reinterpret_cast<DWORD_PTR>(this), TIME_PERIODIC);
    return m_TimerId ? 1 : 0;
}

void xMMTimer::Kill()
{
    if (m_TimerId) timeKillEvent(m_TimerId);
    m_TimerId = 0;
    m_Callback = nullptr;
}

void xMMTimer::Procedure(UINT, UINT, DWORD_PTR user, DWORD_PTR, DWORD_PTR)
{
    auto* timer = reinterpret_cast<xMMTimer*>(user);
    if (timer && timer->m_Callback) timer->m_Callback(timer->m_Argument);
}

// ---- xStreamBuffer

xStreamBuffer::xStreamBuffer()
    : m_Wave(nullptr),
      m_Timer(nullptr),
      m_Buffer(nullptr),
      m_Desc{},
      m_Prepared(0),
      m_Playing(0),
      m_Loop(0),
      m_Volume(100),
      m_Pan(0),
      m_Busy(0),
      m_WriteOffset(0),
      m_RingMs(2000),
      m_RingBytes(0),
      m_Period(250),
      m_Duration(0),
      m_StartTime(0),
      m_Elapsed(0)
{
}

xStreamBuffer::~xStreamBuffer() { Close(); }

int xStreamBuffer::Open(const char* file)
{
    if (!g_DSReady || !g_DirectSound || !file) return 0;
    Close();
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    auto* wave = new xWaveFile();
    // A file cut off inside its samples is refused, as the effect buffers refuse it: the ring would
    // play silence or old sound until the length its data chunk claims.
    if (!wave->Open(file) || wave->GetBytesPerSecond() == 0 || !wave->HoldsWholeData()) {
        delete wave;
        return 0;
    }
    const DWORD align = wave->m_BlockAlign > 0 ? static_cast<DWORD>(wave->m_BlockAlign) : 1;
    DWORD ring = static_cast<DWORD>(static_cast<uint64_t>(wave->GetBytesPerSecond()) * m_RingMs / 1000);
    ring = std::min(ring, wave->GetDataSize());
    ring -= ring % align;  // whole sample frames, so the ring's wrap never splits one
    m_Desc = DSBUFFERDESC{};
    m_Desc.dwSize = sizeof(DSBUFFERDESC);
    m_Desc.dwFlags = kRingFlags;
    m_Desc.dwBufferBytes = ring;
    m_Desc.lpwfxFormat = wave->m_Format;
    if (ring == 0 || FAILED(g_DirectSound->CreateSoundBuffer(&m_Desc, &m_Buffer, nullptr))) {
        m_Buffer = nullptr;
        delete wave;
        return 0;
    }
    m_Wave = wave;
    m_RingBytes = ring;
    m_Duration = wave->GetDuration();
    m_Prepared = 0;
    Prepare();
    return 1;
}

void xStreamBuffer::Prepare()
{
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    if (m_Prepared || !m_Buffer || !m_Wave) return;
    m_WriteOffset = 0;
    m_Wave->SeekToData();
    m_Buffer->SetCurrentPosition(0);
    FillFromWave(m_RingBytes);
    m_Prepared = 1;
}

bool xStreamBuffer::StartRing()
{
    if (!m_Prepared) Prepare();
    SetVolume(m_Volume);
    SetPan(m_Pan);
    if (FAILED(m_Buffer->Play(0, 0, DSBPLAY_LOOPING))) return false;
    m_StartTime = timeGetTime();
    m_Elapsed = 0;
    m_Playing = 1;
    m_Prepared = 0;
    return true;
}

void xStreamBuffer::Play(int loop, int volume, int pan)
{
    if (!g_DSReady || !m_Buffer) {
        m_Loop = loop;
        return;
    }
    Stop();
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    m_Loop = loop;
    m_Volume = volume;
    m_Pan = pan;
    if (!StartRing()) return;
    m_Timer = new xMMTimer();
    if (!m_Timer->Start(m_Period, m_Period, this, &xStreamBuffer::Tick)) {
        // Without its refills the ring would play its two seconds over and over.
        m_Buffer->Stop();
        m_Playing = 0;
    }
}

void xStreamBuffer::Tick(void* self) { static_cast<xStreamBuffer*>(self)->OnTimer(); }

int xStreamBuffer::OnTimer()
{
    if (m_Busy.exchange(1)) return 0;
    int result = 1;
    {
        std::lock_guard<std::recursive_mutex> lock(m_Lock);
        if (m_Playing && m_Buffer && m_Wave) {
            m_Elapsed = timeGetTime() - m_StartTime;
            if (m_Elapsed < m_Duration) {
                const DWORD free = GetFreeBytes();
                const DWORD remaining = m_Wave->GetRemaining();
                if (free == 0)
                    result = 0;
                else if (remaining == 0)
                    result = FillSilence(free);
                else if (remaining < free)
                    result = FillFromWave(remaining) && FillSilence(free - remaining) ? 1 : 0;
                else
                    result = FillFromWave(free);
            } else {
                // The end: the ring stops; a looping stream starts again from the beginning of the
                // data, with this same timer, and any other stream lets its timer go.
                if (g_DSReady) m_Buffer->Stop();
                m_Playing = 0;
                m_Prepared = 0;
                if (!m_Loop || !StartRing()) EndTimerFromTick();
            }
        }
        // Cleared under the lock: once a stop or a close that waited for the lock goes on, this tick
        // no longer touches the stream.
        m_Busy.exchange(0);
    }
    return result;
}

void xStreamBuffer::EndTimerFromTick()
{
    // The timer is this tick's own, so it is killed without waiting for the tick and deleted, which
    // the procedure that runs the tick allows; a stop on the other thread finds no timer then.
    xMMTimer* timer = m_Timer;
    m_Timer = nullptr;
    delete timer;
}

DWORD xStreamBuffer::GetFreeBytes()
{
    DWORD play = 0, write = 0;
    if (!m_Buffer || FAILED(m_Buffer->GetCurrentPosition(&play, &write))) return 0;
    if (play >= m_WriteOffset) return play - m_WriteOffset;
    return play + m_RingBytes - m_WriteOffset;
}

int xStreamBuffer::FillFromWave(DWORD bytes)
{
    if (!m_Buffer || !m_Wave || bytes == 0) return 0;
    void *p1 = nullptr, *p2 = nullptr;
    DWORD n1 = 0, n2 = 0;
    if (FAILED(m_Buffer->Lock(m_WriteOffset, bytes, &p1, &n1, &p2, &n2, 0))) return 0;
    const DWORD got1 = p1 ? m_Wave->Read(static_cast<BYTE*>(p1), n1) : 0;
    const DWORD got2 = (got1 == n1 && p2 && n2) ? m_Wave->Read(static_cast<BYTE*>(p2), n2) : 0;
    m_WriteOffset = static_cast<DWORD>((static_cast<uint64_t>(m_WriteOffset) + got1 + got2) % m_RingBytes);
    m_Buffer->Unlock(p1, got1, p2, got2);
    return got1 == n1 && got2 == n2 ? 1 : 0;
}

int xStreamBuffer::FillSilence(DWORD bytes)
{
    if (!m_Buffer || !m_Wave || bytes == 0) return 0;
    void *p1 = nullptr, *p2 = nullptr;
    DWORD n1 = 0, n2 = 0;
    if (FAILED(m_Buffer->Lock(m_WriteOffset, bytes, &p1, &n1, &p2, &n2, 0))) return 0;
    const BYTE silence = m_Wave->GetSilenceByte();
    if (p1) std::memset(p1, silence, n1);
    if (p2) std::memset(p2, silence, n2);
    m_WriteOffset = static_cast<DWORD>((static_cast<uint64_t>(m_WriteOffset) + n1 + n2) % m_RingBytes);
    m_Buffer->Unlock(p1, n1, p2, n2);
    return 1;
}

void xStreamBuffer::KillTimer()
{
    // The timer is taken under the lock (a tick may end it itself) and killed outside it: a tick that
    // runs now is let finish first.
    xMMTimer* timer = nullptr;
    {
        std::lock_guard<std::recursive_mutex> lock(m_Lock);
        timer = m_Timer;
        m_Timer = nullptr;
    }
    if (!timer) return;
    timer->Kill();
    delete timer;
}

void xStreamBuffer::Stop()
{
    KillTimer();
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    if (!m_Playing) return;
    if (g_DSReady && m_Buffer) m_Buffer->Stop();
    m_Playing = 0;
}

int xStreamBuffer::Close()
{
    Stop();
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    if (m_Buffer) m_Buffer->Release();
    m_Buffer = nullptr;
    delete m_Wave;
    m_Wave = nullptr;
    m_Prepared = 0;
    m_RingBytes = 0;
    return 1;
}

int xStreamBuffer::SetVolume(int volume)
{
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    m_Volume = volume;
    return m_Buffer && SUCCEEDED(m_Buffer->SetVolume(Attenuation(volume))) ? 1 : 0;
}

int xStreamBuffer::SetPan(int pan)
{
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    m_Pan = pan;
    return m_Buffer && SUCCEEDED(m_Buffer->SetPan(std::clamp(pan, -100, 100) * 100)) ? 1 : 0;
}
