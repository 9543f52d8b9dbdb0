/*
 * Plays one wave file at a time on an engine opened at first need and kept for later calls.
 * PlaySound stops the current voice, loads and checks the file through the mmio functions, wraps
 * the data in a sample block and a voice, and adds the voice to the mixer; without SND_ASYNC it
 * then waits for the end. The player's mutex covers its engine and voice, and is taken before the
 * engine's lock.
 */
#include "platform/sound/PlaySound.h"

#include <memory>
#include <mutex>
#include <vector>

#include "platform/base/Clock.h"
#include "platform/sound/Engine.h"
#include "platform/sound/Mmio.h"

namespace platform::sound {
namespace {

// voice is set only once engine is, so a held voice implies an engine. It stays held after it has
// played out, which is why PlayingLocked asks its playing flag.
struct Player {
    std::mutex mutex;
    std::shared_ptr<Engine> engine;
    std::shared_ptr<Voice> voice;
};

Player& ThePlayer()
{
    static Player* p = new Player();  // never destroyed, like the engines it may hold
    return *p;
}

// Reads a RIFF/WAVE file with PCM data that the mixer can play.
bool LoadWave(const char* name, WAVEFORMATEX& fmt, std::vector<BYTE>& data)
{
    HMMIO h = mmioOpen(const_cast<LPSTR>(name), nullptr, MMIO_READ | MMIO_ALLOCBUF);
    if (!h) return false;
    bool ok = false;
    MMCKINFO riff{}, ck{};
    if (mmioDescend(h, &riff, nullptr, 0) == 0 && riff.ckid == FOURCC_RIFF &&
        riff.fccType == mmioFOURCC('W', 'A', 'V', 'E')) {
        ck.ckid = mmioFOURCC('f', 'm', 't', ' ');
        if (mmioDescend(h, &ck, &riff, MMIO_FINDCHUNK) == 0 && ck.cksize >= kPcmWaveFormatSize &&
            mmioRead(h, reinterpret_cast<HPSTR>(&fmt), kPcmWaveFormatSize) == static_cast<LONG>(kPcmWaveFormatSize)) {
            fmt.cbSize = 0;
            // The block size must fit the format, 2 * 16 / 8 = 4 for 16-bit stereo: the frame
            // count is worked out from it, while the mixer steps by channels and bits.
            bool pcm = fmt.wFormatTag == WAVE_FORMAT_PCM && (fmt.nChannels == 1 || fmt.nChannels == 2) &&
                       (fmt.wBitsPerSample == 8 || fmt.wBitsPerSample == 16) &&
                       fmt.nBlockAlign == fmt.nChannels * fmt.wBitsPerSample / 8 &&
                       fmt.nSamplesPerSec >= DSBFREQUENCY_MIN && fmt.nSamplesPerSec <= DSBFREQUENCY_MAX;
            MMCKINFO d{};
            d.ckid = mmioFOURCC('d', 'a', 't', 'a');
            // Back to just after the form type, 8 + 4 = 12 for a RIFF at the start of the file, so
            // the data chunk is found even if it comes before the format.
            if (pcm && mmioSeek(h, static_cast<LONG>(riff.dwDataOffset + 4), SEEK_SET) != -1 &&
                mmioDescend(h, &d, &riff, MMIO_FINDCHUNK) == 0 && d.cksize >= fmt.nBlockAlign) {
                // Refuse a data chunk that claims more than the file holds before allocating for it.
                LONG here = mmioSeek(h, 0, SEEK_CUR);
                LONG end = mmioSeek(h, 0, SEEK_END);
                if (here >= 0 && end >= here && d.cksize <= static_cast<DWORD>(end - here) &&
                    mmioSeek(h, here, SEEK_SET) == here) {
                    data.resize(d.cksize);
                    ok = mmioRead(h, reinterpret_cast<HPSTR>(data.data()), static_cast<LONG>(d.cksize)) ==
                         static_cast<LONG>(d.cksize);
                }
            }
        }
    }
    mmioClose(h, 0);
    return ok;
}

// The caller holds p.mutex. The mixer's lock is released before Remove, which takes the same mutex
// itself.
void StopLocked(Player& p)
{
    if (!p.voice) return;
    {
        std::lock_guard<std::mutex> lock(p.engine->GetMixer().Mutex());
        p.voice->playing = false;
    }
    p.engine->GetMixer().Remove(p.voice);
    p.voice.reset();
}

bool PlayingLocked(Player& p)
{
    if (!p.voice) return false;
    auto lock = p.engine->Enter();
    return p.voice->playing;
}

}  // namespace

// Called by ResetForTests.
void StopFallbackPlayer()
{
    Player& p = ThePlayer();
    std::lock_guard<std::mutex> lock(p.mutex);
    StopLocked(p);
    p.engine.reset();
}

}  // namespace platform::sound

