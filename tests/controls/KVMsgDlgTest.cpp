/*
 * Drives the modal message boxes as a player would and checks what they return, play and draw. A
 * modal call does not come back until its box has ended, so a test first hands its actions to an
 * IdleScript and then calls DoModal, ShowModal, AfxMessageBox or MessageBox; the steps run while
 * that call waits. Whatever is compared after the call is copied to locals inside the steps,
 * because the box's window exists just for the length of the call. The fixture's felt window is
 * the usual owner, and its corner fixes the screen coordinates of the clicks.
 */
#include <algorithm>
#include <filesystem>

#include "controls/KVMsgDlg.h"
#include "controls/MyButton.h"
#include "controls/MsgBox.h"
#include "core/ClientApp.h"
#include "tests/controls/ControlsTestSupport.h"

namespace {

using platform::input::Click;
using platform::input::Key;

using MainWindow = FeltWindow;

// Gives a test an active, painted owner window. m_Main is destroyed with the fixture object, after
// TearDown has already reset the platform's windows.
class KVMsgDlgs : public ControlsTest {
protected:
    void SetUp() override
    {
        // The base goes first: it resets the sound system and gives effect 16 the file name that
        // Clicks() looks for.
        ControlsTest::SetUp();
        ASSERT_TRUE(m_Main.Create());
        m_Main.SetActiveWindow();
        // Handles what creating and activating the window left in the queue, so that a script's
        // first step meets the box and not leftovers of the set-up.
        platform::RunUntilIdle();
    }
    // A point of the box (client coordinates of the box, which sits at the main window's corner).
    static void ClickBox(int x, int y) { Click(MainWindow::kLeft + x, MainWindow::kTop + y); }
    MainWindow m_Main;
};

// Runs one action per box, so a wrong result or click count points at a single pair of style and
// action, which SCOPED_TRACE names.
TEST_F(KVMsgDlgs, EachButtonSetAnswersEnterEscapeAndItsButtons)
{
    enum Action { kEnter, kEscape, kFirst, kSecond };
    // Style 4 answers IDYES and IDNO where the other styles give IDOK and IDCANCEL. Its keys are
    // expected to play the click effect twice but its mouse clicks once, so the counts cannot be
    // merged into one number.
    struct Case {
        int style;
        Action action;
        int result;
        int clicks;  // click effects played
    } cases[] = {
        {0, kEnter, IDOK, 1},      {0, kEscape, IDCANCEL, 1},  {0, kFirst, IDOK, 1},
        {1, kEnter, IDOK, 1},      {1, kEscape, IDCANCEL, 1},  {1, kFirst, IDOK, 1},   {1, kSecond, IDCANCEL, 1},
        {4, kEnter, IDYES, 2},     {4, kEscape, IDNO, 2},      {4, kFirst, IDYES, 1},  {4, kSecond, IDNO, 1},
        {9, kEnter, IDOK, 1},      {9, kEscape, IDCANCEL, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "style " << c.style << " action " << c.action);
        // Clicks() counts over the whole log, so the clicks of the case before must go first.
        platform::sound::ClearRecordedEvents();
        CKVMsgDlg box("게임방에 입장할 수 없습니다.", "", c.style, &m_Main);
        // Has to exist before DoModal blocks. It holds one step, and each action in the table is
        // meant to end the box by itself.
        IdleScript user({[&] {
            switch (c.action) {
            case kEnter: Key(VK_RETURN); break;
            case kEscape: Key(VK_ESCAPE); break;
            // The only button of style 0 sits in the middle; the pairs at 85 and 176.
            case kFirst: c.style == 0 ? ClickBox(130 + 45, 109 + 15) : ClickBox(85 + 45, 107 + 15); break;
            // The buttons are 90 x 30, so +45 and +15 aim at the centre: 176 + 45 = 221 and 107 +
            // 15 = 122 in the box, which ClickBox turns into (241, 142) on the screen.
            case kSecond: ClickBox(176 + 45, 107 + 15); break;
            }
        }});
        EXPECT_EQ(box.DoModal(), c.result);
        EXPECT_EQ(Clicks(), c.clicks);
        // The owner is disabled while a modal box is up; if it stayed so, the main window would
        // take no more input.
        EXPECT_TRUE(m_Main.IsWindowEnabled());
        platform::AdvanceClock(1000);  // no double click with the next case
    }
}

TEST_F(KVMsgDlgs, TheBoxIsSkinnedShapedAndSitsAtItsOwnersCorner)
{
    CKVMsgDlg box("접속이 원활하지 않습니다.", "알림", 1, &m_Main);
    CRect where, okRect, cancelRect;
    // The starting values are the opposite of what is expected, so the test fails if the script's
    // step does not run.
    bool okShown = false, yesShown = true, shaped = false;
    IdleScript user({[&] {
        box.GetWindowRect(&where);
        okShown = ::IsWindowVisible(::GetDlgItem(box.m_hWnd, IDOK));
        // IsWindowVisible is also false for a null handle, so this holds whether the Yes button is
        // hidden or not there at all.
        yesShown = ::IsWindowVisible(::GetDlgItem(box.m_hWnd, IDYES));
        ::GetWindowRect(::GetDlgItem(box.m_hWnd, IDOK), &okRect);
        ::GetWindowRect(::GetDlgItem(box.m_hWnd, IDCANCEL), &cancelRect);
        // GetWindowRgn copies into a region that must already exist, and returns ERROR for a
        // window without one. The box's corner (0, 0) has to be cut away while (175, 80), near the
        // middle of 350 x 163, stays inside.
        HRGN r = CreateRectRgn(0, 0, 0, 0);
        shaped = GetWindowRgn(box.m_hWnd, r) != ERROR && !PtInRegion(r, 0, 0) && PtInRegion(r, 175, 80);
        DeleteObject(r);
        // Comes last, because it ends the box and with it the handles read above.
        Key(VK_ESCAPE);
    }});
    EXPECT_EQ(box.DoModal(), IDCANCEL);
    EXPECT_EQ(where, CRect(20, 20, 20 + 350, 20 + 163));
    EXPECT_TRUE(okShown);
    EXPECT_FALSE(yesShown);
    // OK is 90 x 30 at (85, 107) of the box; with the owner's corner at (20, 20) that is (105,
    // 127)-(195, 157) on the screen.
    EXPECT_EQ(okRect, CRect(20 + 85, 20 + 107, 20 + 85 + 90, 20 + 107 + 30));
    EXPECT_EQ(cancelRect.left, 20 + 176);
    EXPECT_TRUE(shaped);
}

// Run from a folder whose box pictures are a dot of 1 x 1: the box keeps its size, takes no shape
// from the dot, and its buttons show their plain faces where they belong and answer.
TEST_F(KVMsgDlgs, PicturesThatAreNoFaceLeaveAPlainBoxThatAnswers)
{
    for (const char* file : {"Image/Alert_Back.bmp", "Image/Alert_OK.BMP", "Image/Alert_Cancel.bmp"})
        WriteBmp(m_Dir, file, 1, 1, [](int, int) { return RGB(255, 0, 255); });
    // The current folder belongs to the whole process, so it is kept here and put back once the
    // box has closed.
    const std::filesystem::path before = std::filesystem::current_path();
    // Set before the box is constructed, so that relative picture names lead to the dots whether
    // the constructor or DoModal loads them.
    std::filesystem::current_path(m_Dir.Path());
    CKVMsgDlg box("접속이 원활하지 않습니다.", "알림", 1, &m_Main);
    CRect where;
    bool plain = false, whole = false;
    IdleScript user({[&] {
        box.GetWindowRect(&where);
        // FromHandlePermanent finds just the objects attached to a window, and the cast gives null
        // for another class, so a button that was not taken over by CMyButton counts as not plain.
        auto plainFace = [&](int id) {
            auto* b = dynamic_cast<CMyButton*>(CWnd::FromHandlePermanent(::GetDlgItem(box.m_hWnd, id)));
            return b && b->m_PlainFace;
        };
        plain = plainFace(IDOK) && plainFace(IDCANCEL);
        HRGN r = CreateRectRgn(0, 0, 0, 0);
        // ERROR means that no region was set, so the window is the full rectangle.
        whole = GetWindowRgn(box.m_hWnd, r) == ERROR;
        DeleteObject(r);
        // Aims at (95, 115), 10 and 8 pixels inside the OK button. A button shrunk to the size of
        // its 1 x 1 picture would not be hit.
        ClickBox(85 + 10, 107 + 8);
    },
                     [] { Key(VK_ESCAPE); }});  // the way out left when the click found nothing
    const INT_PTR answer = box.DoModal();
    // Put back before the checks, so the folder is right again whatever they find.
    std::filesystem::current_path(before);
    EXPECT_EQ(answer, IDOK) << "the plain OK did not answer";
    EXPECT_EQ(where, CRect(20, 20, 20 + 350, 20 + 163));
    EXPECT_TRUE(plain);
    EXPECT_TRUE(whole) << "shaped by a dot";
}

// Three captions that end differently: the application's own name becomes an empty string, another
// text is kept, and null stays null and does not turn into an empty string.
TEST_F(KVMsgDlgs, ACaptionThatIsTheApplicationsNameShowsNone)
{
    CKVMsgDlg named("x", g_App.AppName().c_str(), 0, &m_Main);
    EXPECT_STREQ(named.Caption(), "");
    CKVMsgDlg other("x", "공지", 0, &m_Main);
    EXPECT_STREQ(other.Caption(), "공지");
    CKVMsgDlg none(nullptr, nullptr, 0, &m_Main);
    EXPECT_EQ(none.Caption(), nullptr);
    EXPECT_EQ(none.Text(), nullptr);
    IdleScript user({[] { Key(VK_RETURN); }});
    EXPECT_EQ(none.DoModal(), IDOK);  // nothing to draw, still a box
}

// The inner DoModal runs on the stack of the outer one: the outer loop dispatches a message whose
// handler does not return until the inner box has ended.
TEST_F(KVMsgDlgs, ABoxOpenedInsideAnotherBoxEndsFirstAndTheOuterOneLivesOn)
{
    CKVMsgDlg outer("바깥 상자", "", 4, &m_Main);
    int inner = 0;
    bool outerAliveDuringInner = false, mainDisabledDuringInner = false;
    // A message that arrives while the outer box waits opens a second box from inside its loop.
    RecordingWnd relay;
    // A small window inside the main window's area but far from the box, there to receive the
    // message that opens the second box.
    relay.CreateTop(700, 500, 10, 10);
    relay.onMessage = [&](UINT msg, WPARAM, LPARAM) -> LRESULT {
        if (msg != WM_APP + 7) return -12345;
        outerAliveDuringInner = ::IsWindow(outer.m_hWnd) && ::IsWindowVisible(outer.m_hWnd);
        CKVMsgDlg box("안쪽 상자", "", 0, &m_Main);
        // Read before the inner DoModal starts, so it is the outer box that has disabled the main
        // window.
        mainDisabledDuringInner = !::IsWindowEnabled(m_Main.m_hWnd);
        inner = static_cast<int>(box.DoModal());
        return 0;
    };
    // Step one posts, so it returns and the outer loop then dispatches the message. Step two runs
    // in the inner box's wait, where Enter gives IDOK; step three runs in the outer one's, where
    // Escape gives IDNO.
    IdleScript user({[&] { relay.PostMessage(WM_APP + 7); }, [&] { Key(VK_RETURN); }, [&] { Key(VK_ESCAPE); }});
    EXPECT_EQ(outer.DoModal(), IDNO);
    EXPECT_EQ(inner, IDOK);
    // Three steps done show that the outer box was still waiting after the inner one had ended.
    EXPECT_EQ(user.Done(), 3u);
    EXPECT_TRUE(outerAliveDuringInner);
    EXPECT_TRUE(mainDisabledDuringInner);
    EXPECT_TRUE(m_Main.IsWindowEnabled());
}

TEST_F(KVMsgDlgs, TheApplicationsMessageBoxesShowTheSkinnedBox)
{
    // The application object's own host: with a main window, OK, OK/Cancel and Yes/No are the
    // skinned box, answered by the user, and the box is gone afterwards.
    g_App.m_pMainWnd = &m_Main;
    struct Case {
        UINT type;
        UINT key;
        int result;
    } cases[] = {{MB_OK, VK_RETURN, IDOK}, {MB_OKCANCEL, VK_ESCAPE, IDCANCEL}, {MB_YESNO, VK_ESCAPE, IDNO},
                 {MB_YESNO | MB_ICONQUESTION, VK_RETURN, IDYES}};
    int plainBoxes = 0;
    // Counts the boxes that reach the hook and not the skinned box. IDABORT is no case's expected
    // result, so such a box fails the result check as well.
    platform::SetMessageBoxHook([&](const platform::MessageBoxRequest&) {
        ++plainBoxes;
        return IDABORT;
    });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        HWND seen = nullptr;
        IdleScript user({[&] {
            // While the modal loop waits the active window is the box, which is the one way to get
            // its handle here, as AfxMessageBox gives out no object.
            seen = ::GetActiveWindow();
            Key(c.key);
        }});
        EXPECT_EQ(AfxMessageBox("저장하시겠습니까?", c.type), c.result);
        EXPECT_EQ(plainBoxes, 0);
        ASSERT_NE(seen, nullptr);
        EXPECT_NE(seen, m_Main.m_hWnd);
        // The handle must be dead once the call has returned, so no hidden box is left behind.
        EXPECT_FALSE(::IsWindow(seen));
        EXPECT_TRUE(m_Main.IsWindowEnabled());
    }

