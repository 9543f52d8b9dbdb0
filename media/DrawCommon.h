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

}  // namespace draw
