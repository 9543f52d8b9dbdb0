#include "controls/BmpRadioBtn.h"
#include "controls/CheckButton.h"
#include "controls/MyButton.h"
#include "tests/controls/ControlsTestSupport.h"

namespace {

using platform::input::MouseDown;
using platform::input::MouseMove;
using platform::input::MouseUp;

constexpr COLORREF kNormal = RGB(200, 0, 0), kHover = RGB(0, 200, 0), kPushed = RGB(0, 0, 200),
                   kDisabled = RGB(90, 90, 90), kBack = RGB(10, 20, 30);

// A skinned dialog stand-in: a top-level window at (100, 100) with one template button at (20, 30),
// recording the commands it gets and what the button looked like when each arrived.
class BitmapButtons : public ControlsTest {
protected:
    struct Command {
        WPARAM wParam;
        LPARAM lParam;
        int buttonStateThen;
    };

    void SetUp() override
    {
        ControlsTest::SetUp();
        m_Strip = WriteStrip(m_Dir, "strip.bmp", 30, 10, {kNormal, kHover, kPushed, kDisabled});
        m_Parent.fill = kBack;
        m_Parent.onMessage = [this](UINT msg, WPARAM w, LPARAM l) -> LRESULT {
            if (msg == WM_COMMAND) m_Commands.push_back({w, l, m_Button.m_hWnd ? m_Button.m_State : -1});
            return -12345;
        };
        m_Parent.CreateTop(100, 100, 200, 120);
    }

    void MakeButton(DWORD type = BS_PUSHBUTTON, int id = 1001)
    {
        HWND h = CreateWindowEx(0, "Button", "ok", WS_CHILD | WS_VISIBLE | type, 5, 5, 60, 20, m_Parent.m_hWnd,
                                reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), nullptr, nullptr);
        ASSERT_TRUE(m_Button.SubclassWindow(h));
        m_Button.SetStripBitmapAt(20, 30, m_Strip.c_str(), 4, nullptr);
        platform::RunUntilIdle();
    }

    // The button's look: the colour at its middle on the screen.
    COLORREF Look()
    {
        platform::RunUntilIdle();
        return ScreenPixel(100 + 20 + 15, 100 + 30 + 5);
    }
    static constexpr int kInX = 100 + 20 + 10, kInY = 100 + 30 + 4, kOutX = 100 + 150, kOutY = 100 + 90;
    // A whole click inside the button; the commands it sent.
    size_t CommandsOfAClick()
    {
        m_Commands.clear();
        MouseMove(kInX, kInY);
        MouseDown(kInX, kInY);
        MouseUp(kInX, kInY);
        platform::RunUntilIdle();
        return m_Commands.size();
    }

    std::string m_Strip;
    RecordingWnd m_Parent;
    CMyButton m_Button;
    std::vector<Command> m_Commands;
};

TEST_F(BitmapButtons, AStripGivesTheButtonOneFramesSize)
{
    MakeButton();
    CRect r;
    m_Button.GetWindowRect(&r);
    EXPECT_EQ(r, CRect(120, 130, 150, 140));  // 40 rows in 4 frames: 10 high, placed at (20, 30)
    EXPECT_EQ(m_Button.GetFrame(2).y, 20);
    EXPECT_EQ(m_Button.GetFrame(2).h, 10);
    EXPECT_FALSE(m_Button.IsToggle());
    EXPECT_EQ(Look(), kNormal);

    // Before the window exists the strip loads but no frame is set.
    CMyButton early;
    early.SetStripBitmap(m_Strip.c_str(), 4, nullptr);
    EXPECT_FALSE(early.GetFrame(0).valid);
    EXPECT_TRUE(early.m_Strip.IsLoaded());
}

