// JPEG cuts are decoded row by row straight into their 555 pixels: a plain cut takes each channel's
// top five bits, a dithered cut diffuses the lost bits of each row into the next one as it arrives.
// The dithering is the general one of Jpeg.cpp written for the 555 masks: the same pixels, bit 15 set.
#include <cstdlib>
#include <cstring>

#include "media/Jpeg.h"
#include "media/MediaFile.h"
#include "media/SpriteCodec.h"

#if defined(__x86_64__)
#include <emmintrin.h>
#endif

namespace {

// Rows of 4 bytes a pixel (red, green, blue, unused) to 555.
void PackRgbxRow(const BYTE* src, int n, WORD* dst)
{
    int i = 0;
#if defined(__x86_64__)
    const __m128i red = _mm_set1_epi32(0xF8), green = _mm_set1_epi32(0xF800), blue = _mm_set1_epi32(0xF80000);
    auto pack4 = [&](__m128i v) {
        return _mm_or_si128(_mm_or_si128(_mm_slli_epi32(_mm_and_si128(v, red), 7), _mm_srli_epi32(_mm_and_si128(v, green), 6)),
                            _mm_srli_epi32(_mm_and_si128(v, blue), 19));
    };
    for (; i + 8 <= n; i += 8) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 4 * i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 4 * i + 16));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm_packs_epi32(pack4(a), pack4(b)));
    }
#endif
    for (; i < n; ++i) dst[i] = Rgb24To555(src[4 * i], src[4 * i + 1], src[4 * i + 2]);
}

// The output block of a cut, width x height pixels, and rows of decoding space.
class Cut555Sink : public JpegRowSink {
public:
    explicit Cut555Sink(int bytesPerPixel) : JpegRowSink(bytesPerPixel) {}
    ~Cut555Sink() override
    {
        std::free(m_out);
        std::free(m_rows);
    }
    // True when the stream was sound but no memory could be had for its pixels.
    bool OutOfMemory() const { return m_outOfMemory; }
    BYTE* Take(int* width, int* height)
    {
        if (width) *width = m_width;
        if (height) *height = m_height;
        BYTE* out = reinterpret_cast<BYTE*>(m_out);
        m_out = nullptr;
        return out;
    }

protected:
    // The output and rowCount rows of decoding space.
    bool Allocate(int width, int height, int rowCount)
    {
        m_width = width;
        m_height = height;
        m_out = static_cast<WORD*>(std::malloc(static_cast<size_t>(width) * static_cast<size_t>(height) * 2));
        m_rowBytes = static_cast<size_t>(width) * static_cast<size_t>(BytesPerPixel());
        m_rows = static_cast<BYTE*>(std::malloc(m_rowBytes * static_cast<size_t>(rowCount)));
        m_outOfMemory = !m_out || !m_rows;
        return !m_outOfMemory;
    }
    BYTE* RowBuffer(int i) const { return m_rows + m_rowBytes * static_cast<size_t>(i); }
    WORD* OutRow(int y) const { return m_out + static_cast<size_t>(y) * static_cast<size_t>(m_width); }

    int m_width = 0, m_height = 0;

private:
    WORD* m_out = nullptr;
    BYTE* m_rows = nullptr;
    size_t m_rowBytes = 0;
    bool m_outOfMemory = false;
};

class PlainCutSink final : public Cut555Sink {
public:
    PlainCutSink() : Cut555Sink(4) {}
    bool Begin(int width, int height) override { return Allocate(width, height, 1); }
    BYTE* NextRow() override { return RowBuffer(0); }
    void RowDone() override
    {
        PackRgbxRow(RowBuffer(0), m_width, OutRow(m_y));
        ++m_y;
    }

private:
    int m_y = 0;
};

// Bit 15 is the dither's fill: the bits no mask covers are set.
inline WORD PackDithered(const BYTE* p)
{
    return static_cast<WORD>(0x8000 | ((p[0] >> 3) << 10) | ((p[1] >> 3) << 5) | (p[2] >> 3));
}

