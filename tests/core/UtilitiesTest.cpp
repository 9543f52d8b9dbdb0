// The offered utilities: the messenger hand-off, the screenshot, a window sized to a bitmap.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/ClientApp.h"
#include "core/ClientDlg.h"
#include "core/Globals.h"
#include "core/Utilities.h"
#include "media/Jpeg.h"
#include "platform/gdi/BmpFile.h"
#include "tests/platform/WindowTestSupport.h"
#include "tests/support/ScratchFolder.h"

namespace {

// Runs each utility against windows of the test platform and reads the outcome back from where it
// lands: the bytes that reached the receiving window, the JPEG on disk, or the window's rectangle.
// The fixture points HOME at a scratch folder so that saved pictures stay out of the real home,
// and puts HOME and the application's main window back afterwards. Steps within a test build on
// each other: the record, the clock and the window size left by one check are the starting point
// of the next.
class Utilities : public PlatformTest {
protected:
    void SetUp() override
    {
        if (const char* home = std::getenv("HOME")) m_home = home;
        ::setenv("HOME", m_dir.Path().c_str(), 1);
    }
    void TearDown() override
    {
        // A test may have stored the address of a window on its own stack here; that window is
        // gone by now, so the pointer must not outlive it.
        g_App.m_pMainWnd = nullptr;
        if (m_home)
            ::setenv("HOME", m_home->c_str(), 1);
        else
            ::unsetenv("HOME");
        PlatformTest::TearDown();
    }
    ScratchFolder m_dir;
    // Empty when HOME was not set at all, which TearDown must tell apart from a HOME set to an
    // empty string.
    std::optional<std::string> m_home;
};

// The messenger's window: keeps what WM_COPYDATA brought.
class MessengerWnd : public RecordingWnd {
public:
    BOOL Create() { return CreateEx(0, nullptr, messenger::kWindowTitle, WS_POPUP, 0, 0, 10, 10, nullptr, nullptr); }
    LRESULT WindowProc(UINT msg, WPARAM w, LPARAM l) override
    {
        if (msg == WM_COPYDATA) {
            from = reinterpret_cast<HWND>(w);
            const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(l);
            kind = data->dwData;
            // Copied at once, because the data of WM_COPYDATA belongs to the sender and is valid
            // only while the message is handled.
            record.assign(static_cast<const BYTE*>(data->lpData), static_cast<const BYTE*>(data->lpData) + data->cbData);
            return TRUE;
        }
        return RecordingWnd::WindowProc(msg, w, l);
    }
    HWND from = nullptr;
    // Starts at a value other than the expected 0, so that the check for 0 proves a message came.
    ULONG_PTR kind = 99;
    std::vector<BYTE> record;
};

// Reads the text from off up to its first zero byte, so the record must hold a terminator at or
// after that offset.
std::string At(const std::vector<BYTE>& r, size_t off) { return std::string(reinterpret_cast<const char*>(r.data() + off)); }

TEST_F(Utilities, TheMessengerGetsTheRecordAndTheMainWindowStepsAside)
{
    RecordingWnd main;
    ASSERT_TRUE(main.CreateTop(0, 0, 200, 100));
    // Nothing to hand to: no main window, then no messenger.
    EXPECT_FALSE(HandToMessenger("cn", "hello"));
    g_App.m_pMainWnd = &main;
    EXPECT_FALSE(HandToMessenger("cn", "hello"));

    MessengerWnd messenger;
    ASSERT_TRUE(messenger.Create());
    // Both windows exist from here on, so these refusals can only come from the arguments.
    EXPECT_FALSE(HandToMessenger("", "hello"));
    EXPECT_FALSE(HandToMessenger("cn", ""));
    EXPECT_FALSE(HandToMessenger(nullptr, "hello"));
    EXPECT_TRUE(messenger.record.empty());
    EXPECT_TRUE(main.IsWindowVisible());

    // A sender of 13 characters keeps 12; a text of 620 keeps 614, never half a double-byte character.
    std::string text(613, 'x');
    // 613 + 2 + 5 = 620 bytes, with the double-byte character on bytes 614 and 615: a plain cut at
    // 614 would split it. The literal is in two pieces because a hex escape would otherwise
    // swallow the hex digits of "abcde".
    text += "\xB0\xA1" "abcde";
    ASSERT_TRUE(HandToMessenger("ABCDEFGHIJKLM", text.c_str()));
    EXPECT_EQ(messenger.from, main.m_hWnd);
    EXPECT_EQ(messenger.kind, 0u);
    const std::vector<BYTE>& r = messenger.record;
    // The sender's field starts at 48 and takes 12 characters and a zero, giving 61; the token's
    // field runs from there to 161; the text takes 614 and a zero, giving 776.
    ASSERT_EQ(r.size(), 776u);
    int32_t head[2];
    std::memcpy(head, r.data(), 8);
    EXPECT_EQ(head[0], 0);
    EXPECT_EQ(head[1], 30);
    for (size_t i = 8; i < 48; ++i) ASSERT_EQ(r[i], 0) << i;
    EXPECT_EQ(At(r, 48), "ABCDEFGHIJKL");
    EXPECT_EQ(At(r, 61), messenger::kToken);
    EXPECT_EQ(At(r, 161), std::string(613, 'x')) << "the double-byte character would pass 614";
    EXPECT_EQ(r.back(), 0);
    EXPECT_FALSE(main.IsWindowVisible()) << "minimised";

    // The main window's own form sends the user's number, and only a text.
    main.ShowWindow(SW_SHOW);
    g_UserCN = "cn-77";
    {
        CClientDlg dlg;
        dlg.SendToMessenger(nullptr);
        dlg.SendToMessenger("");
        // Still the sender of the previous record: the null and the empty text sent nothing.
        EXPECT_EQ(At(messenger.record, 48), "ABCDEFGHIJKL");
        dlg.SendToMessenger("hi");
        EXPECT_EQ(At(messenger.record, 48), "cn-77");
        EXPECT_EQ(At(messenger.record, 161), "hi");
    }
    g_UserCN.clear();
}

TEST_F(Utilities, AScreenshotIsWhatTheScreenShowsUnderTheWindow)
{
    std::filesystem::create_directories(m_dir / "Documents");
    RecordingWnd wnd;
    wnd.fill = RGB(200, 40, 40);
    ASSERT_TRUE(wnd.CreateTop(100, 50, 64, 32));
    // Starts at x = 164, exactly where the first window ends (100 + 64), so a capture shifted or
    // too wide would pick up blue.
    RecordingWnd beside;
    beside.fill = RGB(40, 40, 200);
    ASSERT_TRUE(beside.CreateTop(164, 50, 64, 32));
    platform::RunUntilIdle();
    platform::AdvanceClockRaw(100);  // whatever came before is long past

    ASSERT_TRUE(SaveScreenshot(wnd.m_hWnd, "shot.jpg"));
    const std::string path = m_dir / "Documents/shot.jpg";
    int w = 0, h = 0;
    BYTE* rgb = JpegLoadFile(path.c_str(), &w, &h);
    ASSERT_NE(rgb, nullptr);
    EXPECT_EQ(w, 64);
    EXPECT_EQ(h, 32);
    // Row 16, column 32 of a 64-pixel row, at three bytes a pixel.
    const BYTE* mid = rgb + (16 * 64 + 32) * 3;
    // JPEG is lossy, so the colours are compared with a tolerance.
    EXPECT_NEAR(mid[0], 200, 12);
    EXPECT_NEAR(mid[1], 40, 12);
    EXPECT_NEAR(mid[2], 40, 12);
    const BYTE* edge = rgb + (16 * 64 + 63) * 3;
    EXPECT_GT(edge[0], edge[2]) << "the window beside it is not in the picture";
    std::free(rgb);

    // One every 50 ms: a second one at once is refused, one 50 ms later is taken.
    EXPECT_FALSE(SaveScreenshot(wnd.m_hWnd, "again.jpg"));
    platform::AdvanceClockRaw(49);
    EXPECT_FALSE(SaveScreenshot(wnd.m_hWnd, "again.jpg"));
    platform::AdvanceClockRaw(1);
    // 49 + 1 = 50 ms after the first picture. The two refusals in between did not restart the
    // interval, or this call would fail as well.
    EXPECT_TRUE(SaveScreenshot(wnd.m_hWnd, "again.jpg"));
    EXPECT_TRUE(std::filesystem::exists(m_dir / "Documents/again.jpg"));

    // A file that cannot be written is no screenshot, and does not count as one.
    platform::AdvanceClockRaw(50);
    EXPECT_FALSE(SaveScreenshot(wnd.m_hWnd, "no such folder\\shot.jpg"));
    // The clock has not moved since the failed write, so success here shows that the failure
    // started no new interval.
    EXPECT_TRUE(SaveScreenshot(wnd.m_hWnd, "third.jpg"));
    // Nothing to take of a window of no size, or of no window.
    platform::AdvanceClockRaw(50);
    RecordingWnd flat;
    ASSERT_TRUE(flat.CreateTop(0, 0, 40, 0));
    // The interval has already passed, so the refusal is due to the window's zero height.
    EXPECT_FALSE(SaveScreenshot(flat.m_hWnd, "flat.jpg"));
    EXPECT_FALSE(SaveScreenshot(nullptr, "none.jpg"));
    // Without a documents folder the home folder takes it.
    std::filesystem::remove_all(m_dir / "Documents");
    EXPECT_TRUE(SaveScreenshot(wnd.m_hWnd, "home.jpg"));
    EXPECT_TRUE(std::filesystem::exists(m_dir / "home.jpg"));
}

TEST_F(Utilities, AWindowTakesTheSizeOfABitmapWhereItStands)
{
    RecordingWnd back, wnd, front;
    ASSERT_TRUE(back.CreateTop(0, 0, 30, 30));
    ASSERT_TRUE(wnd.CreateTop(40, 60, 30, 30));
    ASSERT_TRUE(front.CreateTop(0, 0, 30, 30));
    // The neighbours are noted before the resize, to show later that it did not raise or lower the
    // window.
    const HWND above = ::GetWindow(wnd.m_hWnd, GW_HWNDPREV), below = ::GetWindow(wnd.m_hWnd, GW_HWNDNEXT);
    CBitmap bmp;
    CClientDC dc(&back);  // of a window whose size stays
    ASSERT_TRUE(bmp.CreateCompatibleBitmap(&dc, 120, 80));
    ASSERT_TRUE(FitWindowToBitmap(wnd.m_hWnd, static_cast<HBITMAP>(bmp.GetSafeHandle())));
    CRect r;
    wnd.GetWindowRect(&r);
    // The corner stays at (40, 60); the far edges are 40 + 120 and 60 + 80.
    EXPECT_EQ(r, CRect(40, 60, 160, 140));
    EXPECT_EQ(::GetWindow(wnd.m_hWnd, GW_HWNDPREV), above) << "its place in the stacking order kept";
    EXPECT_EQ(::GetWindow(wnd.m_hWnd, GW_HWNDNEXT), below);

    const std::string path = m_dir / "skin.bmp";
    CBitmap small;
    ASSERT_TRUE(small.CreateCompatibleBitmap(&dc, 33, 17));
    ASSERT_TRUE(platform::gdi::SaveBitmapBmp(static_cast<HBITMAP>(small.GetSafeHandle()), path));
    ASSERT_TRUE(FitWindowToBitmapFile(wnd.m_hWnd, path.c_str()));
    wnd.GetWindowRect(&r);
    EXPECT_EQ(r, CRect(40, 60, 73, 77));

    EXPECT_FALSE(FitWindowToBitmap(nullptr, static_cast<HBITMAP>(bmp.GetSafeHandle())));
    EXPECT_FALSE(FitWindowToBitmap(wnd.m_hWnd, nullptr));
    EXPECT_FALSE(FitWindowToBitmapFile(wnd.m_hWnd, (m_dir / "missing.bmp").c_str()));
    CBitmap empty;
    // No bitmap was created in this object, so its handle is null.
    EXPECT_FALSE(FitWindowToBitmap(wnd.m_hWnd, static_cast<HBITMAP>(empty.GetSafeHandle())));
    wnd.GetWindowRect(&r);
    // None of the refused calls changed the size taken from the file: 40 + 33 and 60 + 17.
    EXPECT_EQ(r, CRect(40, 60, 73, 77));
    EXPECT_EQ(ReturnZero(), 0);
}

}  // namespace