BOOL PlaySound(LPCSTR sound, HMODULE, DWORD flags)
{
    using namespace platform::sound;
    Player& p = ThePlayer();
    std::unique_lock<std::mutex> lock(p.mutex);
    if (!sound || (flags & SND_PURGE)) {
        if (p.voice) {
            SoundEvent stop;
            stop.kind = SoundEvent::Kind::StopSound;
            Record(std::move(stop));
        }
        StopLocked(p);
        return TRUE;
    }
    SoundEvent ev;
    ev.kind = SoundEvent::Kind::PlaySound;
    ev.text = sound;
    ev.flags = flags;
    // Records the outcome and passes it on, so the refusals below each leave an event.
    auto done = [&](BOOL result) {
        ev.result = result;
        Record(ev);
        return result;
    };
    if ((flags & SND_NOSTOP) && PlayingLocked(p)) return done(FALSE);
    if ((flags & (SND_MEMORY | SND_ALIAS | SND_RESOURCE)) || !(flags & SND_FILENAME)) {
        // Only files are offered; without SND_NODEFAULT the system would sound its default, which
        // this platform does not have.
        StopLocked(p);
        return done(FALSE);
    }
    WAVEFORMATEX fmt{};
    std::vector<BYTE> data;
    // The old sound stops before the new one is loaded, so a missing or unfit file still leaves
    // silence.
    StopLocked(p);
    if (!sound[0] || !LoadWave(sound, fmt, data)) return done(FALSE);
    if (!p.engine) {
        HRESULT hr;
        p.engine = Engine::Open(&hr);
        if (!p.engine) return done(FALSE);
    }
    auto samples = std::make_shared<SampleBlock>();
    samples->bytes = std::move(data);
    samples->id = NextId();
    auto v = std::make_shared<Voice>();
    v->samples = samples;
    v->channels = fmt.nChannels;
    v->bits = fmt.wBitsPerSample;
    v->blockAlign = fmt.nBlockAlign;
    // A trailing partial frame is dropped: 10 bytes of 4-byte frames make 2. LoadWave has made
    // sure of at least one.
    v->frames = static_cast<DWORD>(samples->bytes.size() / fmt.nBlockAlign);
    v->frequency = fmt.nSamplesPerSec;
    v->id = NextId();
    // Loops only together with SND_ASYNC; a synchronous wait on a looping voice would not end by
    // itself.
    v->looping = (flags & SND_LOOP) && (flags & SND_ASYNC);
    Mixer::UpdateGains(*v);
    {
        auto elock = p.engine->Enter();
        v->playing = true;
    }
    p.engine->GetMixer().Add(v);
    p.voice = v;
    ev.sample = samples->id;
    ev.buffer = v->id;
    done(TRUE);
    if (!(flags & SND_ASYNC)) {
        // Synchronous: wait until it has played (the clock moves on the recording device).
        std::shared_ptr<Engine> engine = p.engine;
        // With the mutex free, another thread can purge or replace the sound, which clears
        // v->playing and ends the wait. The copied pointer keeps the engine alive if p.engine is
        // reset meanwhile.
        lock.unlock();
        for (;;) {
            {
                auto elock = engine->Enter();
                if (!v->playing) break;
            }
            ::Sleep(5);
        }
    }
    return TRUE;
}
