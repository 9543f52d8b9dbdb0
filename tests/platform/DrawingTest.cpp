/*
 * Draws on small off-screen bitmaps and reads the pixels back, to pin down how the platform's GDI
 * calls, regions, fonts, code page 949 helpers and CString behave. The drawing tests mostly go
 * through MemSurface or Surface8, which keep a bitmap selected in a memory DC for as long as they
 * live; GDI calls write to that DC, and GetPixel or the raw bits show the result. Text tests need
 * an installed Korean font and stop early without one. String literals are counted in code page
 * 949 bytes, two for each Hangul syllable.
 */
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/platform/WindowTestSupport.h"

namespace {

// A memory DC over a new bitmap of the given depth.
struct MemSurface {
    // The surface owns the DC and the bitmap. old holds the bitmap the DC started with, to be put
    // back before either is destroyed, and bits stays null at 1 bit a pixel, where no DIB section
    // is made.
    HDC dc = nullptr;
    HBITMAP bmp = nullptr;
    HGDIOBJ old = nullptr;
    void* bits = nullptr;
    MemSurface(int w, int h, int bpp)
    {
        dc = CreateCompatibleDC(nullptr);
        BITMAPINFO bi{};
        bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        bi.bmiHeader.biWidth = w;
        // A negative height makes the rows run top-down, so row y starts y strides into bits.
        // Tests that index the memory directly depend on this.
        bi.bmiHeader.biHeight = -h;
        bi.bmiHeader.biPlanes = 1;
        bi.bmiHeader.biBitCount = static_cast<WORD>(bpp);
        bmp = bpp == 1 ? CreateBitmap(w, h, 1, 1, nullptr) : CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
        old = SelectObject(dc, bmp);
    }
    ~MemSurface()
    {
        // The bitmap must leave the DC before it is deleted, since GDI does not delete a bitmap
        // that is still selected.
        SelectObject(dc, old);
        DeleteDC(dc);
        DeleteObject(bmp);
    }
    void Fill(COLORREF c)
    {
        // The rectangle is larger than the surfaces used here and is cut to the bitmap, and also
        // to a clip region if one is selected, which the clipping test relies on.
        RECT r{0, 0, 1000, 1000};
        HBRUSH b = CreateSolidBrush(c);
        FillRect(dc, &r, b);
        DeleteObject(b);
    }
};

}  // namespace

TEST(Drawing, PixelsAreExactIn32BitsAndQuantisedIn16Bits)
{
    MemSurface s32(4, 4, 32), s16(4, 4, 16);
    EXPECT_EQ(SetPixel(s32.dc, 1, 1, RGB(1, 2, 3)), RGB(1, 2, 3));
    EXPECT_EQ(GetPixel(s32.dc, 1, 1), RGB(1, 2, 3));
    // 5-5-5 keeps the top five bits and expands them back as (c << 3) | (c >> 2).
    SetPixel(s16.dc, 1, 1, RGB(255, 0, 255));
    EXPECT_EQ(GetPixel(s16.dc, 1, 1), RGB(255, 0, 255));
    // The channels 100, 50 and 200 keep 12, 6 and 25 as their five bits, which widen to 99, 49 and
    // 206. So the colour read back is near the one set but not equal to it.
    SetPixel(s16.dc, 2, 2, RGB(100, 50, 200));
    EXPECT_EQ(GetPixel(s16.dc, 2, 2), RGB((100 >> 3) << 3 | (100 >> 3) >> 2, (50 >> 3) << 3 | (50 >> 3) >> 2,
                                           (200 >> 3) << 3 | (200 >> 3) >> 2));
    uint16_t raw;
    // A row of four 16-bit pixels takes 8 bytes, so pixel (2, 2) is at byte 2 * 8 + 2 * 2 = 20.
    // The expected word is 12 << 10 | 6 << 5 | 25, or 0x30D9, with red in the high bits.
    std::memcpy(&raw, static_cast<uint8_t*>(s16.bits) + 2 * 8 + 2 * 2, 2);
    EXPECT_EQ(raw, static_cast<uint16_t>(((100 >> 3) << 10) | ((50 >> 3) << 5) | (200 >> 3)));
    // A point outside the bitmap has no colour, and the read reports that instead of clamping to
    // an edge.
    EXPECT_EQ(GetPixel(s32.dc, 9, 9), CLR_INVALID);
}

