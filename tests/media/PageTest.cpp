// The drawing page itself: its DIB section and pitch, clip rectangle, primitives, copies, saving, and
// presentation into a window read back from the composed screen.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

#include "media/Jpeg.h"
#include "media/Page.h"
#include "media/gfx/Gfx.h"
#include "platform/gdi/GdiObjects.h"
#include "tests/media/support/PageTestKit.h"
#include "tests/platform/WindowTestSupport.h"
#include "tests/support/ScratchFolder.h"

using namespace pagetest;

namespace {

class Page : public PlatformTest {
protected:
    // The fixture works in 5-5-5 pixels, so throughout these tests 0x7C00 is full red, 0x03E0 full
    // green and 0x001F full blue, with the top bit unused.
    void SetUp() override { gfxtest::UseTables(555); }
};

TEST_F(Page, CreateGivesAPitchedTopDownDibSection)
{
    // Rows are padded to a multiple of 4 bytes: 801 pixels take 1602 bytes, which becomes a pitch
    // of 1604 or 802 pixels, and a single pixel still takes 4 bytes.
    struct Case {
        int w, h, pitch, pitchPixels;
    } cases[] = {{800, 600, 1600, 800}, {801, 10, 1604, 802}, {1, 1, 4, 2}};
    for (const Case& c : cases) {
        xPage page;
        ASSERT_EQ(page.Create(c.w, c.h, 16), 1);
        EXPECT_EQ(page.m_Pitch, c.pitch);
        EXPECT_EQ(page.m_PitchPixels, c.pitchPixels);
        // A negative height is what makes a DIB top-down, so row 0 of the page comes first in
        // memory.
        EXPECT_EQ(page.m_Info->bmiHeader.biHeight, -c.h);
        EXPECT_EQ(page.m_Info->bmiHeader.biSizeImage, static_cast<DWORD>(c.pitch * c.h));
        EXPECT_EQ(page.m_HeaderSize, 40);
        ASSERT_NE(page.m_Dib, nullptr);
        EXPECT_EQ(page.m_Bits, page.m_Dib->bits) << "the page draws into its DIB section";
        EXPECT_EQ(page.m_Dib->stride, c.pitch);
    }
    xPage page;
    // The page is valid before the bad depth is asked for, so this also shows that a failing
    // Create drops the old pixels and size instead of keeping them.
    ASSERT_EQ(page.Create(800, 600, 16), 1);
    EXPECT_EQ(page.Create(10, 10, 12), 0) << "an unsupported depth";
    EXPECT_EQ(page.m_Bits, nullptr);
    EXPECT_EQ(page.m_Width, 0) << "a page without pixels has no size for its owner to fill";
    // With no pixels behind the page, the primitives must return without drawing; reaching the
    // next line is the check.
    page.FillRect(0, 0, 5, 5, 0x7FFF);
    page.DrawLine(0, 0, 5, 5, 0x7FFF);
    EXPECT_EQ(page.Create(10, 10, 32), 0) << "another unsupported depth";
    EXPECT_EQ(page.m_Bits, nullptr);
    EXPECT_EQ(page.Create(0, 10, 16), 0);
    // Memory is not the reason for this refusal: 40000 by 10 pixels need 800000 bytes, less than
    // the 960000 of the 800 by 600 page accepted above.
    EXPECT_EQ(page.Create(40000, 10, 16), 0);
}

TEST_F(Page, RecreateDibMakesNewPixelsAndKeepsTheHeader)
{
    xPage page;
    ASSERT_EQ(page.Create(30, 20, 16), 1);
    HDC mem = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(mem, page.m_Dib);  // a window keeps the page selected while it paints
    // GDI does not delete a bitmap that is still selected into a device context, so the new
    // section has to be made while the old one is in use elsewhere.
    EXPECT_EQ(page.RecreateDib(), 1);
    EXPECT_NE(page.m_Bits, nullptr);
    EXPECT_EQ(page.m_Width, 30);
    page.FillRect(0, 0, 29, 19, 0x1234);
    EXPECT_EQ(PageAt(page, 29, 19), 0x1234);
    // The context gets its first bitmap back before it is deleted, so that it no longer holds one
    // of the page's bitmaps when Release runs.
    SelectObject(mem, old);
    DeleteDC(mem);
    page.Release();
    EXPECT_EQ(page.m_Bits, nullptr);
    EXPECT_EQ(page.m_Info, nullptr);
    EXPECT_EQ(page.RecreateDib(), 0) << "nothing to make a section from";
}

TEST_F(Page, SetClipOrdersAndClamps)
{
    xPage page;
    ASSERT_EQ(page.Create(100, 100, 16), 1);
    // The first case only swaps corners. The second is cut to the page's 0 to 99. In the third
    // both x values clamp to 99 and so do both y values, which leaves one pixel at the corner,
    // since the right and bottom edges are inclusive.
    struct Case {
        int x1, y1, x2, y2, l, t, r, b;
    } cases[] = {{10, 20, 5, 5, 5, 5, 10, 20}, {-50, -50, 200, 30, 0, 0, 99, 30}, {150, 150, 300, 120, 99, 99, 99, 99}};
    for (const Case& c : cases) {
        page.SetClip(c.x1, c.y1, c.x2, c.y2);
        EXPECT_EQ((std::vector<int>{page.m_ClipLeft, page.m_ClipTop, page.m_ClipRight, page.m_ClipBottom}),
                  (std::vector<int>{c.l, c.t, c.r, c.b}));
    }
    EXPECT_EQ(page.m_ClipOn, 0) << "setting the rectangle does not switch it on";
}

TEST_F(Page, WindowToPageTruncatesTowardZero)
{
    xPage page;
    // Mapping needs only the position and zoom, so the page is never created here. (250 - 10) / 2
    // gives 120 and (130 - 10) / 2 gives 60.
    page.SetScreenPos(10, 10, 2);
    int x, y;
    page.WindowToPage(250, 130, &x, &y);
    EXPECT_EQ(x, 120);
    EXPECT_EQ(y, 60);
    // Left of and above the page the division truncates: -3 / 2 is -1, but -1 / 2 is 0, so a
    // window point one pixel above the page still maps to row 0.
    page.WindowToPage(7, 9, &x, &y);
    EXPECT_EQ(x, -1);
    EXPECT_EQ(y, 0);
    page.SetScreenPos(0, 0, 0);
    page.WindowToPage(7, 9, &x, &y);  // a zoom of 0 presents nothing and maps as 1
    EXPECT_EQ(x, 7);
}

TEST_F(Page, PrimitivesIgnoreThePageClipAndSwapCorners)
{
    xPage page;
    ASSERT_EQ(page.Create(40, 40, 16), 1);
    page.FillRect(0, 0, 39, 39, 0);
    // The clip covers 0 to 5 and is switched on, while the fill lies wholly outside it, so any
    // pixel found proves that FillRect does not look at the clip.
    page.SetClip(0, 0, 5, 5);
    page.EnableClip(1);
    page.FillRect(30, 30, 10, 10, 0x7C00);
    int filled = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) filled += PageAt(page, x, y) == 0x7C00;
    // Both corners belong to the rectangle: 10 to 30 is 21 pixels each way.
    EXPECT_EQ(filled, 21 * 21);
    EXPECT_EQ(PageAt(page, 10, 10), 0x7C00);
    EXPECT_EQ(PageAt(page, 30, 30), 0x7C00);

