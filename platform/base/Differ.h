// Where two runs of pixels of the same length differ: the shown and the drawn picture are compared so
// that only what changed is shown again.
#pragma once

#include <cstddef>

namespace platform {

// The first differing byte of a and b (n bytes each), and one past the last; first == last == n when
// they are equal.
void DifferingBytes(const void* a, const void* b, size_t n, size_t* first, size_t* last);

}  // namespace platform
