// The screen's snapshot as a PNG file: written whole, or refused with nothing left behind in memory
// when the file cannot take it.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>

#include <cstdint>
#include <string>

#include "platform/present/Screen.h"
#include "tests/support/ScratchFolder.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace {

// A picture that hardly compresses, so that its file is many times the limit below.
void FillWithNoise(GdiBitmap& bmp)
{
    uint32_t v = 12345;
    for (int y = 0; y < bmp.height; ++y)
        for (int x = 0; x < bmp.width; ++x) {
            v = v * 1103515245u + 12345u;
            bmp.SetXrgb(x, y, v >> 8);
        }
}

TEST(ScreenPng, AWriteTheFileCannotTakeFailsAndLeavesNothingBehind)
{
    ScratchFolder dir;
    GdiBitmap bmp;
    ASSERT_TRUE(bmp.Alloc(320, 240, 32));
    FillWithNoise(bmp);
    ASSERT_TRUE(platform::SaveBitmapPng(bmp, dir / "whole.png"));
    EXPECT_EQ(dir.Read("whole.png").substr(1, 3), "PNG");

    // Files of this process may not grow past 4 KB for a moment; the signal for a write past the
    // limit is ignored, so the write fails instead.
    rlimit before{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
    struct sigaction ignore{}, old{};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGXFSZ, &ignore, &old);
    const rlimit small{4096, before.rlim_max};
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool saved = platform::SaveBitmapPng(bmp, dir / "cut.png");
    setrlimit(RLIMIT_FSIZE, &before);
    sigaction(SIGXFSZ, &old, nullptr);
    EXPECT_FALSE(saved);
#if defined(__SANITIZE_ADDRESS__)
    EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0) << "the failed write left memory behind";
#endif
}

}  // namespace
