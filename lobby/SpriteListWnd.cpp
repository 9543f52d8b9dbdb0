/*
 * Keeps a list's picture in an off-screen page that OnPaint copies to the window. Clicks on the
 * arrow buttons, their repeats while held, and the wheel all arrive as WM_COMMAND in WindowProc,
 * which moves m_Scroll and then sets the thumb to match; track presses and thumb drags change
 * m_Scroll directly. OnTimer decides when the page is drawn again, and m_Fresh lets the paint that
 * follows use that page without drawing it twice. Derived lists supply the row count and the
 * drawing.
 */
#include "lobby/SpriteListWnd.h"

#include <algorithm>

#include "lobby/ListHover.h"

namespace {

constexpr int kFramesPerState = 3;
constexpr UINT kTimerMs = 50;
// Four ticks of 50 ms: a held button scrolls about every 200 ms.
constexpr int kRepeatTicks = 4;
constexpr UINT kArrowCursor = 133;
constexpr UINT kHandCursor = 134;

}  // namespace

CSpriteListWnd::CSpriteListWnd(int visibleRows, int upId, int downId, int thumbId)
    : m_Scroll(visibleRows, CRect()), m_Visible(visibleRows), m_UpId(upId), m_DownId(downId), m_ThumbId(thumbId)
{
}

BOOL CSpriteListWnd::CreateList(CWnd* parent, const RECT& rect, UINT id, int flag, DWORD style)
{
    if (!CWnd::Create(nullptr, nullptr, style, rect, parent, id)) return FALSE;
    ShowWindow(SW_SHOW);
    m_NoButtons = flag ? 1 : 0;
    m_Page.Create(rect.right - rect.left, rect.bottom - rect.top, 16);
    // The board view's normal font and cursors.
    if (!m_Font.GetSafeHandle()) m_Font.CreateFont(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 32, "굴림");
    m_Arrow = LoadCursor(AfxGetInstanceHandle(), MAKEINTRESOURCE(kArrowCursor));
    m_Hand = LoadCursor(AfxGetInstanceHandle(), MAKEINTRESOURCE(kHandCursor));
    if (m_TimerId) KillTimer(m_TimerId);
    // The timer takes the control's id; OnTimer compares against the value kept here and passes
    // other timers to the base class.
    m_TimerId = SetTimer(id, kTimerMs);
    // Its ticks change nothing but its own picture (and say so themselves when they do).
    platform::SetQuietTimers(m_hWnd, true);
    return TRUE;
}

void CSpriteListWnd::InitScrollButtons(xSprite* buttons, int x, int upY, int downY, int thumbY)
{
    m_Up.Init(this, &m_Page, x, upY, buttons, 0, m_UpId, kFramesPerState, 0);
    m_Down.Init(this, &m_Page, x, downY, buttons, 1, m_DownId, kFramesPerState, 0);
    m_Thumb.Init(this, &m_Page, x, thumbY, buttons, 2, m_ThumbId, kFramesPerState, 0);
}

void CSpriteListWnd::ShowScrollButtons(bool show)
{
    for (CGraphButton* b : {&m_Up, &m_Down, &m_Thumb}) b->Show(show ? 1 : 0);
}

// The thumb's place is derived from the scroll position and the row count, so it has to be set
// again after either changes.
void CSpriteListWnd::UpdateThumb() { m_Thumb.m_Y = m_Scroll.ThumbY(ScrollRowCount(), m_Thumb.m_Height); }

void CSpriteListWnd::PageOnTrack(CPoint point)
{
    // A hidden thumb means the track takes no presses. A press level with the thumb itself pages
    // neither way.
    if (!m_Thumb.m_Visible || !m_Scroll.m_Track.PtInRect(point)) return;
    if (point.y < m_Thumb.m_Y) m_Scroll.PageUp(ScrollRowCount());
    else if (point.y > m_Thumb.m_Y + m_Thumb.m_Height) m_Scroll.PageDown(ScrollRowCount());
    // After a scroll another row may lie under the pointer, so the remembered one no longer holds.
    m_HoverRow = -1;
}

bool CSpriteListWnd::PressThumb(CPoint point)
{
    if (!m_Thumb.OnLButtonDown(point.x, point.y)) return false;
    // Where the thumb was gripped. With its top at 100 and a press at 106 the offset is 6, so a
    // pointer at 130 later asks for a top of 124 and the thumb does not jump to the pointer.
    m_DragOffset = CPoint(point.x - m_Thumb.m_X, point.y - m_Thumb.m_Y);
    return true;
}

bool CSpriteListWnd::DragThumb(CPoint point)
{
    // The return value says whether the move belongs to a drag. It is true even when all rows fit
    // and the thumb stays put.
    if (!m_Thumb.m_Pressed) return false;
    if (ScrollRowCount() > m_Visible)
        m_Thumb.m_Y = m_Scroll.DragTo(point.y - m_DragOffset.y, ScrollRowCount(), m_Thumb.m_Height);
    return true;
}

bool CSpriteListWnd::OnScrollButton(CPoint point) const
{
    for (const CGraphButton* b : {&m_Up, &m_Down, &m_Thumb})
        if (b->m_Visible && b->Contains(point.x, point.y)) return true;
    return false;
}