    page.FillRect(0, 0, 39, 39, 0);
    page.BlendRect(5, 5, 2, 2, 0x7FFF, 16);
    EXPECT_EQ(PageAt(page, 2, 2), gfxtest::RefMix(0x7FFF, 0, 16)) << "blends as the rasteriser blends";
    page.DrawFrame(8, 8, 3, 3, 0x001F, 0);
    EXPECT_EQ(PageAt(page, 3, 8), 0x001F);
    EXPECT_EQ(PageAt(page, 5, 5), gfxtest::RefMix(0x7FFF, 0, 16)) << "the frame's inside is left";
    // In mode 1 the colour argument plays no part: 0x001F turns into 0xFFE0, including the top bit
    // that 5-5-5 does not use.
    page.DrawFrame(8, 8, 3, 3, 0, 1);
    EXPECT_EQ(PageAt(page, 3, 8), 0xFFE0) << "an inverted frame complements all 16 bits";
    // Lines take a start and a length. This one covers -5 to 44 and is cut to the page's 0 to 39.
    page.DrawHLine(-5, 20, 50, 0x03E0, 0);
    EXPECT_EQ(PageAt(page, 0, 20), 0x03E0);
    EXPECT_EQ(PageAt(page, 39, 20), 0x03E0);
    page.DrawHLine(0, 20, 40, 0, 1);
    // The operator ~ widens its operand to int, so without the cast the upper bits would be set
    // and the comparison would fail.
    EXPECT_EQ(PageAt(page, 0, 20), static_cast<WORD>(~0x03E0)) << "the inverted line starts at its first pixel";
    page.DrawVLine(1, 0, 40, 0x0001, 0);
    EXPECT_EQ(PageAt(page, 1, 39), 0x0001);
    page.DrawHLine(0, 25, 10, 0x7FFF, 7);
    EXPECT_EQ(PageAt(page, 0, 25), 0) << "other modes draw nothing";
}

