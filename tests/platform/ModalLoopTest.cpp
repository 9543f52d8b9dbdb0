#include "tests/platform/WindowTestSupport.h"

namespace {

constexpr UINT kDlg = 9001;
constexpr UINT WM_OPEN_INNER = WM_APP + 1;
constexpr UINT WM_FINISH = WM_APP + 2;

void RegisterTemplate()
{
    platform::DialogTemplate t{kDlg, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_CENTER, 0, 0, 0, 120, 60, "시험", "굴림", 9, {}};
    t.items.push_back({"Static", "내용", -1, 8, 8, 100, 12, WS_VISIBLE | SS_LEFT});
    t.items.push_back({"Button", "확인", IDOK, 10, 40, 40, 14, WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON});
    t.items.push_back({"Button", "취소", IDCANCEL, 60, 40, 40, 14, WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON});
    platform::RegisterDialogTemplate(t);
}

class TestDialog : public CDialog {
public:
    explicit TestDialog(CWnd* parent = nullptr) : CDialog(kDlg, parent) {}
    std::function<void(TestDialog&)> onInit;
    std::function<void(TestDialog&, UINT_PTR)> onTimer;
    std::function<void(TestDialog&, UINT)> onApp;
    int ticks = 0;
    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        if (onInit) onInit(*this);
        return TRUE;
    }
    void OnTimer(UINT_PTR id) override
    {
        ++ticks;
        if (onTimer) onTimer(*this, id);
    }
    LRESULT WindowProc(UINT msg, WPARAM w, LPARAM l) override
    {
        if (msg >= WM_APP && onApp) {
            onApp(*this, msg);
            return 0;
        }
        return CDialog::WindowProc(msg, w, l);
    }
};

class ModalLoop : public PlatformTest {
protected:
    void SetUp() override { RegisterTemplate(); }
};

}  // namespace

TEST_F(ModalLoop, KeepsDeliveringTimersAndPostedMessagesAndReturnsTheEndCode)
{
    TestDialog dlg;
    std::vector<std::string> events;
    dlg.onInit = [&](TestDialog& d) { d.SetTimer(1, 100); };
    dlg.onTimer = [&](TestDialog& d, UINT_PTR) {
        events.push_back("tick");
        if (d.ticks == 3) d.PostMessage(WM_FINISH);
    };
    dlg.onApp = [&](TestDialog& d, UINT msg) {
        events.push_back("posted");
        if (msg == WM_FINISH) d.EndDialog(42);
    };
    DWORD start = GetTickCount();
    EXPECT_EQ(dlg.DoModal(), 42);
    EXPECT_EQ(events, (std::vector<std::string>{"tick", "tick", "tick", "posted"}));
    EXPECT_EQ(GetTickCount() - start, 300u);
    EXPECT_EQ(dlg.m_hWnd, nullptr);
}

TEST_F(ModalLoop, ANestedLoopKeepsTheOuterBoxAliveAndEndsBothInOrder)
{
    RecordingWnd owner;
    ASSERT_TRUE(owner.CreateTop(0, 0, 800, 600));
    TestDialog outer(&owner);
    int innerResult = 0;
    int outerTicksWhileInner = 0;
    outer.onInit = [&](TestDialog& d) {
        d.SetTimer(1, 50);
        d.PostMessage(WM_OPEN_INNER);
        EXPECT_FALSE(owner.IsWindowEnabled());
    };
    outer.onApp = [&](TestDialog& d, UINT msg) {
        if (msg != WM_OPEN_INNER) return;
        TestDialog inner(&d);
        inner.onInit = [&](TestDialog& in) { in.SetTimer(2, 100); };
        inner.onTimer = [&](TestDialog& in, UINT_PTR) {
            outerTicksWhileInner = outer.ticks;
            if (in.ticks == 4) {
                outer.EndDialog(7);  // ends the outer box only once the inner one is gone
                in.EndDialog(5);
            }
        };
        innerResult = static_cast<int>(inner.DoModal());
        EXPECT_TRUE(::IsWindow(d.m_hWnd));
    };
    EXPECT_EQ(outer.DoModal(), 7);
    EXPECT_EQ(innerResult, 5);
    EXPECT_GE(outerTicksWhileInner, 6);  // the outer timer ran on under the inner box
    EXPECT_TRUE(owner.IsWindowEnabled());
}

TEST_F(ModalLoop, EndDialogFromOnInitDialogNeverShowsTheBox)
{
    TestDialog dlg;
    bool shown = false;
    dlg.onInit = [&](TestDialog& d) { d.EndDialog(IDCANCEL); };
    dlg.onTimer = [&](TestDialog&, UINT_PTR) { shown = true; };
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_FALSE(shown);
}

TEST_F(ModalLoop, EnterAndEscapeAnswerThroughTheDialogManager)
{
    struct Case {
        UINT vk;
        INT_PTR expected;
    };
    for (Case c : {Case{VK_RETURN, IDOK}, Case{VK_ESCAPE, IDCANCEL}}) {
        TestDialog dlg;
        bool sent = false;
        platform::SetIdleHandler([&] {
            if (sent) return false;
            sent = true;
            platform::input::Key(c.vk);
            return true;
        });
        EXPECT_EQ(dlg.DoModal(), c.expected) << c.vk;
        platform::SetIdleHandler(nullptr);
    }
}

TEST_F(ModalLoop, AClickOnTheCancelButtonEndsWithCancel)
{
    TestDialog dlg;
    int step = 0;
    platform::SetIdleHandler([&] {
        if (step++ > 0) return false;
        CRect r;
        ::GetWindowRect(::GetDlgItem(dlg.m_hWnd, IDCANCEL), &r);
        platform::input::Click(r.CenterPoint().x, r.CenterPoint().y);
        return true;
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
}

TEST_F(ModalLoop, APlainMessageBoxAnswersAndItsHookSeesTheText)
{
    std::string seen;
    platform::SetMessageBoxHook([&](const platform::MessageBoxRequest& r) {
        seen = r.text;
        return IDYES;
    });
    EXPECT_EQ(::MessageBox(nullptr, "계속할까요?", "질문", MB_YESNO), IDYES);
    EXPECT_EQ(seen, "계속할까요?");
    platform::SetMessageBoxHook(nullptr);

    // Without a hook the box is real: Escape closes an OK box with IDOK.
    bool sent = false;
    platform::SetIdleHandler([&] {
        if (sent) return false;
        sent = true;
        platform::input::Key(VK_ESCAPE);
        return true;
    });
    EXPECT_EQ(::MessageBox(nullptr, "알림", "", MB_OK), IDOK);
}
