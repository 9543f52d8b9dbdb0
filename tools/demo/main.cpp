// Shows a small window tree through a presenter: in a real window where there is a display, else
// headless, writing a PNG snapshot of the screen.
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/Platform.h"

namespace {

// The ids travel as the HMENU argument when the buttons are created and come back in the low word
// of OnCommand's WPARAM.
constexpr int kClose = 100;
constexpr int kAgain = 101;

class Backdrop : public CWnd {
public:
    void OnPaint() override
    {
        CPaintDC dc(this);
        CRect r;
        GetClientRect(&r);
        for (int y = 0; y < r.bottom; ++y) {
            // Scales the row to 0..254 from top to bottom. With a height of 600, row 300 gives t =
            // 127 and the colour (41, 65, 112).
            int t = y * 255 / std::max(1, static_cast<int>(r.bottom));
            dc.FillSolidRect(0, y, r.right, 1, RGB(20 + t / 6, 40 + t / 5, 70 + t / 3));
        }
        CFont title;
        title.CreateFont(-36, 0, 0, 0, FW_BOLD, 0, 0, 0, HANGUL_CHARSET, 0, 0, 0, 0, "굴림");
        // The previous font is kept and selected back after the title, so the line below is drawn
        // in it and the local font is no longer selected when it is destroyed.
        CFont* old = dc.SelectObject(&title);
        dc.SetBkMode(TRANSPARENT);
        dc.SetTextColor(RGB(255, 236, 170));
        CRect tr(0, 40, r.right, 100);
        dc.DrawText("켈베인 루모", &tr, DT_CENTER | DT_SINGLELINE | DT_VCENTER);
        dc.SelectObject(old);
        dc.SetTextColor(RGB(220, 230, 245));
        CRect sr(0, 100, r.right, 130);
        dc.DrawText("오목 한 판 하시겠습니까? 다섯 돌을 먼저 놓는 사람이 이깁니다.", &sr, DT_CENTER | DT_SINGLELINE);
        // A board corner, drawn with lines.
        CPen grid(PS_SOLID, 1, RGB(60, 40, 20));
        CPen* op = dc.SelectObject(&grid);
        dc.FillSolidRect(40, 170, 241, 241, RGB(222, 184, 120));
        // Eleven lines each way, 22 pixels apart, from 50 to 270 across and 180 to 400 down.
        // LineTo leaves out its end point, hence the ends at 271 and 401.
        for (int i = 0; i <= 10; ++i) {
            dc.MoveTo(50 + i * 22, 180);
            dc.LineTo(50 + i * 22, 401);
            dc.MoveTo(50, 180 + i * 22);
            dc.LineTo(271, 180 + i * 22);
        }
        dc.SelectObject(op);
        for (int i = 0; i < 4; ++i) {
            CRgn stone;
            // Puts each stone on a grid crossing, one step right and down from the last: i = 0
            // gives (116, 268), i = 3 gives (182, 334).
            int cx = 50 + (3 + i) * 22, cy = 180 + (4 + i) * 22;
            stone.CreateEllipticRgn(cx - 9, cy - 9, cx + 10, cy + 10);
            CBrush b(i % 2 ? RGB(245, 245, 240) : RGB(20, 20, 25));
            ::FillRgn(dc, stone, b);
        }
    }
    // Reports the background as erased, since OnPaint fills the whole client area itself.
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
    void OnDestroy() override { ::PostQuitMessage(0); }
};

class Panel : public CWnd {
public:
    int clicks = 0;
    void OnPaint() override
    {
        CPaintDC dc(this);
        CRect r;
        GetClientRect(&r);
        dc.FillSolidRect(&r, RGB(250, 246, 236));
        dc.FillSolidRect(0, 0, r.right, 28, RGB(70, 100, 160));
        dc.SetBkMode(TRANSPARENT);
        dc.SetTextColor(RGB(255, 255, 255));
        CRect cap(12, 0, r.right, 28);
        dc.DrawText("알림", &cap, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
        dc.SetTextColor(RGB(40, 40, 40));
        CRect body(16, 40, r.right - 16, r.bottom - 50);
        CString text;
        text.Format("게임 서버와의 접속이 준비되었습니다.\r\n채널을 고르면 로비로 들어갑니다. (누른 횟수: %d)", clicks);
        dc.DrawText(text, &body, DT_WORDBREAK);
    }
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
    BOOL OnCommand(WPARAM w, LPARAM) override
    {
        if (LOWORD(w) == kClose) ::PostQuitMessage(0);
        if (LOWORD(w) == kAgain) {
            ++clicks;
            // Only marks the panel for repainting; the new count shows when OnPaint next runs and
            // formats clicks into the text.
            Invalidate();
        }
        return TRUE;
    }
    // The panel has no system caption, so a press in the painted strip is passed on as a caption
    // hit. The limit of 28 must match the strip's height in OnPaint.
    void OnLButtonDown(UINT, CPoint p) override
    {
        // The title bar drags the panel.
        if (p.y < 28) SendMessage(WM_NCLBUTTONDOWN, HTCAPTION, 0);
    }
};

}  // namespace

int main(int argc, char** argv)
{
    // The path is used only in a headless run, whether asked for or fallen back to.
    std::string snapshot = "demo.png";
    bool headless = false;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--snapshot") && i + 1 < argc) snapshot = argv[++i];
        if (!std::strcmp(argv[i], "--headless")) headless = true;
    }
    std::string why;
    if (!headless) {
        if (auto sdl = platform::MakeSdlPresenter(&why)) {
            platform::SetActivePresenter(std::move(sdl));
        } else {
            std::fprintf(stderr, "demo: no display (%s); writing a snapshot instead\n", why.c_str());
            headless = true;
        }
    }
    // Covers both the flag and a failed SDL presenter, as that branch sets headless too. A
    // presenter is thus set before the first window is created.
    if (headless) platform::SetActivePresenter(platform::MakeHeadlessPresenter());
    if (!platform::TextFontsAvailable()) std::fprintf(stderr, "demo: no Korean font; text will be missing\n");

