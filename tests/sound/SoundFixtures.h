// Wave files made in the tests, a scratch folder, and a fixture that puts the sound layer back to
// its defaults (the recording device, no failures, an empty log) around every test.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "media/SoundDevice.h"
#include "platform/base/Clock.h"
#include "platform/sound/SoundSystem.h"

namespace soundtest {

using Bytes = std::vector<uint8_t>;

inline void Put16(Bytes& b, uint32_t v)
{
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}
inline void Put32(Bytes& b, uint32_t v)
{
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}
inline void PutTag(Bytes& b, const char* t)
{
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(t[i]));
}

// One chunk: tag, size (as given, or the true size), payload and the pad byte of an odd size.
inline Bytes Chunk(const char* tag, const Bytes& payload, int64_t claimedSize = -1)
{
    Bytes b;
    PutTag(b, tag);
    Put32(b, claimedSize >= 0 ? static_cast<uint32_t>(claimedSize) : static_cast<uint32_t>(payload.size()));
    b.insert(b.end(), payload.begin(), payload.end());
    if (payload.size() & 1) b.push_back(0);
    return b;
}

inline Bytes Riff(const char* form, const std::vector<Bytes>& chunks)
{
    Bytes body;
    PutTag(body, form);
    for (const Bytes& c : chunks) body.insert(body.end(), c.begin(), c.end());
    return Chunk("RIFF", body);
}

inline Bytes Fmt(WORD tag, WORD channels, DWORD rate, DWORD avg, WORD align, WORD bits)
{
    Bytes f;
    Put16(f, tag);
    Put16(f, channels);
    Put32(f, rate);
    Put32(f, avg);
    Put16(f, align);
    Put16(f, bits);
    return f;
}

inline Bytes PcmFmt(DWORD rate, WORD channels, WORD bits)
{
    WORD align = static_cast<WORD>(channels * bits / 8);
    return Fmt(1, channels, rate, rate * align, align, bits);
}

// Samples of a sine at `freq` Hz and amplitude `amp` (0..1).
inline Bytes Tone(DWORD rate, WORD channels, WORD bits, size_t frames, double freq = 440.0, double amp = 0.5)
{
    Bytes d;
    for (size_t i = 0; i < frames; ++i) {
        double v = amp * std::sin(2.0 * 3.14159265358979 * freq * static_cast<double>(i) / rate);
        for (int c = 0; c < channels; ++c) {
            if (bits == 8) d.push_back(static_cast<uint8_t>(std::lround(v * 127.0) + 128));
            else Put16(d, static_cast<uint16_t>(static_cast<int16_t>(std::lround(v * 32767.0))));
        }
    }
    return d;
}

// A whole PCM wave file.
inline Bytes PcmWave(DWORD rate, WORD channels, WORD bits, size_t frames, double freq = 440.0)
{
    return Riff("WAVE", {Chunk("fmt ", PcmFmt(rate, channels, bits)), Chunk("data", Tone(rate, channels, bits, frames, freq))});
}

class TempDir {
public:
    TempDir()
    {
        char tmpl[] = "/tmp/lumo-sound-XXXXXX";
        const char* p = ::mkdtemp(tmpl);
        path_ = p ? p : "/tmp";
    }
    ~TempDir()
    {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& Path() const { return path_; }
    // Writes a file (making its folders); returns its full path.
    std::string Write(const std::string& rel, const Bytes& bytes) const
    {
        std::filesystem::path p = std::filesystem::path(path_) / rel;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream out(p, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return p.string();
    }

private:
    std::string path_;
};

// Runs a test in another current folder and goes back afterwards.
class ScopedCurrentDir {
public:
    explicit ScopedCurrentDir(const std::string& dir) : old_(std::filesystem::current_path())
    {
        std::filesystem::current_path(dir);
    }
    ~ScopedCurrentDir()
    {
        std::error_code ec;
        std::filesystem::current_path(old_, ec);
    }

private:
    std::filesystem::path old_;
};

class SoundTest : public ::testing::Test {
protected:
    void SetUp() override { Reset(); }
    void TearDown() override { Reset(); }
    static void Reset()
    {
        // The program holds the device through g_SoundDevice from start to exit, so a buffer that
        // goes does not take the device with it; these tests run with the process's objects too.
        xSound* volatile holder = &g_SoundDevice;
        static_cast<void>(holder);
        xSound::ReleaseDevice();
        platform::sound::ResetForTests();
        xSound::SetMasterVolume(100);
    }
    // The plays in the log, in order.
    static std::vector<platform::sound::SoundEvent> Events(platform::sound::SoundEvent::Kind kind)
    {
        std::vector<platform::sound::SoundEvent> out;
        for (const auto& e : platform::sound::RecordedEvents())
            if (e.kind == kind) out.push_back(e);
        return out;
    }
    static bool IsPlaying(IDirectSoundBuffer* b)
    {
        DWORD status = 0;
        return b && SUCCEEDED(b->GetStatus(&status)) && (status & DSBSTATUS_PLAYING);
    }
};

}  // namespace soundtest
