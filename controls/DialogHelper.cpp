/*
 * Gives a dialog a sprite background, a window shape taken from it, and sprite buttons. Attach
 * sets up the page, shape and repaint timer; AddButton then relies on that owner and page; Paint
 * composes background and buttons; and WindowProcHook feeds the timer and mouse messages to them.
 * Sprites are cached by path and shared between buttons until Clear.
 */
#include "controls/DialogHelper.h"

// Counts up with each background attached, so helpers alive together do not share a timer id.
int g_DialogHelperTimerId = 12345;

namespace {

void ReportUnreadable(const char* path)
{
    CString message;
    message.Format("%s 파일을 읽을 수 없습니다", path ? path : "");
    AfxMessageBox(message, MB_OK);
}

bool HasCut0(const xSprite& s) { return s.m_Cuts && s.m_Header.cutCount > 0; }

}  // namespace

CDialogHelper::~CDialogHelper()
{
    if (m_Owner && m_TimerId && ::IsWindow(m_Owner->m_hWnd)) ::KillTimer(m_Owner->m_hWnd, static_cast<UINT_PTR>(m_TimerId));
    Clear();
}

void CDialogHelper::Clear()
{
    // Buttons go before the sprites whose pointers they were created with.
    m_Buttons.Clear();
    m_Sprites.clear();
}

void CDialogHelper::Attach(CWnd* wnd, const char* backgroundSpr)
{
    if (!wnd) return;
    Clear();
    // A skin attached again to a live window: its earlier repaint timer must not tick on beside the new one.
    if (m_Owner && m_TimerId && ::IsWindow(m_Owner->m_hWnd)) ::KillTimer(m_Owner->m_hWnd, static_cast<UINT_PTR>(m_TimerId));
    m_TimerId = 0;
    m_BackgroundLoaded = 1;
    // The background's pixels stay as stored: the skins are written in 5-5-5 already.
    if (!m_Background.Load(backgroundSpr, 16) || !HasCut0(m_Background)) {
        // A failed load leaves before the page is rebuilt or a timer started.
        m_Background.Free();
        ReportUnreadable(backgroundSpr);
        return;
    }
    m_Owner = wnd;
    const int w = m_Background.m_Cuts[0].m_Width, h = m_Background.m_Cuts[0].m_Height;
    wnd->MoveWindow(0, 0, w, h, TRUE);
    wnd->CenterWindow();
    m_Page.Create(w, h, 16, nullptr, nullptr);
    m_Page.DrawSpriteCut(0, 0, &m_Background, 0, 0, 31, 0);
    // The shape is read from the page's bitmap, so the background must already be drawn there.
    m_Shape.SetFromBitmap(wnd->m_hWnd, m_Page.m_Dib, RGB(10, 10, 10), RGB(16, 16, 16));
    m_TimerId = g_DialogHelperTimerId++;
    wnd->SetTimer(static_cast<UINT_PTR>(m_TimerId), 100);
}

xSprite* CDialogHelper::GetSprite(const char* path)
{
    CString key(path ? path : "");
    if (auto it = m_Sprites.find(key); it != m_Sprites.end()) return &it->second;
    // The entry stays even when loading fails, so a later request for the same path returns it
    // without a second message.
    xSprite& sprite = m_Sprites.try_emplace(key).first->second;
    if (!sprite.Load(path, 555)) ReportUnreadable(path);
    return &sprite;
}

CGraphButton* CDialogHelper::AddButton(const char* sprFile, int x, int y, int spriteIndex, int id)
{
    xSprite* sprite = GetSprite(sprFile);
    auto* button = new CGraphButton;
    m_Buttons.CreateButton(button, m_Owner, &m_Page, x, y, sprite, spriteIndex, id, 4, 0);
    // Looked up by id, so the caller gets what the button list really holds.
    return m_Buttons.GetButton(id);
}

void CDialogHelper::Paint(CDC* dc)
{
    // Drawn before the buttons so that it cannot cover them.
    m_Page.DrawSpriteCut(0, 0, &m_Background, 0, 0, 31, 0);
    if (dc && m_Page.m_Dib) dc->SelectObject(reinterpret_cast<HGDIOBJ>(m_Page.m_Dib));
    m_Buttons.DrawAll(dc);
}

int CDialogHelper::WindowProcHook(UINT msg, WPARAM wParam, LPARAM lParam)
{
    // Unsigned, as the window gives them: a pointer left of or above the window is far away.
    const int x = LOWORD(static_cast<DWORD_PTR>(lParam)), y = HIWORD(static_cast<DWORD_PTR>(lParam));
    switch (msg) {
    case WM_TIMER:
        if (m_TimerId && wParam == static_cast<WPARAM>(m_TimerId) && m_Owner && m_Owner->m_hWnd) {
            // With animation on, only the buttons are invalidated; otherwise the whole window is,
            // without an erase.
            if (m_Animated)
                m_Buttons.InvalidateButtons();
            else
                m_Owner->Invalidate(FALSE);
        }
        return 0;
    case WM_MOUSEMOVE: m_Buttons.OnMouseMove(x, y); return 0;
    case WM_LBUTTONDOWN:
        if (m_Buttons.OnLButtonDown(x, y)) return 1;
        if (!m_Owner || !m_BackgroundLoaded || !HasCut0(m_Background)) return 1;
        // A press no button took is passed on as a press on the title bar, which lets the user
        // drag the window by its background.
        m_Owner->PostMessage(WM_NCLBUTTONDOWN, HTCAPTION, lParam);
        return 0;
    case WM_LBUTTONUP: return m_Buttons.OnLButtonUp(x, y);
    }
    return 0;
}
