/*
 * Runs a button that draws itself and handles its own mouse input. The picture setters load the
 * images, fit the window to one face and repaint; if no picture is fit to show, the button keeps
 * its template size and a plain captioned face is drawn instead. Mouse messages drive m_State
 * between normal, hover and pushed, and m_State with m_Enabled and the check state decides which
 * picture is painted. The capture keeps moves coming after the pointer has left, so m_Captured and
 * m_Pressed must be ended together with it. A completed click reaches the parent as a posted
 * WM_COMMAND.
 */
#include "controls/MyButton.h"

#include <algorithm>
#include <string>

#include "platform/base/Encoding.h"
#include "platform/sound/PlaySound.h"
#include "platform/windows/Controls.h"

void CMyButton::TakeCapture()
{
    // Called on each mouse move, so a capture already held is not taken again.
    if (m_Captured) return;
    ::SetCapture(m_hWnd);
    m_Captured = 1;
}

void CMyButton::DropCapture()
{
    if (!m_Captured) return;
    // Cleared first: the capture-change notice that follows is then known to be our own.
    m_Captured = 0;
    // Another window may hold the capture by now, and that one must be left alone.
    if (::GetCapture() == m_hWnd) ::ReleaseCapture();
}

void CMyButton::UpdateToggle()
{
    // The low four bits of the style hold the button type. The flag is only set here, not cleared
    // for the other types.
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

void CMyButton::RememberTemplateSize()
{
    // Only the first call with a window counts. Later the client area has the size of a picture,
    // and measuring it again would make that picture the standard for the next one.
    if (!m_hWnd || m_TemplateSize.cx || m_TemplateSize.cy) return;
    CRect r;
    GetClientRect(&r);
    m_TemplateSize = CSize(r.Width(), r.Height());
}

bool CMyButton::Shows(const CMyBitmap& bmp) const { return bmp.CanFace(m_TemplateSize); }

// Needs the window. With a template of 80 x 24, a 60 x 20 face resizes the button to 60 x 20,
// while a 30 x 20 one is too narrow (60 is less than 80) and the button stays 80 x 24 with its
// caption.
void CMyButton::TakeFace(int w, int h)
{
    // Without a picture fit to show, the button keeps its template's place and shows its caption.
    m_PlainFace = !FitsDesign(w, h, m_TemplateSize);
    if (m_PlainFace) {
        w = m_TemplateSize.cx;
        h = m_TemplateSize.cy;
    }
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, w, h, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

int CMyButton::SetStripBitmap(const char* file, int frames, const char* clickSound)
{
    // A press or hover begun on the old picture must not keep the mouse while the button changes
    // size.
    DropCapture();
    RememberTemplateSize();
    m_StripMode = 1;
    // Old frames would point into a strip that is about to go; an invalid frame is not drawn.
    for (Frame& f : m_Frames) f = Frame{};
    // LoadFromFile leaves the bitmap alone when the path is null or empty, so the old strip is
    // dropped here.
    m_Strip.DeleteObject();
    // m_Frames has four entries, so the count is held to 1 to 4; this also keeps the division
    // below from dividing by zero.
    if (frames < 1) frames = 1;
    if (frames > 4) frames = 4;
    bool loaded = m_Strip.LoadFromFile(file) != 0;
    m_ClickSound = clickSound ? clickSound : "";
    if (m_hWnd) {
        // Whole pixels only: a strip 96 high with 4 frames gives 24 each, and frame 2 starts at
        // row 48. With 100 rows and 3 frames each gets 33, and the last row is not used.
        const int frameHeight = loaded ? m_Strip.GetHeight() / frames : 0;
        const int width = loaded ? m_Strip.GetWidth() : 0;
        TakeFace(width, frameHeight);
        if (!m_PlainFace)
            for (int i = 0; i < frames; ++i) m_Frames[i] = Frame{1, 0, frameHeight * i, width, frameHeight};
    }
    return PicturesChanged();
}

int CMyButton::SetStripBitmapAt(int x, int y, const char* file, int frames, const char* clickSound)
{
    SetStripBitmap(file, frames, clickSound);
    if (!m_hWnd) return 0;
    // SetStripBitmap has set the size, so only the position changes here.
    return ::SetWindowPos(m_hWnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

int CMyButton::SetBitmaps(UINT idNormal, UINT idHover, UINT idPushed, UINT idDisabled, const char* clickSound)
{
    DropCapture();
    RememberTemplateSize();
    m_StripMode = 0;
    CMyBitmap* bitmaps[4] = {&m_BmpNormal, &m_BmpHover, &m_BmpPushed, &m_BmpDisabled};
    UINT ids[4] = {idNormal, idHover, idPushed, idDisabled};
    for (int i = 0; i < 4; ++i) {
        bitmaps[i]->DeleteObject();
        // An id of 0 skips the load below, so the size has to be cleared here to match the empty
        // bitmap.
        bitmaps[i]->m_Width = bitmaps[i]->m_Height = 0;
        if (ids[i]) bitmaps[i]->LoadFromResource(ids[i]);
    }
    m_ClickSound = clickSound ? clickSound : "";
    if (m_hWnd) TakeFace(m_BmpNormal.GetWidth(), m_BmpNormal.GetHeight());  // 0 x 0 when it did not load
    return PicturesChanged();
}

int CMyButton::EnableButton(int on)
{
    // Set before EnableWindow, which sends WM_ENABLE back into WindowProc at once; the handler
    // finds the states equal and does not call this again.
    m_Enabled = on;
    DropCapture();
    if (m_hWnd) EnableWindow(on ? TRUE : FALSE);
    // The look starts over, so a press in progress is forgotten and the release that follows posts
    // no click.
    m_State = kNormal;
    m_Pressed = 0;
    // A frame chosen by DisableWithFrame lasts through further disabling and is given up when the
    // button is enabled.
    if (on) m_DisabledFrame = 0;
    if (m_hWnd) Repaint();
    return 1;
}

void CMyButton::DisableWithFrame(int frame)
{
    EnableButton(0);
    // Set after EnableButton, then painted again, so that the chosen frame is the one left
    // showing.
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
    if (!Shows(bmp)) return;
    // The copy covers the button's own area, which TakeFace took from the normal bitmap, whatever
    // the size of this one.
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
        // Gives the first frame in the list that the strip has. A two-frame strip has no frame 2,
        // so a push falls back to the hover frame 1; -1 makes BlitFrame draw nothing.
        auto firstValid = [&](std::initializer_list<int> order) {
            for (int f : order)
                if (m_Frames[f].valid) return f;
            return -1;
        };
        int frame;
        if (m_Enabled) {
            // For a toggle the frames stand for check states, not for the mouse: 0 unchecked, 1
            // checked, and while disabled 2 unchecked, 3 checked. Hover and push do not change its
            // look.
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
            // m_DisabledFrame is 0 unless DisableWithFrame chose another, so a push button
            // disabled by EnableButton alone keeps its normal frame.
            frame = (m_DisabledFrame >= 0 && m_DisabledFrame <= 3 && m_Frames[m_DisabledFrame].valid) ? m_DisabledFrame : 0;
        }
        BlitFrame(dc, mem, frame);
    } else {
        // The same fallback for separate bitmaps, where one that is missing or too small for the
        // template is passed over.
        auto first = [this](std::initializer_list<CMyBitmap*> order) -> CMyBitmap* {
            for (CMyBitmap* b : order)
                if (Shows(*b)) return b;
            return nullptr;
        };
        CMyBitmap* pick = nullptr;
        if (m_Enabled) {
            // A toggle has no hover look: its hover bitmap serves as the checked one.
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

namespace {

// The caption in the largest face from 12 pixels down to 8 that fits the room, on one line or else
// broken in two (at a space near the middle, or between two characters there); when nothing fits,
// the smallest in two lines.
void DrawFittedCaption(HDC dc, const RECT& room, const std::string& caption)
{
    // The search runs forward from just before the middle. "Join the room" has 13 characters, so
    // it starts at index 5 and finds the space at 8, giving "Join the" and "room". The test on the
    // length keeps the unsigned subtraction from wrapping for very short captions.
    const size_t space = caption.find(' ', caption.size() / 2 > 0 ? caption.size() / 2 - 1 : 0);
    // Without such a space the cut falls near the middle, where Cp949SafeCut picks the place
    // because a character may take two bytes. The space itself is left out of both halves.
    const size_t cut = space != std::string::npos ? space : platform::Cp949SafeCut(caption, caption.size() / 2);
    const std::string halves[2] = {caption.substr(0, cut), caption.substr(space != std::string::npos ? cut + 1 : cut)};
    const int roomW = room.right - room.left, roomH = room.bottom - room.top;
    auto size = [&](const std::string& text) {
        RECT r{0, 0, 0, 0};
        ::DrawText(dc, text.c_str(), -1, &r, DT_SINGLELINE | DT_CALCRECT);
        return SIZE{r.right - r.left, r.bottom - r.top};
    };
    // All five heights are tried on one line before two lines are considered, so a small single
    // line wins over a larger broken one.
    for (int lines = 1; lines <= 2; ++lines) {
        for (int height = 12; height >= 8; --height) {
            CFont font;
            font.CreateFont(-height, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                            DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, "굴림");
            HGDIOBJ old = ::SelectObject(dc, font.GetSafeHandle());
            // The last combination is drawn even if it does not fit, so that the caption does not
            // vanish.
            const bool lastTry = lines == 2 && height == 8;
            bool drawn = false;
            if (lines == 1) {
                const SIZE whole = size(caption);
                if (whole.cx <= roomW && whole.cy <= roomH) {
                    RECT r = room;
                    ::DrawText(dc, caption.c_str(), -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
                    drawn = true;
                }
            } else {
                const SIZE a = size(halves[0]), b = size(halves[1]);
                if ((std::max(a.cx, b.cx) <= roomW && a.cy + b.cy <= roomH) || lastTry) {
                    // The two lines are centred as one block: 20 pixels of room and two lines of 8
                    // leave 2 above and 2 below.
                    const int top = room.top + (roomH - a.cy - b.cy) / 2;
                    RECT first{room.left, top, room.right, top + a.cy};
                    RECT second{room.left, top + a.cy, room.right, top + a.cy + b.cy};
                    ::DrawText(dc, halves[0].c_str(), -1, &first, DT_CENTER | DT_SINGLELINE);
                    ::DrawText(dc, halves[1].c_str(), -1, &second, DT_CENTER | DT_SINGLELINE);
                    drawn = true;
                }
            }
            ::SelectObject(dc, old);
            if (drawn) return;
        }
    }
}

}  // namespace

void CMyButton::PaintPlainFace(HDC dc)
{
    CRect r;
    GetClientRect(&r);
    const bool pushed = m_Enabled && m_State == kPushed;
    platform::win::DrawPushButtonFace(dc, r, pushed);
    CString caption;
    GetWindowText(caption);
    if (caption.IsEmpty()) return;
    // A margin keeps the text off the border: a 60 x 20 button leaves 54 x 16 for the caption.
    // While pushed, the room shifts by one pixel so that the text moves with the face.
    CRect room = r;
    room.DeflateRect(3, 2);
    if (pushed) room.OffsetRect(1, 1);
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, GetSysColor(m_Enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    DrawFittedCaption(dc, room, caption.GetString());
}

void CMyButton::OnMouse(UINT message, CPoint point)
{
    if (!m_Enabled) return;
    CRect client;
    GetClientRect(&client);
    const bool inside = client.PtInRect(point) != 0;
    switch (message) {
    case WM_MOUSEMOVE:
        // Taken even for a move without a press, since otherwise no message would tell that the
        // pointer has left. A move outside without a press gives it back below.
        TakeCapture();
        if (inside) {
            if (m_State == kNormal) {
                m_State = kHover;
                Repaint();
            }
            // Dragging a held button back inside pushes it again, so a release there still counts
            // as a click.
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
        // m_Pressed is still set here, because DropCapture marks the capture as gone before
        // releasing it and the WM_CAPTURECHANGED handler then leaves the press alone.
        DropCapture();
        if (!m_Pressed) break;
        m_Pressed = 0;
        const int from = m_State;
        m_State = kNormal;
        // Released outside, a held button is in the hover look, so no click is posted.
        if (from == kPushed) {
            // The check is flipped before the click is posted, so the parent's handler reads the
            // new state.
            if (m_Toggle) ::SendMessage(m_hWnd, BM_SETCHECK, IsChecked() ? 0 : 1, 0);
            HWND parent = ::GetParent(m_hWnd);
            // Posted, not sent: the parent handles the click after this mouse message is done, and
            // may then close the dialog.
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
        if (m_PlainFace) PaintPlainFace(dc);
        else Paint(dc);
        ::EndPaint(m_hWnd, &ps);
        return 0;
    }
    case WM_ERASEBKGND:
        // The picture is drawn instead of a background, so no blank shows between erase and paint.
        // The plain face waits for WM_PAINT.
        if (!m_PlainFace) Paint(reinterpret_cast<HDC>(wParam));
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
    // The second press of a double click is swallowed, so its release finds m_Pressed at 0 and the
    // pair gives one click.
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
        // A hidden button that kept the capture would hold the mouse away from the other windows.
        if (!wParam) DropCapture();
        return r;
    }
    }
    return CButton::WindowProc(message, wParam, lParam);
}