    // A box raised while another one waits: the inner one answers first, and the keyboard then
    // reaches the outer one again.
    RecordingWnd relay;
    relay.CreateTop(700, 500, 10, 10);
    int inner = 0;
    relay.onMessage = [&](UINT msg, WPARAM, LPARAM) -> LRESULT {
        if (msg != WM_APP + 8) return -12345;
        inner = AfxMessageBox("방장이 게임을 시작했습니다.", MB_OK);
        return 0;
    };
    // Creating the relay may have moved the activation, so the outer box is opened from an active
    // main window again.
    m_Main.SetActiveWindow();
    // Both boxes get the same key and are told apart by their answers: Enter gives IDOK in the
    // inner MB_OK box and IDYES in the outer MB_YESNO one.
    IdleScript user({[&] { relay.PostMessage(WM_APP + 8); }, [&] { Key(VK_RETURN); }, [&] { Key(VK_RETURN); }});
    EXPECT_EQ(AfxMessageBox("나가시겠습니까?", MB_YESNO), IDYES);
    EXPECT_EQ(inner, IDOK);
    EXPECT_EQ(user.Done(), 3u);
    EXPECT_EQ(plainBoxes, 0);
    // g_App outlives the fixture and m_Main does not, so the pointer is taken back.
    g_App.m_pMainWnd = nullptr;
}

