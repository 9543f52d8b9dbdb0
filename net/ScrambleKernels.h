// The body pass of the scrambler: every body byte transformed in place while its plain value, masked
// by MASK_BODY, is added up for the check word. Written three times (AVX2, SSE2 and portable); the
// widest one the processor runs is chosen once, at the first call. All give the same bytes and sums.
#pragma once

#include <cstddef>
#include <cstdint>

namespace scramble {

enum class Kernel { Portable, Sse2, Avx2 };

// Scrambles n bytes: the sum of the plain bytes, then each byte becomes (b + add) ^ x.
uint32_t ScrambleBody(uint8_t* p, size_t n, uint8_t add, uint8_t x);
// Unscrambles n bytes: each byte becomes (b ^ x) - add, and the sum of the results is returned.
uint32_t UnscrambleBody(uint8_t* p, size_t n, uint8_t add, uint8_t x);

// The kernel in use, and a choice of one for tests (one the processor cannot run is refused: false).
Kernel ActiveKernel();
bool UseKernel(Kernel k);

}  // namespace scramble
