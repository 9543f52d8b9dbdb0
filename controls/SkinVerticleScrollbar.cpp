/*
 * Draws a vertical scroll bar from bitmaps and makes it work the edit control in m_pEdit.
 * LoadBitmaps and then MeasureBitmaps must run before the bar can be drawn or hit. Arrow and track
 * clicks send the view a scroll message, then its position is read back to place the thumb, so the
 * view holds the true position and m_ThumbTop follows it. During a drag this turns round: the
 * thumb follows the pointer and the view is scrolled to match. The pressed and dragging flags link
 * press, timer and release, and also choose the look drawn.
 */
#include "controls/SkinVerticleScrollbar.h"

#include <algorithm>

#include "controls/MemDC.h"

namespace {

// srcX picks the look, and the copy starts at the bitmap's top row. A part that did not load is
// left out.
void BlitPart(HDC dc, int x, int y, int w, int h, CMyBitmap& bmp, int srcX)
{
    if (!bmp.IsLoaded()) return;
    HDC mem = ::CreateCompatibleDC(dc);
    HGDIOBJ old = ::SelectObject(mem, bmp.m_hObject);
    ::BitBlt(dc, x, y, w, h, mem, srcX, 0, SRCCOPY);
    ::SelectObject(mem, old);
    ::DeleteDC(mem);
}

}  // namespace

void CSkinVerticleScrollbar::LoadBitmaps()
{
    m_UpArrow.LoadFromFile(".\\Image\\VSUpArrow.bmp");
    m_DownArrow.LoadFromFile(".\\Image\\VSDownArrow.bmp");
    m_Thumb.LoadFromFile(".\\Image\\VSThumb.bmp");
    m_Span.LoadFromFile(".\\Image\\VSSpan.bmp");
}

void CSkinVerticleScrollbar::MeasureBitmaps()
{
    // The arrows and the thumb hold two looks side by side, normal on the left and pressed on the
    // right, so one is half the bitmap wide. The span has a single look.
    if (m_UpArrow.IsLoaded()) {
        m_UpWidth = m_UpArrow.GetWidth() / 2;
        m_UpHeight = m_UpArrow.GetHeight();
    }
    if (m_DownArrow.IsLoaded()) {
        m_DownWidth = m_DownArrow.GetWidth() / 2;
        m_DownHeight = m_DownArrow.GetHeight();
    }
    if (m_Thumb.IsLoaded()) {
        m_ThumbWidth = m_Thumb.GetWidth() / 2;
        m_ThumbHeight = m_Thumb.GetHeight();
    }
    if (m_Span.IsLoaded()) {
        m_SpanWidth = m_Span.GetWidth();
        m_SpanHeight = m_Span.GetHeight();
    }
    // Needs the arrow height measured above, since the thumb starts right under the up arrow.
    m_ThumbTop = m_UpHeight;
}

int CSkinVerticleScrollbar::Height() const
{
    CRect r;
    if (m_hWnd) GetClientRect(&r);
    return r.Height();
}

void CSkinVerticleScrollbar::Scroll(UINT code)
{
    // Sent, not posted, so the view has already moved when UpdateThumb reads its position.
    if (m_pEdit && m_pEdit->m_hWnd) m_pEdit->SendMessage(WM_VSCROLL, code, 0);
    UpdateThumb();
}

void CSkinVerticleScrollbar::LineUp() { Scroll(SB_LINEUP); }
void CSkinVerticleScrollbar::LineDown() { Scroll(SB_LINEDOWN); }
void CSkinVerticleScrollbar::PageUp() { Scroll(SB_PAGEUP); }
void CSkinVerticleScrollbar::PageDown() { Scroll(SB_PAGEDOWN); }

void CSkinVerticleScrollbar::ClampThumb(int h)
{
    // The lower limit is applied first and the upper one last, so on a bar too short for both the
    // thumb stays under the up arrow. With arrows of 16 and a thumb of 20, a height of 100 gives a
    // lowest top of 64; a height of 40 gives 4, which is raised to 16.
    if (m_ThumbTop + m_ThumbHeight > h - m_UpHeight) m_ThumbTop = h - m_UpHeight - m_ThumbHeight;
    if (m_ThumbTop < m_UpHeight) m_ThumbTop = m_UpHeight;
}

