#include "platform/windows/MessageBox.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/present/Presenter.h"
#include "platform/present/Screen.h"
#include "platform/text/Text.h"
#include "platform/windows/Controls.h"
#include "platform/windows/Queue.h"
#include "platform/windows/WindowManager.h"
#include "platform/windows/Wnd.h"

using namespace platform;

namespace {

std::function<int(const MessageBoxRequest&)>& Hook()
{
    static std::function<int(const MessageBoxRequest&)> h;
    return h;
}

class PlainBox : public CWnd {
public:
    UINT type = MB_OK;
    bool hasCancel = false;

    BOOL OnCommand(WPARAM wParam, LPARAM) override
    {
        int id = LOWORD(wParam);
        if (id == IDCANCEL && !hasCancel) {
            // Escape closes a box that has only OK; a Yes/No question must be answered.
            if ((type & MB_TYPEMASK) != MB_OK) return TRUE;
            id = IDOK;
        }
        EndModalLoop(id);
        return TRUE;
    }

    BOOL PreTranslateMessage(MSG* msg) override
    {
        if ((msg->message >= WM_KEYFIRST && msg->message <= WM_KEYLAST) ||
            (msg->message >= WM_MOUSEFIRST && msg->message <= WM_MOUSELAST))
            return IsDialogMessage(m_hWnd, msg);
        return FALSE;
    }
};

struct ButtonSpec {
    int id;
    const char* text;
};

std::vector<ButtonSpec> ButtonsFor(UINT type)
{
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL: return {{IDOK, "확인"}, {IDCANCEL, "취소"}};
    case MB_ABORTRETRYIGNORE: return {{IDABORT, "중단"}, {IDRETRY, "다시 시도"}, {IDIGNORE, "무시"}};
    case MB_YESNOCANCEL: return {{IDYES, "예"}, {IDNO, "아니요"}, {IDCANCEL, "취소"}};
    case MB_YESNO: return {{IDYES, "예"}, {IDNO, "아니요"}};
    case MB_RETRYCANCEL: return {{IDRETRY, "다시 시도"}, {IDCANCEL, "취소"}};
    }
    return {{IDOK, "확인"}};
}

// The system icon a box's type asks for (its resource, drawn by an icon static), or 0 for none: the
// warning's and the error's, the ones the program's boxes ask for.
int IconFor(UINT type)
{
    switch (type & MB_ICONMASK) {
    case MB_ICONERROR: return 32513;    // IDI_HAND
    case MB_ICONWARNING: return 32515;  // IDI_EXCLAMATION
    }
    return 0;
}

}  // namespace

void platform::SetMessageBoxHook(std::function<int(const MessageBoxRequest&)> hook) { Hook() = std::move(hook); }