LRESULT CSpriteListWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_COMMAND: {
        const int id = LOWORD(wParam);
        if (id == m_UpId || id == m_DownId) {
            // The command is used up even while scrolling is off, so it does not reach the base
            // class.
            if (!Scrolls()) return 0;
            if (id == m_UpId) m_Scroll.StepUp();
            else m_Scroll.StepDown(ScrollRowCount());
            m_HoverRow = -1;
            // Comes after the step, since the thumb is placed from the new scroll position.
            UpdateThumb();
            return 0;
        }
        // A click on the thumb scrolls nothing; only dragging it does.
        if (id == m_ThumbId) return 0;
        break;
    }
    // The handlers set the cursor themselves.
    case WM_SETCURSOR: return 1;
    // Stopping the right button's release here also keeps the default handling from raising a
    // context menu message.
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_MBUTTONDBLCLK: return 0;
    default: break;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

void CSpriteListWnd::OnDestroy()
{
    // The timer is stopped while the window handle is still valid.
    if (m_TimerId) KillTimer(m_TimerId);
    m_TimerId = 0;
    CWnd::OnDestroy();
}

BOOL CSpriteListWnd::OnMouseWheel(UINT, short delta, CPoint)
{
    // Away from the user scrolls up, towards the user down, whatever the size of the turn.
    if (!Scrolls() || delta == 0) return TRUE;
    const int id = delta > 0 ? m_UpId : m_DownId;
    // A list without buttons moves four rows per wheel message, one with buttons a single row.
    for (int i = 0; i < (m_NoButtons ? 4 : 1); ++i) PostMessage(WM_COMMAND, static_cast<WPARAM>(id), 0);
    return TRUE;
}

void CSpriteListWnd::OnTimer(UINT_PTR id)
{
    if (id != m_TimerId) {
        CWnd::OnTimer(id);
        return;
    }
    bool changed = ForgetHoverOffList(*this, m_HoverRow);
    if (Scrolls()) {
        CGraphButton* held = m_Up.m_Pressed ? &m_Up : m_Down.m_Pressed ? &m_Down : nullptr;
        // Three ticks only count and the fourth scrolls. Letting go resets the count, so the next
        // hold waits its full time again. The command is sent, not posted, so the scroll is done
        // before this tick draws.
        if (held && ++m_RepeatCount >= kRepeatTicks) {
            m_RepeatCount = 0;
            SendMessage(WM_COMMAND, static_cast<WPARAM>(held->m_Id), 0);
            changed = true;
        } else if (!held) {
            m_RepeatCount = 0;
        }
        POINT cursor{};
        ::GetCursorPos(&cursor);
        // m_HoverArea is in client coordinates, so the pointer is converted before the test.
        ScreenToClient(&cursor);
        if (::GetFocus() != m_hWnd || !::PtInRect(&m_HoverArea, cursor))
            for (CGraphButton* b : m_TimerButtons) {
                // Only a button that was lit counts as a change; otherwise an idle list would be
                // drawn on every tick.
                changed |= b->m_Hover != 0;
                b->m_Hover = 0;
            }
    }
    // A shown list's page is drawn on the ticks that follow a change (anywhere in the program, or
    // this tick's own), and on every tick while its picture moves by itself; where the page came out
    // different it is painted again.
    if (!IsWindowVisible()) return;
    const uint64_t changes = platform::ChangeCount();
    if (!changed && changes == m_DrawnAt && !PictureMoves()) return;
    // The count was read before drawing, so a change made during the drawing still triggers the
    // next tick.
    m_DrawnAt = changes;
    DrawPage();
    // Marked before the comparison below may invalidate the window, so that the resulting paint
    // finds the page ready.
    m_Fresh.Drawn();
    m_Shown.InvalidateIfChanged(*this, m_Page);
}

bool CSpriteListWnd::Animated(const CGraphButton* b) { return b && b->m_Visible && b->m_Animated; }

bool CSpriteListWnd::PictureMoves() const
{
    for (const CGraphButton* b : {&m_Up, &m_Down, &m_Thumb})
        if (Animated(b)) return true;
    return std::any_of(m_TimerButtons.begin(), m_TimerButtons.end(), Animated);
}

void CSpriteListWnd::DrawPage()
{
    CDC mem;
    mem.CreateCompatibleDC(nullptr);
    HGDIOBJ old = m_Page.m_Dib ? mem.SelectObject(reinterpret_cast<HGDIOBJ>(m_Page.m_Dib)) : nullptr;
    // Without pixel memory there is nothing to draw on, and the list's Draw is not called.
    if (m_Page.m_Bits) {
        mem.SetBkMode(TRANSPARENT);
        Draw(mem);
    }
    if (old) mem.SelectObject(old);
}

void CSpriteListWnd::OnPaint()
{
    CPaintDC dc(this);
    // A paint that no tick prepared, such as after being uncovered, draws the page first.
    if (!m_Fresh.TakeFresh()) DrawPage();
    if (!m_Page.m_Dib) return;
    CDC mem;
    mem.CreateCompatibleDC(&dc);
    HGDIOBJ old = mem.SelectObject(reinterpret_cast<HGDIOBJ>(m_Page.m_Dib));
    dc.BitBlt(0, 0, m_Page.m_Width, m_Page.m_Height, &mem, 0, 0, SRCCOPY);
    mem.SelectObject(old);
    // Records what is now on the screen, for later ticks to compare their page with.
    m_Shown.Painted(*this, m_Page);
}
