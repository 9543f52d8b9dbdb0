// The modal-dialog hook: a scripted or headless run answers a dialog before its loop runs.
#include "tests/platform/WindowTestSupport.h"

namespace {

constexpr UINT kDlg = 9011;

class HookedDialog : public CDialog {
public:
    HookedDialog() : CDialog(kDlg) {}
    int oks = 0;
    void OnOK() override
    {
        ++oks;
        // Ends with IDYES, not the IDOK of the stock handler, so the result shows that this
        // override ran.
        EndDialog(IDYES);
    }
};

class ModalDialogHook : public PlatformTest {
protected:
    void SetUp() override
    {
        platform::DialogTemplate t{kDlg, WS_POPUP | DS_CENTER, 0, 0, 0, 120, 60, "", "굴림", 9, {}};
        t.items.push_back({"Button", "확인", IDOK, 10, 40, 40, 14, WS_VISIBLE | BS_DEFPUSHBUTTON});
        platform::RegisterDialogTemplate(t);
    }
    void TearDown() override
    {
        // Cleared here so that it also happens after a failed assertion; the hook captures locals
        // of the test.
        platform::SetModalDialogHook(nullptr);
        PlatformTest::TearDown();
    }
};

TEST_F(ModalDialogHook, AnAnswerGivenByTheHookEndsTheDialogThroughItsOwnHandler)
{
    std::vector<HWND> seen;
    platform::SetModalDialogHook([&](CDialog& d) {
        seen.push_back(d.m_hWnd);
        EXPECT_TRUE(d.IsWindowVisible());
        // SendMessage is synchronous, so OnOK has already ended the dialog when the hook returns.
        d.SendMessage(WM_COMMAND, IDOK, 0);
    });
    HookedDialog dlg;
    EXPECT_EQ(dlg.DoModal(), IDYES);
    EXPECT_EQ(dlg.oks, 1);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_FALSE(::IsWindow(seen[0]));
}

TEST_F(ModalDialogHook, AHookThatDoesNotAnswerLeavesTheLoopToTheUser)
{
    platform::SetModalDialogHook([](CDialog&) {});
    bool sent = false;
    // Presses Enter once, when the loop first goes idle. The default button turns it into IDOK,
    // and OnOK answers IDYES, so the result proves the loop really ran.
    platform::SetIdleHandler([&] {
        if (sent) return false;
        sent = true;
        platform::input::Key(VK_RETURN);
        return true;
    });
    HookedDialog dlg;
    EXPECT_EQ(dlg.DoModal(), IDYES);
    platform::SetIdleHandler(nullptr);
}

}  // namespace
