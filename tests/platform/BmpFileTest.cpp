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
