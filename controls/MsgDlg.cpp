#include "controls/MsgDlg.h"

#include <algorithm>

#include "controls/ControlsHost.h"
#include "core/RequestWait.h"
#include "service/FontSubstManager.h"

DWORD CMsgDlg::s_LoadingSceneStart = 0;
bool CMsgDlg::s_LoadingSceneStarted = false;

namespace {

struct SkinFiles {
    const char* background;
    const char* close;
    int closeX, closeY;
};

SkinFiles FilesOf(int skin)
{
    switch (skin) {
    case MSGSKIN_NORMAL: return {".\\data\\MsgDlg.spr", ".\\data\\BTNClose_Teen.Spr", 105, 100};
    case MSGSKIN_TEEN: return {".\\data\\MsgDlg_Teen.spr", ".\\data\\BTNClose_Teen.Spr", 105, 80};
    case MSGSKIN_LOADING: return {".\\data\\load\\back.spr", ".\\data\\load\\close.spr", 100, 186};
    default: return {".\\data\\MsgDlg_Teen2.spr", ".\\data\\BTNClose_Teen.Spr", 105, 73};
    }
}

std::vector<CMsgDlg*>& ScreenBoxes()
{
    static std::vector<CMsgDlg*> boxes;
    return boxes;
}

}  // namespace

CMsgDlg::~CMsgDlg()
{
    SetScreenBox(false);
    if (m_hWnd) DestroyWindow();
}

void CMsgDlg::SetScreenBox(bool on)
{
    auto& boxes = ScreenBoxes();
    auto it = std::find(boxes.begin(), boxes.end(), this);
    if (on && it == boxes.end()) boxes.push_back(this);
    if (!on && it != boxes.end()) boxes.erase(it);
}

std::vector<CMsgDlg*> CMsgDlg::StepAsideForMessageBox()
{
    // Set aside, not closed: the request the box waits for is still out, and its answer, its
    // time-out and its close button must still be there for it.
    std::vector<CMsgDlg*> aside;
    for (CMsgDlg* box : ScreenBoxes()) {
        if (box->m_hWnd && box->IsWindowVisible()) {
            box->ShowWindow(SW_HIDE);
            aside.push_back(box);
        }
    }
    return aside;
}

void CMsgDlg::ReturnAfterMessageBox(const std::vector<CMsgDlg*>& boxes)
{
    const auto& live = ScreenBoxes();
    for (CMsgDlg* box : boxes) {
        // A box that went meanwhile (answered, replaced, destroyed with its screen) stays gone.
        if (std::find(live.begin(), live.end(), box) == live.end()) continue;
        if (box->m_hWnd && !box->IsWindowVisible()) box->ShowWindow(SW_SHOWNA);
    }
}

void CMsgDlg::StartTimeout(UINT ms)
{
    StopTimeout();
    m_TimeoutTimer = SetTimer(kTimeoutTimer, ms);
}

void CMsgDlg::StopTimeout()
{
    if (m_TimeoutTimer && m_hWnd) KillTimer(m_TimeoutTimer);
    m_TimeoutTimer = 0;
}

void CMsgDlg::ShowProgress(int kind, const char* text, int skin)
{
    m_Kind = kind;
    m_SkinKind = skin;
    // One box never has two windows.
    if (m_hWnd) DestroyWindow();
    m_TimeoutTimer = 0;
    m_WaitTicket = 0;
    if (!Create(IDD_MSGDLG, nullptr)) return;

    const SkinFiles files = FilesOf(skin);
    m_Skin.Attach(this, files.background);
    m_Skin.AddButton(files.close, files.closeX, files.closeY, 0, kCloseButton);
    CGraphButton* close = CloseButton();
    if (skin == MSGSKIN_NORMAL) {
        m_Text = text ? text : "";
    } else {
        m_Text.Empty();
        if (close) close->Show(0);
    }

    switch (kind) {
    case MSGDLG_CONNECT:
        if (skin == MSGSKIN_LOADING) break;
        [[fallthrough]];
    case MSGDLG_JOINROOM:
        if (close) close->Enable(0);
        StartTimeout(25000);
        break;
    case MSGDLG_EXITING:
        if (close) close->Enable(0);
        StartTimeout(10000);
        break;
    case MSGDLG_WAIT:
        // Hidden while the answer can be expected, offered once it is overdue: a server that never
        // answers must not leave the user waiting on a box he cannot close.
        if (close) close->Show(0);
        StartTimeout(25000);
        break;
    default: break;
    }
    ShowWindow(SW_SHOW);
}