// The three channels of one pixel, worked on together: bytes of a vector where there is SSE2, whose
// saturating addition is the dither's give. Pixels are 4 bytes apart, the fourth of no meaning, so that
// no load straddles two stores still in flight.
#if defined(__x86_64__)
struct Lanes {
    __m128i v;
};
inline Lanes LoadPixel(const BYTE* p)
{
    int32_t w;
    std::memcpy(&w, p, 4);
    return {_mm_cvtsi32_si128(w)};
}
inline void StorePixel(BYTE* p, Lanes a)
{
    const int32_t w = _mm_cvtsi128_si32(a.v);
    std::memcpy(p, &w, 4);
}
inline Lanes LostBits(Lanes c) { return {_mm_and_si128(c.v, _mm_set1_epi8(7))}; }
// e / 3 for e of 0 to 7: one for passing 2, one more for passing 5.
inline Lanes ThirdOf(Lanes e)
{
    const __m128i passed2 = _mm_cmpgt_epi8(e.v, _mm_set1_epi8(2)), passed5 = _mm_cmpgt_epi8(e.v, _mm_set1_epi8(5));
    return {_mm_sub_epi8(_mm_sub_epi8(_mm_setzero_si128(), passed2), passed5)};
}
inline Lanes HalfOf(Lanes e) { return {_mm_and_si128(_mm_srli_epi16(e.v, 1), _mm_set1_epi8(0x7F))}; }
inline WORD PackDithered(Lanes c)
{
    const uint32_t v = static_cast<uint32_t>(_mm_cvtsi128_si32(c.v));
    return static_cast<WORD>(0x8000 | ((v & 0xF8) << 7) | ((v & 0xF800) >> 6) | ((v & 0xF80000) >> 19));
}
inline Lanes Plus(Lanes a, Lanes b) { return {_mm_add_epi8(a.v, b.v)}; }
inline Lanes Minus(Lanes a, Lanes b) { return {_mm_sub_epi8(a.v, b.v)}; }
// Gives up to amount to q without passing 255; what it took.
inline Lanes Give(Lanes& q, Lanes amount)
{
    const __m128i given = _mm_adds_epu8(q.v, amount.v);
    const Lanes took{_mm_sub_epi8(given, q.v)};
    q.v = given;
    return took;
}
inline void GiveRest(Lanes& q, Lanes amount) { q.v = _mm_adds_epu8(q.v, amount.v); }
#else
struct Lanes {
    int c[4];
};
inline Lanes LoadPixel(const BYTE* p) { return {{p[0], p[1], p[2], p[3]}}; }
inline void StorePixel(BYTE* p, Lanes a)
{
    for (int k = 0; k < 4; ++k) p[k] = static_cast<BYTE>(a.c[k] < 0 ? 0 : a.c[k] > 255 ? 255 : a.c[k]);
}
template <class F>
inline Lanes Each(Lanes a, Lanes b, F f)
{
    for (int k = 0; k < 4; ++k) a.c[k] = f(a.c[k], b.c[k]);
    return a;
}
inline Lanes LostBits(Lanes c) { return Each(c, c, [](int v, int) { return v & 7; }); }
inline Lanes ThirdOf(Lanes e) { return Each(e, e, [](int v, int) { return v / 3; }); }
inline Lanes HalfOf(Lanes e) { return Each(e, e, [](int v, int) { return v / 2; }); }
inline WORD PackDithered(Lanes c)
{
    return static_cast<WORD>(0x8000 | ((c.c[0] >> 3) << 10) | ((c.c[1] >> 3) << 5) | (c.c[2] >> 3));
}
inline Lanes Plus(Lanes a, Lanes b) { return Each(a, b, [](int u, int v) { return u + v; }); }
inline Lanes Minus(Lanes a, Lanes b) { return Each(a, b, [](int u, int v) { return u - v; }); }
inline Lanes Give(Lanes& q, Lanes amount)
{
    const Lanes took = Each(amount, q, [](int a, int v) { return a < 255 - v ? a : 255 - v; });
    q = Plus(q, took);
    return took;
}
inline void GiveRest(Lanes& q, Lanes amount) { Give(q, amount); }
#endif

// The dithering of one row: the three lost bits of each channel of cur go to the right and into
// below: thirds to two neighbours and what they did not take to a third, in the last column halves to
// below and below-left. Each pixel is packed into out once it has had its shares. N is the third
// neighbour of the columns between the first and the last. The pixels a pixel gives to stay in
// registers while anything can still give to them: L, M and R below it from left to right, C itself
// and X to its right. For rows of two or more pixels with a row below: Start, Step for columns 1 to
// width - 2, Finish.
template <int N>
struct RowDither {
    const BYTE* cur;
    BYTE* below;
    WORD* out;
    int width;
    Lanes L{}, M{}, R{}, C{}, X{};

