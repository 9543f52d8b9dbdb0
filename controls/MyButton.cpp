#include "controls/MyButton.h"

#include "platform/sound/PlaySound.h"

void CMyButton::TakeCapture()
{
    if (m_Captured) return;
    ::SetCapture(m_hWnd);
    m_Captured = 1;
}

void CMyButton::DropCapture()
{
    if (!m_Captured) return;
    // Cleared first: the capture-change notice that follows is then known to be our own.
    m_Captured = 0;
    if (::GetCapture() == m_hWnd) ::ReleaseCapture();
}

void CMyButton::UpdateToggle()
{
    switch (GetStyle() & 0xF) {
    case 2: case 3: case 4: case 5: case 6: case 7: case 9: case 10: case 12: case 13: case 14:
        m_Toggle = 1;  // check boxes, radio buttons, group and push boxes
        break;
    default: break;
    }
}

int CMyButton::PicturesChanged()
{
    if (m_hWnd) UpdateToggle();
    m_Enabled = m_hWnd && IsWindowEnabled() ? 1 : 0;
    // New pictures of the old size move nothing: the button shows them all the same.
    if (m_hWnd) Repaint();
    return m_Enabled;
}

int CMyButton::SetStripBitmap(const char* file, int frames, const char* clickSound)
{
    DropCapture();
    m_StripMode = 1;
    for (Frame& f : m_Frames) f = Frame{};
    m_Strip.DeleteObject();
    if (frames < 1) frames = 1;
    if (frames > 4) frames = 4;
    bool loaded = m_Strip.LoadFromFile(file) != 0;
    m_ClickSound = clickSound ? clickSound : "";
    if (m_hWnd && loaded) {
        int frameHeight = m_Strip.GetHeight() / frames;
        int width = m_Strip.GetWidth();
        if (width > 0 && frameHeight > 0) {
            ::SetWindowPos(m_hWnd, nullptr, 0, 0, width, frameHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
            for (int i = 0; i < frames; ++i) m_Frames[i] = Frame{1, 0, frameHeight * i, width, frameHeight};
        }
    }
    return PicturesChanged();
}

int CMyButton::SetStripBitmapAt(int x, int y, const char* file, int frames, const char* clickSound)
{
    SetStripBitmap(file, frames, clickSound);
    if (!m_hWnd) return 0;
    return ::SetWindowPos(m_hWnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

int CMyButton::SetBitmaps(UINT idNormal, UINT idHover, UINT idPushed, UINT idDisabled, const char* clickSound)
{
    DropCapture();
    m_StripMode = 0;
    CMyBitmap* bitmaps[4] = {&m_BmpNormal, &m_BmpHover, &m_BmpPushed, &m_BmpDisabled};
    UINT ids[4] = {idNormal, idHover, idPushed, idDisabled};
    for (int i = 0; i < 4; ++i) {
        bitmaps[i]->DeleteObject();
        bitmaps[i]->m_Width = bitmaps[i]->m_Height = 0;
        if (ids[i]) bitmaps[i]->LoadFromResource(ids[i]);
    }
    m_ClickSound = clickSound ? clickSound : "";
    if (m_hWnd && m_BmpNormal.IsLoaded() && m_BmpNormal.GetWidth() > 0 && m_BmpNormal.GetHeight() > 0)
        ::SetWindowPos(m_hWnd, nullptr, 0, 0, m_BmpNormal.GetWidth(), m_BmpNormal.GetHeight(),
                       SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    return PicturesChanged();
}

int CMyButton::EnableButton(int on)
{
    m_Enabled = on;
    DropCapture();
    if (m_hWnd) EnableWindow(on ? TRUE : FALSE);
    m_State = kNormal;
    m_Pressed = 0;
    if (on) m_DisabledFrame = 0;
    if (m_hWnd) Repaint();
    return 1;
}

void CMyButton::DisableWithFrame(int frame)
{
    EnableButton(0);
    m_DisabledFrame = frame;
    if (m_hWnd) Repaint();
}

void CMyButton::BlitFrame(HDC dc, HDC mem, int frame)
{
    if (frame < 0 || frame > 3 || !m_Frames[frame].valid) return;
    const Frame& f = m_Frames[frame];
    HGDIOBJ old = ::SelectObject(mem, m_Strip.m_hObject);
    ::BitBlt(dc, 0, 0, f.w, f.h, mem, f.x, f.y, SRCCOPY);
    ::SelectObject(mem, old);
}

void CMyButton::BlitBitmap(HDC dc, HDC mem, CMyBitmap& bmp)
{
    if (!bmp.IsLoaded()) return;
    CRect r;
    GetClientRect(&r);
    HGDIOBJ old = ::SelectObject(mem, bmp.m_hObject);
    ::BitBlt(dc, 0, 0, r.Width(), r.Height(), mem, 0, 0, SRCCOPY);
    ::SelectObject(mem, old);
}

void CMyButton::Paint(HDC dc)
{
    if (m_State != kNormal && m_State != kHover && m_State != kPushed) return;
    HDC mem = ::CreateCompatibleDC(dc);
    const bool checked = m_Toggle && IsChecked();
    if (m_StripMode) {
        auto firstValid = [&](std::initializer_list<int> order) {
            for (int f : order)
                if (m_Frames[f].valid) return f;
            return -1;
        };
        int frame;
        if (m_Enabled) {
            if (m_Toggle)
                frame = checked ? 1 : 0;
            else if (m_State == kNormal)
                frame = 0;
            else if (m_State == kHover)
                frame = firstValid({1, 0});
            else
                frame = firstValid({2, 1, 0});
        } else if (m_Toggle) {
            frame = checked ? firstValid({3, 1}) : firstValid({2, 0});
        } else {
            frame = (m_DisabledFrame >= 0 && m_DisabledFrame <= 3 && m_Frames[m_DisabledFrame].valid) ? m_DisabledFrame : 0;
        }
        BlitFrame(dc, mem, frame);
    } else {
        auto first = [](std::initializer_list<CMyBitmap*> order) -> CMyBitmap* {
            for (CMyBitmap* b : order)
                if (b->IsLoaded()) return b;
            return nullptr;
        };
        CMyBitmap* pick = nullptr;
        if (m_Enabled) {
            if (m_Toggle)
                pick = checked ? &m_BmpHover : &m_BmpNormal;
            else if (m_State == kNormal)
                pick = &m_BmpNormal;
            else if (m_State == kHover)
                pick = first({&m_BmpHover, &m_BmpNormal});
            else
                pick = first({&m_BmpPushed, &m_BmpHover, &m_BmpNormal});
            if (pick) BlitBitmap(dc, mem, *pick);
        } else if (m_Toggle) {
            // The disabled look, then the check's look over it.
            if (CMyBitmap* base = first({&m_BmpDisabled, &m_BmpNormal})) BlitBitmap(dc, mem, *base);
            CMyBitmap* over = checked ? first({&m_BmpDisabled, &m_BmpHover}) : first({&m_BmpPushed, &m_BmpNormal});
            if (over) BlitBitmap(dc, mem, *over);
        } else {
            if (CMyBitmap* b = first({&m_BmpDisabled, &m_BmpNormal})) BlitBitmap(dc, mem, *b);
        }
    }
    ::DeleteDC(mem);
}

void CMyButton::OnMouse(UINT message, CPoint point)
{
    if (!m_Enabled) return;
    CRect client;
    GetClientRect(&client);
    const bool inside = client.PtInRect(point) != 0;
    switch (message) {
    case WM_MOUSEMOVE:
        TakeCapture();
        if (inside) {
            if (m_State == kNormal) {
                m_State = kHover;
                Repaint();
            }
            if (m_Pressed && m_State != kPushed) {
                m_State = kPushed;
                Repaint();
            }
        } else if (m_Pressed) {
            // A held button dragged off shows the hover look.
            if (m_State != kHover) {
                m_State = kHover;
                Repaint();
            }
        } else {
            DropCapture();
            m_State = kNormal;
            Repaint();
        }
        break;
    case WM_LBUTTONDOWN:
        TakeCapture();
        m_Pressed = 1;
        m_State = kPushed;
        Repaint();
        if (!m_ClickSound.IsEmpty()) PlaySound(m_ClickSound, nullptr, SND_FILENAME | SND_ASYNC | SND_NODEFAULT);
        break;
    case WM_LBUTTONUP: {
        DropCapture();
        if (!m_Pressed) break;
        m_Pressed = 0;
        const int from = m_State;
        m_State = kNormal;
        if (from == kPushed) {
            if (m_Toggle) ::SendMessage(m_hWnd, BM_SETCHECK, IsChecked() ? 0 : 1, 0);
            HWND parent = ::GetParent(m_hWnd);
            if (parent)
                ::PostMessage(parent, WM_COMMAND, MAKEWPARAM(static_cast<DWORD>(GetDlgCtrlID()), BN_CLICKED),
                              reinterpret_cast<LPARAM>(m_hWnd));
        }
        Repaint();
        break;
    }
    }
}

LRESULT CMyButton::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = ::BeginPaint(m_hWnd, &ps);
        Paint(dc);
        ::EndPaint(m_hWnd, &ps);
        return 0;
    }
    case WM_ERASEBKGND:
        Paint(reinterpret_cast<HDC>(wParam));
        return 1;
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
        OnMouse(message, CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)));
        return 0;
    case WM_CAPTURECHANGED:
        // The capture went elsewhere (a box opened, another window took it): no hover or press may
        // stay behind that no later mouse message would end.
        if (m_Captured && reinterpret_cast<HWND>(lParam) != m_hWnd) {
            m_Captured = 0;
            m_Pressed = 0;
            if (m_State != kNormal) {
                m_State = kNormal;
                Repaint();
            }
        }
        return 0;
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
    case WM_KEYDOWN:
    case 0x0128:  // WM_UPDATEUISTATE
        return 0;
    case WM_ENABLE:
        // Enabled or disabled through its window (the dispatcher does so on an answer): the button
        // follows, as EnableButton would have it.
        if ((wParam != 0) != (m_Enabled != 0)) EnableButton(wParam != 0);
        return 0;
    case WM_SHOWWINDOW: {
        LRESULT r = CButton::WindowProc(message, wParam, lParam);
        if (!wParam) DropCapture();
        return r;
    }
    }
    return CButton::WindowProc(message, wParam, lParam);
}
