// Drawing pages of 8 bits per pixel: their colour table and palette, presentation through them, the
// primitives and the cut draws of 8-bit sprites.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

#include "media/Cut.h"
#include "media/Page.h"
#include "media/Sprite8.h"
#include "media/writer/Sprite8FileWriter.h"
#include "platform/gdi/GdiObjects.h"
#include "tests/media/support/Gfx8TestKit.h"
#include "tests/media/support/PageTestKit.h"
#include "tests/platform/WindowTestSupport.h"
#include "tests/support/ScratchFolder.h"

using namespace gfx8test;

namespace {

// The colour table past the header, as a reader of the block finds it.
const RGBQUAD* ColourTable(const BITMAPINFO* info)
{
    // The table begins right after the header, so the step is the header's own biSize in bytes and
    // not the size of a BITMAPINFO, which already counts one colour entry.
    return reinterpret_cast<const RGBQUAD*>(reinterpret_cast<const BYTE*>(info) + info->bmiHeader.biSize);
}

// A row is m_PitchPixels long, which can be more than the width: a page 801 wide has rows of 804.
// Stepping by m_Width would slide sideways by 3 pixels with each row down.
BYTE At(const xPage& p, int x, int y) { return p.Pixels8()[static_cast<size_t>(y) * p.m_PitchPixels + x]; }

// The page's pixels in a guarded canvas, and back.
Canvas8 Snap(const xPage& p)
{
    // Copied pixel by pixel, so the padding at the end of a page row stays out of the comparisons.
    Canvas8 c(p.m_Width, p.m_Height);
    for (int y = 0; y < p.m_Height; ++y)
        for (int x = 0; x < p.m_Width; ++x) c.At(x, y) = At(p, x, y);
    return c;
}
void Fill(xPage& p, const Canvas8& c)
{
    // The canvas must be at least as large as the page, since the loops run over the page's size.
    for (int y = 0; y < p.m_Height; ++y)
        for (int x = 0; x < p.m_Width; ++x) p.Pixels8()[static_cast<size_t>(y) * p.m_PitchPixels + x] = c.At(x, y);
}

using pagetest::Screen32;

// Palette bytes stand four to an entry in the order blue, green, red, unused, while RGB takes red
// first. Entry 24, for example, has its red in byte 98, its green in 97 and its blue in 96.
COLORREF Entry(const std::vector<BYTE>& pal, int i) { return RGB(pal[4 * i + 2], pal[4 * i + 1], pal[4 * i]); }

// Tests build their sprites as files in a scratch folder and load them back. The 8-bit blend table
// belongs to no page, so the fixture frees it after each test, whether or not the test built one.
class Page8 : public PlatformTest {
protected:
    void TearDown() override
    {
        // A table left behind would carry one test's palette and bounds into the blends of the
        // next.
        gfxFreeBlendTable8();
        PlatformTest::TearDown();
    }
    // Writes the built cuts to a file and loads it as the program would. The checks are EXPECT and
    // not ASSERT because ASSERT returns without a value, which a function returning a pointer
    // cannot do; a failed load therefore still hands back a sprite object.
    std::unique_ptr<xSprite8> Load(Sprite8FileWriter& w)
    {
        auto s = std::make_unique<xSprite8>();
        const std::vector<BYTE> bytes = w.Build();
        EXPECT_EQ(s->Load(m_Folder.Write("cut8.spr", std::string(bytes.begin(), bytes.end())).c_str()), 1);
        return s;
    }
    ScratchFolder m_Folder;
};

TEST_F(Page8, CreateMakesAPaletteAndAColourTable)
{
    xPage p;
    // A width of 801 is not a multiple of 4, so the padding shows: 801 bytes are rounded up to
    // 804. At one byte a pixel both pitches are the same number.
    ASSERT_EQ(p.Create(801, 10, 8), 1);
    EXPECT_EQ(p.m_Pitch, 804);
    EXPECT_EQ(p.m_PitchPixels, 804);
    EXPECT_EQ(p.m_PaletteCount, 256);
    // The 40 bytes of the BITMAPINFOHEADER and 256 colour entries of 4 bytes.
    EXPECT_EQ(p.m_HeaderSize, 40 + 1024);
    ASSERT_NE(p.m_Bits, nullptr);
    ASSERT_NE(p.m_Palette, nullptr);
    ASSERT_NE(p.m_LogPalette, nullptr);
    // The default 3-3-2 ramp.
    const RGBQUAD* table = ColourTable(p.m_Info);
    const PALETTEENTRY* entries = p.m_LogPalette->palPalEntry;
    // An index is read as the bits rrrgggbb. 0x49 is 010 010 01: red and green are 2 of 7, 2 * 255
    // / 7 = 72 with the fraction dropped, and blue is 1 of 3, which is 85. 224 is full red and 3
    // full blue.
    struct Want {
        int i, r, g, b;
    } wants[] = {{255, 255, 255, 255}, {3, 0, 0, 255}, {224, 255, 0, 0}, {0x49, 72, 72, 85}};
    for (const Want& w : wants) {
        EXPECT_EQ(table[w.i].rgbRed, w.r) << w.i;
        EXPECT_EQ(table[w.i].rgbGreen, w.g) << w.i;
        EXPECT_EQ(table[w.i].rgbBlue, w.b) << w.i;
        // The page holds its colours twice, in the colour table and in the logical palette, and
        // creation has to fill both alike.
        EXPECT_EQ(entries[w.i].peRed, w.r) << w.i;
        EXPECT_EQ(entries[w.i].peBlue, w.b) << w.i;
    }
    // 0x300 is the version number Windows asks for in a LOGPALETTE.
    EXPECT_EQ(p.m_LogPalette->palVersion, 0x300);
    EXPECT_EQ(p.m_LogPalette->palNumEntries, 256);

    // From given data, and from a file too short for all its entries (the rest stay black).
    std::mt19937 rng(3);
    const std::vector<BYTE> pal = RandomPalette(rng);
    xPage q;
    ASSERT_EQ(q.Create(4, 4, 8, pal.data()), 1);
    EXPECT_EQ(ColourTable(q.m_Info)[200].rgbGreen, pal[4 * 200 + 1]);
    // Forty bytes make ten entries, 0 to 9, so entry 9 is the last one read and entry 10 the first
    // one missing.
    const std::string file = m_Folder.Write("short.pal", std::string(pal.begin(), pal.begin() + 40));
    xPage r;
    ASSERT_EQ(r.Create(4, 4, 8, nullptr, file.c_str()), 1);
    EXPECT_EQ(ColourTable(r.m_Info)[9].rgbRed, pal[4 * 9 + 2]);
    EXPECT_EQ(ColourTable(r.m_Info)[10].rgbRed, 0);
    EXPECT_EQ(r.LoadPaletteFile((m_Folder / "missing.pal").c_str()), 0);

    xPage sixteen;
    ASSERT_EQ(sixteen.Create(4, 4, 16), 1);
    EXPECT_EQ(sixteen.SetPalette(pal.data()), 1);  // nothing to do without palette entries
    EXPECT_EQ(sixteen.m_Palette, nullptr);
}

TEST_F(Page8, LogicalPalettesAndHandles)
{
    xPage p;
    ASSERT_EQ(p.Create(4, 4, 8), 1);
    // LOGPALETTE is declared with room for a single entry, so this struct repeats its layout with
    // two and is cast to it below. The count must match the array, as it tells a reader how far to
    // go.
    struct {
        WORD version, count;
        PALETTEENTRY e[2];
    } two{0x300, 2, {{1, 2, 3, 0}, {4, 5, 6, 0}}};
    ASSERT_EQ(p.SetLogPalette(reinterpret_cast<LOGPALETTE*>(&two)), 1);
    // Only the entries the given palette has are taken; the colour table is not touched.
    EXPECT_EQ(p.m_LogPalette->palPalEntry[1].peGreen, 5);
    const PALETTEENTRY* entries = p.m_LogPalette->palPalEntry;
    EXPECT_EQ(entries[2].peRed, 0);
    // Entry 255 was white in the default ramp, so a zero here shows that entries past the given
    // count are cleared and do not keep their old colours.
    EXPECT_EQ(entries[255].peRed, 0);
    EXPECT_EQ(ColourTable(p.m_Info)[255].rgbRed, 255);
    EXPECT_EQ(p.SetPaletteHandle(nullptr), 0);
    HPALETTE own = CreatePalette(reinterpret_cast<LOGPALETTE*>(&two));
    EXPECT_EQ(p.SetPaletteHandle(own), 1);
    // The page holds the very handle it was given, not a copy, so the palette has to outlive the
    // page's use of it.
    EXPECT_EQ(p.m_Palette, own);
}

TEST_F(Page8, PresentedAndBlittedThroughTheColourTable)
{
    std::mt19937 rng(5);
    const std::vector<BYTE> pal = RandomPalette(rng), other = RandomPalette(rng);
    xPage p;
    ASSERT_EQ(p.Create(5, 3, 8, pal.data()), 1);
    // Each pixel gets an index of its own, 10 * y + x, so a colour read back tells which pixel it
    // came from.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) p.Pixels8()[y * p.m_PitchPixels + x] = static_cast<BYTE>(10 * y + x);
    Screen32 s(12, 8);
    // At scale 2 from (1, 1), pixel (4, 2) covers columns 9 to 10 and rows 5 to 6. The point (10,
    // 6) is thus the far corner of the last pixel, whose index is 24.
    ASSERT_EQ(p.PresentAt(s.dc, 1, 1, 2), 1);
    EXPECT_EQ(GetPixel(s.dc, 1, 1), Entry(pal, 0));
    EXPECT_EQ(GetPixel(s.dc, 10, 6), Entry(pal, 24));

    // New colours reach both the presentation and the DIB section that GDI draws with.
    ASSERT_EQ(p.SetPalette(other.data()), 1);
    // The indices in the page are unchanged; the same 24 at (4, 2) now has to show as the other
    // palette's colour.
    ASSERT_EQ(p.PresentAt(s.dc, 0, 0, 1), 1);
    EXPECT_EQ(GetPixel(s.dc, 4, 2), Entry(other, 24));
    HDC mem = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(mem, p.m_Dib);
    EXPECT_EQ(GetPixel(mem, 3, 1), Entry(other, 13));
    BitBlt(s.dc, 0, 0, 5, 3, mem, 0, 0, SRCCOPY);
    EXPECT_EQ(GetPixel(s.dc, 2, 2), Entry(other, 22));
    // The page's bitmap is taken out of the context before the context goes, since GDI cannot
    // delete a bitmap that is still selected.
    SelectObject(mem, old);
    DeleteDC(mem);
}

TEST_F(Page8, PrimitivesDrawPaletteIndices)
{
    std::mt19937 rng(7);
    const std::vector<BYTE> pal = RandomPalette(rng);
    // The bounds 0 and 31 and the palette must be the same ones that RefBlend gets below, or the
    // expected index would come from another table.
    gfxBuildBlendTable8(pal.data(), 0, 31);
    xPage p;
    ASSERT_EQ(p.Create(20, 12, 8, pal.data()), 1);
    // Corners may come in either order and both are included, so this covers the whole page with
    // 7, the background for the checks below.
    p.FillRect(19, 11, 0, 0, 7);
    p.SetClip(5, 5, 6, 6);
    p.EnableClip(1);  // the primitives keep to the page, never to its clip
    p.FillRect(12, 8, 2, 2, 9);
    p.DrawFrame(0, 0, 4, 3, 0x33, 1);
    // The third number is a length: from column 14 it would run to 23, and the page's edge cuts it
    // off after 19. The vertical line of 3 from row 6 ends on row 8.
    p.DrawHLine(14, 10, 10, 0x44, 5);
    p.DrawVLine(1, 6, 3, 0x55, 0);
    p.BlendRect(15, 2, 16, 3, 0x66, 4);
    p.BlendRect(17, 2, 18, 3, 0x66, 7);  // beyond the table: nothing
    p.DrawLine(0, 11, 19, 11, 0x77);     // no lines on 8-bit pages
    EXPECT_EQ(At(p, 2, 2), 9);
    EXPECT_EQ(At(p, 12, 8), 9);
    EXPECT_EQ(At(p, 13, 8), 7);
    EXPECT_EQ(At(p, 0, 3), 0x33);
    EXPECT_EQ(At(p, 4, 0), 0x33);
    EXPECT_EQ(At(p, 2, 1), 7);  // inside the frame
    EXPECT_EQ(At(p, 19, 10), 0x44);
    EXPECT_EQ(At(p, 13, 10), 7);
    EXPECT_EQ(At(p, 1, 8), 0x55);
    EXPECT_EQ(At(p, 1, 9), 7);
    EXPECT_EQ(At(p, 16, 3), RefBlend(7, 0x66, 4, pal, 0, 31));
    EXPECT_EQ(At(p, 17, 3), 7);
    EXPECT_EQ(At(p, 5, 11), 7);
}

TEST_F(Page8, CutDrawsChooseTheirRoutineByFlags)
{
    std::mt19937 rng(9);
    const std::vector<BYTE> pal = RandomPalette(rng);
    // The blend bounds go both to the table and to the reference rule; 40 differs from the 31 used
    // above.
    constexpr int kLow = 0, kHigh = 40;
    gfxBuildBlendTable8(pal.data(), kLow, kHigh);
    const Cut8 cut = RandomCut8(rng, 9, 7);
    SprCutOptions o;
    o.hotX = 2;
    o.hotY = -3;
    Sprite8FileWriter w;
    // Index 0 is the raw form and index 1 the run-length form of the same pixels, so one expected
    // picture serves for both.
    w.AddRawCut(cut.pixels.data(), cut.w, cut.h, o);
    w.AddRleCut(cut.pixels.data(), cut.w, cut.h, o);
    auto spr = Load(w);
    Canvas8 start(30, 24);
    RandomFill(start, rng);

    // Each row pairs the flags with the drawing rule and the turn they must select. Tint and blend
    // combine into a family of their own, and a flip goes along with whichever family is chosen.
    struct Case {
        DWORD flags;
        Family8 family;
        Turn turn;
        int dx, dy;  // where the image lands, from the draw position
    } cases[] = {
        {0, Family8::Plain, Turn::Upright, 0, 0},
        {BLIT_TINT, Family8::Silhouette, Turn::Upright, 0, 0},
        {BLIT_ALPHA, Family8::Alpha, Turn::Upright, 0, 0},
        {BLIT_ALPHA | BLIT_TINT, Family8::SilhouetteAlpha, Turn::Upright, 0, 0},
        {BLIT_FLIP_LR, Family8::Plain, Turn::Mirrored, 0, 0},
        {BLIT_FLIP_UD | BLIT_TINT, Family8::Silhouette, Turn::Flipped, 0, 0},
        {BLIT_FLIP_LR | BLIT_FLIP_UD | BLIT_ALPHA, Family8::Alpha, Turn::HalfTurn, 0, 0},
        {BLIT_HOTSPOT, Family8::Plain, Turn::Upright, 2, -3},
        {BLIT_HALF | BLIT_GRAY | BLIT_SCREEN, Family8::Plain, Turn::Upright, 0, 0},  // no such effects here
    };
    for (int index : {0, 1})
        for (const Case& c : cases) {
            // A new page for each case, so no clip, mirror axis or earlier drawing carries over.
            xPage p;
            ASSERT_EQ(p.Create(30, 24, 8, pal.data()), 1);
            Fill(p, start);
            ASSERT_EQ(p.DrawSprite8Cut(6, 8, spr.get(), index, c.flags, 3, 0x21), 1);
            Canvas8 want = start;
            RefBlit8(want, cut, 6 + c.dx, 8 + c.dy, c.turn, Rule8{c.family, 0x21, 3, &pal, kLow, kHigh});
            EXPECT_EQ(Snap(p), want) << (index ? "rle" : "raw") << " flags " << std::hex << c.flags;
        }

    // Mirrored about the page's axis: the image's left edge lands where its right edge mirrors to,
    // and a cut draw looks at the page clip only when asked to.
    xPage p;
    ASSERT_EQ(p.Create(30, 24, 8, pal.data()), 1);
    Fill(p, start);
    p.SetMirrorAxis(12);
    p.SetClip(0, 0, 14, 23);
    p.EnableClip(1);
    ASSERT_EQ(p.DrawSprite8Cut(3, 2, spr.get(), 1, BLIT_MIRROR | BLIT_HOTSPOT, 0, 0), 1);
    Canvas8 want = start;
    // The hotspot puts the cut at column 3 + 2 = 5; mirrored, its left edge is 24 - 5 - 9 = 10. It
    // covers columns 10 to 18, past the clip's right edge at 14, which shows the clip is ignored
    // without BLIT_CLIP. Its top row, at -1, is off the page.
    RefBlit8(want, cut, 2 * 12 - 3 - 2 - cut.w, 2 - 3, Turn::Mirrored, Rule8{Family8::Plain, 0, 0, &pal, 0, 0});
    EXPECT_EQ(Snap(p), want);
    Fill(p, start);
    ASSERT_EQ(p.DrawSprite8Cut(10, 10, spr.get(), 0, BLIT_CLIP, 0, 0), 1);
    Canvas8 clipped = start;
    // The reference is held to the page's clip window, so just columns 10 to 14 of the cut may
    // show.
    clipped.Activate(0, 0, 14, 23);
    RefBlit8(clipped, cut, 10, 10, Turn::Upright, Rule8{Family8::Plain, 0, 0, &pal, 0, 0});
    EXPECT_EQ(Snap(p), clipped);

    // Refusals: no such cut, a blend level beyond the table, the wrong depth.
    Fill(p, start);
    EXPECT_EQ(p.DrawSprite8Cut(0, 0, spr.get(), 2, 0, 0, 0), 0);
    EXPECT_EQ(p.DrawSprite8Cut(0, 0, spr.get(), -1, 0, 0, 0), 0);
    EXPECT_EQ(p.DrawSprite8Cut(0, 0, nullptr, 0, 0, 0, 0), 0);
    // A level past the table counts as drawn and returns 1, yet changes no pixel, so the result
    // alone does not tell whether anything appeared. The comparison below covers the refused calls
    // as well.
    EXPECT_EQ(p.DrawSprite8Cut(0, 0, spr.get(), 0, BLIT_ALPHA, 9, 0), 1);
    EXPECT_EQ(Snap(p), start);
    xPage sixteen;
    ASSERT_EQ(sixteen.Create(30, 24, 16), 1);
    EXPECT_EQ(sixteen.DrawSprite8Cut(0, 0, spr.get(), 0, 0, 0, 0), 0);
    xCut wide{};
    EXPECT_EQ(p.DrawCut(0, 0, &wide, 0, 31, 0), 0);
}

TEST_F(Page8, ScaledCutDraws)
{
    std::mt19937 rng(13);
    const std::vector<BYTE> pal = RandomPalette(rng);
    const Cut8 cut = RandomCut8(rng, 10, 10);
    SprCutOptions o;
    o.hotX = 4;
    o.hotY = 2;
    Sprite8FileWriter w;
    w.AddRleCut(cut.pixels.data(), cut.w, cut.h, o);
    auto spr = Load(w);
    Canvas8 start(40, 40);
    RandomFill(start, rng);
    xPage p, q;
    ASSERT_EQ(p.Create(40, 40, 8, pal.data()), 1);
    ASSERT_EQ(q.Create(40, 40, 8, pal.data()), 1);

    // 100 per cent draws as the cut's own size, the hotspot added once.
    Fill(p, start);
    Fill(q, start);
    ASSERT_EQ(p.DrawSprite8CutScaled(5, 6, spr.get(), 0, 100, 100, BLIT_PERCENT | BLIT_HOTSPOT | BLIT_FLIP_LR, 0, 0), 1);
    ASSERT_EQ(q.DrawSprite8Cut(5, 6, spr.get(), 0, BLIT_HOTSPOT | BLIT_FLIP_LR, 0, 0), 1);
    EXPECT_EQ(Snap(p), Snap(q));

    // 200 per cent about a centre: the stretched routine over 2w x 2h, centred.
    Fill(p, start);
    ASSERT_EQ(p.DrawSprite8CutScaled(20, 20, spr.get(), 0, 200, 200, BLIT_PERCENT | BLIT_CENTRE, 0, 0), 1);
    Canvas8 want = start;
    // The routine is handed the canvas bits but no canvas size, so the canvas has to be made the
    // active one first.
    want.Activate();
    // The 10 x 10 cut becomes 20 x 20 with its corner at 20 - 10 = 10. Calling the routine
    // directly means this checks the size and place the page works out, not the stretching itself.
    // The hotspot is left out, as its flag is not given.
    gfxBlitScaledRle8(20 - cut.w, 20 - cut.h, cut.w, cut.h, want.Bits(), 2 * cut.w, 2 * cut.h, cut.rle.data());
    EXPECT_EQ(Snap(p), want);
    // A target width of zero is refused with 0.
    EXPECT_EQ(p.DrawSprite8CutScaled(0, 0, spr.get(), 0, 0, 5, 0, 0, 0), 0);
}

TEST_F(Page8, FloodFillWorksOnTheDeviceContextOnly)
{
    xPage p;
    ASSERT_EQ(p.Create(8, 8, 16), 1);
    Screen32 s(6, 6);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    HGDIOBJ old = SelectObject(s.dc, red);
    // The fill uses the brush selected into the context and reaches the far corner. The second
    // start, (9, 9), lies outside the 6 x 6 surface and gives 0.
    EXPECT_EQ(p.FloodFillDC(s.dc, 2, 2, RGB(0, 255, 0)), 1);
    EXPECT_EQ(GetPixel(s.dc, 5, 5), RGB(255, 0, 0));
    EXPECT_EQ(p.FloodFillDC(s.dc, 9, 9, RGB(0, 255, 0)), 0);
    // The brush is deselected first, since GDI objects must not be deleted while a context holds
    // them.
    SelectObject(s.dc, old);
    DeleteObject(red);
}

}  // namespace