    void Start()
    {
        C = LoadPixel(cur);
        X = LoadPixel(cur + 4);
        M = LoadPixel(below);
        R = LoadPixel(below + 4);
        const Lanes e = LostBits(C), share = ThirdOf(e);
        Lanes s = Give(X, share);
        s = Plus(s, Give(M, share));
        GiveRest(R, Minus(e, s));
        out[0] = PackDithered(C);
        L = M;
        M = R;
        C = X;
    }
    void Step(int x)
    {
        X = LoadPixel(cur + 4 * (x + 1));
        R = LoadPixel(below + 4 * (x + 1));
        const Lanes e = LostBits(C), share = ThirdOf(e);
        Lanes s = Give(L, share);
        s = Plus(s, Give(M, share));
        Lanes& rest = N == kDitherBelowLeft ? L : N == kDitherBelow ? M : N == kDitherBelowRight ? R : X;
        GiveRest(rest, Minus(e, s));
        out[x] = PackDithered(C);
        StorePixel(below + 4 * (x - 1), L);
        L = M;
        M = R;
        C = X;
    }
    void Finish()
    {
        const Lanes e = LostBits(C);
        const Lanes s = Give(M, HalfOf(e));
        GiveRest(L, Minus(e, s));
        out[width - 1] = PackDithered(C);
        StorePixel(below + 4 * (width - 2), L);
        StorePixel(below + 4 * (width - 1), M);
    }
};

// A row with nothing below it, or of one pixel.
void DitherLastOrNarrowRow(const BYTE* cur, BYTE* below, int width, WORD* out)
{
    if (below) {
        Lanes M = LoadPixel(below);
        GiveRest(M, LostBits(LoadPixel(cur)));
        StorePixel(below, M);
    }
    for (int x = 0; x < width; ++x) out[x] = PackDithered(cur + 4 * x);
}

template <int N>
void DitherRow(const BYTE* cur, BYTE* below, int width, WORD* out)
{
    if (!below || width == 1) return DitherLastOrNarrowRow(cur, below, width, out);
    RowDither<N> a{cur, below, out, width};
    a.Start();
    for (int x = 1; x < width - 1; ++x) a.Step(x);
    a.Finish();
}

// Two rows at once, the second three pixels behind the first: by then the first has given all it
// gives to the pixels the second reads, and the two chains of dependent steps run side by side.
template <int N>
void DitherTwoRows(const BYTE* first, BYTE* second, BYTE* below, int width, WORD* out1, WORD* out2)
{
    constexpr int kLag = 3;
    if (width < 2 * kLag) {
        DitherRow<N>(first, second, width, out1);
        DitherRow<N>(second, below, width, out2);
        return;
    }
    RowDither<N> a{first, second, out1, width}, b{second, below, out2, width};
    a.Start();
    for (int x = 1; x < kLag; ++x) a.Step(x);
    a.Step(kLag);
    b.Start();
    for (int x = kLag + 1; x < width - 1; ++x) {
        a.Step(x);
        b.Step(x - kLag);
    }
    a.Finish();
    for (int x = width - 1 - kLag; x < width - 1; ++x) b.Step(x);
    b.Finish();
}

// Rows in turn through three buffers: rows are dithered two at a time once the row below the
// second has arrived; the last one or two when the stream ends.
class DitheredCutSink final : public Cut555Sink {
public:
    DitheredCutSink() : Cut555Sink(4) {}
    bool Begin(int width, int height) override
    {
        // The general dithering's state, as a cut conversion leaves it.
        SetDitherMasks(0x001F, 0x03E0, 0x7C00, 2);
        if (!Allocate(width, height, 3)) return false;
        m_neighbour = DrawDitherNeighbour() & 3;
        return true;
    }
    BYTE* NextRow() override { return Buffer(m_arrived); }
    void RowDone() override
    {
        ++m_arrived;
        if (m_arrived - m_done == 3) {
            Rows(Buffer(m_done), Buffer(m_done + 1), Buffer(m_done + 2));
            m_done += 2;
        }
    }
    void End() override
    {
        if (m_arrived - m_done == 2) {
            Rows(Buffer(m_done), Buffer(m_done + 1), nullptr);
            m_done += 2;
        } else if (m_arrived - m_done == 1) {
            DitherLastOrNarrowRow(Buffer(m_done), nullptr, m_width, OutRow(m_done));
            ++m_done;
        }
    }

private:
    BYTE* Buffer(int row) const { return RowBuffer(row % 3); }
    void Rows(const BYTE* first, BYTE* second, BYTE* below)
    {
        WORD* out1 = OutRow(m_done);
        WORD* out2 = OutRow(m_done + 1);
        if (!below) {
            switch (m_neighbour) {
            case kDitherBelowLeft: DitherRow<kDitherBelowLeft>(first, second, m_width, out1); break;
            case kDitherBelow: DitherRow<kDitherBelow>(first, second, m_width, out1); break;
            case kDitherBelowRight: DitherRow<kDitherBelowRight>(first, second, m_width, out1); break;
            default: DitherRow<kDitherRight>(first, second, m_width, out1); break;
            }
            DitherLastOrNarrowRow(second, nullptr, m_width, out2);
            return;
        }
        switch (m_neighbour) {
        case kDitherBelowLeft: DitherTwoRows<kDitherBelowLeft>(first, second, below, m_width, out1, out2); break;
        case kDitherBelow: DitherTwoRows<kDitherBelow>(first, second, below, m_width, out1, out2); break;
        case kDitherBelowRight: DitherTwoRows<kDitherBelowRight>(first, second, below, m_width, out1, out2); break;
        default: DitherTwoRows<kDitherRight>(first, second, below, m_width, out1, out2); break;
        }
    }