TEST_F(BitmapButtons, RealMouseSequencesClickOnlyWhenReleasedOverTheButton)
{
    MakeButton();
    struct Case {
        const char* name;
        std::function<void()> gesture;
        size_t commands;
    } cases[] = {
        {"press and release inside",
         [] {
             MouseMove(kInX, kInY);
             MouseDown(kInX, kInY);
             MouseUp(kInX, kInY);
         },
         1},
        {"press inside, leave, release outside",
         [] {
             MouseMove(kInX, kInY);
             MouseDown(kInX, kInY);
             MouseMove(kOutX, kOutY);
             MouseUp(kOutX, kOutY);
         },
         0},
        {"press inside, leave, come back, release",
         [] {
             MouseMove(kInX, kInY);
             MouseDown(kInX, kInY);
             MouseMove(kOutX, kOutY);
             MouseMove(kInX + 2, kInY);
             MouseUp(kInX + 2, kInY);
         },
         1},
        {"a double click",
         [] {
             MouseMove(kInX, kInY);
             MouseDown(kInX, kInY);
             MouseUp(kInX, kInY);
             MouseDown(kInX, kInY);
             MouseUp(kInX, kInY);
         },
         1},
        {"a release without a press", [] { MouseUp(kInX, kInY); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_Commands.clear();
        MouseMove(kOutX, kOutY);
        platform::RunUntilIdle();
        platform::AdvanceClock(2000);  // no double click across cases
        c.gesture();
        platform::RunUntilIdle();
        ASSERT_EQ(m_Commands.size(), c.commands);
        for (const Command& cmd : m_Commands) {
            EXPECT_EQ(cmd.wParam, MAKEWPARAM(1001, BN_CLICKED));
            EXPECT_EQ(cmd.lParam, reinterpret_cast<LPARAM>(m_Button.m_hWnd));
            // Posted: the release had been handled when the command arrived.
            EXPECT_EQ(cmd.buttonStateThen, CMyButton::kNormal);
        }
    }
}

TEST_F(BitmapButtons, EachStateShowsItsFrame)
{
    MakeButton();
    EXPECT_EQ(Look(), kNormal);
    MouseMove(kInX, kInY);
    EXPECT_EQ(Look(), kHover);
    MouseDown(kInX, kInY);
    EXPECT_EQ(Look(), kPushed);
    MouseMove(kOutX, kOutY);  // held and dragged off: the hover look
    EXPECT_EQ(Look(), kHover);
    MouseMove(kInX, kInY);
    EXPECT_EQ(Look(), kPushed);
    MouseUp(kInX, kInY);
    EXPECT_EQ(Look(), kNormal);  // until the next move
    MouseMove(kInX + 1, kInY);
    EXPECT_EQ(Look(), kHover);
    MouseMove(kOutX, kOutY);
    EXPECT_EQ(Look(), kNormal);
    EXPECT_EQ(GetCapture(), nullptr);

    // Disabled: frame 0 and no reaction; with a frame of its own, that frame; enabled again, 0.
    m_Button.EnableButton(0);
    EXPECT_FALSE(m_Button.IsWindowEnabled());
    EXPECT_EQ(Look(), kNormal);
    m_Commands.clear();
    MouseMove(kInX, kInY);
    MouseDown(kInX, kInY);
    MouseUp(kInX, kInY);
    EXPECT_EQ(Look(), kNormal);
    platform::RunUntilIdle();
    EXPECT_TRUE(m_Commands.empty());
    m_Button.DisableWithFrame(3);
    EXPECT_EQ(Look(), kDisabled);
    m_Button.EnableButton(1);
    EXPECT_EQ(Look(), kNormal);
    MouseMove(kInX + 1, kInY + 1);
    EXPECT_EQ(Look(), kHover);
}

// A screen disables its button through the button; an answer may enable it through its window, and
// the button then clicks again.
TEST_F(BitmapButtons, AButtonEnabledThroughItsWindowClicksAgain)
{
    MakeButton();
    m_Button.EnableButton(0);
    ::EnableWindow(m_Button.m_hWnd, TRUE);
    EXPECT_EQ(CommandsOfAClick(), 1u);
    ::EnableWindow(m_Button.m_hWnd, FALSE);
    EXPECT_EQ(Look(), kNormal);
    MouseDown(kInX, kInY);
    MouseUp(kInX, kInY);
    platform::RunUntilIdle();
    EXPECT_EQ(m_Commands.size(), 1u) << "disabled through its window, it does not click";
}

TEST_F(BitmapButtons, ACheckStyleButtonTogglesOnEveryClick)
{
    MakeButton(BS_AUTOCHECKBOX);
    EXPECT_TRUE(m_Button.IsToggle());
    for (int i = 0; i < 3; ++i) {
        MouseMove(kInX, kInY);
        MouseDown(kInX, kInY);
        MouseUp(kInX, kInY);
        MouseMove(kOutX, kOutY);
        platform::AdvanceClock(1000);
        bool checked = (i % 2) == 0;
        EXPECT_EQ(m_Button.GetCheck(), checked ? 1 : 0);
        EXPECT_EQ(Look(), checked ? kHover : kNormal);  // frame 1 while checked
    }
    EXPECT_EQ(m_Commands.size(), 3u);
}

TEST_F(BitmapButtons, LosingTheCaptureLeavesNoHoverBehind)
{
    MakeButton();
    MouseMove(kInX, kInY);
    EXPECT_EQ(Look(), kHover);
    RecordingWnd other;
    other.CreateTop(400, 400, 50, 50);
    other.SetCapture();
    EXPECT_EQ(Look(), kNormal);
    EXPECT_EQ(m_Button.m_Captured, 0);
    ReleaseCapture();
    MouseMove(kInX + 1, kInY);
    EXPECT_EQ(Look(), kHover);
}

// A picture that does not load, or one too small to be the button's face (less than half the
// template's size either way), leaves the button where it is with its template's size, showing a
// plain face with its caption; it clicks, and shows the press. A fit picture gives it its look back.
TEST_F(BitmapButtons, APictureMissingOrTooSmallLeavesATemplateSizedFaceWithTheCaption)
{
    const std::string dot = WriteStrip(m_Dir, "dot.bmp", 1, 1, {kNormal});
    const std::string flat = WriteStrip(m_Dir, "flat.bmp", 40, 2, {kNormal, kHover, kPushed, kDisabled});
    const struct {
        const char* name;
        std::function<void(CMyButton&)> setUp;
    } cases[] = {
        {"a resource that does not load", [](CMyButton& b) { b.SetBitmaps(99999, 0, 0, 0, nullptr); }},
        {"a strip that does not load", [&](CMyButton& b) { b.SetStripBitmapAt(20, 30, (m_Dir / "none.bmp").c_str(), 4, nullptr); }},
        {"a 1 x 1 strip", [&](CMyButton& b) { b.SetStripBitmapAt(20, 30, dot.c_str(), 1, nullptr); }},
        {"frames 2 pixels high", [&](CMyButton& b) { b.SetStripBitmapAt(20, 30, flat.c_str(), 4, nullptr); }},
    };
    MakeButton();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.setUp(m_Button);
        EXPECT_TRUE(m_Button.m_PlainFace);
        CRect r;
        m_Button.GetWindowRect(&r);
        EXPECT_EQ(r, CRect(120, 130, 180, 150)) << "the template's 60 x 20 where the button is";
        EXPECT_EQ(Look(), GetSysColor(COLOR_BTNFACE));
        int caption = 0;
        for (int y = r.top + 3; y < r.bottom - 3; ++y)
            for (int x = r.left + 3; x < r.right - 3; ++x) {
                const COLORREF p = ScreenPixel(x, y);
                caption += GetRValue(p) + GetGValue(p) + GetBValue(p) < 300;  // the dark of the caption's strokes
            }
        EXPECT_GT(caption, 10) << "no caption on the face";
        EXPECT_EQ(ScreenPixel(r.left, r.top), GetSysColor(COLOR_BTNHIGHLIGHT));
        MouseMove(kInX, kInY);
        MouseDown(kInX, kInY);
        EXPECT_EQ(Look(), GetSysColor(COLOR_BTNFACE));
        EXPECT_EQ(ScreenPixel(r.left, r.top), GetSysColor(COLOR_3DDKSHADOW)) << "the press shows";
        MouseUp(kInX, kInY);
        MouseMove(kOutX, kOutY);
        platform::AdvanceClock(1000);
        EXPECT_EQ(ScreenPixel(r.left, r.top), GetSysColor(COLOR_BTNHIGHLIGHT));
        EXPECT_EQ(CommandsOfAClick(), 1u);
        WriteWindowSnapshot(m_Parent, "plain_face_button");
        platform::AdvanceClock(1000);
        MouseMove(kOutX, kOutY);

        m_Button.SetStripBitmapAt(20, 30, m_Strip.c_str(), 4, nullptr);
        EXPECT_FALSE(m_Button.m_PlainFace);
        m_Button.GetWindowRect(&r);
        EXPECT_EQ(r, CRect(120, 130, 150, 140)) << "the strip's frame again";
        EXPECT_EQ(Look(), kNormal);
    }
}

// Check and radio buttons of a dialog: one picture for the checked state, notices sent at once.
class StateButtons : public ControlsTest {
protected:
    void SetUp() override
    {
        ControlsTest::SetUp();
        m_Checked = WriteBmp(m_Dir, "check.bmp", 12, 12, [](int, int) { return RGB(250, 200, 0); });
        m_Parent.fill = kBack;
        m_Parent.onMessage = [this](UINT msg, WPARAM w, LPARAM l) -> LRESULT {
            if (msg == WM_COMMAND) m_Commands.push_back({static_cast<int>(LOWORD(w)), l});
            return -12345;
        };
        m_Parent.CreateTop(0, 0, 300, 200);
    }
    HWND Child(int id, DWORD type)
    {
        return CreateWindowEx(0, "Button", "", WS_CHILD | WS_VISIBLE | type, 0, 0, 16, 16, m_Parent.m_hWnd,
                              reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), nullptr, nullptr);
    }

    std::string m_Checked;
    RecordingWnd m_Parent;
    std::vector<std::pair<int, LPARAM>> m_Commands;
};