// Every 5-5-5 value widens to eight bits a channel as GetPixel reads it, whatever its place in a row
// (the copy takes eight pixels at a time and the rest one by one); the unused top bit is ignored.
TEST(Drawing, FiveFiveFivePixelsCopiedToThirtyTwoBitsWidenAsTheyRead)
{
    // 181 * 182 is 32942 pixels, which is 174 more than the 32768 values; those last pixels repeat
    // the values from 0 with the top bit set.
    constexpr int w = 181, h = 182;  // more pixels than values, rows of no multiple of eight
    MemSurface s16(w, h, 16), s32(w + 8, h, 32);
    auto* px = static_cast<uint16_t*>(s16.bits);
    // Rows are padded to 32 bits: 181 pixels are 2896 bits, rounded up to 91 double words or 182
    // pixels. Stepping by w instead would shift each row by one more pixel.
    const int pitch = ((w * 16 + 31) / 32) * 2;  // in pixels
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int i = y * w + x;
            px[y * pitch + x] = static_cast<uint16_t>(i < 32768 ? i : (i - 32768) | 0x8000);
        }
    s32.Fill(RGB(1, 2, 3));
    // Starting at source column 1 and target column 3 puts source x at target x + 2. The copy is
    // 179 pixels wide, 22 groups of eight and 3 over, and covers target columns 3 to 181, so
    // columns 2 and 182 must keep the fill.
    ASSERT_TRUE(BitBlt(s32.dc, 3, 0, w - 2, h, s16.dc, 1, 0, SRCCOPY));
    // Mismatches are counted and checked once, so that a broken conversion gives one failure and
    // not thousands.
    int wrong = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 1; x < w - 1; ++x) wrong += GetPixel(s32.dc, x + 2, y) != GetPixel(s16.dc, x, y);
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(GetPixel(s32.dc, 2, 0), RGB(1, 2, 3)) << "nothing left of the copy";
    EXPECT_EQ(GetPixel(s32.dc, w + 1, 0), RGB(1, 2, 3)) << "nothing right of it";
}

TEST(Drawing, LinesLeaveOutTheirLastPoint)
{
    MemSurface s(10, 10, 32);
    s.Fill(RGB(255, 255, 255));
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
    HGDIOBJ old = SelectObject(s.dc, pen);
    // The line runs from x = 1 towards x = 6 and paints 1 to 5. Joined segments rely on this: the
    // end of one is drawn as the start of the next.
    MoveToEx(s.dc, 1, 5, nullptr);
    LineTo(s.dc, 6, 5);
    for (int x = 1; x < 6; ++x) EXPECT_EQ(GetPixel(s.dc, x, 5), RGB(0, 0, 0)) << x;
    EXPECT_EQ(GetPixel(s.dc, 6, 5), RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(s.dc, 0, 5), RGB(255, 255, 255));
    SelectObject(s.dc, old);
    DeleteObject(pen);
}

TEST(Drawing, RasterOperationsAndMonochromeConversions)
{
    MemSurface dst(4, 1, 32), src(4, 1, 32), mask(4, 1, 1);
    dst.Fill(RGB(0xF0, 0x0F, 0x33));
    src.Fill(RGB(0x3C, 0xFF, 0x0F));
    // Each operation touches one pixel of its own. For red, 0xF0 & 0x3C is 0x30, 0xF0 | 0x3C is
    // 0xFC, and the copy gives 0x3C; the fourth pixel keeps its fill and shows that the one-pixel
    // width is respected.
    BitBlt(dst.dc, 0, 0, 1, 1, src.dc, 0, 0, SRCAND);
    BitBlt(dst.dc, 1, 0, 1, 1, src.dc, 0, 0, SRCPAINT);
    BitBlt(dst.dc, 2, 0, 1, 1, src.dc, 0, 0, SRCCOPY);
    EXPECT_EQ(GetPixel(dst.dc, 0, 0), RGB(0x30, 0x0F, 0x03));
    EXPECT_EQ(GetPixel(dst.dc, 1, 0), RGB(0xFC, 0xFF, 0x3F));
    EXPECT_EQ(GetPixel(dst.dc, 2, 0), RGB(0x3C, 0xFF, 0x0F));
    EXPECT_EQ(GetPixel(dst.dc, 3, 0), RGB(0xF0, 0x0F, 0x33));

    // Colour to mono: the source's background colour becomes white, everything else black.
    SetPixel(src.dc, 1, 0, RGB(255, 0, 255));
    SetBkColor(src.dc, RGB(255, 0, 255));
    // The background colour that counts here is that of the source DC, so it has to be set there
    // before the copy. Source pixel 1 matches it and becomes white; pixel 0 does not and becomes
    // black.
    BitBlt(mask.dc, 0, 0, 4, 1, src.dc, 0, 0, SRCCOPY);
    EXPECT_EQ(GetPixel(mask.dc, 0, 0), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(mask.dc, 1, 0), RGB(255, 255, 255));
    // Mono to colour: white bits take the destination's background colour, black its text colour.
    SetBkColor(dst.dc, RGB(1, 2, 3));
    SetTextColor(dst.dc, RGB(4, 5, 6));
    // The mask made above now holds black then white, so pixel 0 takes the text colour (4, 5, 6)
    // and pixel 1 the background (1, 2, 3).
    BitBlt(dst.dc, 0, 0, 2, 1, mask.dc, 0, 0, SRCCOPY);
    EXPECT_EQ(GetPixel(dst.dc, 0, 0), RGB(4, 5, 6));
    EXPECT_EQ(GetPixel(dst.dc, 1, 0), RGB(1, 2, 3));
}

