#include "platform/sound/Engine.h"

#include <SDL.h>
#include <dlfcn.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "platform/base/Clock.h"
#include "platform/crash/Exceptions.h"

namespace platform::sound {
namespace {

constexpr int kOutputRate = 44100;
constexpr size_t kMaxEvents = 10000;
// A recording device left alone for longer than this only needs to know where its loops are.
constexpr int64_t kMaxSyncMs = 3600 * 1000;

struct Globals {
    std::atomic<OutputMode> mode{OutputMode::Recording};
    std::array<std::atomic<LONG>, static_cast<size_t>(FailPoint::Count)> failures{};
    std::atomic<uint32_t> nextId{1};

    std::mutex eventsMutex;
    std::deque<SoundEvent> events;

    std::mutex captureMutex;
    bool capturing = false;
    Engine* captureOwner = nullptr;  // the output being captured; null: the next one that opens
    size_t captureMax = 0;
    std::vector<int16_t> capture;

    std::mutex enginesMutex;
    std::vector<Engine*> engines;

    // Set once the machine's device could not be opened: the run goes on without it, asking no more.
    std::atomic<bool> realUnavailable{false};
};

Globals& G()
{
    static Globals* g = new Globals();  // never destroyed: sound objects may outlive other statics
    return *g;
}

// The audio library of the system writes its own complaints to the terminal (dozens of lines on a
// machine without a sound card) when the device is looked for; the result of the open says it all.
void SilentAlsaError(const char*, int, const char*, int, const char*, ...) {}

void QuietenAlsa()
{
    static std::once_flag once;
    std::call_once(once, [] {
        // Kept loaded for the run, so the handler stays with the library that SDL loads by the same name.
        void* lib = dlopen("libasound.so.2", RTLD_NOW | RTLD_GLOBAL);
        if (!lib) return;
        using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
        if (auto set = reinterpret_cast<int (*)(Handler)>(dlsym(lib, "snd_lib_error_set_handler"))) set(SilentAlsaError);
    });
}

}  // namespace

uint32_t NextId() { return G().nextId.fetch_add(1); }

LONG FailureAt(FailPoint point) { return G().failures[static_cast<size_t>(point)].load(); }

void Record(SoundEvent event)
{
    event.timeMs = NowMs();
    auto& g = G();
    std::lock_guard<std::mutex> lock(g.eventsMutex);
    if (g.events.size() >= kMaxEvents) g.events.pop_front();
    g.events.push_back(std::move(event));
}

Engine::Engine(int rate, uint32_t sdlDevice) : m_Mixer(rate), m_Sdl(sdlDevice), m_LastMs(NowMs()), m_Remainder(0)
{
    auto& g = G();
    {
        std::lock_guard<std::mutex> lock(g.enginesMutex);
        g.engines.push_back(this);
    }
    std::lock_guard<std::mutex> cap(g.captureMutex);
    if (g.capturing && !g.captureOwner) g.captureOwner = this;
}

Engine::~Engine()
{
    if (m_Sdl != 0) {
        SDL_CloseAudioDevice(m_Sdl);  // waits for a callback that is running
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    auto& g = G();
    {
        std::lock_guard<std::mutex> lock(g.enginesMutex);
        g.engines.erase(std::remove(g.engines.begin(), g.engines.end(), this), g.engines.end());
    }
    std::lock_guard<std::mutex> cap(g.captureMutex);
    if (g.captureOwner == this) g.captureOwner = nullptr;
}

std::shared_ptr<Engine> Engine::Open(HRESULT* result)
{
    HRESULT dummy;
    if (!result) result = &dummy;
    switch (G().mode.load()) {
    case OutputMode::Unavailable:
        *result = DSERR_NODRIVER;
        return nullptr;
    case OutputMode::Recording:
        *result = DS_OK;
        return std::shared_ptr<Engine>(new Engine(kOutputRate, 0));
    case OutputMode::Real:
        break;
    }
    if (G().realUnavailable.load()) {
        *result = DSERR_NODRIVER;
        return nullptr;
    }
    // Without a device the run goes on silently, with one line to say so.
    auto unavailable = [result] {
        if (!G().realUnavailable.exchange(true)) std::fprintf(stderr, "sound: no audio device (%s); the sounds stay silent\n", SDL_GetError());
        *result = DSERR_NODRIVER;
        return std::shared_ptr<Engine>();
    };
    QuietenAlsa();
    // Only the audio subsystem: the presenters own video and events.
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return unavailable();
    std::shared_ptr<Engine> engine(new Engine(kOutputRate, 0));
    SDL_AudioSpec want{};
    want.freq = kOutputRate;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = 512;
    want.callback = &Engine::SdlCallback;
    want.userdata = engine.get();
    SDL_AudioSpec have{};
    SDL_AudioDeviceID dev = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (dev == 0) {
        engine.reset();
        const std::string reason = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        SDL_SetError("%s", reason.c_str());
        return unavailable();
    }
    engine->m_Sdl = dev;  // before the callback can start
    SDL_PauseAudioDevice(dev, 0);
    *result = DS_OK;
    return engine;
}

void Engine::SdlCallback(void* self, uint8_t* stream, int len)
{
    // The audio library's own thread runs the mixer here: its first call gives it the alternate
    // signal stack the program's threads have (the later calls find it there).
    platform::PrepareThreadForCrashes();
    auto* e = static_cast<Engine*>(self);
    e->m_Mixer.Render(reinterpret_cast<int16_t*>(stream), static_cast<size_t>(len) / 4);
}

std::unique_lock<std::mutex> Engine::Enter()
{
    std::unique_lock<std::mutex> lock(m_Mixer.Mutex());
    SyncLocked();
    return lock;
}

void Engine::SyncLocked()
{
    if (m_Sdl != 0) return;
    int64_t now = NowMs();
    if (now <= m_LastMs) return;
    int64_t elapsed = std::min(now - m_LastMs, kMaxSyncMs);
    m_LastMs = now;
    int64_t total = elapsed * m_Mixer.OutputRate() + m_Remainder;
    uint64_t frames = static_cast<uint64_t>(total / 1000);
    m_Remainder = total % 1000;
    auto& g = G();
    std::lock_guard<std::mutex> cap(g.captureMutex);
    if (g.capturing && g.captureOwner == this && g.capture.size() / 2 < g.captureMax) {
        size_t room = g.captureMax - g.capture.size() / 2;
        size_t n = static_cast<size_t>(std::min<uint64_t>(frames, room));
        size_t at = g.capture.size();
        g.capture.resize(at + n * 2);
        m_Mixer.RenderLocked(g.capture.data() + at, n);
        frames -= n;
    }
    m_Mixer.AdvanceLocked(frames);
}

void Engine::ForEach(void (*fn)(Engine&, void*), void* ctx)
{
    auto& g = G();
    std::vector<Engine*> list;
    {
        std::lock_guard<std::mutex> lock(g.enginesMutex);
        list = g.engines;
    }
    for (Engine* e : list) fn(*e, ctx);
}

// --- SoundSystem.h -------------------------------------------------------------------------------

void SetOutputMode(OutputMode mode) { G().mode.store(mode); }
OutputMode GetOutputMode() { return G().mode.load(); }

bool IsAnyPlaying()
{
    bool any = false;
    Engine::ForEach(
        [](Engine& e, void* ctx) {
            auto lock = e.Enter();
            lock.unlock();
            if (e.GetMixer().AnyPlaying()) *static_cast<bool*>(ctx) = true;
        },
        &any);
    return any;
}

bool WaitForSilence(int maxMs)
{
    int64_t until = NowMs() + std::max(0, maxMs);
    for (;;) {
        if (!IsAnyPlaying()) return true;
        if (NowMs() >= until) return false;
        ::Sleep(10);
    }
}

bool IsRealOutputOpen()
{
    bool any = false;
    Engine::ForEach([](Engine& e, void* ctx) { if (e.IsReal()) *static_cast<bool*>(ctx) = true; }, &any);
    return any;
}

std::vector<SoundEvent> RecordedEvents()
{
    auto& g = G();
    std::lock_guard<std::mutex> lock(g.eventsMutex);
    return {g.events.begin(), g.events.end()};
}

void ClearRecordedEvents()
{
    auto& g = G();
    std::lock_guard<std::mutex> lock(g.eventsMutex);
    g.events.clear();
}

void StartCapture(size_t maxFrames)
{
    // Bring every engine up to now first, so the capture starts at this moment.
    Engine::ForEach([](Engine& e, void*) { e.Enter(); }, nullptr);
    auto& g = G();
    Engine* latest = nullptr;
    {
        std::lock_guard<std::mutex> lock(g.enginesMutex);
        if (!g.engines.empty()) latest = g.engines.back();
    }
    std::lock_guard<std::mutex> lock(g.captureMutex);
    g.capturing = true;
    g.captureOwner = latest;
    g.captureMax = maxFrames;
    g.capture.clear();
}

std::vector<int16_t> TakeCapture()
{
    Engine::ForEach([](Engine& e, void*) { e.Enter(); }, nullptr);
    auto& g = G();
    std::lock_guard<std::mutex> lock(g.captureMutex);
    g.capturing = false;
    g.captureOwner = nullptr;
    std::vector<int16_t> out;
    out.swap(g.capture);
    return out;
}

int CaptureRate() { return kOutputRate; }

void SetFailure(FailPoint point, LONG result)
{
    if (point < FailPoint::Count) G().failures[static_cast<size_t>(point)].store(result);
}

void ClearFailures()
{
    for (auto& f : G().failures) f.store(0);
}

void ResetForTests()
{
    StopFallbackPlayer();
    ResetMci();
    ClearFailures();
    SetOutputMode(OutputMode::Recording);
    G().realUnavailable.store(false);
    {
        auto& g = G();
        std::lock_guard<std::mutex> lock(g.captureMutex);
        g.capturing = false;
        g.captureOwner = nullptr;
        g.capture.clear();
    }
    ClearRecordedEvents();
}

}  // namespace platform::sound
