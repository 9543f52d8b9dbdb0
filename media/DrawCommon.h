// Small helpers shared by the drawing page's cut, animation and scene draws.
#pragma once

#include <cstdint>

namespace draw {

// Positions and sizes are kept within +-2^30, so that the blitters' own sums (x + width, ...) cannot
// overflow whatever a caller or a sprite file asks for.
constexpr long long kCoordLimit = 1LL << 30;

inline int Sat(long long v)
{
    return static_cast<int>(v < -kCoordLimit ? -kCoordLimit : v > kCoordLimit ? kCoordLimit : v);
}

// v + 0.5 truncated toward zero, held within the same limits (NaN gives 0).
inline int RoundHalfUp(float v)
{
    const float r = v + 0.5f;  // in single precision, as the placement is computed
    if (!(r == r)) return 0;
    if (r <= -static_cast<float>(kCoordLimit)) return static_cast<int>(-kCoordLimit);
    if (r >= static_cast<float>(kCoordLimit)) return static_cast<int>(kCoordLimit);
    return static_cast<int>(r);
}

inline int ClampLevel(int level) { return level < 0 ? 0 : level > 31 ? 31 : level; }

// Halves rounded down.
inline int HalfDown(int v) { return static_cast<int>(v >= 0 ? v / 2 : -((-static_cast<long long>(v) + 1) / 2)); }

// The placement of a cut drawn at its own size (16-bit or 8-bit): mirrored about the page's axis
// (0x2000 becomes the left-right flip 0x0001; the image's left edge lands where its right edge
// mirrors to), or moved by its hotspot (0x0400, which is then taken out of the flags).
template <class Cut>
void PlaceAtOwnSize(const Cut* c, int mirrorX, uint32_t& flags, int& x, int& y)
{
    constexpr uint32_t kMirror = 0x2000, kHotspot = 0x0400, kFlipLeftRight = 0x0001;
    if (flags & kMirror) {
        flags = (flags & ~kMirror) | kFlipLeftRight;
        long long mx = 2LL * mirrorX - x - c->m_Width;
        if (flags & kHotspot) {
            mx -= c->m_HotX;
            y = Sat(static_cast<long long>(y) + c->m_HotY);
            flags &= ~kHotspot;
        }
        x = Sat(mx);
    } else if (flags & kHotspot) {
        x = Sat(static_cast<long long>(x) + c->m_HotX);
        y = Sat(static_cast<long long>(y) + c->m_HotY);
        flags &= ~kHotspot;
    }
}

// The size of a stretched draw (0x1000: per cent of the cut's), then its hotspot scaled with the image
// (0x0400).
template <class Cut>
void ScaleAndHotspot(const Cut* c, uint32_t flags, int& x, int& y, int& width, int& height)
{
    if (flags & 0x1000) {
        width = Sat(static_cast<long long>(width) * c->m_Width / 100);
        height = Sat(static_cast<long long>(height) * c->m_Height / 100);
    }
    if (flags & 0x0400) {
        x = Sat(x + static_cast<long long>(width) * c->m_HotX / c->m_Width);
        y = Sat(y + static_cast<long long>(height) * c->m_HotY / c->m_Height);
    }
}

}  // namespace draw