    int m_neighbour = 0;
    int m_arrived = 0;
    int m_done = 0;
};

// What a failed cut decode leaves: no pixels, no size, and a sound stream without memory for its
// pixels reported as decoded (the caller then reports the allocation).
BYTE* Finish(int ok, Cut555Sink& sink, int* width, int* height, JpegStatus* status)
{
    if (ok) return sink.Take(width, height);
    if (status && sink.OutOfMemory()) *status = JpegStatus::Ok;
    if (width) *width = 0;
    if (height) *height = 0;
    return nullptr;
}

}  // namespace

BYTE* JpegRgbTo555(const BYTE* rgb, int width, int height, int dither)
{
    if (!rgb || width <= 0 || height <= 0) return nullptr;
    if (dither == 1) {
        DitheredCutSink sink;
        if (!sink.Begin(width, height)) return nullptr;
        for (int y = 0; y < height; ++y) {
            const BYTE* from = rgb + static_cast<size_t>(width) * 3 * static_cast<size_t>(y);
            BYTE* to = sink.NextRow();
            for (int x = 0; x < width; ++x, from += 3, to += 4) {
                to[0] = from[0];
                to[1] = from[1];
                to[2] = from[2];
                to[3] = 0;
            }
            sink.RowDone();
        }
        sink.End();
        return sink.Take(nullptr, nullptr);
    }
    size_t n = static_cast<size_t>(width) * height;
    WORD* out = static_cast<WORD*>(std::malloc(n * 2));
    if (!out) return nullptr;
    for (size_t i = 0; i < n; ++i) out[i] = Rgb24To555(rgb[i * 3], rgb[i * 3 + 1], rgb[i * 3 + 2]);
    return reinterpret_cast<BYTE*>(out);
}

BYTE* JpegStreamToPixels(FILE* file, int* width, int* height, int dither)
{
    if (width) *width = 0;
    if (height) *height = 0;
    if (!file) return nullptr;
    if (dither == 1) {
        DitheredCutSink sink;
        return Finish(JpegDecodeStreamRows(file, &sink), sink, width, height, nullptr);
    }
    PlainCutSink sink;
    return Finish(JpegDecodeStreamRows(file, &sink), sink, width, height, nullptr);
}

BYTE* JpegFileToPixels(const char* path, int* width, int* height, int dither)
{
    if (width) *width = 0;
    if (height) *height = 0;
    FILE* f = MediaOpenFile(path, "rb");
    if (!f) return nullptr;
    BYTE* px = JpegStreamToPixels(f, width, height, dither);
    std::fclose(f);
    return px;
}

BYTE* JpegMemoryToPixels(const BYTE* data, size_t size, int* width, int* height, int dither, int expectWidth,
                         int expectHeight, JpegStatus* status)
{
    if (dither == 1) {
        DitheredCutSink sink;
        return Finish(JpegDecodeMemoryRows(data, size, &sink, expectWidth, expectHeight, status), sink, width, height,
                      status);
    }
    PlainCutSink sink;
    return Finish(JpegDecodeMemoryRows(data, size, &sink, expectWidth, expectHeight, status), sink, width, height,
                  status);
}
