// The program's own global allocation functions (every form of operator new and delete): each call
// allocates from the C library and, while the allocation fails, asks the new handler as the language
// says, telling it which try of this call failed, so that the handler can bound each allocation's
// tries by themselves.
#pragma once

#include <cstddef>

namespace platform {

// How many attempts of the allocation the calling thread is making have failed so far: 1 when the
// new handler is called after the first one; 0 outside the program's operator new. An allocation the
// handler itself makes counts its own tries.
int FailedTriesOfThisAllocation();

// The underlying allocation: `size` bytes aligned to `alignment` (a power of two), or nullptr.
void* RawAllocate(std::size_t size, std::size_t alignment);

// Tests only: the underlying allocation every operator new calls instead (nullptr: RawAllocate). The
// hook may call RawAllocate; what it returns is released with free.
using AllocationHook = void* (*)(std::size_t size, std::size_t alignment);
void SetAllocationHook(AllocationHook hook);

}  // namespace platform