// The system's own box shows the picture of the icon its type asks for (the warning's, the error's) at
// its top left, the text beside it; a box without icon bits starts its text at the edge.
TEST_F(KVMsgDlgs, TheSystemBoxShowsTheIconItsTypeAsksFor)
{
    // With no hook set, MessageBox opens the system's own box on the headless screen, where its
    // pixels can be read.
    platform::SetMessageBoxHook(nullptr);
    const struct {
        UINT type;
        int icon;  // the system icon's resource, or 0
        const char* snapshot;
    } cases[] = {
        {MB_OK | MB_ICONWARNING, 32515, "msgbox_system_warning"},
        {MB_OK | MB_ICONSTOP, 32513, "msgbox_system_error"},
        {MB_OK, 0, "msgbox_system_plain"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        // The icon's own pixels: what it draws the same over two backgrounds.
        constexpr int kSize = 32;
        // Offsets from the icon's corner with the colour expected there. It stays empty for the
        // case without an icon.
        std::vector<std::pair<POINT, COLORREF>> picture;
        if (c.icon) {
            HDC dc[2];
            HBITMAP bitmap[2];
            HGDIOBJ old[2];
            HDC screenDc = GetDC(nullptr);
            // Draws the icon once over blue and once over green.
            for (int i = 0; i < 2; ++i) {
                dc[i] = CreateCompatibleDC(screenDc);
                bitmap[i] = CreateCompatibleBitmap(screenDc, kSize, kSize);
                old[i] = SelectObject(dc[i], bitmap[i]);
                for (int y = 0; y < kSize; ++y)
                    for (int x = 0; x < kSize; ++x) SetPixel(dc[i], x, y, i ? RGB(0, 255, 0) : RGB(0, 0, 255));
                DrawIcon(dc[i], 0, 0, LoadIcon(nullptr, MAKEINTRESOURCE(c.icon)));
            }
            // Where the icon is see-through one copy shows blue and the other green, so the pixel
            // drops out; a pixel equal in both is the icon's own.
            for (int y = 0; y < kSize; ++y)
                for (int x = 0; x < kSize; ++x)
                    if (GetPixel(dc[0], x, y) == GetPixel(dc[1], x, y)) picture.push_back({POINT{x, y}, GetPixel(dc[0], x, y)});
            // GDI does not delete a bitmap that is still selected into a DC, so the old one goes
            // back first.
            for (int i = 0; i < 2; ++i) {
                SelectObject(dc[i], old[i]);
                DeleteObject(bitmap[i]);
                DeleteDC(dc[i]);
            }
            ReleaseDC(nullptr, screenDc);
            // More than 341 of the 1024 pixels must remain. With an empty list all_of would be
            // true at the first position tried, and the search would prove nothing.
            ASSERT_GT(picture.size(), static_cast<size_t>(kSize * kSize / 3)) << "no picture for the icon";
        }
        CRect box, text;
        bool shown = false;
        IdleScript user({[&] {
            const HWND w = ::GetActiveWindow();
            ::GetWindowRect(w, &box);
            // The message is a child window of the box, found by its words; if none matches, text
            // stays empty and the check after the call fails.
            for (HWND child = ::GetWindow(w, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
                char words[64] = {};
                ::GetWindowText(child, words, sizeof words);
                if (std::string(words) == "연결이 끊어졌습니다") ::GetWindowRect(child, &text);
            }
            const GdiBitmap& screen = platform::ComposeScreen();
            // Tries the picture at each position of the box until one matches in full. Without an
            // icon the loop does not run and shown stays false.
            for (int y = box.top; y < box.bottom && !shown && c.icon; ++y)
                for (int x = box.left; x < box.right && !shown; ++x)
                    shown = std::all_of(picture.begin(), picture.end(), [&](const auto& p) {
                        // Contains is asked first, so a position near the screen's edge fails and
                        // does not read outside the bitmap.
                        return screen.Contains(x + p.first.x, y + p.first.y) &&
                               platform::gdi::XrgbToColorref(screen.GetXrgb(x + p.first.x, y + p.first.y)) == p.second;
                    });
            WriteSnapshot(c.snapshot, box);
            Key(VK_RETURN);
        }});
        EXPECT_EQ(::MessageBox(m_Main.m_hWnd, "연결이 끊어졌습니다", "알림", c.type), IDOK);
        EXPECT_EQ(user.Done(), 1u);
        EXPECT_EQ(shown, c.icon != 0);
        // An empty rectangle would have its left at 0 and make the distance below meaningless.
        ASSERT_FALSE(text.IsRectEmpty());
        // The text beside the icon, or at the edge without one.
        EXPECT_EQ(text.left - box.left < 40, c.icon == 0) << text.left - box.left;
    }
}

TEST_F(KVMsgDlgs, SnapshotsOfEachKind)
{
    // lines is the number of lines the message should take, by its own line break or by wrapping.
    struct Kind {
        const char* name;
        int style;
        const char* text;
        const char* caption;
        int lines;
    } kinds[] = {
        {"msgbox_ok", 0, "게임 서버와의 접속이 끊어졌습니다.", "", 1},
        {"msgbox_okcancel", 1, "지금 게임을 포기하시겠습니까?\n포기하면 패배로 기록됩니다.", "", 2},
        {"msgbox_yesno", 4, "[행운의돌]님의 대화 내용을 신고하시겠습니까?", "", 1},
        {"msgbox_caption", 0, "오늘 하루 접속하신 시간이 3시간을 넘었습니다. 잠시 쉬었다가 하세요.", "알림", 2},
    };
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.name);
        CKVMsgDlg box(k.text, k.caption, k.style, &m_Main);
        // Two steps, so that the loop handles the mouse move and repaints the button before the
        // second one measures.
        IdleScript user({[&] {
            // Hover the first button, as a player about to press it.
            int x = k.style == 0 ? 130 + 45 : 85 + 45;
            platform::input::MouseMove(MainWindow::kLeft + x, MainWindow::kTop + 120);
        },
                         [&] {
                             platform::RunUntilIdle();
                             // The box is 350 x 163 at (20, 20); 20 pixels of margin on the far
                             // sides make 390 x 203.
                             WriteSnapshot(k.name, CRect(0, 0, 390, 203));
                             // Black text: the caption from the top strip's left, the message from its
                             // field's top left, wrapped (or broken) into its lines.
                             CPoint at(0, 0);
                             box.ClientToScreen(&at);
                             // Turns box coordinates into a screen rectangle, so the numbers below
                             // are measured from the box's corner.
                             const auto place = [&](int l, int t, int r, int b) { return RECT{at.x + l, at.y + t, at.x + r, at.y + b}; };
                             // Searches everything below the top strip, which is wider than the
                             // message's field, so text that spills out of the field is found and
                             // fails InkWithin. The background is sampled at (20, 100), near the
                             // field's bottom.
                             const Ink text = InkOf(place(0, 30, 350, 163), RGB(0, 0, 0), ScreenColour(at.x + 20, at.y + 100));
                             EXPECT_TRUE(InkWithin(text, place(16, 44, 332, 106)));
                             EXPECT_LE(text.box.left, at.x + 20) << "the message does not start at the left";
                             EXPECT_LE(text.box.top, at.y + 50) << "the message does not start at the top";
                             // Lines stand 16 pixels apart.
                             const int height = text.box.bottom - text.box.top;
                             // With 16 pixels a line, one line must be over 0 and under 16 high,
                             // and two lines over 16 and under 32.
                             EXPECT_GT(height, 16 * (k.lines - 1)) << "not in " << k.lines << " lines";
                             EXPECT_LT(height, 16 * k.lines) << "not in " << k.lines << " lines";
                             // The strip's stones at its right are not the caption's.
                             const Ink caption = InkOf(place(0, 0, 300, 30), RGB(0, 0, 0), ScreenColour(at.x + 200, at.y + 12));
                             if (*k.caption) {
                                 EXPECT_TRUE(InkWithin(caption, place(20, 4, 332, 20)));
                                 EXPECT_LE(caption.box.left, at.x + 24);
                             } else {
                                 EXPECT_EQ(caption.count, 0) << "a caption where there is none";
                             }
                             Key(VK_ESCAPE);
                         }});
        box.DoModal();
        // Takes the pointer off the buttons, to just past the main window's corner (20 + 760, 20 +
        // 560), so the next box does not open under it.
        platform::input::MouseMove(780, 580);
        platform::RunUntilIdle();
    }
}

}  // namespace

