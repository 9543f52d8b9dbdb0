/*
 * Finds out at start-up whether the processor can run the wide copies, and lets callers switch
 * them within that limit.
 */
#include "media/gfx/detail/GfxWide.h"

namespace gfx {
namespace {

bool ProcessorHasWideCopies()
{
#if LUMO_GFX_WIDE
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("avx512f") &&
           __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("bmi2");
#else
    return false;
#endif
}

const bool kProcessorHasWideCopies = ProcessorHasWideCopies();

}  // namespace

// Must stay below the constant, as initialisation follows definition order.
bool g_GfxWideCopies = kProcessorHasWideCopies;

bool GfxSetWideCopies(bool on)
{
    // Returned so that the caller can restore it.
    const bool was = g_GfxWideCopies;
    g_GfxWideCopies = on && kProcessorHasWideCopies;
    return was;
}

}  // namespace gfx