TEST(Drawing, StretchDIBitsCopiesA555PageWithIntegerZoom)
{
    MemSurface dst(8, 4, 32);
    uint16_t page[2 * 2] = {0x7C00, 0x03E0, 0x001F, 0x7FFF};  // red, green / blue, white
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi.bmiHeader.biWidth = 2;
    bi.bmiHeader.biHeight = -2;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 16;
    // Each page pixel becomes a 2 x 2 block: target (1, 1) comes from page (0, 0), (2, 1) from (1,
    // 0), (0, 3) from (0, 1) and (3, 3) from (1, 1). Column 5 is outside the 4 x 4 target and
    // stays at the black of a new bitmap.
    StretchDIBits(dst.dc, 0, 0, 4, 4, 0, 0, 2, 2, page, &bi, DIB_RGB_COLORS, SRCCOPY);
    EXPECT_EQ(GetPixel(dst.dc, 1, 1), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(dst.dc, 2, 1), RGB(0, 255, 0));
    EXPECT_EQ(GetPixel(dst.dc, 0, 3), RGB(0, 0, 255));
    EXPECT_EQ(GetPixel(dst.dc, 3, 3), RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(dst.dc, 5, 0), RGB(0, 0, 0));
}

// DIB sections of 4 bits (two pixels a byte, high half first, through a table of at most 16 colours)
// and of 24 bits (blue, green, red).
TEST(Drawing, FourAndTwentyFourBitDibSections)
{
    // The table has one entry more than four bits can name, so that the call with 17 colours
    // further down still has real memory behind it.
    struct {
        BITMAPINFOHEADER h;
        RGBQUAD table[17];
    } info{};
    info.h = {sizeof(BITMAPINFOHEADER), 3, -2, 1, 4, BI_RGB, 0, 0, 0, 0, 0};
    // An RGBQUAD lists blue first, so entry i is the colour RGB(200, 10 * i, i). Each entry
    // differs, which lets a pixel's colour tell which index was used.
    for (int i = 0; i < 17; ++i) info.table[i] = RGBQUAD{static_cast<BYTE>(i), static_cast<BYTE>(10 * i), 200, 0};
    void* bits = nullptr;
    HBITMAP four = CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(four, nullptr);
    // Three 4-bit pixels need 12 bits, padded to a 4-byte row.
    EXPECT_EQ(four->stride, 4);
    static_cast<BYTE*>(bits)[0] = 0x31;  // pixels 0 and 1: entries 3 and 1
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, four);
    EXPECT_EQ(GetPixel(dc, 0, 0), RGB(200, 30, 3));
    EXPECT_EQ(GetPixel(dc, 1, 0), RGB(200, 10, 1));
    SetPixel(dc, 2, 1, RGB(200, 150, 15));  // entry 15, the nearest
    // Pixel (2, 1) is in the second row, which starts at byte 4, and is the first pixel of that
    // row's second byte. Index 15 therefore goes to the high half of byte 5, and the low half
    // stays 0.
    EXPECT_EQ(static_cast<BYTE*>(bits)[5], 0xF0);
    const RGBQUAD blue[3] = {{255, 0, 0, 0}, {255, 0, 0, 0}, {255, 0, 0, 0}};
    EXPECT_EQ(SetDIBColorTable(dc, 16, 1, blue), 0u) << "16 entries at most";
    // Only entries 14 and 15 exist from 14 on, so two of the three colours are taken. The pixel
    // drawn with entry 15 turns blue without being written again, because the bitmap stores
    // indices and not colours.
    EXPECT_EQ(SetDIBColorTable(dc, 14, 3, blue), 2u);
    EXPECT_EQ(GetPixel(dc, 2, 1), RGB(0, 0, 255));
    SelectObject(dc, old);
    DeleteObject(four);
    // The same header is now refused, since a 4-bit section cannot have 17 colours.
    info.h.biClrUsed = 17;
    EXPECT_EQ(CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);

    info.h = {sizeof(BITMAPINFOHEADER), 2, 2, 1, 24, BI_RGB, 0, 0, 0, 0, 0};  // bottom-up
    HBITMAP rgb = CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(rgb, nullptr);
    // Two pixels of 3 bytes make 6, padded to 8. With a positive height the top row is stored
    // last, at byte 8, and pixel 1 starts 3 bytes into it.
    EXPECT_EQ(rgb->stride, 8);
    old = SelectObject(dc, rgb);
    SetPixel(dc, 1, 0, RGB(1, 2, 3));
    const BYTE* top = static_cast<BYTE*>(bits) + 8;  // the top row is the last in memory
    EXPECT_EQ(std::vector<BYTE>(top + 3, top + 6), (std::vector<BYTE>{3, 2, 1}));
    EXPECT_EQ(GetPixel(dc, 1, 0), RGB(1, 2, 3));
    SelectObject(dc, old);
    DeleteObject(rgb);
    DeleteDC(dc);
    info.h.biCompression = BI_BITFIELDS;
    EXPECT_EQ(CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
}

