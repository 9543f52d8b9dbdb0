#include "platform/gdi/BmpFile.h"
#include "tests/platform/WindowTestSupport.h"
#include "tests/support/ScratchFolder.h"

TEST(BmpFile, WhatIsWrittenLoadsBackPixelForPixel)
{
    HBITMAP src = CreateBitmap(5, 3, 1, 32, nullptr);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, src);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) SetPixel(dc, x, y, RGB(x * 50, y * 100, 255 - x * 7 - y));
    SelectObject(dc, old);

    ScratchFolder dir;
    ASSERT_TRUE(platform::gdi::SaveBitmapBmp(src, dir / "a.bmp"));
    std::string path = dir / "a.bmp";
    HBITMAP back = static_cast<HBITMAP>(static_cast<GdiObject*>(
        LoadImage(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION)));
    ASSERT_NE(back, nullptr);
    BITMAP bm{};
    GetObject(back, sizeof bm, &bm);
    EXPECT_EQ(bm.bmWidth, 5);
    EXPECT_EQ(bm.bmHeight, 3);
    old = SelectObject(dc, back);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) EXPECT_EQ(GetPixel(dc, x, y), RGB(x * 50, y * 100, 255 - x * 7 - y));
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(src);
    DeleteObject(back);
    EXPECT_TRUE(platform::gdi::EncodeBmp24(nullptr).empty());
}

namespace {

// A .bmp file's headers (14 + 40 bytes, no palette, pixels right after them) for a bitmap of w x h at
// the depth.
std::string BmpHeaders(int32_t w, int32_t h, uint16_t bpp)
{
    std::string b(54, '\0');
    auto put32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) b[at + static_cast<size_t>(i)] = static_cast<char>(v >> (8 * i));
    };
    b[0] = 'B';
    b[1] = 'M';
    put32(10, 54);
    put32(14, 40);
    put32(18, static_cast<uint32_t>(w));
    put32(22, static_cast<uint32_t>(h));
    b[26] = 1;
    b[28] = static_cast<char>(bpp);
    return b;
}

// The process's peak resident memory, in kB, since the last reset.
long PeakKb()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}

void ResetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

}  // namespace

// A file is read only as far as its headers say, and only a bitmap of the program's sizes is made: a
// file the size of a disk, one far longer than its bitmap, one shorter than it. The files are sparse,
// so they take no room on the disk.
TEST(BmpFile, OnlyWhatTheHeadersNameIsReadAndOnlyBitmapsOfTheScreensSizesAreMade)
{
    constexpr uint64_t kGB = uint64_t{1} << 30;
    const struct Case {
        const char* what;
        int32_t w, h;
        uint16_t bpp;
        uint64_t fileSize;
        bool loads;
    } cases[] = {
        {"the size of a disk, claiming a bitmap as large as the reader once took", 16384, 16384, 32, 64 * kGB, false},
        {"as long as the bitmap it claims, far beyond the screen's", 8192, 16384, 32, 54 + kGB / 2, false},
        {"a screen's bitmap followed by half a gigabyte", 800, 600, 24, kGB / 2, true},
        {"a screen's bitmap cut short", 800, 600, 24, 54 + 800 * 3 * 599, false},
        {"a strip of four screens' frames", 800, 2400, 24, 54 + 800 * 3 * 2400, true},
    };
    ScratchFolder dir;
    for (const Case& c : cases) {
        const std::string path = dir.Write("big.bmp", BmpHeaders(c.w, c.h, c.bpp));
        std::filesystem::resize_file(path, c.fileSize);
        ResetPeak();
        const long before = PeakKb();
        HANDLE loaded = LoadImage(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION);
        const long grown = PeakKb() - before;
        EXPECT_EQ(loaded != nullptr, c.loads) << c.what;
        if (loaded) {
            BITMAP bm{};
            HBITMAP bmp = static_cast<HBITMAP>(static_cast<GdiObject*>(loaded));
            GetObject(bmp, sizeof bm, &bm);
            EXPECT_EQ(bm.bmWidth, c.w) << c.what;
            EXPECT_EQ(bm.bmHeight, c.h) << c.what;
            DeleteObject(bmp);
        }
        // At most the bitmap and its pixels as read, 4 + 3 bytes a pixel, and some slack.
        EXPECT_LT(grown, 64 * 1024) << c.what << ": the peak grew by " << grown << " kB";
        std::filesystem::remove(path);
    }
}
