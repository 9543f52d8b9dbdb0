/*
 * Replaces the global operator new and delete with versions built on malloc, posix_memalign and
 * free. The throwing forms go through Allocate, which alternates between trying and calling the
 * new handler until a block is had or an exception leaves. The nothrow forms wrap the same loop.
 * The hook is shared by the whole program, while the count of failed tries belongs to each thread.
 */
#include "platform/base/Allocator.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<platform::AllocationHook> g_hook{nullptr};
// Initialised at compile time, so operator new can use it on a new thread without any set-up
// running first.
constinit thread_local int t_failedTries = 0;

void* Allocate(std::size_t size, std::size_t alignment)
{
    // A request for no bytes must still give a non-null pointer, but malloc(0) may return null,
    // which would count as a failure here.
    if (size == 0) size = 1;
    // A call made from inside the new handler has its own count; the outer call's is kept.
    struct Keep {
        int outer = t_failedTries;
        // Runs on return and on a throw alike, so the count is back to 0 once the outermost call
        // ends.
        ~Keep() { t_failedTries = outer; }
    } keep;
    t_failedTries = 0;
    for (;;) {
        const platform::AllocationHook hook = g_hook.load(std::memory_order_acquire);
        if (void* p = hook ? hook(size, alignment) : platform::RawAllocate(size, alignment)) return p;
        // Fetched after every failure, because a handler may install another one or remove itself.
        // A handler that returns asks for one more try; the loop ends without a block only by an
        // exception.
        const std::new_handler handler = std::get_new_handler();
        if (!handler) throw std::bad_alloc();
        ++t_failedTries;
        handler();
    }
}

void* AllocateOrNull(std::size_t size, std::size_t alignment) noexcept
{
    try {
        return Allocate(size, alignment);
    } catch (const std::bad_alloc&) {
        // Only bad_alloc becomes null. Any other exception from the handler would leave a noexcept
        // function and so end the program.
        return nullptr;
    }
}

constexpr std::size_t kDefaultAlignment = __STDCPP_DEFAULT_NEW_ALIGNMENT__;

}  // namespace

namespace platform {

int FailedTriesOfThisAllocation() { return t_failedTries; }

void* RawAllocate(std::size_t size, std::size_t alignment)
{
    if (alignment <= kDefaultAlignment) return std::malloc(size);
    void* p = nullptr;
    // posix_memalign takes no alignment below the size of a pointer, so a smaller one is raised to
    // it.
    return posix_memalign(&p, alignment < sizeof(void*) ? sizeof(void*) : alignment, size) == 0 ? p : nullptr;
}

// Pairs with the acquire load in Allocate: a thread that sees the hook also sees what was written
// before it was set.
void SetAllocationHook(AllocationHook hook) { g_hook.store(hook, std::memory_order_release); }

}  // namespace platform

// Every form the language lets a program replace. All release with free.
void* operator new(std::size_t size) { return Allocate(size, kDefaultAlignment); }
void* operator new[](std::size_t size) { return Allocate(size, kDefaultAlignment); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return AllocateOrNull(size, kDefaultAlignment); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return AllocateOrNull(size, kDefaultAlignment); }
void* operator new(std::size_t size, std::align_val_t a) { return Allocate(size, static_cast<std::size_t>(a)); }
void* operator new[](std::size_t size, std::align_val_t a) { return Allocate(size, static_cast<std::size_t>(a)); }
void* operator new(std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept
{
    return AllocateOrNull(size, static_cast<std::size_t>(a));
}
void* operator new[](std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept
{
    return AllocateOrNull(size, static_cast<std::size_t>(a));
}

// The size and alignment arguments go unused below, as free needs only the pointer and accepts
// null.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }

// Named on every program's link line, so that no program of the project links without these.
extern "C" const int LumoProgramAllocator = 1;