void CSkinVerticleScrollbar::UpdateThumb()
{
    const int h = Height();
    int pos = 0, limit = 0;
    if (m_pEdit && m_pEdit->m_hWnd) {
        pos = m_pEdit->GetScrollPos(SB_VERT);
        limit = m_pEdit->GetScrollLimit(SB_VERT);
    }
    const int track = h - (m_UpHeight + m_DownHeight);
    // Nothing to scroll (or no room for the thumb to travel): the thumb rests under the up arrow.
    m_PixelsPerUnit = limit > 0 && track > 0 ? static_cast<double>(track) / limit : 0.0;
    // With a height of 232 and arrows of 16 the track is 200; a limit of 400 gives 0.5 pixels per
    // unit, so position 100 puts the thumb at 16 + 50 = 66. ClampThumb then keeps the far end of
    // the range clear of the lower arrow.
    m_ThumbTop = m_UpHeight + static_cast<int>(m_PixelsPerUnit * pos);
    ClampThumb(h);
    Draw();
}

void CSkinVerticleScrollbar::Draw()
{
    if (!m_hWnd) return;
    CClientDC client(this);
    CRect r;
    GetClientRect(&r);
    CMemDC dc(&client, r);
    const int h = r.Height();
    BlitPart(dc, 0, 0, m_UpWidth, m_UpHeight, m_UpArrow, m_UpPressed ? m_UpWidth : 0);
    // A span height of 0 would make the loop endless. The last tile may run into the lower arrow's
    // place, so the arrow is drawn after the tiles and the thumb last.
    if (m_SpanHeight > 0)
        for (int k = 0; k * m_SpanHeight < h - m_UpHeight; ++k)
            BlitPart(dc, 0, m_UpHeight + k * m_SpanHeight, m_SpanWidth, m_SpanHeight, m_Span, 0);
    BlitPart(dc, 0, h - m_UpHeight, m_DownWidth, m_DownHeight, m_DownArrow, m_DownPressed ? m_DownWidth : 0);
    BlitPart(dc, 0, m_ThumbTop, m_ThumbWidth, m_ThumbHeight, m_Thumb, m_Dragging ? m_ThumbWidth : 0);
}

bool CSkinVerticleScrollbar::InUp(CPoint p) const
{
    return p.x >= 0 && p.x < m_UpWidth && p.y >= 0 && p.y < m_UpHeight;
}

bool CSkinVerticleScrollbar::InDown(CPoint p, int h) const
{
    // The down arrow's top is placed with the up arrow's height.
    return p.x >= 0 && p.x < m_DownWidth && p.y >= h - m_UpHeight && p.y < h - m_UpHeight + m_DownHeight;
}

bool CSkinVerticleScrollbar::InThumb(CPoint p) const
{
    return p.x >= 0 && p.x < m_ThumbWidth && p.y >= m_ThumbTop && p.y < m_ThumbTop + m_ThumbHeight;
}

void CSkinVerticleScrollbar::OnPress(CPoint p)
{
    // Keeps the moves and the release coming when the pointer leaves the bar, so that a drag goes
    // on and the flags get cleared.
    SetCapture();
    const int h = Height();
    bool any = false;
    if (InThumb(p)) {
        m_Dragging = 1;
        any = true;
    }
    if (InDown(p, h)) {
        m_DownPressed = 1;
        // Nothing scrolls at the press itself: the timer starts the repeat for a held arrow, and
        // OnRelease makes the step for a short click.
        SetTimer(kFirstDelayTimer, 250);
        any = true;
    }
    if (InUp(p)) {
        m_UpPressed = 1;
        SetTimer(kFirstDelayTimer, 250);
        any = true;
    }
    if (any) Invalidate(FALSE);
}

