#include <algorithm>

#include "tests/platform/WindowTestSupport.h"
#include "platform/web/WebHostApi.h"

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

// A loop ended alone (a question whose reason has gone) leaves the boxes above it to their answers:
// its own box hides at once, new boxes still open over the others, and it returns once they have
// been answered, as cancelled.
TEST_F(ModalLoop, ALoopEndedAloneHidesAtOnceAndLeavesTheBoxesAboveItToTheirAnswers)
{
    RecordingWnd owner;
    ASSERT_TRUE(owner.CreateTop(0, 0, 800, 600));
    TestDialog question(&owner);
    size_t questionDepth = 0;
    int innerResult = 0, laterResult = 0;
    bool hiddenUnderInner = false, innerUpAfterTheEnd = false;
    question.onInit = [&](TestDialog& d) {
        questionDepth = platform::ModalDepth();
        d.PostMessage(WM_OPEN_INNER);
    };
    question.onApp = [&](TestDialog& d, UINT msg) {
        if (msg != WM_OPEN_INNER) return;
        TestDialog inner(&d);
        inner.onInit = [](TestDialog& in) { in.SetTimer(1, 100); };
        inner.onTimer = [&](TestDialog& in, UINT_PTR) {
            if (in.ticks == 1) {
                platform::EndModalLoopAlone(questionDepth);
                hiddenUnderInner = !::IsWindowVisible(d.m_hWnd);
                innerUpAfterTheEnd = ::IsWindowVisible(in.m_hWnd);
            } else if (in.ticks == 2) {
                // A box that comes now opens over the inner one and waits for its own answer.
                TestDialog later(&in);
                later.onInit = [](TestDialog& l) { l.SetTimer(2, 20); };
                later.onTimer = [](TestDialog& l, UINT_PTR) { l.EndDialog(9); };
                laterResult = static_cast<int>(later.DoModal());
            } else if (in.ticks == 3) {
                in.EndDialog(5);
            }
        };
        innerResult = static_cast<int>(inner.DoModal());
    };
    EXPECT_EQ(question.DoModal(), IDCANCEL);
    EXPECT_TRUE(hiddenUnderInner) << "the question stayed on screen";
    EXPECT_TRUE(innerUpAfterTheEnd) << "the box over the question went with it";
    EXPECT_EQ(laterResult, 9) << "a box over the others was refused";
    EXPECT_EQ(innerResult, 5);
    EXPECT_EQ(platform::ModalDepth(), 0u);
    EXPECT_TRUE(owner.IsWindowEnabled());
}

