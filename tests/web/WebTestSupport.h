// What the tests of the web views share: a display for the engine, the real clock (the engine's own
// loop runs in real time), the message loop run until something holds, and the snapshot folder.
#pragma once

#include <gtest/gtest.h>

#include <time.h>

#include <filesystem>
#include <functional>
#include <string>

#include "platform/Platform.h"
#include "platform/base/Clock.h"
#include "platform/base/WaitSources.h"
#include "tests/support/VirtualDisplay.h"

namespace webtest {

inline int64_t RealMs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// Runs the message loop (and with it the engine's) until `done` holds or the time runs out: a
// minute, which only a machine busy with other work needs (the engine's processes start slowly
// there); a page usually shows within a second or two.
inline bool PumpUntil(const std::function<bool()>& done, int limitMs = 60000)
{
    const int64_t end = RealMs() + limitMs;
    for (;;) {
        platform::RunUntilIdle();
        if (done()) return true;
        if (RealMs() > end) return false;
        platform::PollWaitSources(10);
    }
}

inline void PumpFor(int ms)
{
    const int64_t end = RealMs() + ms;
    PumpUntil([&] { return RealMs() > end; }, ms + 1000);
}

inline std::string SnapshotPath(const std::string& name)
{
    const std::filesystem::path dir = std::filesystem::path(LUMO_RUN_DIR).parent_path() / "snapshots";
    std::filesystem::create_directories(dir);
    return (dir / (name + ".png")).string();
}

// 0x00RRGGBB colours within a tolerance per channel (the screen may keep fewer bits).
inline bool Near(uint32_t a, uint32_t b, int tolerance = 10)
{
    for (int shift = 0; shift <= 16; shift += 8) {
        const int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
        if (d > tolerance || d < -tolerance) return false;
    }
    return true;
}

// A test of the real engine: it needs a display, and runs on the real clock.
class EngineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(testsupport::EnsureDisplay().empty()) << "no display for the browser engine";
        platform::UseRealClock();
    }
    void TearDown() override { platform::ResetWindowsForTests(); }
};

}  // namespace webtest
