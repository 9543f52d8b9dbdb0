// Kind "wave": short sound effects synthesised as PCM RIFF/WAVE files.
//
//   Sound/click.wav  wave  recipe=click rate=22050 channels=1 bits=16 level=-3
//
// level is the peak in dB of full scale (held tones sound louder than struck ones at one peak).
// Each recipe lays out notes, knocks and noise on a float timeline (seconds); the result is
// normalised to a common peak, faded at its end and quantised. Noise comes from a fixed-seed
// generator, so every run gives the same bytes.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "tools/assets/Generator.h"

namespace assets {
namespace {

constexpr double kPi = 3.14159265358979323846;

struct Rng {
    uint32_t s;
    explicit Rng(uint32_t seed) : s(seed ? seed : 1) {}
    // xorshift32, uniform in [-1, 1)
    double Next()
    {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        return (s / 4294967296.0) * 2.0 - 1.0;
    }
};

class Track {
public:
    explicit Track(int rate) : m_Rate(rate) {}
    int Rate() const { return m_Rate; }
    size_t Frames() const { return m_L.size(); }
    const std::vector<double>& L() const { return m_L; }
    const std::vector<double>& R() const { return m_R; }

    // Adds a mono value at frame i, placed by pan (-1 left .. 1 right, equal power).
    void Add(size_t i, double v, double pan)
    {
        if (i >= m_L.size()) {
            m_L.resize(i + 1, 0.0);
            m_R.resize(i + 1, 0.0);
        }
        double a = (std::clamp(pan, -1.0, 1.0) + 1.0) * kPi / 4.0;
        m_L[i] += v * std::cos(a) * std::sqrt(2.0);
        m_R[i] += v * std::sin(a) * std::sqrt(2.0);
    }
    size_t FrameAt(double t) const { return static_cast<size_t>(std::max(0.0, t) * m_Rate + 0.5); }

private:
    int m_Rate;
    std::vector<double> m_L, m_R;
};

struct Partial {
    double ratio;
    double amp;
    double decay;  // seconds to fall by 1/e
};

// A struck tone: partials with their own decays, a short attack, cut after `length` seconds.
void Strike(Track& tr, double t0, double freq, double length, double amp, double pan,
            const std::vector<Partial>& partials, double attack = 0.002)
{
    size_t start = tr.FrameAt(t0), n = tr.FrameAt(length);
    for (size_t k = 0; k < n; ++k) {
        double t = static_cast<double>(k) / tr.Rate();
        double env = std::min(1.0, t / attack);
        double v = 0.0;
        for (const Partial& p : partials) {
            double f = freq * p.ratio;
            if (f >= tr.Rate() / 2.0) continue;
            v += p.amp * std::exp(-t / p.decay) * std::sin(2.0 * kPi * f * t);
        }
        tr.Add(start + k, amp * env * v, pan);
    }
}

const std::vector<Partial> kBell = {{1.0, 1.0, 0.30}, {2.0, 0.45, 0.18}, {3.0, 0.22, 0.11}, {4.16, 0.10, 0.07}};
const std::vector<Partial> kGlock = {{1.0, 1.0, 0.28}, {2.76, 0.35, 0.09}, {5.40, 0.15, 0.04}};

// A held tone with harmonics falling as 1/n^tilt, an attack-decay-sustain-release envelope and a
// gentle vibrato.
void Hold(Track& tr, double t0, double freq, double length, double amp, double pan, int harmonics, double tilt,
          double attack, double release, double vibrato = 0.0)
{
    size_t start = tr.FrameAt(t0), n = tr.FrameAt(length + release);
    double phase = 0.0;
    for (size_t k = 0; k < n; ++k) {
        double t = static_cast<double>(k) / tr.Rate();
        double env = t < attack ? t / attack : (t < length ? 1.0 - 0.25 * (t - attack) / std::max(1e-9, length) : 0.0);
        if (t >= length) env = 0.75 * std::exp(-(t - length) / (release / 4.0));
        double f = freq * (1.0 + vibrato * std::sin(2.0 * kPi * 5.5 * t) * std::min(1.0, t / 0.15));
        phase += 2.0 * kPi * f / tr.Rate();
        double v = 0.0;
        for (int h = 1; h <= harmonics; ++h) {
            if (f * h >= tr.Rate() / 2.0) break;
            v += std::sin(phase * h) / std::pow(h, tilt);
        }
        tr.Add(start + k, amp * env * v, pan);
    }
}

// A sine whose pitch glides exponentially from f0 to f1, with an exponential decay.
void Glide(Track& tr, double t0, double f0, double f1, double length, double amp, double decay, double pan,
           double attack = 0.004)
{
    size_t start = tr.FrameAt(t0), n = tr.FrameAt(length);
    double phase = 0.0;
    for (size_t k = 0; k < n; ++k) {
        double t = static_cast<double>(k) / tr.Rate();
        double f = f0 * std::pow(f1 / f0, t / length);
        phase += 2.0 * kPi * f / tr.Rate();
        double env = std::min(1.0, t / attack) * std::exp(-t / decay);
        tr.Add(start + k, amp * env * std::sin(phase), pan);
    }
}

// Noise through a band-pass filter whose centre moves from c0 to c1 Hz, with a rise and a decay.
void Noise(Track& tr, Rng& rng, double t0, double length, double amp, double c0, double c1, double q,
           double attack, double decay, double pan)
{
    size_t start = tr.FrameAt(t0), n = tr.FrameAt(length);
    double low = 0.0, band = 0.0;
    for (size_t k = 0; k < n; ++k) {
        double t = static_cast<double>(k) / tr.Rate();
        double c = c0 * std::pow(c1 / c0, t / length);
        double f = 2.0 * std::sin(kPi * std::min(c, tr.Rate() / 6.0) / tr.Rate());
        double in = rng.Next();
        low += f * band;
        double high = in - low - band / q;
        band += f * high;
        double env = std::min(1.0, t / attack) * std::exp(-t / decay);
        tr.Add(start + k, amp * env * band, pan);
    }
}

// A knock on a resonant body: a click of noise exciting decaying modes with scattered phases.
void Knock(Track& tr, Rng& rng, double t0, double amp, double pan, const std::vector<Partial>& modes, double base)
{
    double length = 0.0;
    for (const Partial& m : modes) length = std::max(length, m.decay * 7.0);
    size_t start = tr.FrameAt(t0), n = tr.FrameAt(length);
    std::vector<double> phases;
    for (size_t i = 0; i < modes.size(); ++i) phases.push_back((rng.Next() + 1.0) * kPi);
    for (size_t k = 0; k < n; ++k) {
        double t = static_cast<double>(k) / tr.Rate();
        double v = 0.0;
        for (size_t i = 0; i < modes.size(); ++i) {
            double f = base * modes[i].ratio;
            if (f >= tr.Rate() / 2.0) continue;
            v += modes[i].amp * std::exp(-t / modes[i].decay) * std::sin(2.0 * kPi * f * t + phases[i]);
        }
        double click = t < 0.003 ? rng.Next() * (1.0 - t / 0.003) * 0.8 : 0.0;
        tr.Add(start + k, amp * (v * std::min(1.0, t / 0.0005) + click), pan);
    }
}

// Note frequencies.
constexpr double C4s = 277.18, D4 = 293.66, D4s = 311.13, E4 = 329.63, G4 = 392.00;
constexpr double C5 = 523.25, D5 = 587.33, E5 = 659.25, G5 = 783.99, A5 = 880.00, B5 = 987.77;
constexpr double C6 = 1046.50, D6 = 1174.66, E6 = 1318.51, G6 = 1567.98;

using Recipe = void (*)(Track&, Rng&);

const std::map<std::string, Recipe>& Recipes()
{
    static const std::map<std::string, Recipe> r = {
        // A game starts: a bright rising arpeggio.
        {"start", [](Track& t, Rng&) {
             const double notes[] = {C5, E5, G5, C6};
             for (int i = 0; i < 4; ++i) Strike(t, i * 0.08, notes[i], 0.55, 0.5, -0.3 + 0.2 * i, kBell);
         }},
        // Someone enters the room: a two-note door chime.
        {"roomin", [](Track& t, Rng&) {
             Strike(t, 0.0, E5, 0.6, 0.6, -0.1, kBell);
             Strike(t, 0.2, C5, 0.75, 0.6, 0.1, kBell);
         }},
        // A won game: a short brass fanfare over a chord, with a sparkle.
        {"win", [](Track& t, Rng&) {
             Hold(t, 0.00, G4, 0.10, 0.30, -0.2, 8, 1.0, 0.012, 0.05);
             Hold(t, 0.12, C5, 0.10, 0.30, -0.1, 8, 1.0, 0.012, 0.05);
             Hold(t, 0.24, E5, 0.10, 0.30, 0.1, 8, 1.0, 0.012, 0.05);
             Hold(t, 0.36, G5, 0.55, 0.34, 0.0, 8, 1.0, 0.015, 0.25, 0.004);
             Hold(t, 0.36, C5, 0.55, 0.16, -0.4, 6, 1.3, 0.03, 0.25);
             Hold(t, 0.36, E5, 0.55, 0.14, 0.4, 6, 1.3, 0.03, 0.25);
             Strike(t, 0.36, C6 * 2, 0.5, 0.12, 0.5, kGlock);
         }},
        // A lost game: a soft falling line.
        {"lose", [](Track& t, Rng&) {
             Hold(t, 0.00, E4, 0.20, 0.40, 0.0, 5, 2.0, 0.02, 0.06);
             Hold(t, 0.24, D4s, 0.20, 0.40, 0.0, 5, 2.0, 0.02, 0.06);
             Hold(t, 0.48, D4, 0.20, 0.40, 0.0, 5, 2.0, 0.02, 0.06);
             Hold(t, 0.72, C4s, 0.45, 0.40, 0.0, 5, 2.0, 0.02, 0.30, 0.006);
         }},
        // A click on a taken cell: a dull, falling "bonk".
        {"occupied", [](Track& t, Rng& rng) {
             Glide(t, 0.0, 190.0, 120.0, 0.14, 0.8, 0.045, 0.0);
             Noise(t, rng, 0.0, 0.03, 0.5, 900.0, 500.0, 1.2, 0.0005, 0.008, 0.0);
         }},
        // A move refused as a double three: two low buzzes, the second lower.
        {"refused", [](Track& t, Rng&) {
             Hold(t, 0.00, 196.0, 0.10, 0.30, 0.0, 9, 1.0, 0.006, 0.03);
             Hold(t, 0.17, 185.0, 0.12, 0.30, 0.0, 9, 1.0, 0.006, 0.04);
         }},
        // A second of the last five: a short, sharp tick.
        {"tick", [](Track& t, Rng& rng) {
             Strike(t, 0.0, 2000.0, 0.05, 0.7, 0.0, {{1.0, 1.0, 0.010}, {2.1, 0.3, 0.004}}, 0.0005);
             Noise(t, rng, 0.0, 0.004, 0.4, 5000.0, 5000.0, 1.0, 0.0002, 0.001, 0.0);
         }},
        // Leaving the lobby: a soft falling sweep with air.
        {"exit", [](Track& t, Rng& rng) {
             Glide(t, 0.0, 880.0, 330.0, 0.30, 0.6, 0.12, 0.0, 0.01);
             Noise(t, rng, 0.0, 0.28, 0.25, 3000.0, 700.0, 0.8, 0.01, 0.09, 0.0);
         }},
        // Eleven seconds left: two alert beeps.
        {"alert", [](Track& t, Rng&) {
             Hold(t, 0.00, C6, 0.07, 0.35, 0.0, 5, 1.5, 0.004, 0.02);
             Hold(t, 0.14, C6, 0.07, 0.35, 0.0, 5, 1.5, 0.004, 0.02);
         }},
        // A stone placed on the wooden board: a hard click and the wood's ring.
        {"stone", [](Track& t, Rng& rng) {
             Knock(t, rng, 0.0, 0.6, 0.0,
                   {{1.0, 0.55, 0.045}, {2.32, 0.45, 0.028}, {4.71, 0.32, 0.016}, {8.48, 0.22, 0.009},
                    {13.2, 0.14, 0.005}},
                   310.0);
             Glide(t, 0.0, 120.0, 95.0, 0.09, 0.35, 0.03, 0.0, 0.0008);
         }},
        // A lobby toggle: tick-tock.
        {"toggle", [](Track& t, Rng&) {
             Strike(t, 0.000, 1760.0, 0.04, 0.6, 0.0, {{1.0, 1.0, 0.008}}, 0.0005);
             Strike(t, 0.045, 1320.0, 0.05, 0.6, 0.0, {{1.0, 1.0, 0.010}}, 0.0005);
         }},
        // The character choice turns a page: a rising swish.
        {"page", [](Track& t, Rng& rng) {
             Noise(t, rng, 0.0, 0.15, 0.9, 600.0, 3200.0, 1.5, 0.04, 0.05, 0.0);
         }},
        {"player1", [](Track& t, Rng&) { Strike(t, 0.0, G5, 0.4, 0.7, 0.0, kGlock); }},
        {"player2", [](Track& t, Rng&) { Strike(t, 0.0, D5, 0.4, 0.7, 0.0, kGlock); }},
        // An invitation: three quick rising chimes.
        {"invite", [](Track& t, Rng&) {
             const double notes[] = {C6, E6, G6};
             for (int i = 0; i < 3; ++i) Strike(t, i * 0.09, notes[i], 0.4, 0.5, 0.0, kGlock);
         }},
        // A button: a very short click.
        {"click", [](Track& t, Rng& rng) {
             Strike(t, 0.0, 3000.0, 0.02, 0.6, 0.0, {{1.0, 1.0, 0.004}}, 0.0003);
             Noise(t, rng, 0.0, 0.003, 0.3, 6000.0, 6000.0, 1.0, 0.0002, 0.001, 0.0);
         }},
        // A whisper arrives: a soft rising bloop and its echo.
        {"whisper", [](Track& t, Rng&) {
             Glide(t, 0.00, A5, D6, 0.16, 0.6, 0.09, 0.0, 0.02);
             Glide(t, 0.12, A5, D6, 0.16, 0.25, 0.09, 0.0, 0.02);
         }},
        // A player from a PC room comes in: a bright chime.
        {"pcbang", [](Track& t, Rng&) {
             const double notes[] = {G5, B5, D6, G6};
             for (int i = 0; i < 4; ++i) Strike(t, i * 0.07, notes[i], 0.45, 0.45, 0.0, kGlock);
         }},
        {"pcroom_basic", [](Track& t, Rng&) {
             Strike(t, 0.00, C5, 0.5, 0.6, 0.0, kBell);
             Strike(t, 0.15, G5, 0.5, 0.6, 0.0, kBell);
         }},
        {"pcroom_plus", [](Track& t, Rng& rng) {
             const double notes[] = {C5, E5, G5, C6};
             for (int i = 0; i < 4; ++i) Strike(t, i * 0.1, notes[i], 0.5, 0.45, 0.0, kBell);
             Noise(t, rng, 0.3, 0.4, 0.08, 7000.0, 9000.0, 2.0, 0.05, 0.12, 0.0);
         }},
        {"pcroom", [](Track& t, Rng&) {
             const double notes[] = {G5, E5, C5, G5};
             for (int i = 0; i < 4; ++i) Strike(t, i * 0.12, notes[i], 0.45, i == 3 ? 0.6 : 0.45, 0.0, kGlock);
         }},
    };
    return r;
}

void Put16(std::vector<uint8_t>& out, uint32_t v)
{
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(std::vector<uint8_t>& out, uint32_t v)
{
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}
void PutTag(std::vector<uint8_t>& out, const char* tag)
{
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(tag[i]));
}

uint32_t Seed(const std::string& name)
{
    uint32_t h = 2166136261u;  // FNV-1a
    for (char c : name) h = (h ^ static_cast<uint8_t>(c)) * 16777619u;
    return h;
}

bool GenerateWave(const AssetSpec& spec, const GenerateContext&, std::vector<uint8_t>& out, std::string& error)
{
    const std::string name = spec.Get("recipe");
    auto it = Recipes().find(name);
    if (it == Recipes().end()) {
        error = "unknown recipe '" + name + "'";
        return false;
    }
    long rate, channels, bits, level;
    if (!spec.GetInt("rate", 22050, 8000, 96000, rate, error) || !spec.GetInt("level", -3, -30, 0, level, error) ||
        !spec.GetInt("channels", 1, 1, 2, channels, error) || !spec.GetInt("bits", 16, 8, 16, bits, error))
        return false;
    if (bits != 8 && bits != 16) {
        error = "bits must be 8 or 16";
        return false;
    }
    Track track(static_cast<int>(rate));
    Rng rng(Seed(name));
    it->second(track, rng);

    const size_t frames = track.Frames();
    std::vector<double> l = track.L(), r = track.R();
    if (channels == 1)
        for (size_t i = 0; i < frames; ++i) l[i] = r[i] = (l[i] + r[i]) * 0.5;
    double peak = 1e-9;
    for (size_t i = 0; i < frames; ++i) peak = std::max({peak, std::fabs(l[i]), std::fabs(r[i])});
    // The effect peaks at `level` dB full scale and fades over its last 4 ms.
    const double gain = std::pow(10.0, level / 20.0) / peak;
    const size_t fade = std::min(frames, static_cast<size_t>(rate * 4 / 1000));

    const uint32_t blockAlign = static_cast<uint32_t>(channels * bits / 8);
    const uint32_t dataSize = static_cast<uint32_t>(frames * blockAlign);
    out.clear();
    PutTag(out, "RIFF");
    Put32(out, 4 + 8 + 16 + 8 + dataSize + (dataSize & 1));
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    Put32(out, 16);
    Put16(out, 1);
    Put16(out, static_cast<uint32_t>(channels));
    Put32(out, static_cast<uint32_t>(rate));
    Put32(out, static_cast<uint32_t>(rate) * blockAlign);
    Put16(out, blockAlign);
    Put16(out, static_cast<uint32_t>(bits));
    PutTag(out, "data");
    Put32(out, dataSize);
    Rng dither(Seed(name) ^ 0x5A5A5A5Au);
    for (size_t i = 0; i < frames; ++i) {
        double f = i + fade >= frames ? static_cast<double>(frames - i) / (fade + 1) : 1.0;
        for (int c = 0; c < channels; ++c) {
            double v = (c == 0 ? l[i] : r[i]) * gain * f;
            if (bits == 16) {
                long s = std::lround(std::clamp(v, -1.0, 1.0) * 32767.0);
                Put16(out, static_cast<uint16_t>(static_cast<int16_t>(s)));
            } else {
                // Triangular dither keeps the 8-bit tail from buzzing.
                double d = (dither.Next() + dither.Next()) * 0.5;
                long s = std::lround(std::clamp(v * 127.0 + d, -128.0, 127.0)) + 128;
                out.push_back(static_cast<uint8_t>(std::clamp(s, 0L, 255L)));
            }
        }
    }
    if (dataSize & 1) out.push_back(0);
    return true;
}

}  // namespace

LUMO_ASSET_KIND("wave", GenerateWave);

}  // namespace assets