// An icon resource is drawn but for its magenta pixels; a handle that names none draws nothing.
TEST(Drawing, IconsLetWhatIsUnderThemShowThroughTheirKey)
{
    MemSurface s(40, 40, 32);
    s.Fill(RGB(10, 20, 30));
    // Drawn at (4, 4), the 32 x 32 picture covers 4 to 35 in both directions, so (37, 37) lies
    // outside it and (4, 4) is its own corner.
    ASSERT_TRUE(DrawIcon(s.dc, 4, 4, LoadIcon(nullptr, MAKEINTRESOURCE(128))));
    EXPECT_EQ(GetPixel(s.dc, 4, 4), RGB(10, 20, 30)) << "the keyed corner";
    EXPECT_NE(GetPixel(s.dc, 20, 20), RGB(10, 20, 30));
    EXPECT_EQ(GetPixel(s.dc, 37, 37), RGB(10, 20, 30)) << "outside the 32 x 32 picture";
    EXPECT_FALSE(DrawIcon(s.dc, 0, 0, LoadIcon(nullptr, MAKEINTRESOURCE(9999))));
    EXPECT_FALSE(DrawIcon(s.dc, 0, 0, nullptr));
    EXPECT_FALSE(DrawIcon(nullptr, 0, 0, LoadIcon(nullptr, MAKEINTRESOURCE(128))));
    EXPECT_EQ(GetPixel(s.dc, 0, 0), RGB(10, 20, 30));
}

TEST(Drawing, ClipRegionsLimitEveryDraw)
{
    MemSurface s(10, 10, 32);
    s.Fill(RGB(0, 0, 0));
    // The right and bottom edges of a region are exclusive: this one holds pixels 2 to 4 in both
    // directions, so (5, 5) stays black.
    HRGN rgn = CreateRectRgn(2, 2, 5, 5);
    SelectClipRgn(s.dc, rgn);
    // SelectClipRgn works with a copy, so the region can be deleted while the clip is still in
    // force.
    DeleteObject(rgn);
    s.Fill(RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(s.dc, 1, 1), CLR_INVALID);  // outside the clip
    // The clip also limits GetPixel, so it must be removed before the untouched pixels can be
    // read.
    SelectClipRgn(s.dc, nullptr);
    EXPECT_EQ(GetPixel(s.dc, 1, 1), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(s.dc, 3, 3), RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(s.dc, 5, 5), RGB(0, 0, 0));
}

TEST(Region, CombinesIntoBandsAndTestsPoints)
{
    platform::Region r;
    // A shape built row by row, as window shapes are.
    for (int y = 0; y < 10; ++y) r.Union(RECT{y, y, 20 - y, y + 1});
    EXPECT_TRUE(r.Contains(5, 5));
    EXPECT_FALSE(r.Contains(4, 5));
    EXPECT_FALSE(r.Contains(15, 5));
    EXPECT_TRUE(r.Contains(14, 5));
    EXPECT_EQ(r.Bounds().right, 20);
    platform::Region hole = r;
    // The cut takes columns 8 to 11 out of a copy. Row 3 runs from 3 to 16, so x = 10 falls in the
    // hole and x = 7 is still covered.
    hole.Subtract(RECT{8, 0, 12, 10});
    EXPECT_FALSE(hole.Contains(10, 3));
    EXPECT_TRUE(hole.Contains(7, 3));
    // The squares overlap from 5 to 9 in both directions. Xor drops that part, so (7, 7) is out
    // while a point covered by just one square stays in.
    platform::Region x = platform::Region::Combine(platform::Region(RECT{0, 0, 10, 10}), platform::Region(RECT{5, 5, 15, 15}),
                                                   platform::Region::Op::Xor);
    EXPECT_TRUE(x.Contains(2, 2));
    EXPECT_FALSE(x.Contains(7, 7));
    EXPECT_TRUE(x.Contains(12, 12));
    // Equal shapes compare equal however they were built.
    platform::Region a(RECT{0, 0, 10, 10}), b;
    b.Union(RECT{0, 0, 10, 5});
    b.Union(RECT{0, 5, 10, 10});
    EXPECT_TRUE(a == b);
}

TEST(Text, KoreanTextIsDrawnWithinTheExtentItReports)
{
    ASSERT_TRUE(platform::TextFontsAvailable()) << "a Korean font (fonts-nanum) must be installed";
    MemSurface s(300, 40, 16);
    s.Fill(RGB(255, 255, 255));
    // A negative height asks for the height of the characters, while a positive one asks for that
    // of the whole cell, which includes the internal leading.
    HFONT f = CreateFont(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, HANGUL_CHARSET, 0, 0, 0, 0, "굴림");
    HGDIOBJ old = SelectObject(s.dc, reinterpret_cast<HGDIOBJ>(f));
    const char* text = "게임 서버와의 접속";
    SIZE ext{};
    ASSERT_TRUE(GetTextExtentPoint32(s.dc, text, static_cast<int>(std::strlen(text)), &ext));
    EXPECT_GT(ext.cx, 60);
    EXPECT_GE(ext.cy, 12);
    SetBkMode(s.dc, TRANSPARENT);
    SetTextColor(s.dc, RGB(0, 0, 0));
    ASSERT_TRUE(TextOut(s.dc, 10, 10, text, static_cast<int>(std::strlen(text))));
    // The limits start inverted, so a page with no ink leaves maxX at -1 and fails the checks
    // below instead of passing them.
    int minX = 1000, maxX = -1, minY = 1000, maxY = -1, inked = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 300; ++x)
            if (GetPixel(s.dc, x, y) != RGB(255, 255, 255)) {
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
                ++inked;
            }
    EXPECT_GT(inked, 100);
    EXPECT_GE(minX, 10);
    EXPECT_LT(maxX, 10 + ext.cx);
    EXPECT_GT(maxX, 10 + ext.cx * 3 / 4);  // the text fills its extent
    EXPECT_GE(minY, 10);
    EXPECT_LT(maxY, 10 + ext.cy);
    // The width of a text is the sum of its parts, byte counts as the program sees them.
    SIZE a{}, b{};
    GetTextExtentPoint32(s.dc, "게임", 4, &a);
    GetTextExtentPoint32(s.dc, "게임게임", 8, &b);
    EXPECT_EQ(b.cx, 2 * a.cx);
    SIZE one{};
    GetTextExtentPoint32(s.dc, "게", 2, &one);
    int fit = 0;
    // The room given is three and a half characters. The result counts bytes, so the three that
    // fit give 6; Hangul syllables share one width here, which makes the width of one enough to
    // work it out.
    GetTextExtentExPoint(s.dc, "게임서버", 8, 3 * one.cx + one.cx / 2, &fit, nullptr, nullptr);
    EXPECT_EQ(fit, 6);  // three whole characters, never half of one
    SelectObject(s.dc, old);
    DeleteObject(reinterpret_cast<HGDIOBJ>(f));
}