namespace {

// The plain exit question of the game room.
TEST_F(KVMsgDlgs, TheExitQuestionAnswersYesOnlyFromItsYesButtonAndEnter)
{
    // Takes the centre from the control's real rectangle, as this dialog's place is not fixed by
    // the test. GetWindowRect and Click both work in screen coordinates.
    auto clickItem = [](HWND dlg, int id) {
        CRect r;
        ::GetWindowRect(::GetDlgItem(dlg, id), &r);
        Click(r.CenterPoint().x, r.CenterPoint().y);
    };
    // Buttons 6 and 7 are IDYES and IDNO, yet the box answers IDOK and IDCANCEL. act receives the
    // dialog's handle, which is not known until the box is up.
    struct Case {
        const char* name;
        std::function<void(HWND)> act;
        INT_PTR result;
    } cases[] = {
        {"yes", [&](HWND d) { clickItem(d, 6); }, IDOK},
        {"no", [&](HWND d) { clickItem(d, 7); }, IDCANCEL},
        {"enter", [](HWND) { Key(VK_RETURN); }, IDOK},
        {"escape", [](HWND) { Key(VK_ESCAPE); }, IDCANCEL},
        {"the close box", [](HWND d) { ::PostMessage(d, WM_SYSCOMMAND, SC_CLOSE, 0); }, IDCANCEL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CMsgBox box(nullptr);
        std::string text, caption;
        IdleScript user({[&] {
            HWND d = ::GetActiveWindow();
            char buf[256];
            ::GetDlgItemText(d, IDC_MSGBOX_TEXT, buf, sizeof buf);
            // Copied out at once, since the caption is read into the same buffer next.
            text = buf;
            ::GetWindowText(d, buf, sizeof buf);
            caption = buf;
            // Comes after both reads, because it ends the box. The close box's command is posted,
            // so it is handled after this step has returned.
            c.act(d);
        }});
        EXPECT_EQ(box.ShowModal("게임 중입니다. 정말 나가시겠습니까?", "나가기"), c.result);
        EXPECT_EQ(text, "게임 중입니다. 정말 나가시겠습니까?");
        EXPECT_EQ(caption, "나가기");
        // Moves past the double-click time, so clicks of neighbouring cases are not taken as a
        // pair.
        platform::AdvanceClock(1000);
    }
    // No caption keeps the template's.
    CMsgBox plain(nullptr);
    std::string caption;
    IdleScript user({[&] {
        char buf[64];
        ::GetWindowText(::GetActiveWindow(), buf, sizeof buf);
        caption = buf;
        Key(VK_ESCAPE);
    }});
    EXPECT_EQ(plain.ShowModal("?", nullptr), IDCANCEL);
    EXPECT_EQ(caption, "나가기");
}

}  // namespace