TEST_F(Page, AttachAndDetach)
{
    // The buffer is declared before the page and so outlives it; the page only borrows these
    // pixels. Each row has 12 words, of which the page shows 10.
    std::vector<WORD> buffer(12 * 5, 0);
    xPage page;
    EXPECT_EQ(page.Detach(), 0) << "nothing attached";
    // Clearing the flag puts the test in the state of a process that has made no page yet, so the
    // blend below must come out right without an earlier Create.
    g_GfxTablesBuilt = 0;
    ASSERT_EQ(page.Attach(10, 5, buffer.data(), 24), 1);
    EXPECT_EQ(page.m_PitchPixels, 12);
    page.BlendRect(0, 0, 9, 4, 0x7FFF, 16);
    EXPECT_EQ(buffer[12 * 4 + 9], gfxtest::RefMix(0x7FFF, 0, 16)) << "blends work on a process's first, attached page";
    EXPECT_EQ(buffer[12 * 4 + 10], 0) << "the pitch's spare pixels are left";
    EXPECT_EQ(page.Attach(10, 5, buffer.data(), 24), 0) << "already attached";
    EXPECT_EQ(page.Detach(), 1);
    EXPECT_EQ(page.m_Bits, nullptr);
    EXPECT_EQ(page.m_Width, 0);
    xPage created;
    ASSERT_EQ(created.Create(4, 4, 16), 1);
    EXPECT_EQ(created.Attach(10, 5, buffer.data(), 24), 0) << "a created page takes no buffer";
    EXPECT_EQ(created.Attach(10, 5, nullptr, 24), 0);
    xPage narrow;
    // Ten 16-bit pixels need 20 bytes, so with a pitch of 18 the rows would overlap.
    EXPECT_EQ(narrow.Attach(10, 5, buffer.data(), 18), 0) << "a pitch shorter than a row";
}