void CSkinVerticleScrollbar::OnDrag(CPoint p)
{
    if (!m_Dragging) return;
    const int h = Height();
    // The thumb is centred on the pointer: at y = 60 a thumb 20 high gets its top at 50.
    m_ThumbTop = p.y - (m_ThumbHeight >> 1);
    int pos = 0, limit = 0;
    if (m_pEdit && m_pEdit->m_hWnd) {
        pos = m_pEdit->GetScrollPos(SB_VERT);
        limit = m_pEdit->GetScrollLimit(SB_VERT);
    }
    const int track = h - (m_UpHeight + m_ThumbHeight);
    if (limit > 0 && track > 0) {
        m_PixelsPerUnit = static_cast<double>(track) / limit;
        // The view's position is in pixels; the line height turns the thumb's offset into lines.
        int offset = static_cast<int>((m_ThumbTop - m_UpHeight) / m_PixelsPerUnit - pos);
        int lines = offset / std::max(1, m_LineHeight);
        if (m_pEdit && m_pEdit->m_hWnd) m_pEdit->SendMessage(EM_LINESCROLL, 0, lines);
    }
    // Clamped only now, and not placed by UpdateThumb, so that the thumb stays with the pointer
    // instead of jumping to the line the view stopped at.
    ClampThumb(h);
    Draw();
}

void CSkinVerticleScrollbar::OnRelease(CPoint p)
{
    // Puts the thumb at the view's real position before the hit tests below use it.
    UpdateThumb();
    // Both: a click shorter than the first delay must not leave that timer running.
    KillTimer(kRepeatTimer);
    KillTimer(kFirstDelayTimer);
    if (::GetCapture() == m_hWnd) ::ReleaseCapture();
    // This only marks the bar; the paint normally comes after the flags are cleared below and so
    // shows the normal looks.
    if (m_UpPressed || m_DownPressed || m_Dragging) Invalidate(FALSE);
    const int h = Height();
    if (InUp(p) && m_UpPressed) {
        LineUp();
    } else if (InDown(p, h) && m_DownPressed) {
        LineDown();
    } else if (InThumb(p)) {
        // Nothing more.
    } else if (m_ThumbTop < p.y) {
        // A click on the track pages the view toward the pointer, judged from the thumb's top.
        PageDown();
    } else {
        PageUp();
    }
    // Cleared last, because the tests above need to know what the press began on.
    m_UpPressed = m_DownPressed = m_Unused = m_Dragging = 0;
}

void CSkinVerticleScrollbar::OnTimerTick(UINT_PTR id)
{
    // The first tick only changes the pace and scrolls nothing: a held arrow scrolls its first
    // line about 300 ms after the press (250 + 50), then one each 50 ms. The flags alone decide,
    // so it goes on while the pointer is off the arrow.
    if (id == kFirstDelayTimer && (m_UpPressed || m_DownPressed)) {
        KillTimer(kFirstDelayTimer);
        SetTimer(kRepeatTimer, 50);
    } else if (id == kRepeatTimer) {
        if (m_DownPressed) LineDown();
        if (m_UpPressed) LineUp();
    }
}

LRESULT CSkinVerticleScrollbar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT:
        // Draw uses a client DC and not BeginPaint, so the area must be marked as painted here or
        // WM_PAINT would keep coming.
        ValidateRect(nullptr);
        Draw();
        return 0;
    case WM_LBUTTONDOWN:
        OnPress(CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)));
        break;
    case WM_MOUSEMOVE:
        OnDrag(CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)));
        break;
    case WM_LBUTTONUP:
        OnRelease(CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)));
        break;
    case WM_TIMER:
        OnTimerTick(wParam);
        break;
    case WM_MOUSEWHEEL:
        // The wheel over the bar scrolls the view it belongs to, as over the view itself.
        if (m_pEdit && m_pEdit->m_hWnd) return m_pEdit->SendMessage(message, wParam, lParam);
        break;
    }
    return CStatic::WindowProc(message, wParam, lParam);
}