// Text blends onto a 5-5-5 page as onto a 32-bit surface, then keeps the page's five bits.
TEST(Text, GlyphEdgesBlendOnFiveFiveFivePagesAsOnThirtyTwoBits)
{
    ASSERT_TRUE(platform::TextFontsAvailable()) << "a Korean font (fonts-nanum) must be installed";
    MemSurface s16(200, 30, 16), s32(200, 30, 32);
    // 0x42, 0x84 and 0xC6 keep 8, 16 and 24 as their five bits and widen back to themselves, so
    // both surfaces start from the same background and a difference can only come from the text.
    const COLORREF back = RGB(0x42, 0x84, 0xC6);  // a 5-5-5 colour exactly, on both
    s16.Fill(back);
    s32.Fill(back);
    HFONT f = CreateFont(-14, 0, 0, 0, FW_BOLD, 0, 0, 0, HANGUL_CHARSET, 0, 0, 0, 0, "굴림");
    int edges = 0, wrong = 0;
    for (MemSurface* s : {&s16, &s32}) {
        HGDIOBJ old = SelectObject(s->dc, reinterpret_cast<HGDIOBJ>(f));
        SetBkMode(s->dc, TRANSPARENT);
        SetTextColor(s->dc, RGB(250, 20, 90));
        const char* text = "대기실 12번방";
        ASSERT_TRUE(TextOut(s->dc, 4, 6, text, static_cast<int>(std::strlen(text))));
        SelectObject(s->dc, old);
    }
    auto quantised = [](COLORREF c) {
        // This is the same widening GetPixel does, as v >> 5 equals (v >> 3) >> 2. For example 250
        // becomes 248 | 7 = 255, and 20 becomes 16.
        auto q = [](int v) { return ((v >> 3) << 3) | (v >> 5); };
        return RGB(q(GetRValue(c)), q(GetGValue(c)), q(GetBValue(c)));
    };
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 200; ++x) {
            const COLORREF c32 = GetPixel(s32.dc, x, y);
            // An edge is a pixel that is neither the background nor the full text colour. Counting
            // them ensures that blending took place, since without blended pixels the comparison
            // would prove little.
            edges += c32 != back && c32 != RGB(250, 20, 90);
            wrong += GetPixel(s16.dc, x, y) != quantised(c32);
        }
    EXPECT_GT(edges, 20) << "the text has blended edges to compare";
    EXPECT_EQ(wrong, 0);
    DeleteObject(reinterpret_cast<HGDIOBJ>(f));
}

// Fonts that come to one file, size and weight share one face: each draws and measures as the first
// did, also after the others are deleted, and the font file is read, not mapped into the process.
TEST(Text, FontsOfOneFaceShareItAndTheFileIsNotMapped)
{
    ASSERT_TRUE(platform::TextFontsAvailable());
    const char* text = "게임 서버 Lobby";
    // Draws the text with the given font on a fresh white surface and returns the pixels row by
    // row, so that two fonts can be compared as whole pictures. The font is deselected before
    // returning, which lets the caller delete it.
    auto draw = [&](HFONT f, TEXTMETRIC* tm) {
        MemSurface s(160, 24, 32);
        s.Fill(RGB(255, 255, 255));
        HGDIOBJ old = SelectObject(s.dc, reinterpret_cast<HGDIOBJ>(f));
        GetTextMetrics(s.dc, tm);
        SetBkMode(s.dc, TRANSPARENT);
        TextOut(s.dc, 2, 4, text, static_cast<int>(std::strlen(text)));
        std::vector<COLORREF> px;
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 160; ++x) px.push_back(GetPixel(s.dc, x, y));
        SelectObject(s.dc, old);
        return px;
    };
    const struct {
        int height, weight;
    } kinds[] = {{-12, FW_NORMAL}, {-16, FW_NORMAL}, {16, FW_NORMAL}, {-12, FW_BOLD}};
    for (auto k : kinds) {
        SCOPED_TRACE(testing::Message() << k.height << " " << k.weight);
        std::vector<HFONT> fonts;
        for (int i = 0; i < 6; ++i)
            fonts.push_back(CreateFont(k.height, 0, 0, 0, k.weight, 0, 0, 0, HANGUL_CHARSET, 0, 0, 0, 0, "굴림"));
        TEXTMETRIC first{}, later{};
        const std::vector<COLORREF> want = draw(fonts[0], &first);
        // Some pixels must be white and some not, or two blank pictures would compare as equal.
        EXPECT_GT(std::count(want.begin(), want.end(), RGB(255, 255, 255)), 0);
        EXPECT_NE(std::count(want.begin(), want.end(), RGB(255, 255, 255)), static_cast<long>(want.size()));
        // All fonts but the last are deleted, including the one that drew the reference picture.
        // The last must still draw the same, so a shared face has to outlive the font that first
        // used it.
        for (size_t i = 0; i + 1 < fonts.size(); ++i) DeleteObject(reinterpret_cast<HGDIOBJ>(fonts[i]));
        EXPECT_EQ(draw(fonts.back(), &later), want);
        EXPECT_EQ(later.tmHeight, first.tmHeight);
        EXPECT_EQ(later.tmAveCharWidth, first.tmAveCharWidth);
        DeleteObject(reinterpret_cast<HGDIOBJ>(fonts.back()));
    }
    // Linux lists the files mapped into the process here, so a mapped font would show up by its
    // .ttf name.
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);) EXPECT_EQ(line.find(".ttf"), std::string::npos) << line;
}