TEST_F(StateButtons, ACheckBoxTogglesAndReportsByMouseAndByItsOwnNotice)
{
    CCheckButton box;
    ASSERT_TRUE(box.SubclassWindow(Child(1048, BS_AUTOCHECKBOX)));
    EXPECT_EQ(box.Init(40, 50, m_Checked.c_str(), nullptr, &m_Parent, 7), 7);
    platform::RunUntilIdle();
    EXPECT_EQ(ScreenPixel(45, 55), kBack);  // unchecked: see-through

    platform::input::Click(45, 55);
    platform::RunUntilIdle();
    EXPECT_EQ(box.GetCheck(), 1);
    EXPECT_EQ(ScreenPixel(45, 55), RGB(250, 200, 0));
    ASSERT_EQ(m_Commands.size(), 1u);
    EXPECT_EQ(m_Commands[0], std::make_pair(1048, LPARAM{0}));

    // The control's own click notice (the keyboard's way) toggles it too.
    SendMessage(m_Parent.m_hWnd, WM_COMMAND, MAKEWPARAM(1048, BN_CLICKED), reinterpret_cast<LPARAM>(box.m_hWnd));
    platform::RunUntilIdle();
    EXPECT_EQ(box.GetCheck(), 0);
    EXPECT_EQ(ScreenPixel(45, 55), kBack);
    EXPECT_EQ(m_Commands.size(), 3u);  // the notice itself, then the box's report

    box.SetCheck(1);
    platform::RunUntilIdle();
    EXPECT_EQ(ScreenPixel(45, 55), RGB(250, 200, 0));
    EXPECT_EQ(SendMessage(box.m_hWnd, BM_GETCHECK, 0, 0), 1);

    // Without a notify window nothing is set up.
    CCheckButton loose;
    EXPECT_EQ(loose.Init(1, 1, m_Checked.c_str(), nullptr, nullptr, 3), 3);
    EXPECT_FALSE(loose.m_Bitmaps[1].IsLoaded());
}