// Where nobody could see a dialog, it can be answered before it is made: no window, no set-up, no loop.
TEST_F(ModalLoop, ADialogAnsweredBeforeItIsMadeIsNeverMade)
{
    for (const bool answered : {true, false}) {
        SCOPED_TRACE(answered ? "answered" : "left to the user");
        int asked = 0;
        platform::SetModalAnswerHook([&](CDialog&, INT_PTR& answer) {
            ++asked;
            answer = 77;
            return answered;
        });
        TestDialog dlg;
        bool made = false;
        dlg.onInit = [&](TestDialog& d) {
            made = true;
            d.EndDialog(IDOK);
        };
        EXPECT_EQ(dlg.DoModal(), answered ? 77 : IDOK);
        platform::SetModalAnswerHook(nullptr);
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(made, !answered);
        EXPECT_EQ(dlg.m_hWnd, nullptr);
    }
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

// The program's pop-up for a module's page (WebHost.cpp), as the exit banner uses it.
extern "C" int32_t LumoHost_PopupCreate(int32_t owner, int32_t width, int32_t height, const char* caption);
extern "C" int32_t LumoHost_RunModalFor(int32_t popup, int32_t timeLimitMs);
extern "C" void LumoHost_EndModal(int32_t popup, int32_t result);
extern "C" int32_t LumoHost_DestroyWindow(int32_t window);

namespace {

int32_t Handle(HWND h) { return static_cast<int32_t>(reinterpret_cast<uintptr_t>(h)); }

}  // namespace

// A loop that is told to end takes the loops nested in it along (each as cancelled), and while it ends
// no box, dialog or module pop-up starts inside it: what waits below is never held by what is above.
TEST_F(ModalLoop, ALoopThatEndsTakesTheLoopsInsideItAlongAndNoneStartsThere)
{
    RecordingWnd owner;
    ASSERT_TRUE(owner.CreateTop(0, 0, 800, 600));
    TestDialog outer(&owner);
    INT_PTR innerResult = 0, laterDialog = 0;
    int laterBox = 0, laterPopup = 0;
    outer.onInit = [&](TestDialog& d) { d.PostMessage(WM_OPEN_INNER); };
    outer.onApp = [&](TestDialog& d, UINT msg) {
        if (msg != WM_OPEN_INNER) return;
        TestDialog inner(&d);
        inner.onInit = [&](TestDialog& in) { in.SetTimer(2, 100); };
        inner.onTimer = [&](TestDialog&, UINT_PTR) { outer.EndDialog(7); };
        innerResult = inner.DoModal();
        // Still inside the outer loop's handler, while that loop ends.
        TestDialog later(&d);
        laterDialog = later.DoModal();
        laterBox = ::MessageBox(d.m_hWnd, "나중에", "", MB_OK);
        const int32_t popup = LumoHost_PopupCreate(Handle(d.m_hWnd), 100, 80, "");
        laterPopup = LumoHost_RunModalFor(popup, 0);
        LumoHost_DestroyWindow(popup);
    };
    EXPECT_EQ(outer.DoModal(), 7);
    EXPECT_EQ(innerResult, IDCANCEL);
    EXPECT_EQ(laterDialog, IDCANCEL);
    EXPECT_EQ(laterBox, IDCANCEL);
    EXPECT_EQ(laterPopup, -1);
    EXPECT_EQ(platform::ModalDepth(), 0u);
}

// Whatever its page does, a module's pop-up keeps a way out: closing it and its time limit end its
// wait with 0, Escape with its own result; its page's own answer comes through EndModal.
TEST_F(ModalLoop, AModulesPopUpEndsOnEscapeOnCloseAndOnItsTimeLimit)
{
    RecordingWnd owner;
    ASSERT_TRUE(owner.CreateTop(0, 0, 800, 600));
    struct Case {
        const char* name;
        std::function<void(HWND)> user;
        int32_t timeLimitMs;
        int32_t result;
    } cases[] = {
        {"Escape", [](HWND) { platform::input::Key(VK_ESCAPE); }, 0, LUMO_HOST_MODAL_ESCAPE},
        {"closed", [](HWND h) { ::PostMessage(h, WM_SYSCOMMAND, SC_CLOSE, 0); }, 0, 0},
        {"its time", [](HWND) { platform::AdvanceClockRaw(30000); }, 30000, 0},
        {"its page's answer", [](HWND h) { LumoHost_EndModal(Handle(h), 3002); }, 30000, 3002},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int32_t popup = LumoHost_PopupCreate(Handle(owner.m_hWnd), 200, 100, "banner");
        const HWND h = reinterpret_cast<HWND>(static_cast<uintptr_t>(static_cast<uint32_t>(popup)));
        bool done = false;
        platform::SetIdleHandler([&] {
            if (done) return false;
            done = true;
            c.user(h);
            return true;
        });
        EXPECT_EQ(LumoHost_RunModalFor(popup, c.timeLimitMs), c.result);
        platform::SetIdleHandler(nullptr);
        EXPECT_TRUE(owner.IsWindowEnabled());
        LumoHost_DestroyWindow(popup);
    }
}

// However a path opens boxes inside boxes, the loops nest no deeper than their bound: a box or a
// dialog asked for there is answered as cancelled without being shown, and the loops below go on and
// end in order.
TEST_F(ModalLoop, LoopsNestNoDeeperThanTheirBound)
{
    int boxesShown = 0;
    platform::SetMessageBoxHook([&](const platform::MessageBoxRequest&) { return ++boxesShown, IDOK; });
    size_t deepest = 0;
    int refusedDialogs = 0, refusedBoxes = 0;
    std::function<void(CWnd*)> nest = [&](CWnd* parent) {
        TestDialog d(parent);
        d.onInit = [](TestDialog& self) { self.PostMessage(WM_OPEN_INNER); };
        d.onApp = [&](TestDialog& self, UINT msg) {
            if (msg != WM_OPEN_INNER) return;
            deepest = std::max(deepest, platform::ModalDepth());
            // A path that would go on for ever (stopped here a little past the bound).
            if (platform::ModalDepth() < platform::kMaxModalDepth + 3) {
                if (::MessageBox(self.m_hWnd, "안쪽", "", MB_OK) == IDCANCEL) ++refusedBoxes;
                nest(&self);
            }
            self.EndDialog(IDOK);
        };
        if (d.DoModal() == IDCANCEL) ++refusedDialogs;
    };
    nest(nullptr);
    platform::SetMessageBoxHook(nullptr);
    EXPECT_EQ(deepest, platform::kMaxModalDepth);
    EXPECT_EQ(refusedDialogs, 1);
    EXPECT_EQ(refusedBoxes, 1);
    EXPECT_EQ(boxesShown, static_cast<int>(platform::kMaxModalDepth) - 1);
    EXPECT_EQ(platform::ModalDepth(), 0u);
}

// A box that opens takes the keys; when it ends they go back to the control that had them, also when
// whoever asked for the box held its owner disabled around it and enables it only after the box has
// gone (as the application's boxes do with the windows they keep from the user).
TEST_F(ModalLoop, ABoxTakesTheKeysAndGivesThemBackWhereTheyWere)
{
    RecordingWnd owner;
    ASSERT_TRUE(owner.CreateTop(0, 0, 800, 600));
    const HWND edit = ::CreateWindowEx(0, "Edit", "", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 10, 10, 200, 20, owner.m_hWnd,
                                       reinterpret_cast<HMENU>(static_cast<intptr_t>(77)), nullptr, nullptr);
    ASSERT_TRUE(edit);
    for (const bool heldDisabled : {false, true}) {
        SCOPED_TRACE(heldDisabled ? "owner held disabled" : "owner left to the box");
        ::SetActiveWindow(owner.m_hWnd);
        ::SetFocus(edit);
        ASSERT_EQ(::GetFocus(), edit);
        if (heldDisabled) ::EnableWindow(owner.m_hWnd, FALSE);
        TestDialog box(&owner);
        bool keysInBox = false;
        box.onInit = [](TestDialog& d) { d.PostMessage(WM_OPEN_INNER); };
        box.onApp = [&](TestDialog& d, UINT) {
            const HWND f = ::GetFocus();
            keysInBox = f && (f == d.m_hWnd || ::IsChild(d.m_hWnd, f));
            platform::input::Key(VK_ESCAPE);
        };
        EXPECT_EQ(box.DoModal(), IDCANCEL);
        if (heldDisabled) ::EnableWindow(owner.m_hWnd, TRUE);
        EXPECT_TRUE(keysInBox) << "the box came up without the keys";
        EXPECT_EQ(::GetFocus(), edit) << "the keys did not go back to the edit";
    }
}