TEST(Text, DrawTextLaysOutAsItsFlagsSay)
{
    ASSERT_TRUE(platform::TextFontsAvailable());
    MemSurface s(200, 200, 32);
    TEXTMETRIC tm;
    GetTextMetrics(s.dc, &tm);
    RECT calc{0, 0, 60, 0};
    // DT_CALCRECT measures without drawing and writes the size back into the rectangle. The 60
    // pixels force line breaks, and the height must be a whole number of lines.
    int h = DrawText(s.dc, "하나 둘 셋 넷 다섯 여섯 일곱", -1, &calc, DT_WORDBREAK | DT_CALCRECT);
    EXPECT_GT(h, tm.tmHeight);  // broken onto several lines
    EXPECT_EQ(h % tm.tmHeight, 0);
    EXPECT_LE(calc.right, 60);
    // A single line is not limited by the rectangle, so even an empty one grows to the text's full
    // width. The 5 bytes measured below are two syllables and a space.
    RECT one{0, 0, 0, 0};
    DrawText(s.dc, "한 줄", -1, &one, DT_SINGLELINE | DT_CALCRECT);
    EXPECT_EQ(one.bottom, tm.tmHeight);
    SIZE ext;
    GetTextExtentPoint32(s.dc, "한 줄", 5, &ext);
    EXPECT_EQ(one.right, ext.cx);

    // Centred in both directions on a single line.
    s.Fill(RGB(255, 255, 255));
    SetBkMode(s.dc, TRANSPARENT);
    RECT box{0, 0, 200, 100};
    DrawText(s.dc, "가", -1, &box, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    int minY = 1000, maxY = -1, minX = 1000, maxX = -1;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x)
            if (GetPixel(s.dc, x, y) != RGB(255, 255, 255)) {
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
            }
    // The middle of the ink is compared, not its edges. A glyph does not fill its cell evenly, so
    // a few pixels of tolerance are needed around (100, 50).
    EXPECT_NEAR((minY + maxY) / 2, 50, 4);
    EXPECT_NEAR((minX + maxX) / 2, 100, 4);

    // An ellipsis shortens a line that does not fit, never cutting a character in two.
    RECT narrow{0, 0, 50, 20};
    s.Fill(RGB(255, 255, 255));
    DrawText(s.dc, "아주 긴 대화명입니다", -1, &narrow, DT_SINGLELINE | DT_END_ELLIPSIS);
    // Columns from 50 on must stay white, so the shortened text, ellipsis included, has to end
    // inside the rectangle.
    for (int y = 0; y < 20; ++y)
        for (int x = 50; x < 200; ++x) ASSERT_EQ(GetPixel(s.dc, x, y), RGB(255, 255, 255));
}

TEST(Encoding, CodePage949RoundTripsAndCutsOnCharacterBoundaries)
{
    std::string cp = "가A나";  // two double-byte characters around an ASCII letter
    ASSERT_EQ(cp.size(), 5u);
    EXPECT_EQ(platform::Cp949ToUtf8(cp), "\xEA\xB0\x80" "A" "\xEB\x82\x98");
    EXPECT_EQ(platform::Utf8ToCp949("\xEA\xB0\x80" "A" "\xEB\x82\x98"), cp);
    // The bytes are 가 at 0 and 1, A at 2 and 나 at 3 and 4. A cut at 1 would split the first
    // character and moves back to 0, a cut at 4 moves back to 3, and a cut at 2 is already on a
    // boundary.
    EXPECT_EQ(platform::Cp949SafeCut(cp, 1), 0u);
    EXPECT_EQ(platform::Cp949SafeCut(cp, 2), 2u);
    EXPECT_EQ(platform::Cp949SafeCut(cp, 4), 3u);
    EXPECT_EQ(platform::Cp949ToUtf8("\xB0"), "\xEF\xBF\xBD");  // a lone lead byte
}