    Backdrop back;
    back.CreateEx(0, nullptr, "켈베인", WS_POPUP | WS_VISIBLE, 0, 0, 800, 600, nullptr, nullptr);
    Panel panel;
    panel.CreateEx(0, nullptr, "알림", WS_POPUP | WS_VISIBLE | WS_BORDER, 380, 200, 360, 200, back.m_hWnd, nullptr);
    HRGN shape = CreateRoundRectRgn(0, 0, 361, 201, 16, 16);
    // The window owns the region once this succeeds, so shape is not deleted here.
    panel.SetWindowRgn(shape, TRUE);
    HWND again = CreateWindowEx(0, "Button", "다시", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 170, 150, 80, 26, panel.m_hWnd,
                                reinterpret_cast<HMENU>(static_cast<intptr_t>(kAgain)), nullptr, nullptr);
    HWND close = CreateWindowEx(0, "Button", "닫기", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 260, 150, 80,
                                26, panel.m_hWnd, reinterpret_cast<HMENU>(static_cast<intptr_t>(kClose)), nullptr, nullptr);
    HFONT font = CreateFont(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, HANGUL_CHARSET, 0, 0, 0, 0, "굴림");
    // WM_SETFONT does not hand over the font, so main keeps it while the buttons use it and
    // deletes it on both ways out.
    SendMessage(again, WM_SETFONT, reinterpret_cast<WPARAM>(font), 0);
    SendMessage(close, WM_SETFONT, reinterpret_cast<WPARAM>(font), 0);
    SetFocus(close);

    if (headless) {
        // There is no message loop in this branch, so the pending work, painting included, has to
        // run before the screen is saved.
        platform::RunUntilIdle();
        bool ok = platform::SaveScreenPng(snapshot);
        if (ok) std::printf("demo: wrote %s (800x600)\n", snapshot.c_str());
        DeleteObject(reinterpret_cast<HGDIOBJ>(font));
        return ok ? 0 : 1;
    }
    // The loop ends on the quit message, posted by the panel's kClose button or by the backdrop's
    // destruction.
    MSG m;
    while (GetMessage(&m, nullptr, 0, 0)) platform::PumpMessage(m);
    DeleteObject(reinterpret_cast<HGDIOBJ>(font));
    return 0;
}