TEST_F(StateButtons, ARadioGroupKeepsOneCheckedInBothDirections)
{
    CBmpRadioBtn r[4];
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(r[i].SubclassWindow(Child(2000 + i, BS_AUTORADIOBUTTON)));
        ASSERT_EQ(r[i].Init(20 + 30 * i, 100, m_Checked.c_str(), nullptr, &m_Parent), &r[i]);
    }
    r[0].AddToGroup(&r[1]);
    r[1].AddToGroup(&r[2]);
    r[2].AddToGroup(&r[3]);
    EXPECT_EQ(r[2].m_pPrev, &r[1]);
    EXPECT_EQ(r[2].m_pNext, &r[3]);

    platform::input::Click(20 + 30 * 3 + 4, 104);
    platform::RunUntilIdle();
    EXPECT_EQ(r[3].GetCheck(), 1);
    platform::input::Click(20 + 30 * 1 + 4, 104);
    platform::RunUntilIdle();
    for (int i = 0; i < 4; ++i) EXPECT_EQ(r[i].GetCheck(), i == 1 ? 1 : 0) << i;
    EXPECT_EQ(ScreenPixel(20 + 30 * 3 + 4, 104), kBack);
    EXPECT_EQ(ScreenPixel(20 + 30 * 1 + 4, 104), RGB(250, 200, 0));

    // The checked one, clicked again, stays checked and reports again.
    m_Commands.clear();
    platform::AdvanceClock(1000);
    platform::input::Click(20 + 30 * 1 + 4, 104);
    platform::RunUntilIdle();
    EXPECT_EQ(r[1].GetCheck(), 1);
    ASSERT_EQ(m_Commands.size(), 1u);
    EXPECT_EQ(m_Commands[0].first, 2001);

    // The group stays sound when a member goes first.
    {
        CBmpRadioBtn extra;
        r[3].AddToGroup(&extra);
    }
    EXPECT_EQ(r[3].m_pNext, nullptr);
    EXPECT_EQ(r[0].Init(0, 0, nullptr, nullptr, nullptr), nullptr);
}

}  // namespace