TEST_F(Page, BlitPageCopiesRowsAtTheSourcePitch)
{
    xPage src, dst;
    MakePage(src, 5, 3, 1);  // 5 pixels a row, 6 in the pitch
    ASSERT_EQ(src.m_PitchPixels, 6);
    src.Pixels()[0] = 0x7C1F;
    MakePage(dst, 12, 8, 2);
    Canvas want = Snap(dst);
    // Placed at (6, 6) on a 12 by 8 page, all five columns fit (6 to 10), but only rows 6 and 7
    // do; the source's third row is dropped. A weight of 31 copies without blending.
    EXPECT_EQ(dst.BlitPage(6, 6, &src, 31), 1);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            if (6 + x < 12 && 6 + y < 8) want.At(6 + x, 6 + y) = PageAt(src, x, y);
    ExpectSame(Snap(dst), want, "opaque copy, clipped to the page");

    want = Snap(dst);
    // At x = -1 the source's column 0 falls off the page, so the loop starts at column 1, which
    // lands on column 0.
    EXPECT_EQ(dst.BlitPageKeyed(-1, 0, &src, 0x7C1F, 10), 1);
    for (int y = 0; y < 3; ++y)
        for (int x = 1; x < 5; ++x) {
            const WORD s = PageAt(src, x, y);
            if (s != 0x7C1F) want.At(x - 1, y) = gfxtest::RefMix(s, want.At(x - 1, y), 10);
        }
    ExpectSame(Snap(dst), want, "keyed blend");

    // A page copied onto itself reads what it held before the copy.
    xPage self;
    // Source and target overlap by a shift of one pixel right and down. A plain forward copy would
    // read pixels it had just written, so the result is compared with a snapshot taken before.
    MakePage(self, 6, 4, 3);
    const Canvas before = Snap(self);
    self.BlitPage(1, 1, &self, 31);
    for (int y = 1; y < 4; ++y)
        for (int x = 1; x < 6; ++x) EXPECT_EQ(PageAt(self, x, y), before.At(x - 1, y - 1));
    xPage none;
    EXPECT_EQ(dst.BlitPage(0, 0, &none, 31), 0);
}

std::vector<BYTE> ReadFile(const std::string& path)
{
    // Binary mode keeps the bytes as stored. A file that cannot be opened gives an empty vector.
    std::ifstream f(path, std::ios::binary);
    return std::vector<BYTE>(std::istreambuf_iterator<char>(f), {});
}

