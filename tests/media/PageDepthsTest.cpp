// Drawing pages of 4 and 24 bits per pixel: their header, pitch and palette, pixels their owner
// writes, presentation and GDI through their DIB section, and the operations that leave them alone
// (the primitives, the copies and the saving are for 8- and 16-bit pages).
#include <gtest/gtest.h>

#include <vector>

#include "media/Page.h"
#include "platform/gdi/GdiObjects.h"
#include "tests/media/support/PageTestKit.h"
#include "tests/platform/WindowTestSupport.h"
#include "tests/support/ScratchFolder.h"

using pagetest::Screen32;

namespace {

const RGBQUAD* ColourTable(const BITMAPINFO* info)
{
    return reinterpret_cast<const RGBQUAD*>(reinterpret_cast<const BYTE*>(info) + info->bmiHeader.biSize);
}

// Pixel (x, y) of a 4-bit page: the high half of a byte first, rows at the DIB section's row length.
void Set4(xPage& p, int x, int y, int index)
{
    BYTE& b = p.Pixels8()[static_cast<size_t>(y) * p.RowBytes() + x / 2];
    b = (x & 1) ? static_cast<BYTE>((b & 0xF0) | index) : static_cast<BYTE>((b & 0x0F) | (index << 4));
}

void Set24(xPage& p, int x, int y, COLORREF c)
{
    BYTE* at = p.Pixels8() + static_cast<size_t>(y) * p.m_Pitch + 3 * x;
    at[0] = GetBValue(c), at[1] = GetGValue(c), at[2] = GetRValue(c);
}

COLORREF TableColour(const xPage& p, int i)
{
    const RGBQUAD q = ColourTable(p.m_Info)[i];
    return RGB(q.rgbRed, q.rgbGreen, q.rgbBlue);
}

std::vector<BYTE> PixelBytes(const xPage& p)
{
    const BYTE* b = p.Pixels8();
    return std::vector<BYTE>(b, b + static_cast<size_t>(p.RowBytes()) * p.m_Height);
}

// Every operation that draws on or copies from a page of 8 or 16 bits, run on a page of another depth:
// none may touch its pixels or report success.
void ExpectLeftAlone(xPage& page, const ScratchFolder& dir)
{
    const std::vector<BYTE> before = PixelBytes(page);
    page.FillRect(0, 0, 100, 100, 0x7FFF);
    page.BlendRect(0, 0, 100, 100, 0x7FFF, 16);
    page.DrawFrame(0, 0, 3, 2, 0x7FFF, 0);
    page.DrawHLine(0, 0, 100, 0x7FFF, 0);
    page.DrawVLine(0, 0, 100, 0x7FFF, 1);
    page.DrawLine(0, 0, 9, 9, 0x7FFF);
    page.DrawLineInverted(0, 0, 9, 9);
    page.DrawLineBlended(0, 0, 9, 9, 0x7FFF, 8);
    page.DrawCornerMarks(0, 0, 5, 5, 0x7FFF, 1);
    page.DrawRotatedFrame(0, 0, 5, 5, 30.0f, 0x7FFF);
    xPage sixteen;
    ASSERT_EQ(sixteen.Create(4, 4, 16), 1);
    EXPECT_EQ(page.BlitPage(0, 0, &sixteen, 31), 0);
    EXPECT_EQ(page.BlitPageKeyed(0, 0, &sixteen, 0, 31), 0);
    EXPECT_EQ(sixteen.BlitPage(0, 0, &page, 31), 0) << "nor is it read as a 16-bit source";
    EXPECT_EQ(page.DrawCut(0, 0, nullptr, 0, 31, 0), 0);
    EXPECT_EQ(page.SaveBmp((dir / "p.bmp").c_str()), 0);
    EXPECT_EQ(page.SaveJpeg((dir / "p.jpg").c_str(), 88), 0);
    EXPECT_EQ(PixelBytes(page), before);
}

class PageDepths : public PlatformTest {
protected:
    ScratchFolder m_Dir;
};

// What Create makes of each depth: the pitch the rasteriser is given (a byte a pixel for 4 bits as
// for 8), the header, the palette entries, and the DIB section's own row length.
TEST_F(PageDepths, CreateDescribesEachDepth)
{
    struct Case {
        int bpp, w, h;
        int bytesPerPixel, pitch, pitchPixels, headerSize, entries, rowBytes;
    } cases[] = {
        {4, 9, 3, 1, 12, 12, 40 + 64, 16, 8},
        {8, 9, 3, 1, 12, 12, 40 + 1024, 256, 12},
        {16, 9, 3, 2, 20, 10, 40, 0, 20},
        {24, 5, 3, 3, 16, 5, 40, 0, 16},
        {24, 9, 3, 3, 28, 9, 40, 0, 28},
    };
    for (const Case& c : cases) {
        xPage p;
        ASSERT_EQ(p.Create(c.w, c.h, c.bpp), 1) << c.bpp;
        EXPECT_EQ(p.m_Bpp, c.bpp);
        EXPECT_EQ(p.m_BytesPerPixel, c.bytesPerPixel) << c.bpp;
        EXPECT_EQ(p.m_Pitch, c.pitch) << c.bpp;
        EXPECT_EQ(p.m_PitchPixels, c.pitchPixels) << c.bpp;
        EXPECT_EQ(p.m_HeaderSize, c.headerSize) << c.bpp;
        EXPECT_EQ(p.m_PaletteCount, c.entries) << c.bpp;
        EXPECT_EQ(p.m_Palette != nullptr, c.entries > 0) << c.bpp;
        EXPECT_EQ(p.m_Info->bmiHeader.biBitCount, c.bpp);
        EXPECT_EQ(p.m_Info->bmiHeader.biHeight, -c.h);
        EXPECT_EQ(p.m_Info->bmiHeader.biSizeImage, static_cast<DWORD>(c.pitch * c.h)) << c.bpp;
        ASSERT_NE(p.m_Bits, nullptr) << c.bpp;
        EXPECT_EQ(p.m_Dib->bpp, c.bpp);
        EXPECT_EQ(p.m_Dib->stride, c.rowBytes) << c.bpp << ": the DIB section's own rows";
        EXPECT_EQ(p.RowBytes(), c.rowBytes) << c.bpp;
    }
    // Made again at another depth: the palette of a 4-bit page does not stay a 24-bit page's.
    xPage p;
    ASSERT_EQ(p.Create(4, 4, 4), 1);
    ASSERT_EQ(p.Create(4, 4, 24), 1);
    EXPECT_EQ(p.m_PaletteCount, 0);
    EXPECT_EQ(p.SetPalette(nullptr), 1) << "no palette to make";
    EXPECT_EQ(p.RowBytes(), 12);
}

TEST_F(PageDepths, FourBitPageShowsItsSixteenColours)
{
    xPage p;
    ASSERT_EQ(p.Create(9, 3, 4), 1);
    // The first 16 entries of the 3-3-2 ramp: red 0, green 0 to 109, blue 0 to 255.
    ASSERT_NE(p.m_Palette, nullptr);
    EXPECT_EQ(p.m_LogPalette->palNumEntries, 16);
    struct Want {
        int i;
        COLORREF c;
    } wants[] = {{0, RGB(0, 0, 0)}, {3, RGB(0, 0, 255)}, {4, RGB(0, 36, 0)}, {9, RGB(0, 72, 85)}, {15, RGB(0, 109, 255)}};
    for (const Want& w : wants) {
        EXPECT_EQ(TableColour(p, w.i), w.c) << w.i;
        EXPECT_EQ(RGB(p.m_LogPalette->palPalEntry[w.i].peRed, p.m_LogPalette->palPalEntry[w.i].peGreen,
                      p.m_LogPalette->palPalEntry[w.i].peBlue),
                  w.c)
            << w.i;
    }

    // What the owner writes is presented through the colour table, at a zoom too; the last pixel of
    // the last row is the last of the DIB section's bytes.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 9; ++x) Set4(p, x, y, (x + 5 * y) % 16);
    Screen32 s(20, 8);
    ASSERT_EQ(p.PresentAt(s.dc, 1, 1, 2), 1);
    EXPECT_EQ(GetPixel(s.dc, 1, 1), TableColour(p, 0));
    EXPECT_EQ(GetPixel(s.dc, 3, 1), TableColour(p, 1));
    EXPECT_EQ(GetPixel(s.dc, 18, 6), TableColour(p, (8 + 10) % 16));

    // A palette from data or a file changes the presentation and the DIB section GDI reads.
    std::vector<BYTE> pal(64);
    for (int i = 0; i < 16; ++i) {
        pal[4 * i] = static_cast<BYTE>(16 * i);
        pal[4 * i + 1] = static_cast<BYTE>(255 - 16 * i);
        pal[4 * i + 2] = static_cast<BYTE>(8 * i + 3);
    }
    ASSERT_EQ(p.SetPalette(pal.data()), 1);
    ASSERT_EQ(p.PresentAt(s.dc, 0, 0, 1), 1);
    EXPECT_EQ(GetPixel(s.dc, 2, 1), RGB(pal[4 * 7 + 2], pal[4 * 7 + 1], pal[4 * 7]));
    HDC mem = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(mem, p.m_Dib);
    EXPECT_EQ(GetPixel(mem, 8, 2), RGB(pal[4 * 2 + 2], pal[4 * 2 + 1], pal[4 * 2]));
    // GDI draws into it by the nearest entry.
    SetPixel(mem, 3, 0, RGB(pal[4 * 12 + 2], pal[4 * 12 + 1], pal[4 * 12]));
    SelectObject(mem, old);
    DeleteDC(mem);
    EXPECT_EQ(p.Pixels8()[1] & 0x0F, 12);
    EXPECT_EQ(p.Pixels8()[1] >> 4, 2) << "its neighbour in the byte is kept";

    const std::string file = m_Dir.Write("four.pal", std::string(pal.begin(), pal.begin() + 20));
    ASSERT_EQ(p.LoadPaletteFile(file.c_str()), 1);
    EXPECT_EQ(TableColour(p, 4), RGB(pal[18], pal[17], pal[16]));
    EXPECT_EQ(TableColour(p, 5), RGB(0, 0, 0)) << "a short file leaves the rest black";
    xPage fromFile;
    ASSERT_EQ(fromFile.Create(2, 2, 4, nullptr, file.c_str()), 1);
    EXPECT_EQ(TableColour(fromFile, 1), RGB(pal[6], pal[5], pal[4]));
    EXPECT_EQ(fromFile.LoadPaletteFile((m_Dir / "missing.pal").c_str()), 0);

    ExpectLeftAlone(p, m_Dir);
}

TEST_F(PageDepths, TwentyFourBitPageHoldsThreeBytesAPixel)
{
    xPage p;
    ASSERT_EQ(p.Create(5, 3, 24), 1);
    auto colour = [](int x, int y) { return RGB(40 * x + 1, 60 * y + 2, 200 - 30 * x); };
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) Set24(p, x, y, colour(x, y));
    Screen32 s(16, 10);
    ASSERT_EQ(p.PresentAt(s.dc, 0, 0, 1), 1);
    EXPECT_EQ(GetPixel(s.dc, 0, 0), colour(0, 0));
    EXPECT_EQ(GetPixel(s.dc, 4, 2), colour(4, 2));
    ASSERT_EQ(p.PresentAt(s.dc, 1, 1, 3), 1);
    EXPECT_EQ(GetPixel(s.dc, 1 + 3 * 3 + 2, 1 + 3 * 2), colour(3, 2));

    // Its DIB section takes GDI drawing and blits as any bitmap.
    HDC mem = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(mem, p.m_Dib);
    SetPixel(mem, 2, 1, RGB(9, 8, 7));
    EXPECT_EQ(GetPixel(mem, 1, 2), colour(1, 2));
    BitBlt(s.dc, 0, 0, 5, 3, mem, 0, 0, SRCCOPY);
    SelectObject(mem, old);
    DeleteDC(mem);
    const BYTE* at = p.Pixels8() + p.m_Pitch + 6;
    EXPECT_EQ(std::vector<BYTE>(at, at + 3), (std::vector<BYTE>{7, 8, 9})) << "blue, green, red";
    EXPECT_EQ(GetPixel(s.dc, 2, 1), RGB(9, 8, 7));
    EXPECT_EQ(GetPixel(s.dc, 4, 0), colour(4, 0));

    ExpectLeftAlone(p, m_Dir);
}

}  // namespace