BOOL CMsgDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_Font.DeleteObject();
    m_Font.CreateFont(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                      DEFAULT_QUALITY, FF_SWISS, "굴림");
    return TRUE;
}

void CMsgDlg::OnOK()
{
    StopTimeout();
    m_WaitTicket = 0;
    if (m_hWnd) DestroyWindow();
}

void CMsgDlg::OnCancel()
{
    StopTimeout();
    // The request the box stands for is given up (its own wait, and no newer one).
    const int ticket = m_WaitTicket;
    m_WaitTicket = 0;
    if (ticket) g_RequestWait.GiveUp(ticket);
    if (!m_hWnd) return;
    // Before the lobby the connect box's cancel ends the program; the box stays until then.
    if (m_Kind == MSGDLG_CONNECT) ControlsHost().CancelClient();
    else DestroyWindow();
}

void CMsgDlg::EndFor(int ticket)
{
    if (ticket && ticket == m_WaitTicket) OnOK();
}

BOOL CMsgDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const CGraphButton* close = CloseButton();
    const bool offered = close && close->m_Visible && close->m_Enabled;
    switch (LOWORD(wParam)) {
    case IDOK:
        if (offered) OnCancel();
        return TRUE;
    case kCloseButton:
        // The close button (once offered) or Escape: the user gives up waiting. The exit box keeps
        // its time until then: it ends the quit, which is not given up.
        if (offered || m_Kind != MSGDLG_EXITING) OnCancel();
        return TRUE;
    default: return CDialog::OnCommand(wParam, lParam);
    }
}

void CMsgDlg::OnTimer(UINT_PTR id)
{
    if (id != kTimeoutTimer) {
        CDialog::OnTimer(id);
        return;
    }
    StopTimeout();
    CGraphButton* close = CloseButton();
    if (close) close->Enable(1);
    switch (m_Kind) {
    case MSGDLG_EXITING:
        ControlsHost().SetExitNow();
        ControlsHost().CancelClient();
        break;
    case MSGDLG_CONNECT:
    case MSGDLG_JOINROOM:
    case MSGDLG_WAIT:
        if (close) close->Show(1);
        break;
    default: break;
    }
}

LRESULT CMsgDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (m_Skin.WindowProcHook(message, wParam, lParam)) return 0;
    if (message == WM_ERASEBKGND) {
        CDC* dc = CDC::FromHandle(reinterpret_cast<HDC>(wParam));
        Draw(dc);
        return 0;
    }
    return CDialog::WindowProc(message, wParam, lParam);
}

BOOL CMsgDlg::OnEraseBkgnd(CDC*) { return FALSE; }

void CMsgDlg::OnPaint()
{
    CPaintDC dc(this);
    Draw(&dc);
}

void CMsgDlg::Draw(CDC* target)
{
    if (!target) return;
    CRect client;
    GetClientRect(&client);
    CDC mem;
    mem.CreateCompatibleDC(target);
    HGDIOBJ oldBitmap = ::GetCurrentObject(mem.m_hDC, OBJ_BITMAP);
    m_Skin.Paint(&mem);

    mem.SetBkMode(TRANSPARENT);
    mem.SetTextColor(RGB(10, 10, 10));
    CFont* oldFont = m_Font.m_hObject ? mem.SelectObject(&m_Font) : nullptr;
    CRect textRect(0, 50, client.Width(), 100);
    FontSubDrawText(mem, m_Text, &textRect, DT_CENTER | DT_VCENTER | DT_WORDBREAK);
    if (oldFont) mem.SelectObject(oldFont);

    if (m_SkinKind == MSGSKIN_LOADING) {
        DWORD now = GetTickCount();
        if (!s_LoadingSceneStarted) {
            s_LoadingSceneStart = now;
            s_LoadingSceneStarted = true;
        }
        // Three seconds in, at three times real speed.
        DWORD t = (now - s_LoadingSceneStart + 1000) * 3;
        m_Skin.Page().DrawScene(18, 168, &m_Skin.Background(), 0, t, 1, 0, 31, 0);
    }
    target->BitBlt(0, 0, client.Width(), client.Height(), &mem, 0, 0, SRCCOPY);
    mem.SelectObject(oldBitmap);
}

void CMsgDlg::OnLButtonDown(UINT flags, CPoint point)
{
    PostMessage(WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(static_cast<DWORD>(point.x), static_cast<DWORD>(point.y)));
    CDialog::OnLButtonDown(flags, point);
}
