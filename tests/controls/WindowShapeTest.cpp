#include "controls/DialogCtrlReposition.h"
#include "controls/HTransRegion.h"
#include "controls/WindowShape.h"
#include "tests/controls/ControlsTestSupport.h"

namespace {

using WindowShapes = ControlsTest;

// Every pixel of the picture against the region.
void ExpectRegionIs(HRGN rgn, int w, int h, const std::function<bool(int, int)>& opaque)
{
    int wrong = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if ((PtInRegion(rgn, x, y) != 0) != opaque(x, y) && ++wrong < 5) ADD_FAILURE() << "pixel " << x << "," << y;
    EXPECT_EQ(wrong, 0);
}

TEST_F(WindowShapes, TheToleranceBandComesFromTheTopLeftPixel)
{
    struct Case {
        const char* name;
        COLORREF corner;
        COLORREF other;  // a pixel near the corner's colour
        bool otherOpaque;
    } cases[] = {
        {"magenta is exact", RGB(255, 0, 255), RGB(254, 0, 255), true},
        {"black is exact", RGB(0, 0, 0), RGB(1, 0, 0), true},
        {"grey 10 takes 20", RGB(10, 10, 10), RGB(20, 20, 20), false},
        {"grey 10 keeps 21", RGB(10, 10, 10), RGB(21, 20, 20), true},
        {"grey 10 keeps 9", RGB(10, 10, 10), RGB(9, 10, 10), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Corner colour around a body, with the near colour in a stripe, and an opaque block.
        auto pixel = [&](int x, int y) -> COLORREF {
            if (x >= 4 && x < 12 && y >= 3 && y < 9) return RGB(200, 40, 40);
            if (y == 10) return c.other;
            return c.corner;
        };
        HBITMAP bmp = MakeBitmap(16, 12, pixel);
        HRGN rgn = CreateRegionFromBitmap(bmp, RGB(1, 2, 3), RGB(4, 5, 6));
        ASSERT_NE(rgn, nullptr);
        ExpectRegionIs(rgn, 16, 12, [&](int x, int y) {
            if (x >= 4 && x < 12 && y >= 3 && y < 9) return true;
            return y == 10 && c.otherOpaque;
        });
        DeleteObject(rgn);
        DeleteObject(bmp);
    }
    EXPECT_EQ(CreateRegionFromBitmap(nullptr, 0, 0), nullptr);
}

TEST_F(WindowShapes, ManyRunsGiveTheSameRegionAsFewAndNothingOpaqueGivesAnEmptyOne)
{
    // A checkerboard of 1-pixel cells: 60 x 80 / 2 = 2400 runs, more than one batch.
    auto checker = [](int x, int y) { return ((x + y) & 1) ? RGB(30, 60, 90) : RGB(255, 0, 255); };
    HBITMAP bmp = MakeBitmap(60, 80, checker);
    HRGN rgn = CreateRegionFromBitmap(bmp, 0, 0);
    ASSERT_NE(rgn, nullptr);
    ExpectRegionIs(rgn, 60, 80, [](int x, int y) { return ((x + y) & 1) != 0; });
    DeleteObject(rgn);
    DeleteObject(bmp);

    HBITMAP clear = MakeBitmap(20, 20, [](int, int) { return RGB(255, 0, 255); });
    HRGN empty = CreateRegionFromBitmap(clear, 0, 0);
    ASSERT_NE(empty, nullptr);
    RECT box;
    EXPECT_EQ(GetRgnBox(empty, &box), NULLREGION);
    DeleteObject(empty);
    DeleteObject(clear);
}

TEST_F(WindowShapes, AShapedWindowTakesOnlyTheClicksOnItsPicture)
{
    // A round-cornered skin: the corners are the key colour.
    auto skin = [](int x, int y) {
        bool corner = (x < 10 && y < 10) || (x >= 90 && y >= 50);
        return corner ? RGB(255, 0, 255) : RGB(70, 110, 160);
    };
    HBITMAP bmp = MakeBitmap(100, 60, skin);

    RecordingWnd below, shaped;
    below.CreateTop(0, 0, 400, 300);
    // Owned by the window beneath, so it stays above it when that one is clicked.
    shaped.CreateEx(0, nullptr, "shaped", WS_POPUP | WS_VISIBLE, 50, 40, 100, 60, below.m_hWnd, nullptr);
    shaped.fill = RGB(200, 10, 10);
    CWindowShape shape;
    ASSERT_NE(shape.SetFromBitmap(shaped.m_hWnd, bmp, RGB(255, 0, 255), RGB(16, 16, 16)), 0);
    EXPECT_NE(shape.m_Region, nullptr);
    platform::RunUntilIdle();

    platform::input::Click(50 + 3, 40 + 3);  // a key corner: the window beneath gets it
    platform::input::Click(50 + 50, 40 + 30);
    platform::input::Click(50 + 95, 40 + 55);
    platform::RunUntilIdle();
    EXPECT_EQ(shaped.Count(WM_LBUTTONDOWN), 1u);
    EXPECT_EQ(below.Count(WM_LBUTTONDOWN), 2u);
    // And the corner is painted by the window beneath.
    EXPECT_EQ(ScreenPixel(52, 42), below.fill);
    EXPECT_EQ(ScreenPixel(100, 70), shaped.fill);

    EXPECT_EQ(shape.SetFromBitmap(nullptr, bmp, 0, 0), 0);
    DeleteObject(bmp);
}

TEST_F(WindowShapes, TheExactKeyShapeCoversEveryPixelThatDiffers)
{
    auto pic = [](int x, int y) {
        if (x == 11) return (y % 2) ? RGB(255, 0, 255) : RGB(5, 5, 5);  // the last column
        if (x >= 3 && x < 7 && y < 4) return RGB(254, 0, 255);
        return (x + 2 * y) % 5 == 0 ? RGB(255, 0, 255) : RGB(90, 90, 0);
    };
    HBITMAP bmp = MakeBitmap(12, 7, pic);
    CBitmap obj;
    obj.Attach(bmp);
    RecordingWnd w;
    w.CreateTop(10, 10, 12, 7);
    CHTransRegion shaper;
    ASSERT_EQ(shaper.SetWindowRegion(bmp, &w, RGB(255, 0, 255), &obj), 1);
    HRGN got = CreateRectRgn(0, 0, 0, 0);
    ASSERT_NE(GetWindowRgn(w.m_hWnd, got), ERROR);
    ExpectRegionIs(got, 12, 7, [&](int x, int y) { return pic(x, y) != RGB(255, 0, 255); });
    DeleteObject(got);

    // A picture one pixel wide, a missing window or bitmap: refused.
    HBITMAP thin = MakeBitmap(1, 5, [](int, int) { return RGB(1, 1, 1); });
    CBitmap thinObj;
    thinObj.Attach(thin);
    EXPECT_EQ(shaper.SetWindowRegion(thin, &w, RGB(255, 0, 255), &thinObj), 0);
    EXPECT_EQ(shaper.SetWindowRegion(bmp, nullptr, RGB(255, 0, 255), &obj), 0);
    EXPECT_EQ(shaper.SetWindowRegion(nullptr, &w, RGB(255, 0, 255), &obj), 0);
    EXPECT_EQ(shaper.SetWindowRegion(bmp, &w, RGB(255, 0, 255), nullptr), 0);
}

// A dialog font whose base units are not the designed 7 x 12.
class BigFontReposition : public CDialogCtrlReposition {
public:
    int baseX = 8, baseY = 16;

protected:
    BOOL MapDesignRect(HWND, RECT* r) override
    {
        *r = RECT{MulDiv(r->left, baseX, 4), MulDiv(r->top, baseY, 8), MulDiv(r->right, baseX, 4),
                  MulDiv(r->bottom, baseY, 8)};
        return TRUE;
    }
};

TEST_F(WindowShapes, RescalingBringsEveryControlBackToItsDesignedPixels)
{
    platform::DialogTemplate t{};
    t.id = 9101;
    t.style = WS_POPUP | WS_CAPTION;
    t.cx = 200;
    t.cy = 100;
    t.items = {{"Static", "a", 50, 100, 40, 20, 20, WS_CHILD | WS_VISIBLE},
               {"Static", "b", 51, 10, 10, 30, 10, WS_CHILD | WS_VISIBLE}};
    platform::RegisterDialogTemplate(t);
    CDialog dlg(9101);
    ASSERT_TRUE(dlg.Create(9101, nullptr));
    HWND a = ::GetDlgItem(dlg.m_hWnd, 50);
    // A grandchild, placed relative to its own parent.
    HWND inner = CreateWindowEx(0, "Static", "", WS_CHILD | WS_VISIBLE, 8, 4, 16, 8, a, nullptr, nullptr, nullptr);

    auto rectOf = [](HWND h) {
        CRect r;
        ::GetWindowRect(h, &r);
        ::ScreenToClient(::GetParent(h), reinterpret_cast<POINT*>(&r.left));
        ::ScreenToClient(::GetParent(h), reinterpret_cast<POINT*>(&r.right));
        return r;
    };
    CRect aBefore = rectOf(a), innerBefore = rectOf(inner), wr, cr;
    dlg.GetWindowRect(&wr);
    dlg.GetClientRect(&cr);

    // At the designed base units nothing moves: 100 dialog units are 175 pixels.
    CDialogCtrlReposition identity;
    identity.Reposition(dlg.m_hWnd, 1);
    EXPECT_EQ(identity.m_ScaleX, 1.0f);
    EXPECT_EQ(rectOf(a), aBefore);
    EXPECT_EQ(aBefore.left, 175);

    // Under a font of 8 x 16 the controls were laid out larger; the rescaler takes them back.
    BigFontReposition big;
    big.Reposition(dlg.m_hWnd, 1);
    EXPECT_FLOAT_EQ(big.m_ScaleX, 1750.0f / 2000.0f);
    EXPECT_FLOAT_EQ(big.m_ScaleY, 1500.0f / 2000.0f);
    CRect aAfter = rectOf(a);
    EXPECT_EQ(aAfter.left, static_cast<int>(aBefore.left * 0.875f));
    EXPECT_EQ(aAfter.top, static_cast<int>(aBefore.top * 0.75f));
    EXPECT_EQ(aAfter.right, static_cast<int>(aBefore.right * 0.875f));
    CRect innerAfter = rectOf(inner);
    EXPECT_EQ(innerAfter, CRect(7, 3, 21, 9));
    EXPECT_NE(innerBefore, innerAfter);
    // The dialog keeps its frame around a scaled client area.
    CRect wr2, cr2;
    dlg.GetWindowRect(&wr2);
    dlg.GetClientRect(&cr2);
    EXPECT_EQ(cr2.Width(), static_cast<int>(cr.Width() * 0.875f));
    EXPECT_EQ(wr2.Width() - cr2.Width(), wr.Width() - cr.Width());
    EXPECT_EQ(wr2.left, wr.left);

    // No window, or a window that is not a dialog: nothing.
    CDialogCtrlReposition none;
    none.Reposition(nullptr, 1);
    RecordingWnd plain;
    plain.CreateTop(0, 0, 30, 30);
    none.Reposition(plain.m_hWnd, 1);
    EXPECT_EQ(none.m_ScaleX, 1.0f);
}

}  // namespace
