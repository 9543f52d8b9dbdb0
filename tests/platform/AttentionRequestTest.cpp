// A box or card that opens asks the desktop for the user's attention (the presenter asks for it where
// the program's window is not the active one), as Windows flashes the task bar's button.
#include "tests/platform/WindowTestSupport.h"

namespace {

constexpr UINT kBox = 9101, kCard = 9102, kPanel = 9103;

class TestBox : public CDialog {
public:
    explicit TestBox(UINT id, CWnd* parent = nullptr) : CDialog(id, parent) {}
    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        if (endAtOnce) PostMessage(WM_COMMAND, IDOK);
        return TRUE;
    }
    bool endAtOnce = false;
};

class AttentionRequest : public PlatformTest {
protected:
    void SetUp() override
    {
        auto add = [](UINT id, DWORD style) {
            platform::DialogTemplate t{id, style, 0, 0, 0, 120, 60, "시험", "굴림", 9, {}};
            t.items.push_back({"Button", "확인", IDOK, 10, 40, 40, 14, WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON});
            platform::RegisterDialogTemplate(t);
        };
        add(kBox, WS_POPUP | WS_CAPTION | DS_CENTER);
        add(kCard, WS_POPUP);
        add(kPanel, WS_CHILD);
    }
    void TearDown() override
    {
        if (AfxGetApp()) AfxGetApp()->m_pMainWnd = nullptr;
        m_App.reset();
        PlatformTest::TearDown();
    }
    std::unique_ptr<CWinApp> m_App;
};

}  // namespace

// The main window's own showing asks nothing; a modal box, a card shown (once each time it opens, not
// while it stays shown) ask; a child dialog, a pop-up that is no dialog (a list, a tip) ask nothing.
TEST_F(AttentionRequest, EachBoxOrCardThatOpensAsksOnce)
{
    RecordedDesktop desktop;
    if (!AfxGetApp()) m_App = std::make_unique<CWinApp>("lumo");
    TestBox main(kCard);
    ASSERT_TRUE(main.Create(kCard, nullptr));
    AfxGetApp()->m_pMainWnd = &main;
    main.ShowWindow(SW_SHOW);
    platform::RunUntilIdle();
    EXPECT_EQ(desktop->attention, 0) << "the main window";

    TestBox box(kBox, &main);
    box.endAtOnce = true;
    EXPECT_EQ(box.DoModal(), IDOK);
    EXPECT_EQ(desktop->attention, 1) << "a modal box";

    TestBox card(kCard, &main);
    ASSERT_TRUE(card.Create(kCard, &main));
    card.ShowWindow(SW_SHOW);
    card.ShowWindow(SW_SHOWNA);
    platform::RunUntilIdle();
    EXPECT_EQ(desktop->attention, 2) << "a card, shown twice";
    card.ShowWindow(SW_HIDE);
    card.ShowWindow(SW_SHOW);
    EXPECT_EQ(desktop->attention, 3) << "the card shown again";

    TestBox panel(kPanel, &main);
    ASSERT_TRUE(panel.Create(kPanel, &main));
    panel.ShowWindow(SW_SHOW);
    RecordingWnd list;
    ASSERT_TRUE(list.CreateTop(10, 10, 50, 50));
    platform::RunUntilIdle();
    EXPECT_EQ(desktop->attention, 3) << "a child dialog or a pop-up that is no dialog";
}