TEST_F(Page, SaveBmpWritesBottomUpRowsOf24Bits)
{
    ScratchFolder dir;
    xPage page;
    ASSERT_EQ(page.Create(3, 2, 16), 1);
    page.Pixels()[0] = 0x7C00;                       // (0, 0) red
    page.Pixels()[1] = 0x03E0;                       // (1, 0) green
    page.Pixels()[2] = 0x001F;                       // (2, 0) blue
    page.Pixels()[page.m_PitchPixels] = 0x7FFF;      // (0, 1) white
    page.Pixels()[page.m_PitchPixels + 1] = 0x0421;  // (1, 1) 1,1,1
    page.Pixels()[page.m_PitchPixels + 2] = 0;
    const std::string path = (dir / "page.bmp");
    ASSERT_EQ(page.SaveBmp(path.c_str()), 1);
    const std::vector<BYTE> f = ReadFile(path);
    // Three pixels of 3 bytes make 9, padded to 12 a row; two rows after the 54 header bytes give
    // 78, which is also the low byte of the file size at offset 2.
    ASSERT_EQ(f.size(), 54u + 2 * 12);
    EXPECT_EQ(f[0], 'B');
    EXPECT_EQ(f[1], 'M');
    EXPECT_EQ(f[2], 78);
    EXPECT_EQ(f[10], 54);
    EXPECT_EQ(f[14], 40);
    EXPECT_EQ(f[22], 2) << "height made positive";
    EXPECT_EQ(f[28], 24);
    EXPECT_EQ(f[34], 24) << "image size";
    const std::vector<BYTE> bottom(f.begin() + 54, f.begin() + 66), top(f.begin() + 66, f.end());
    // The page's lower row comes first and each pixel is stored blue, green, red. Channels are
    // shifted left by 3 without filling the low bits, so white is 248 and a channel of 1 is 8.
    EXPECT_EQ(bottom, (std::vector<BYTE>{248, 248, 248, 8, 8, 8, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(top, (std::vector<BYTE>{0, 0, 248, 0, 248, 0, 248, 0, 0, 0, 0, 0}));

    xPage one;
    ASSERT_EQ(one.Create(3, 1, 16), 1);
    ASSERT_EQ(one.SaveBmp(path.c_str()), 1);
    // The same path held 78 bytes before; 54 + 12 = 66 shows that the shorter picture replaces the
    // old file without leaving its tail.
    EXPECT_EQ(ReadFile(path).size(), 66u);

    EXPECT_EQ(one.SaveBmp(nullptr), 0);
    EXPECT_EQ(one.SaveBmp((dir / "missing/folder/x.bmp").c_str()), 0);
    // On Linux this device opens normally and fails when data is written out, so checking the open
    // alone would not be enough.
    EXPECT_EQ(one.SaveBmp("/dev/full"), 0) << "a file that could not be written is not reported as saved";
    xPage none;
    EXPECT_EQ(none.SaveBmp(path.c_str()), 0);
}

TEST_F(Page, SaveJpegRoundTrips)
{
    ScratchFolder dir;
    xPage page;
    ASSERT_EQ(page.Create(16, 8, 16), 1);
    page.FillRect(0, 0, 15, 7, 0x7C00);
    const std::string path = (dir / "page.jpg");
    ASSERT_EQ(page.SaveJpeg(path.c_str(), 90), 1);
    int w = 0, h = 0;
    BYTE* rgb = JpegLoadFile(path.c_str(), &w, &h);
    ASSERT_NE(rgb, nullptr);
    EXPECT_EQ(w, 16);
    EXPECT_EQ(h, 8);
    // JPEG is lossy, so a plain red page is compared with a tolerance. The loaded bytes run red,
    // green, blue, and the caller frees them.
    EXPECT_NEAR(rgb[0], 248, 4);
    EXPECT_NEAR(rgb[1], 0, 4);
    EXPECT_NEAR(rgb[2], 0, 4);
    std::free(rgb);
    EXPECT_EQ(page.SaveJpeg(nullptr, 90), 0);
}

// A window that shows its page the way the client's windows do: the page drawn afresh and presented
// at an integer zoom on every paint.
class PageWnd : public CWnd {
public:
    xPage page;
    int zoom = 1;
    POINT at{0, 0};
    void OnPaint() override
    {
        // CPaintDC also validates the window's dirty region; without it the window would keep
        // getting paint messages.
        CPaintDC dc(this);
        page.PresentAt(dc.m_hDC, at.x, at.y, zoom);
    }
    // Returning TRUE tells Windows the background is dealt with, so it is not filled before the
    // page is drawn.
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
};

COLORREF Expand(WORD p)
{
    // The top bits are repeated in the low ones, so 31 becomes 255 and 16 becomes 132. This
    // differs from SaveBmp, where 31 becomes 248.
    auto c = [](int v) { return (v << 3) | (v >> 2); };
    return RGB(c((p >> 10) & 31), c((p >> 5) & 31), c(p & 31));
}

TEST_F(Page, PresentedPageShowsOnTheScreenAtEachZoom)
{
    for (int zoom : {1, 2, 3}) {
        PageWnd wnd;
        wnd.zoom = zoom;
        wnd.at = {2, 1};
        ASSERT_TRUE(wnd.CreateEx(0, nullptr, "page", WS_POPUP | WS_VISIBLE, 100, 50, 80, 60, nullptr, nullptr));
        MakePage(wnd.page, 20, 15, static_cast<unsigned>(zoom));
        // The window was already visible before its page had pixels, so it must be invalidated and
        // its messages run before the screen is read.
        wnd.Invalidate();
        platform::RunUntilIdle();
        for (const POINT& p : {POINT{0, 0}, POINT{19, 14}, POINT{7, 3}, POINT{12, 11}})
            for (int dy = 0; dy < zoom; ++dy)
                for (int dx = 0; dx < zoom; ++dx) {
                    // Window origin, page offset and zoomed pixel add up: at zoom 3 page pixel (7,
                    // 3) covers x 123 to 125 and y 60 to 62.
                    const int sx = 100 + 2 + p.x * zoom + dx, sy = 50 + 1 + p.y * zoom + dy;
                    if (sx >= 180 || sy >= 110) continue;
                    EXPECT_EQ(ScreenPixel(sx, sy), Expand(PageAt(wnd.page, p.x, p.y)))
                        << "zoom " << zoom << " page pixel " << p.x << "," << p.y;
                }
        wnd.DestroyWindow();
    }
}

TEST_F(Page, PresentToWindowAndRectangles)
{
    RecordingWnd wnd;
    ASSERT_TRUE(wnd.CreateTop(10, 10, 30, 20));
    platform::RunUntilIdle();
    xPage page;
    MakePage(page, 6, 5, 4);
    // At zoom 2 the 6 by 5 page covers 12 by 10 window pixels, so offsets 11 and 9 show its last
    // pixel and offset 12 is already background.
    EXPECT_EQ(page.PresentToWindowAt(wnd.m_hWnd, 3, 2, 2), 1);
    EXPECT_EQ(ScreenPixel(10 + 3, 10 + 2), Expand(PageAt(page, 0, 0)));
    EXPECT_EQ(ScreenPixel(10 + 3 + 11, 10 + 2 + 9), Expand(PageAt(page, 5, 4)));
    EXPECT_EQ(ScreenPixel(10 + 3 + 12, 10 + 2), RGB(10, 20, 30)) << "nothing past the zoomed page";

    // A page rectangle given top-down, as the page's rows are, onto a window rectangle.
    const RECT src{2, 1, 3, 2}, dst{0, 0, 1, 1};
    // Both rectangles include their right and bottom edges: columns 2 to 3 and rows 1 to 2 go to a
    // 2 by 2 area, so window pixel (1, 1) shows page pixel (3, 2).
    EXPECT_EQ(page.PresentRect(wnd.m_hWnd, &dst, &src), 1);
    EXPECT_EQ(ScreenPixel(10, 10), Expand(PageAt(page, 2, 1)));
    EXPECT_EQ(ScreenPixel(11, 11), Expand(PageAt(page, 3, 2)));
    // Without rectangles the whole page fills the whole client area.
    EXPECT_EQ(page.PresentRect(wnd.m_hWnd, nullptr, nullptr), 1);
    // The 6 by 5 page is stretched over 30 by 20, so each pixel becomes 5 by 4 and the window's
    // last pixel belongs to the page's last one.
    EXPECT_EQ(ScreenPixel(10 + 29, 10 + 19), Expand(PageAt(page, 5, 4)));

    xPage none;
    EXPECT_EQ(none.PresentToWindowAt(wnd.m_hWnd, 0, 0, 1), 0);
    EXPECT_EQ(none.PresentRect(wnd.m_hWnd, nullptr, nullptr), 0);
}

TEST_F(Page, DibSectionTakesGdiDrawingAndBlitsToAWindow)
{
    RecordingWnd wnd;
    ASSERT_TRUE(wnd.CreateTop(0, 0, 20, 20));
    platform::RunUntilIdle();
    xPage page;
    ASSERT_EQ(page.Create(8, 8, 16), 1);
    page.FillRect(0, 0, 7, 7, 0x001F);
    HDC mem = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(mem, page.m_Dib);
    SetPixel(mem, 2, 3, RGB(255, 0, 0));
    EXPECT_EQ(PageAt(page, 2, 3), 0x7C00) << "GDI drawing lands in the page's pixels";
    HDC wdc = GetDC(wnd.m_hWnd);
    // The page goes to (4, 4) of a window at the screen's origin, so the red pixel at (2, 3) is
    // looked for at (6, 7).
    BitBlt(wdc, 4, 4, 8, 8, mem, 0, 0, SRCCOPY);
    ReleaseDC(wnd.m_hWnd, wdc);
    SelectObject(mem, old);
    DeleteDC(mem);
    EXPECT_EQ(ScreenPixel(4 + 2, 4 + 3), RGB(255, 0, 0));
    EXPECT_EQ(ScreenPixel(4, 4), Expand(0x001F));
}

}  // namespace
