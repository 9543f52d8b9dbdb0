#include "controls/MemDC.h"
#include "controls/MyBitmap.h"
#include "tests/controls/ControlsTestSupport.h"

namespace {

using SkinBitmap = ControlsTest;

constexpr COLORREF kKey = RGB(255, 0, 255);

// A 32-bit target to draw on, filled with one colour.
struct Target {
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bmp;
    HGDIOBJ old;
    Target(int w, int h, COLORREF fill) : bmp(MakeBitmap(w, h, [=](int, int) { return fill; })) { old = SelectObject(dc, bmp); }
    ~Target()
    {
        SelectObject(dc, old);
        DeleteDC(dc);
        DeleteObject(bmp);
    }
};

TEST_F(SkinBitmap, LoadingKeepsTheSizeOfWhatIsHeld)
{
    std::string path = WriteBmp(m_Dir, "image/a.bmp", 7, 5, [](int, int) { return RGB(1, 2, 3); });
    CMyBitmap b;
    EXPECT_EQ(b.GetWidth(), 0);
    ASSERT_NE(b.LoadFromFile(path.c_str()), 0);
    EXPECT_EQ(b.GetWidth(), 7);
    EXPECT_EQ(b.GetHeight(), 5);

    // An empty path changes nothing.
    EXPECT_EQ(b.LoadFromFile(""), 0);
    EXPECT_EQ(b.LoadFromFile(nullptr), 0);
    EXPECT_TRUE(b.IsLoaded());
    EXPECT_EQ(b.GetWidth(), 7);

    // A file that cannot be read leaves no bitmap, and no size that would describe one.
    EXPECT_EQ(b.LoadFromFile((m_Dir / "image/missing.bmp").c_str()), 0);
    EXPECT_FALSE(b.IsLoaded());
    EXPECT_EQ(b.GetWidth(), 0);
    EXPECT_EQ(b.GetHeight(), 0);

    // Paths as the program writes them: backslashes, any case.
    std::string folder = m_Dir.Path();
    std::string mixed = folder + "\\IMAGE\\A.BMP";
    EXPECT_NE(b.LoadFromFile(mixed.c_str()), 0);
}

TEST_F(SkinBitmap, TransparentDrawLeavesOutExactlyTheKey)
{
    // Columns: key, black, white, near-key, a colour.
    const COLORREF cols[] = {kKey, RGB(0, 0, 0), RGB(255, 255, 255), RGB(254, 0, 255), RGB(12, 200, 77)};
    std::string path = WriteBmp(m_Dir, "icons.bmp", 5, 2, [&](int x, int) { return cols[x]; });
    CMyBitmap b;
    ASSERT_TRUE(b.LoadFromFile(path.c_str()));

    const COLORREF behind = RGB(40, 90, 140);
    Target t(12, 6, behind);
    SetBkColor(t.dc, RGB(1, 1, 1));
    SetTextColor(t.dc, RGB(2, 2, 2));
    EXPECT_EQ(b.DrawTransparent(t.dc, 3, 2, 5, 2, 0, 0, kKey), 1);
    EXPECT_EQ(GetPixel(t.dc, 3, 2), behind);
    for (int x = 1; x < 5; ++x) {
        EXPECT_EQ(GetPixel(t.dc, 3 + x, 2), cols[x]) << x;
        EXPECT_EQ(GetPixel(t.dc, 3 + x, 3), cols[x]) << x;
    }
    EXPECT_EQ(GetPixel(t.dc, 2, 2), behind);
    EXPECT_EQ(GetPixel(t.dc, 8, 2), behind);
    EXPECT_EQ(GetBkColor(t.dc), RGB(255, 255, 255));
    EXPECT_EQ(GetTextColor(t.dc), RGB(0, 0, 0));

    // A part of the strip, and w or h of 0 for the whole picture.
    Target part(12, 6, behind);
    b.DrawTransparent(part.dc, 0, 0, 1, 1, 4, 1, kKey);
    EXPECT_EQ(GetPixel(part.dc, 0, 0), cols[4]);
    EXPECT_EQ(GetPixel(part.dc, 1, 0), behind);
    Target whole(12, 6, behind);
    b.DrawTransparent(whole.dc, 1, 1, 0, 3, 0, 0, kKey);
    EXPECT_EQ(GetPixel(whole.dc, 5, 2), cols[4]);
    EXPECT_EQ(GetPixel(whole.dc, 5, 3), behind);

    CMyBitmap none;
    Target untouched(4, 4, behind);
    EXPECT_EQ(none.DrawTransparent(untouched.dc, 0, 0, 0, 0, 0, 0, kKey), 0);
    EXPECT_EQ(GetPixel(untouched.dc, 0, 0), behind);
}

TEST_F(SkinBitmap, FitWindowGivesTheBitmapsSizeAndCentresOrPlaces)
{
    std::string path = WriteBmp(m_Dir, "back.bmp", 120, 80, [](int, int) { return RGB(9, 9, 9); });
    CMyBitmap b;
    ASSERT_TRUE(b.LoadFromFile(path.c_str()));

    RecordingWnd owner;
    owner.CreateTop(100, 50, 400, 300);
    // A framed window, whose client area does not start at its window corner, still ends up the
    // bitmap's size: the skinned templates have no frame, and the size is the whole window.
    RecordingWnd w;
    w.CreateTop(0, 0, 10, 10, WS_POPUP | WS_VISIBLE | WS_BORDER);
    b.FitWindow(&w, 0, 0, TRUE, &owner);
    CRect r;
    w.GetWindowRect(&r);
    EXPECT_EQ(r.Width(), 120);
    EXPECT_EQ(r.Height(), 80);
    EXPECT_EQ(r.left, 100 + (400 - 120) / 2);
    EXPECT_EQ(r.top, 50 + (300 - 80) / 2);

    // Placed 20 pixels below the other window's corner, not centred.
    RecordingWnd card;
    card.CreateTop(0, 0, 10, 10);
    b.FitWindow(&card, 0, 20, FALSE, &owner);
    card.GetWindowRect(&r);
    EXPECT_EQ(r, CRect(100, 70, 220, 150));

    // Without a bitmap nothing moves.
    CMyBitmap none;
    none.FitWindow(&card, 5, 5, TRUE, nullptr);
    card.GetWindowRect(&r);
    EXPECT_EQ(r, CRect(100, 70, 220, 150));
}

TEST_F(SkinBitmap, AnOffScreenDcShowsItsPictureOnlyWhenItEnds)
{
    Target t(20, 10, RGB(0, 0, 0));
    CDC target;
    target.Attach(t.dc);
    {
        CMemDC mem(&target, CRect(0, 0, 20, 10));
        mem.FillSolidRect(0, 0, 20, 10, RGB(200, 100, 50));
        mem.FillSolidRect(5, 5, 2, 2, RGB(1, 2, 3));
        EXPECT_EQ(GetPixel(t.dc, 0, 0), RGB(0, 0, 0));
    }
    EXPECT_EQ(GetPixel(t.dc, 0, 0), RGB(200, 100, 50));
    EXPECT_EQ(GetPixel(t.dc, 19, 9), RGB(200, 100, 50));
    EXPECT_EQ(GetPixel(t.dc, 6, 6), RGB(1, 2, 3));
    target.Detach();
}

}  // namespace