TEST(StringClass, FormatsFindsAndTrimsBytes)
{
    CString s;
    s.Format("%s-%03d", "가나", 7);
    EXPECT_EQ(s, "가나-007");
    // Lengths and positions count bytes: two syllables take 4, so the dash is at index 4 and the
    // total is 4 + 1 + 3 = 8.
    EXPECT_EQ(s.GetLength(), 8);
    EXPECT_EQ(s.Find('-'), 4);
    EXPECT_EQ(s.Left(2), "가");
    CString t("  공백  ");
    t.Trim();
    EXPECT_EQ(t, "공백");
    CString u("abc");
    u.MakeUpper();
    EXPECT_EQ(u, "ABC");
    EXPECT_EQ(CString("a,b,,c").Replace(",", ";"), 3);
}

TEST(StringClass, CutsLeaveOutADoubleByteCharacterTheyWouldSplit)
{
    // 가 (B0 A1), A, 나 (B3 AA): five bytes, cut at every place that falls inside a character.
    const CString s("\xB0\xA1" "A" "\xB3\xAA");
    const struct {
        const char* what;
        CString got;
        const char* want;
    } cases[] = {
        {"Left(1)", s.Left(1), ""},
        {"Left(2)", s.Left(2), "\xB0\xA1"},
        {"Left(4)", s.Left(4), "\xB0\xA1" "A"},
        {"Right(1)", s.Right(1), ""},
        {"Right(4)", s.Right(4), "A\xB3\xAA"},
        {"Mid(1)", s.Mid(1), "A\xB3\xAA"},
        {"Mid(1, 3)", s.Mid(1, 3), "A"},
        {"Mid(2, 3)", s.Mid(2, 3), "A\xB3\xAA"},
        {"Mid(4)", s.Mid(4), ""},
    };
    // A part that starts on a second byte skips it, and one that ends on a lead byte drops it.
    // Mid(1, 3) covers A1, A and B3 and so keeps just A; Mid(4) covers only the second half of 나
    // and gives an empty string.
    for (const auto& c : cases) EXPECT_EQ(c.got, c.want) << c.what;

    // 갂 (81 41) ends in the byte of an A: only the A that stands alone is removed or trimmed.
    CString t("\x81\x41" "A" "\x81\x41" "B");
    EXPECT_EQ(t.Remove('A'), 1);
    EXPECT_EQ(t, "\x81\x41\x81\x41" "B");
    // B goes, then trimming stops at 갂 although its last byte equals an A. Comparing bytes from
    // the end would cut the character in half.
    t.TrimRight("AB");
    EXPECT_EQ(t, "\x81\x41\x81\x41");
    t.TrimRight('A');
    EXPECT_EQ(t, "\x81\x41\x81\x41");
    t += " \t";
    EXPECT_EQ(t.TrimRight(), "\x81\x41\x81\x41");
}

namespace {

// An 8-bit DIB section with a four-colour table (black, red, green, white), selected into a memory DC.
struct Surface8 {
    // The table has room for the 256 colours an 8-bit index can name, of which the header declares
    // four. The block stays a member because a test later passes it to StretchDIBits together with
    // the bits.
    struct Info {
        BITMAPINFOHEADER header;
        RGBQUAD colours[256];
    } info{};
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bmp = nullptr;
    HGDIOBJ old = nullptr;
    BYTE* bits = nullptr;
    explicit Surface8(int w, int h)
    {
        info.header = {sizeof(BITMAPINFOHEADER), w, -h, 1, 8, BI_RGB, 0, 0, 0, 4, 0};
        // The order is blue, green, red, so this entry is red. Entry 0 is left at zero, which is
        // black.
        info.colours[1] = {0, 0, 255, 0};
        info.colours[2] = {0, 255, 0, 0};
        info.colours[3] = {255, 255, 255, 0};
        void* p = nullptr;
        bmp = CreateDIBSection(dc, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, &p, nullptr, 0);
        bits = static_cast<BYTE*>(p);
        old = SelectObject(dc, bmp);
    }
    ~Surface8()
    {
        SelectObject(dc, old);
        DeleteDC(dc);
        DeleteObject(bmp);
    }
};

}  // namespace

