// Speed of the masking of kept secrets in what a crash dump holds: bytes per second over memory
// like a thread's stack (pointers, small numbers, text), with three long secrets and a short one
// kept, whatever the secrets' length.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/crash/Exceptions.h"

namespace {

std::string Secret(const char* head, size_t length, uint32_t seed)
{
    std::string s = head;
    for (uint32_t x = seed; s.size() < length; x = x * 1103515245u + 12345u)
        s += "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789"[(x >> 16) % 62];
    return s;
}

void Keep(size_t length)
{
    static bool kept = false;
    if (kept) return;
    kept = true;
    platform::KeepOutOfCrashDumps(Secret("auth-", length, 1).c_str());
    platform::KeepOutOfCrashDumps(Secret("data-", length, 2).c_str());
    platform::KeepOutOfCrashDumps(Secret("cp-", length, 3).c_str());
    platform::KeepOutOfCrashDumps("k3Y!x");
}

// Stack-like memory: return addresses, zeros, counters and some text.
std::vector<char> StackLike(size_t size)
{
    std::vector<char> m(size);
    for (size_t i = 0; i + 8 <= size; i += 8) {
        uint64_t v = 0;
        switch (i / 8 % 4) {
        case 0: v = 0x00007ffd98610000ull + i; break;
        case 1: v = 0; break;
        case 2: v = i & 0xFFFF; break;
        default: std::memcpy(&v, "lobby-ui", 8); break;
        }
        std::memcpy(m.data() + i, &v, 8);
    }
    return m;
}

void BM_MaskSecrets(benchmark::State& state)
{
    Keep(3000);
    const std::vector<char> memory = StackLike(static_cast<size_t>(state.range(0)));
    std::vector<char> copy = memory;
    for (auto _ : state) {
        platform::MaskSecrets(copy.data(), copy.size());
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_MaskSecrets)->Arg(64 * 1024)->Arg(512 * 1024)->Arg(8 * 1024 * 1024);

}  // namespace

BENCHMARK_MAIN();
