#include "controls/DialogHelper.h"
#include "controls/GraphButton.h"
#include "media/writer/SpriteFileWriter.h"
#include "tests/controls/ControlsTestSupport.h"

namespace {

// A sprite of `cuts` solid cuts of w x h, cut i in colour 0x0400 * i + 1 (5-5-5).
std::unique_ptr<xSprite> SolidSprite(const ScratchFolder& dir, const std::string& name, int cuts, int w, int h)
{
    SpriteFileWriter writer(31, 555);
    for (int i = 0; i < cuts; ++i) {
        std::vector<WORD> px(static_cast<size_t>(w) * h, static_cast<WORD>(0x0400 * (i % 31) + 1 + i));
        writer.AddRawCut(px.data(), w, h, 0x7C1F);
    }
    std::string path = dir / name;
    EXPECT_TRUE(writer.Save(path));
    auto s = std::make_unique<xSprite>();
    EXPECT_EQ(s->Load(path.c_str(), 555), 1);
    return s;
}

// An owner window that records the commands its buttons send, and when they arrive.
class Owner : public RecordingWnd {
public:
    std::vector<std::pair<WPARAM, LPARAM>> commands;
    std::function<void(WPARAM)> onCommand;
    BOOL OnCommand(WPARAM w, LPARAM l) override
    {
        commands.emplace_back(w, l);
        if (onCommand) onCommand(w);
        return TRUE;
    }
};

class SpriteButtons : public ControlsTest {
protected:
    void SetUp() override
    {
        ControlsTest::SetUp();
        m_Owner.CreateTop(0, 0, 200, 100);
        m_Sprite = SolidSprite(m_Dir, "buttons.spr", 8, 20, 10);
        m_Page.Create(200, 100, 16);
    }
    Owner m_Owner;
    std::unique_ptr<xSprite> m_Sprite;
    xPage m_Page;
};

TEST_F(SpriteButtons, APressAndAReleaseInsideSendOneCommandAtOnce)
{
    CGraphButton b;
    b.Init(&m_Owner, &m_Page, 30, 40, m_Sprite.get(), 1, 100, 3, 0);
    EXPECT_EQ(b.m_Width, 20);
    EXPECT_EQ(b.m_Height, 10);
    // Both far edges are inside; one more pixel is not.
    EXPECT_TRUE(b.Contains(50, 50));
    EXPECT_FALSE(b.Contains(51, 40));
    EXPECT_FALSE(b.Contains(29, 40));

    EXPECT_EQ(b.OnLButtonDown(35, 45), 1);
    EXPECT_EQ(b.GetState(), 2);
    EXPECT_EQ(b.OnLButtonUp(35, 45), 1);
    ASSERT_EQ(m_Owner.commands.size(), 1u);  // sent, not posted
    EXPECT_EQ(m_Owner.commands[0], std::make_pair(WPARAM{100}, LPARAM{0}));

    // Pressed inside, moved and released outside: nothing.
    b.OnLButtonDown(35, 45);
    b.OnMouseMove(100, 90);
    EXPECT_EQ(b.OnLButtonUp(100, 90), 0);
    // A release over a button that was not pressed: nothing.
    EXPECT_EQ(b.OnLButtonUp(35, 45), 0);
    EXPECT_EQ(m_Owner.commands.size(), 1u);

    // Hidden: state -1 and no mouse.
    b.Show(0);
    EXPECT_EQ(b.GetState(), -1);
    EXPECT_EQ(b.OnLButtonDown(35, 45), 0);
    EXPECT_EQ(b.OnMouseMove(35, 45), 0);
}

TEST_F(SpriteButtons, EachStateDrawsItsCut)
{
    struct Case {
        int frames, enabled, hover, pressed;
        int picture;
    } cases[] = {
        {3, 1, 0, 0, 3}, {3, 1, 1, 0, 4}, {3, 1, 1, 1, 5}, {3, 1, 0, 1, 5}, {3, 0, 0, 0, 5},
        {4, 0, 0, 0, 7}, {4, 1, 1, 0, 5}, {3, 1, 0, 2, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.frames << c.enabled << c.hover << c.pressed);
        CGraphButton b;
        b.Init(&m_Owner, &m_Page, 10, 10, m_Sprite.get(), 1, 100, c.frames, 0);
        b.m_Enabled = c.enabled;
        b.m_Hover = c.hover;
        b.m_Pressed = c.pressed;
        EXPECT_EQ(b.PictureNumber(), c.picture);
        m_Page.FillRect(0, 0, 199, 99, 0);
        b.Draw(nullptr, 0, 31);
        WORD drawn = static_cast<const WORD*>(m_Page.m_Bits)[15 * m_Page.m_PitchPixels + 15];
        EXPECT_EQ(drawn, c.picture < 0 ? 0 : static_cast<WORD>(0x0400 * c.picture + 1 + c.picture));
    }
}

TEST_F(SpriteButtons, ACutThatTheSpriteLacksGivesNoSizeAndDrawsNothing)
{
    CGraphButton b;
    b.Init(&m_Owner, &m_Page, 10, 10, m_Sprite.get(), 3, 100, 3, 0);  // cut 9 of 8
    EXPECT_EQ(b.m_Width, 0);
    EXPECT_EQ(b.m_Height, 0);
    m_Page.FillRect(0, 0, 199, 99, 0);
    b.Draw(nullptr, 0, 31);
    EXPECT_EQ(static_cast<const WORD*>(m_Page.m_Bits)[10 * m_Page.m_PitchPixels + 10], 0);
    b.SetSprite(m_Sprite.get(), -1);
    EXPECT_EQ(b.m_Width, 0);
    b.SetSprite(m_Sprite.get(), 7);
    EXPECT_EQ(b.m_Width, 20);
    CGraphButton none;
    none.Init(&m_Owner, &m_Page, 5, 5, nullptr, 0, 1, 3, 0);
    EXPECT_TRUE(none.Contains(5, 5));  // a single point
    EXPECT_FALSE(none.Contains(6, 5));
}

class CountedButton : public CGraphButton {
public:
    explicit CountedButton(int* deaths) : m_Deaths(deaths) {}
    ~CountedButton() override { ++*m_Deaths; }
    int* m_Deaths;
};

TEST_F(SpriteButtons, TheListRoutesByIdAndOwnsItsButtons)
{
    int deaths = 0;
    {
        CGraphButtonList list;
        auto* first = new CountedButton(&deaths);
        list.CreateButton(first, &m_Owner, &m_Page, 10, 10, m_Sprite.get(), 0, 7, 3, 0);
        list.Add(first);  // the same button again: kept, not deleted
        EXPECT_EQ(deaths, 0);
        EXPECT_EQ(list.GetButton(7), first);
        auto* second = new CountedButton(&deaths);
        list.CreateButton(second, &m_Owner, &m_Page, 10, 10, m_Sprite.get(), 0, 7, 3, 0);
        EXPECT_EQ(deaths, 1);  // the first, replaced
        EXPECT_EQ(list.GetButton(7), second);
        EXPECT_EQ(list.GetButton(8), nullptr);
        EXPECT_EQ(list.Count(), 1u);

        // Two overlapping buttons: the lower id takes the press; every button tracks hover.
        auto* low = new CountedButton(&deaths);
        list.CreateButton(low, &m_Owner, &m_Page, 25, 10, m_Sprite.get(), 0, 3, 3, 0);
        list.OnMouseMove(28, 12);
        EXPECT_EQ(low->m_Hover, 1);
        EXPECT_EQ(second->m_Hover, 1);
        EXPECT_EQ(list.OnLButtonDown(28, 12), 1);
        EXPECT_EQ(low->m_Pressed, 1);
        // The click's handler may clear the list: the walk stops with the click.
        m_Owner.onCommand = [&](WPARAM) { list.Clear(); };
        EXPECT_EQ(list.OnLButtonUp(28, 12), 1);
        EXPECT_EQ(list.Count(), 0u);
        EXPECT_EQ(deaths, 3);
        EXPECT_EQ(list.OnLButtonUp(28, 12), 0);
    }
    EXPECT_EQ(deaths, 3);
}

TEST_F(SpriteButtons, AButtonAtTheOriginTakesItsPlaceFromTheFirstAnimationPart)
{
    SpriteFileWriter writer(31, 555);
    std::vector<WORD> px(100, 0x1234);
    for (int i = 0; i < 4; ++i) writer.AddRawCut(px.data(), 10, 10, 0x7C1F);
    xAniData anis;
    for (int a = 0; a < 2; ++a) {
        xAnimation* an = anis.GetAnimation(anis.AddAnimation("a"));
        an->AddFrame(100);
        an->GetFrame(0)->AddPart(a, 40 + a, 25, 0, 31, 0, 0, 100, 100, 0, 0, 0);
    }
    writer.SetAniData(&anis);
    ASSERT_TRUE(writer.Save(m_Dir / "ani.spr"));
    xSprite s;
    ASSERT_EQ(s.Load((m_Dir / "ani.spr").c_str(), 555), 1);
    CGraphButtonList list;
    list.CreateButton(new CGraphButton, &m_Owner, &m_Page, 0, 0, &s, 0, 1, 4, 0);
    EXPECT_EQ(list.GetButton(1)->m_X, 40);
    EXPECT_EQ(list.GetButton(1)->m_Y, 25);
    EXPECT_EQ(list.GetButton(1)->m_Animated, 1);
}

// The sprite skin of a window of the test's own.
class SkinnedWnd : public RecordingWnd {
public:
    CDialogHelper skin;
    std::vector<WPARAM> commands;
    LRESULT WindowProc(UINT msg, WPARAM w, LPARAM l) override
    {
        if (skin.WindowProcHook(msg, w, l)) return 0;
        if (msg == WM_COMMAND) commands.push_back(w);
        return RecordingWnd::WindowProc(msg, w, l);
    }
};

TEST_F(SpriteButtons, TheSpriteSkinSizesShapesTimesAndRoutesTheWindow)
{
    SkinnedWnd w;
    w.CreateTop(0, 0, 50, 50);
    const int firstId = g_DialogHelperTimerId;
    w.skin.Attach(&w, ".\\data\\MsgDlg.spr");
    EXPECT_EQ(w.skin.TimerId(), static_cast<UINT_PTR>(firstId));
    CRect r;
    w.GetWindowRect(&r);
    EXPECT_EQ(r.Width(), 300);
    EXPECT_EQ(r.Height(), 140);
    HRGN shape = CreateRectRgn(0, 0, 0, 0);
    ASSERT_NE(GetWindowRgn(w.m_hWnd, shape), ERROR);
    EXPECT_FALSE(PtInRegion(shape, 0, 0));  // the rounded corner is cut away
    EXPECT_TRUE(PtInRegion(shape, 150, 70));
    DeleteObject(shape);

    // Two buttons of one file: it is read once.
    w.skin.AddButton(".\\data\\BTNClose_Teen.Spr", 105, 100, 0, 2);
    w.skin.AddButton(".\\data\\BTNClose_Teen.Spr", 10, 100, 0, 9);
    EXPECT_EQ(w.skin.CachedSprites(), 1u);

    // The repaint timer invalidates the window ten times a second.
    w.paints = 0;
    platform::AdvanceClock(1000);
    EXPECT_GE(w.paints, 9);

    auto at = [&](int x, int y) { return MAKELPARAM(static_cast<DWORD>(x), static_cast<DWORD>(y)); };
    // A press on a button is the button's; a press anywhere else drags the window.
    EXPECT_EQ(w.skin.WindowProcHook(WM_LBUTTONDOWN, 0, at(120, 110)), 1);
    EXPECT_EQ(w.skin.WindowProcHook(WM_LBUTTONUP, 0, at(120, 110)), 1);
    EXPECT_EQ(w.commands, std::vector<WPARAM>{2});
    w.messages.clear();
    EXPECT_EQ(w.skin.WindowProcHook(WM_LBUTTONDOWN, 0, at(60, 20)), 0);
    platform::RunUntilIdle();
    EXPECT_EQ(w.Count(WM_NCLBUTTONDOWN), 1u);
    // A release over a button that was not pressed sends nothing.
    EXPECT_EQ(w.skin.WindowProcHook(WM_LBUTTONUP, 0, at(120, 110)), 0);
    // A pointer left of the window under capture comes as a large unsigned value and hits nothing.
    EXPECT_EQ(w.skin.WindowProcHook(WM_LBUTTONDOWN, 0, at(static_cast<DWORD>(-5), 110)), 0);
    EXPECT_EQ(w.skin.GetButton(9)->m_Pressed, 0);
    EXPECT_EQ(w.commands.size(), 1u);

    // A second skin on the window takes the next timer id, and the first one stops.
    w.skin.Attach(&w, ".\\data\\MsgDlg_Teen.spr");
    EXPECT_EQ(w.skin.TimerId(), static_cast<UINT_PTR>(firstId + 1));
    EXPECT_EQ(w.skin.CachedSprites(), 0u);
    EXPECT_EQ(w.skin.GetButton(2), nullptr);
    w.timers.clear();
    platform::AdvanceClock(1000);
    EXPECT_EQ(std::count(w.timers.begin(), w.timers.end(), static_cast<UINT_PTR>(firstId)), 0);
}

TEST_F(SpriteButtons, AMissingSkinIsReportedAndLeavesTheWindowAsItWas)
{
    std::vector<std::string> boxes;
    platform::SetMessageBoxHook([&](const platform::MessageBoxRequest& r) {
        boxes.push_back(r.text);
        return IDOK;
    });
    SkinnedWnd w;
    w.CreateTop(5, 5, 50, 40);
    w.skin.Attach(&w, ".\\data\\NoSuch.spr");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], ".\\data\\NoSuch.spr 파일을 읽을 수 없습니다");
    CRect r;
    w.GetWindowRect(&r);
    EXPECT_EQ(r, CRect(5, 5, 55, 45));
    EXPECT_EQ(w.skin.TimerId(), 0u);
    // Presses are swallowed.
    EXPECT_EQ(w.skin.WindowProcHook(WM_LBUTTONDOWN, 0, MAKELPARAM(10, 10)), 1);

    // A button sprite that is missing: reported, and a button of no size.
    SkinnedWnd ok;
    ok.CreateTop(0, 0, 50, 50);
    ok.skin.Attach(&ok, ".\\data\\MsgDlg.spr");
    CGraphButton* b = ok.skin.AddButton(".\\data\\Gone.spr", 10, 10, 0, 2);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->m_Width, 0);
    EXPECT_EQ(boxes.size(), 2u);
}

}  // namespace
