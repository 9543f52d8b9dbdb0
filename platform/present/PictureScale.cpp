#include "platform/present/PictureScale.h"

#include <algorithm>

namespace platform {

// Picture pixel d covers the screen's span [d * screen / picture, (d + 1) * screen / picture). In
// units of 1 / picture of a screen pixel that is [d * screen, (d + 1) * screen): screen pixel k takes
// its overlap with [k * picture, (k + 1) * picture) of it. The weights are the rounded running sums
// of those overlaps, so they add up to kOne exactly.
void PictureScale::Axis::Fit(int screenSize, int pictureSize)
{
    screen = screenSize;
    taps.assign(static_cast<size_t>(std::max(0, pictureSize)), Taps{});
    weights.clear();
    if (screenSize <= 0 || pictureSize <= 0) return;
    const long long n = screenSize, m = pictureSize;
    for (long long d = 0; d < m; ++d) {
        const long long from = d * n, to = (d + 1) * n;
        Taps& t = taps[static_cast<size_t>(d)];
        t.first = static_cast<int>(from / m);
        t.weights = static_cast<int>(weights.size());
        uint32_t given = 0;
        for (long long k = t.first; k * m < to; ++k) {
            const long long end = std::min(to, (k + 1) * m) - from;
            const uint32_t upTo = static_cast<uint32_t>((end * kOne + n / 2) / n);
            weights.push_back(upTo - given);
            given = upTo;
            ++t.count;
        }
    }
}

void PictureScale::Axis::Covering(int from, int to, int* outFrom, int* outTo) const
{
    const long long m = static_cast<long long>(taps.size());
    if (screen <= 0 || m == 0 || to <= from) {
        *outFrom = *outTo = 0;
        return;
    }
    *outFrom = static_cast<int>(std::clamp<long long>(static_cast<long long>(from) * m / screen, 0, m));
    *outTo = static_cast<int>(std::clamp<long long>((static_cast<long long>(to) * m + screen - 1) / screen, 0, m));
}

void PictureScale::Fit(int screenW, int screenH, int pictureW, int pictureH)
{
    m_X.Fit(screenW, pictureW);
    m_Y.Fit(screenH, pictureH);
}

RECT PictureScale::Covering(const RECT& r) const
{
    RECT out{0, 0, 0, 0};
    int from = 0, to = 0;
    m_X.Covering(static_cast<int>(r.left), static_cast<int>(r.right), &from, &to);
    out.left = from;
    out.right = to;
    m_Y.Covering(static_cast<int>(r.top), static_cast<int>(r.bottom), &from, &to);
    out.top = from;
    out.bottom = to;
    return out;
}

void PictureScale::Draw(const GdiBitmap& screen, const RECT& area, GdiBitmap& to, int atX, int atY) const
{
    const int x0 = std::max(0, static_cast<int>(area.left)), x1 = std::min(PictureWidth(), static_cast<int>(area.right));
    const int y0 = std::max(0, static_cast<int>(area.top)), y1 = std::min(PictureHeight(), static_cast<int>(area.bottom));
    if (x0 >= x1 || y0 >= y1) return;
    // The screen columns the rectangle's picture columns read.
    const Taps& left = m_X.taps[static_cast<size_t>(x0)];
    const Taps& right = m_X.taps[static_cast<size_t>(x1 - 1)];
    const int c0 = left.first, c1 = right.first + right.count;
    m_Line.resize(static_cast<size_t>(c1 - c0) * 3);
    for (int y = y0; y < y1; ++y) {
        // The screen rows of this picture row, mixed per channel (in units of kOne).
        const Taps& ty = m_Y.taps[static_cast<size_t>(y)];
        std::fill(m_Line.begin(), m_Line.end(), 0u);
        for (int i = 0; i < ty.count; ++i) {
            const uint32_t w = m_Y.weights[static_cast<size_t>(ty.weights + i)];
            if (!w) continue;
            const uint32_t* from = reinterpret_cast<const uint32_t*>(screen.Row(ty.first + i)) + c0;
            uint32_t* line = m_Line.data();
            for (int c = c0; c < c1; ++c, ++from, line += 3) {
                const uint32_t p = *from;
                line[0] += ((p >> 16) & 0xFF) * w;
                line[1] += ((p >> 8) & 0xFF) * w;
                line[2] += (p & 0xFF) * w;
            }
        }
        uint32_t* out = reinterpret_cast<uint32_t*>(to.Row(atY + y)) + atX;
        for (int x = x0; x < x1; ++x) {
            const Taps& tx = m_X.taps[static_cast<size_t>(x)];
            uint32_t r = 0, g = 0, b = 0;
            const uint32_t* line = m_Line.data() + static_cast<size_t>(tx.first - c0) * 3;
            for (int i = 0; i < tx.count; ++i, line += 3) {
                const uint32_t w = m_X.weights[static_cast<size_t>(tx.weights + i)];
                r += line[0] * w;
                g += line[1] * w;
                b += line[2] * w;
            }
            constexpr uint32_t kHalf = kOne * kOne / 2;
            out[x] = ((r + kHalf) / (kOne * kOne)) << 16 | ((g + kHalf) / (kOne * kOne)) << 8 | ((b + kHalf) / (kOne * kOne));
        }
    }
}

}  // namespace platform