TEST(Drawing, EightBitSectionsShowTheirColourTable)
{
    Surface8 s(4, 2);
    ASSERT_NE(s.bits, nullptr);
    s.bits[1] = 1;
    s.bits[2] = 9;  // beyond the table: black
    EXPECT_EQ(GetPixel(s.dc, 1, 0), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(s.dc, 2, 0), RGB(0, 0, 0));
    EXPECT_EQ(SetPixel(s.dc, 3, 1, RGB(20, 230, 30)), RGB(0, 255, 0));  // the nearest entry
    // Rows of four 8-bit pixels need no padding, so pixel (3, 1) is byte 7. It holds index 2, the
    // green that SetPixel returned as the colour really set.
    EXPECT_EQ(s.bits[4 * 1 + 3], 2);

    const RGBQUAD blue{255, 0, 0, 0};
    // Only the section's own table changes; s.info keeps red at entry 1, a difference the
    // StretchDIBits check below depends on.
    EXPECT_EQ(SetDIBColorTable(s.dc, 1, 1, &blue), 1u);
    EXPECT_EQ(GetPixel(s.dc, 1, 0), RGB(0, 0, 255));
    RGBQUAD back[4];
    EXPECT_EQ(GetDIBColorTable(s.dc, 0, 4, back), 4u);
    EXPECT_EQ(back[3].rgbRed, 255);

    // Copied to a 32-bit surface, by BitBlt from the section and by StretchDIBits from its bits.
    MemSurface a(4, 2, 32), b(8, 4, 32);
    BitBlt(a.dc, 0, 0, 4, 2, s.dc, 0, 0, SRCCOPY);
    EXPECT_EQ(GetPixel(a.dc, 3, 1), RGB(0, 255, 0));
    // The result of 4 is the height of the target, not the 2 rows of the source. At twice the
    // size, target (2, 0) shows source pixel 1 and (7, 3) shows source (3, 1).
    EXPECT_EQ(StretchDIBits(b.dc, 0, 0, 8, 4, 0, 0, 4, 2, s.bits, reinterpret_cast<BITMAPINFO*>(&s.info),
                            DIB_RGB_COLORS, SRCCOPY),
              4);
    EXPECT_EQ(GetPixel(b.dc, 2, 0), RGB(255, 0, 0));  // the table of the info block, not the section's
    EXPECT_EQ(GetPixel(b.dc, 7, 3), RGB(0, 255, 0));
}

TEST(Drawing, PalettesAreSelectedAndRealised)
{
    // This has the layout of a LOGPALETTE with room for three entries, as that type itself
    // declares only one.
    struct {
        WORD version, count;
        PALETTEENTRY entries[3];
    } log{0x300, 3, {{10, 20, 30, 0}, {40, 50, 60, 0}, {70, 80, 90, 0}}};
    HPALETTE pal = CreatePalette(reinterpret_cast<LOGPALETTE*>(&log));
    ASSERT_NE(pal, nullptr);
    EXPECT_EQ(GetObjectType(pal), OBJ_PAL);
    PALETTEENTRY e[3];
    // Five entries are asked for from index 1, but just 1 and 2 exist. e[1] is therefore palette
    // entry 2, whose blue is 90.
    EXPECT_EQ(GetPaletteEntries(pal, 1, 5, e), 2u);
    EXPECT_EQ(e[1].peBlue, 90);
    MemSurface s(2, 2, 32);
    HPALETTE first = SelectPalette(s.dc, pal, TRUE);
    EXPECT_EQ(first, GetStockObject(DEFAULT_PALETTE));
    EXPECT_NE(RealizePalette(s.dc), GDI_ERROR);
    EXPECT_TRUE(DeleteObject(pal));  // still selected: it goes when the DC lets it go
    // Selecting the first palette again hands back pal, whose deletion was put off until now.
    // After this the handle must not be used.
    EXPECT_EQ(SelectPalette(s.dc, first, TRUE), pal);
    // 0x300 is the version a logical palette has to carry, and another one is refused.
    log.version = 0x200;
    EXPECT_EQ(CreatePalette(reinterpret_cast<LOGPALETTE*>(&log)), nullptr);
}

TEST(Drawing, FloodFillFillsUpToTheBorderColour)
{
    MemSurface s(12, 10, 32);
    s.Fill(RGB(255, 255, 255));
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
    HGDIOBJ oldPen = SelectObject(s.dc, pen);
    // Without a null brush Rectangle would also paint the inside. Its right and bottom edges are
    // exclusive, so 9 and 8 put the last outline pixels at 8 and 7.
    HGDIOBJ oldBrush = SelectObject(s.dc, GetStockObject(NULL_BRUSH));
    Rectangle(s.dc, 2, 2, 9, 8);  // a red outline from (2, 2) to (8, 7)
    HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
    SelectObject(s.dc, blue);
    EXPECT_FALSE(FloodFill(s.dc, 2, 2, RGB(255, 0, 0)));  // on the border itself
    // The fill uses the selected brush and spreads until it meets the red outline, so it covers x
    // from 3 to 7 and y from 3 to 6 and leaves the white outside alone.
    EXPECT_TRUE(FloodFill(s.dc, 5, 5, RGB(255, 0, 0)));
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 12; ++x) {
            const bool border = ((x == 2 || x == 8) && y >= 2 && y <= 7) || ((y == 2 || y == 7) && x >= 2 && x <= 8);
            const bool inside = x > 2 && x < 8 && y > 2 && y < 7;
            EXPECT_EQ(GetPixel(s.dc, x, y), border ? RGB(255, 0, 0) : inside ? RGB(0, 0, 255) : RGB(255, 255, 255))
                << x << "," << y;
        }
    EXPECT_FALSE(FloodFill(s.dc, 20, 20, RGB(255, 0, 0)));
    // The old brush and pen go back into the DC first, so that the ones made here are no longer
    // selected when they are deleted.
    SelectObject(s.dc, oldBrush);
    SelectObject(s.dc, oldPen);
    DeleteObject(blue);
    DeleteObject(pen);
}