#include "controls/MyButton.h"
#include "controls/SkinnedDialog.h"

namespace {

// A screen's dialog made by the recipe: a rounded background, one skinned button, a line of text.
class RecipeDialog : public CSkinnedDialog {
public:
    RecipeDialog(const std::string& back, const std::string& strip, Shape shape, CWnd* owner)
        : CSkinnedDialog(9201, owner, back.c_str(), shape, owner), m_Strip(strip)
    {
    }
    BOOL OnInitDialog() override
    {
        CSkinnedDialog::OnInitDialog();
        m_Ok.SetStripBitmapAt(40, 60, m_Strip.c_str(), 4, nullptr);
        return TRUE;
    }
    void DoDataExchange(CDataExchange* dx) override { DDX_Control(dx, IDOK, m_Ok); }
    void OnOK() override { ++oks; }
    void DrawSkinContents(CDC& dc) override
    {
        ++contents;
        dc.SetTextColor(RGB(0, 0, 0));
        dc.TextOut(10, 10, "방 만들기");
    }
    bool HasBackground() const { return m_Background.IsLoaded(); }
    int oks = 0, contents = 0;
    CMyButton m_Ok;
    std::string m_Strip;
};

TEST_F(SkinBitmap, TheRecipeSizesCentresShapesPaintsAndDrags)
{
    platform::DialogTemplate t{9201, WS_POPUP, 0, 0, 0, 100, 60, "", "굴림", 9,
                               {{"Button", "확인", IDOK, 10, 10, 40, 14, WS_VISIBLE | BS_PUSHBUTTON}}};
    platform::RegisterDialogTemplate(t);
    const COLORREF panel = RGB(200, 170, 120);
    std::string back = WriteBmp(m_Dir, "image/room_back.bmp", 160, 100, [&](int x, int y) {
        bool corner = (x < 6 && y < 6) || (x > 153 && y > 93);
        return corner ? kKey : panel;
    });
    std::string strip = WriteStrip(m_Dir, "image/room_ok.bmp", 50, 20,
                                   {RGB(120, 70, 30), RGB(160, 100, 40), RGB(90, 50, 20), RGB(150, 150, 150)});
    FeltWindow owner;
    ASSERT_TRUE(owner.Create());
    for (auto shape : {CSkinnedDialog::Shape::FromTopLeft, CSkinnedDialog::Shape::ExactMagenta}) {
        RecipeDialog dlg(back, strip, shape, &owner);
        ASSERT_TRUE(dlg.Create(9201, &owner));
        dlg.ShowWindow(SW_SHOW);
        platform::RunUntilIdle();
        CRect r;
        dlg.GetWindowRect(&r);
        EXPECT_EQ(r.Size(), CSize(160, 100));
        EXPECT_EQ(r.left, 20 + (760 - 160) / 2);
        EXPECT_EQ(r.top, 20 + (560 - 100) / 2);
        EXPECT_EQ(ScreenPixel(r.left + 100, r.top + 20), panel);
        EXPECT_NE(ScreenPixel(r.left + 1, r.top + 1), kKey);  // cut away: the felt shows
        EXPECT_GT(dlg.contents, 0);

        // A press on the button is the button's; a press on the background drags the dialog.
        platform::input::Click(r.left + 60, r.top + 70);
        platform::RunUntilIdle();
        EXPECT_EQ(dlg.oks, 1);
        dlg.GetWindowRect(&r);
        platform::AdvanceClock(1000);
        platform::input::MouseMove(r.left + 120, r.top + 20);
        platform::input::MouseDown(r.left + 120, r.top + 20);
        platform::input::MouseMove(r.left + 150, r.top + 60);
        platform::input::MouseUp(r.left + 150, r.top + 60);
        platform::RunUntilIdle();
        CRect moved;
        dlg.GetWindowRect(&moved);
        EXPECT_EQ(moved.left, r.left + 30);
        EXPECT_EQ(moved.top, r.top + 40);
        EXPECT_EQ(dlg.oks, 1);
        dlg.DestroyWindow();
        platform::AdvanceClock(1000);
    }
}

// A background that cannot be the dialog's face (missing, or a dot of 1 x 1) leaves the dialog its
// template's size, unshaped and plain, with its button's plain face where the recipe puts it.
TEST_F(SkinBitmap, ABackgroundThatIsNoFaceLeavesThePlainTemplate)
{
    platform::DialogTemplate t{9201, WS_POPUP, 0, 0, 0, 100, 60, "", "굴림", 9,
                               {{"Button", "확인", IDOK, 10, 10, 40, 14, WS_VISIBLE | BS_PUSHBUTTON}}};
    platform::RegisterDialogTemplate(t);
    const std::string dot = WriteBmp(m_Dir, "image/dot.bmp", 1, 1, [](int, int) { return RGB(200, 170, 120); });
    FeltWindow owner;
    ASSERT_TRUE(owner.Create());
    for (const std::string& back : {dot, m_Dir / "image/none.bmp"}) {
        SCOPED_TRACE(back);
        RecipeDialog dlg(back, dot, CSkinnedDialog::Shape::FromTopLeft, &owner);
        ASSERT_TRUE(dlg.Create(9201, &owner));
        dlg.ShowWindow(SW_SHOW);
        platform::RunUntilIdle();
        EXPECT_FALSE(dlg.HasBackground());
        CRect r;
        dlg.GetClientRect(&r);
        EXPECT_EQ(r.Size(), CSize(175, 90)) << "the template's 100 x 60 dialog units";
        dlg.GetWindowRect(&r);
        EXPECT_EQ(ScreenPixel(r.left + 1, r.top + 1), GetSysColor(COLOR_BTNFACE)) << "unshaped and plain";
        EXPECT_TRUE(dlg.m_Ok.m_PlainFace);
        CRect ok;
        dlg.m_Ok.GetWindowRect(&ok);
        EXPECT_EQ(ok, CRect(r.left + 40, r.top + 60, r.left + 40 + 70, r.top + 60 + 21));
        platform::input::Click(ok.CenterPoint().x, ok.CenterPoint().y);
        platform::RunUntilIdle();
        EXPECT_EQ(dlg.oks, 1);
        dlg.DestroyWindow();
        platform::AdvanceClock(1000);
    }
}

}  // namespace