int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type)
{
    // Inside a loop that is ending, or as deep as loops go, nothing new opens: the box counts as
    // cancelled.
    if (platform::ModalLoopRefused()) return IDCANCEL;
    MessageBoxRequest req{owner, text ? text : "", caption ? caption : "", type};
    if (Hook()) {
        if (int answer = Hook()(req)) return answer;
    }
    win::EnsureSystemClasses();
    HWND root = owner ? win::RootOf(owner) : nullptr;

    // Lay the box out around its text.
    HDC screen = GetDC(nullptr);
    HFONT font = CreateFont(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, HANGUL_CHARSET, 0, 0, 0, 0, "굴림");
    HGDIOBJ oldFont = SelectObject(screen, reinterpret_cast<HGDIOBJ>(font));
    RECT tr{0, 0, 360, 0};
    DrawText(screen, req.text.c_str(), -1, &tr, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
    SelectObject(screen, oldFont);
    ReleaseDC(nullptr, screen);
    std::vector<ButtonSpec> buttons = ButtonsFor(type);
    int bw = 75, bh = 23, gap = 6;
    int buttonsWidth = static_cast<int>(buttons.size()) * bw + (static_cast<int>(buttons.size()) - 1) * gap;
    int textW = std::max(tr.right - tr.left, 60);
    // The icon at the top left, the text beside it, level with the icon's middle when it is lower.
    const int icon = IconFor(type), iconSize = 32, iconGap = 12;
    const int textH = tr.bottom - tr.top;
    const int textX = icon ? 18 + iconSize + iconGap : 18, textY = icon ? 18 + std::max(0, (iconSize - textH) / 2) : 18;
    int clientW = std::max(textX + textW + 18, buttonsWidth + 24);
    int clientH = (icon ? std::max(textH, iconSize) : textH) + 18 + 16 + bh + 12;
    RECT wr{0, 0, clientW, clientH};
    DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
    AdjustWindowRectEx(&wr, style, FALSE, WS_EX_DLGMODALFRAME);
    int w = wr.right - wr.left, h = wr.bottom - wr.top;
    RECT area{0, 0, ScreenWidth(), ScreenHeight()};
    if (root && IsWindowVisible(root)) {
        RECT o;
        GetWindowRect(root, &o);
        if (o.right - o.left > 0 && o.bottom - o.top > 0) area = o;
    }
    int x = std::clamp((area.left + area.right - w) / 2, 0, std::max(0, ScreenWidth() - w));
    int y = std::clamp((area.top + area.bottom - h) / 2, 0, std::max(0, ScreenHeight() - h));

    PlainBox box;
    box.type = type;
    for (const ButtonSpec& b : buttons) box.hasCancel |= b.id == IDCANCEL;
    if (!box.CreateEx(WS_EX_DLGMODALFRAME | WS_EX_TOPMOST, "#32770", req.caption.c_str(), style, x, y, w, h, root, nullptr)) {
        DeleteObject(reinterpret_cast<HGDIOBJ>(font));
        return 0;
    }
    win::SetDialogFont(box.m_hWnd, font);
    if (icon)
        CreateWindowEx(0, "Static", ("#" + std::to_string(icon)).c_str(), WS_CHILD | WS_VISIBLE | SS_ICON, 18, 18, iconSize,
                       iconSize, box.m_hWnd, reinterpret_cast<HMENU>(static_cast<intptr_t>(0xFFFF)), nullptr, nullptr);
    HWND textWnd = CreateWindowEx(0, "Static", req.text.c_str(), WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX, textX, textY,
                                  textW, textH, box.m_hWnd, reinterpret_cast<HMENU>(static_cast<intptr_t>(0xFFFF)),
                                  nullptr, nullptr);
    SendMessage(textWnd, WM_SETFONT, reinterpret_cast<WPARAM>(font), 0);
    int bx = (clientW - buttonsWidth) / 2, by = clientH - 12 - bh;
    size_t defIndex = (type & MB_DEFBUTTON2) && buttons.size() > 1 ? 1 : 0;
    HWND first = nullptr;
    for (size_t i = 0; i < buttons.size(); ++i) {
        DWORD bs = WS_CHILD | WS_VISIBLE | WS_TABSTOP | (i == defIndex ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
        HWND b = CreateWindowEx(0, "Button", buttons[i].text, bs, bx + static_cast<int>(i) * (bw + gap), by, bw, bh, box.m_hWnd,
                                reinterpret_cast<HMENU>(static_cast<intptr_t>(buttons[i].id)), nullptr, nullptr);
        SendMessage(b, WM_SETFONT, reinterpret_cast<WPARAM>(font), 0);
        if (i == defIndex) first = b;
    }
    HWND prevFocus = GetFocus();
    // The window active before it: a box opened over another box gives the activation back to it.
    const HWND activeBefore = GetActiveWindow();
    bool reenable = root && IsWindowEnabled(root);
    if (reenable) EnableWindow(root, FALSE);
    ShowWindow(box.m_hWnd, SW_SHOW);
    if (first) SetFocus(first);
    // A box of a program that shows no window of its own yet (a start refused) comes to the front of
    // the desktop's windows, where the user sees it, whatever came forward meanwhile.
    if (!root)
        if (Presenter* presenter = ActivePresenter()) presenter->BringToFront();
    int result = box.RunModalLoop();
    if (reenable && IsWindow(root)) EnableWindow(root, TRUE);
    if (box.m_hWnd) ShowWindow(box.m_hWnd, SW_HIDE);
    if (activeBefore && activeBefore != root && activeBefore != box.m_hWnd && IsWindow(activeBefore) &&
        IsWindowVisible(activeBefore) && IsWindowEnabled(activeBefore))
        SetActiveWindow(activeBefore);
    else if (root && IsWindow(root) && IsWindowVisible(root))
        SetActiveWindow(root);
    if (prevFocus && IsWindow(prevFocus)) SetFocus(prevFocus);
    box.DestroyWindow();
    return result < 0 ? IDCANCEL : result;
}
