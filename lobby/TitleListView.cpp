/*
 * Keeps, draws and scrolls the list of channels in a child window. m_Channels owns the entries and
 * m_Rows points into it, so a change to the first has to be followed by a refill of the second.
 * Screen row r shows m_Rows[m_FirstRow + r]. Mouse messages go to the drawn buttons, whose
 * commands come back through WindowProc to OnScroll or OnRowEnter; an accepted choice is stored by
 * Pick before the parent gets kEnterCommand. The calls run Create, SetSprites, then channels.
 * Methods only change state, and the timer's regular repaint brings it to the screen.
 */
#include "lobby/TitleListView.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/Globals.h"
#include "lobby/ListHover.h"
#include "lobby/LobyDlg.h"
#include "media/Sprite.h"
#include "service/FontSubstManager.h"

namespace {

constexpr int T = CTitleListView::kTop;
constexpr int kButtonFrames = 3;

// Each half passes through uint16_t so that a negative channel cannot spread its sign over the
// group: group 2 and channel -1 give 0x0002FFFF, where plain widening would give 0xFFFFFFFF.
// CTitleDlg::EnterChannel takes the value apart again.
int32_t PackChannel(int16_t group, int16_t channel)
{
    return static_cast<int32_t>((static_cast<uint32_t>(static_cast<uint16_t>(group)) << 16) | static_cast<uint16_t>(channel));
}

}  // namespace

CTitleListView::~CTitleListView()
{
    // Done here, while the object is still a CTitleListView, so that this class's OnDestroy runs
    // and stops the timer.
    if (m_hWnd) DestroyWindow();
}

BOOL CTitleListView::Create(CWnd* parent, const RECT& rect, UINT id, int layout)
{
    if (!CWnd::Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, rect, parent, id)) return FALSE;
    ShowWindow(SW_SHOW);
    // Any value but 1 falls back to layout 0, the one for which rows are placed, hit-tested and
    // drawn.
    m_Layout = layout == 1 ? 1 : 0;
    m_Page.Create(rect.right - rect.left, rect.bottom - rect.top, 16);
    if (m_TimerId) KillTimer(static_cast<UINT_PTR>(m_TimerId));
    m_TimerId = static_cast<int>(SetTimer(id, kTickMs));
    // Its ticks change nothing but its own picture.
    platform::SetQuietTimers(m_hWnd, true);
    if (!m_Font.GetSafeHandle()) m_Font.CreateFont(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 32, "굴림");
    return TRUE;
}

// Gives the six fixed buttons one numbering for the mouse and timer loops: 0 to 2 are up, down and
// thumb, 3 to 5 the header pictures. Those loops use the result without a null test, so they must
// stay within 0 to 5.
CGraphButton* CTitleListView::SpriteButton(int i)
{
    switch (i) {
    case 0: return &m_BtnUp;
    case 1: return &m_BtnDown;
    case 2: return &m_Thumb;
    default: return i >= 3 && i < 6 ? &m_HeaderPics[i - 3] : nullptr;
    }
}

// Keeps the sprites by pointer, lays out the parts and ends with Clear, so it has to run before
// channels are added. The scroll parts stay hidden until RebuildChannelRows counts more channels
// than rows.
void CTitleListView::SetSprites(xSprite* back, xSprite* buttons, xSprite* states)
{
    m_BackSprite = back;
    m_ButtonSprite = buttons;
    m_StateSprite = states;
    m_FirstRow = 0;
    m_HoverRow = -1;
    m_ClickedIndex = -1;
    if (m_Layout == 0) {
        m_BtnUp.Init(this, &m_Page, 287, T - 5, buttons, 4, IDC_SCROLL_UP, kButtonFrames, 0);
        m_BtnDown.Init(this, &m_Page, 287, T + 435, buttons, 5, IDC_SCROLL_DOWN, kButtonFrames, 0);
        m_Thumb.Init(this, &m_Page, 287, T + 15, buttons, 6, IDC_THUMB, kButtonFrames, 0);
        const int headerX[3] = {0, 48, 321};
        for (int i = 0; i < 3; ++i) {
            m_HeaderPics[i].Init(this, &m_Page, headerX[i], 0, buttons, i, IDC_HEADER_STATE + i, kButtonFrames, 0);
            m_HeaderPics[i].Enable(0);
        }
        for (int i = 0; i < kRows; ++i) {
            // Neighbouring rows share an edge. The enter button starts 4 pixels above its row and
            // so reaches into the one before it, which OnLButtonUp has to allow for.
            m_RowRects[i] = RECT{9, T + kRowHeight * i, 9 + 277, T + kRowHeight * i + kRowHeight};
            m_RowButtons[i].Init(this, &m_Page, 215, T + kRowHeight * i - 4, buttons, 7, IDC_ROW_ENTER, kButtonFrames, 0);
            m_RowButtons[i].Enable(0);
        }
        // Measured from the thumb's starting place, so it must be taken before UpdateThumb moves
        // the thumb. The two scroll buttons are laid out 440 pixels apart, from T - 5 to T + 435;
        // the track's height is that less the down button's height.
        m_TrackRect = RECT{m_Thumb.m_X, m_Thumb.m_Y, m_Thumb.m_X + 21,
                           m_Thumb.m_Y + (m_BtnDown.m_Y - m_BtnUp.m_Y - m_BtnDown.m_Height)};
    }
    m_BtnUp.Show(0);
    m_BtnDown.Show(0);
    m_Thumb.Show(0);
    UpdateThumb();
    Clear();
}

// Later tests override earlier ones: closed beats current, and current beats full or busy. With
// maxUsers 100, 90 users is normal, 96 is busy and 100 is full; a channel with 0 of 0 users counts
// as full. The result is stored in the entry, so it reflects the user's own channel at the time of
// the add or update, not of the paint.
uint8_t CTitleListView::GetChannelState(const ChannelEntry& e)
{
    uint8_t state = STATE_NORMAL;
    if (e.users >= e.maxUsers)
        state = STATE_FULL;
    else if (static_cast<double>(e.users) > 0.95 * static_cast<double>(e.maxUsers))
        state = STATE_BUSY;
    if (e.group == g_ChannelGroup && e.channel == g_ChannelNo) state = STATE_CURRENT;
    if (e.closed) state = STATE_CLOSED;
    return state;
}

bool CTitleListView::AddChannel(const ChannelRecord& record, const char* name)
{
    for (const ChannelEntry& e : m_Channels)
        if (e.group == record.groupId && e.channel == record.channelNo) return false;
    // The display table has its fixed number of slots: a channel beyond them cannot be shown.
    if (Count() >= kCapacity) return false;
    ChannelEntry e{};
    e.group = record.groupId;
    e.channel = record.channelNo;
    e.users = record.users;
    e.maxUsers = record.maxUsers;
    e.closed = record.closed;
    // A null name becomes an empty one, and a long one is cut to fit with its terminator.
    std::snprintf(e.name, sizeof e.name, "%s", name ? name : "");
    e.state = GetChannelState(e);
    m_Channels.push_back(e);
    // push_back may move the whole vector, which leaves the pointers in m_Rows stale until this
    // rebuild. The rebuild also returns to the first row, so ScrollToCurrentChannel belongs after
    // the last channel added.
    RebuildChannelRows();
    return true;
}

void CTitleListView::Clear()
{
    m_Channels.clear();
    // These pointers led into the entries just cleared, so they must not outlast them.
    std::fill(std::begin(m_Rows), std::end(m_Rows), nullptr);
    m_FirstRow = 0;
    m_HoverRow = -1;
    m_SelectedChannel = 0;
    m_HasSelection = false;
    m_Thumb.m_Y = T + 16;
}

// Refills the pointer table after a change to m_Channels. Slots past the last entry stay null,
// which is how painting, clicks and ScrollToCurrentChannel recognise the end of the list.
void CTitleListView::RebuildChannelRows()
{
    std::fill(std::begin(m_Rows), std::end(m_Rows), nullptr);
    int i = 0;
    for (ChannelEntry& e : m_Channels) {
        if (i >= kCapacity) break;
        m_Rows[i++] = &e;
    }
    const bool scroll = Count() > kRows;
    m_BtnUp.Show(scroll);
    m_BtnDown.Show(scroll);
    m_Thumb.Show(scroll);
    m_FirstRow = 0;
    const int shown = std::min(Count(), kRows);
    // Only screen rows with a channel behind them get a working enter button: three channels
    // enable rows 0 to 2.
    for (int r = 0; r < kRows; ++r) m_RowButtons[r].Enable(r < shown);
    if (Count() <= kRows) m_HoverRow = -1;
}

void CTitleListView::ScrollToCurrentChannel()
{
    for (int i = 0; i < kCapacity && m_Rows[i]; ++i) {
        if (m_Rows[i]->group != g_ChannelGroup || m_Rows[i]->channel != g_ChannelNo) continue;
        // Puts the current channel on top unless that would leave blank rows below. With 10
        // channels more than fit, index 4 gives first row 4, while index 14 is held at 10. The
        // outer max covers a list shorter than the view, where the difference is negative.
        m_FirstRow = std::max(0, std::min(i, Count() - kRows));
        break;
    }
    UpdateThumb();
}

bool CTitleListView::UpdateChannel(int channelNo, int users, int maxUsers)
{
    ChannelEntry* e = FindChannel(channelNo);
    if (!e) return false;
    e->users = static_cast<int16_t>(users);
    e->maxUsers = static_cast<int16_t>(maxUsers);
    // The new counts can change the state, so it is worked out again; the rebuild that follows
    // takes the view back to the top.
    e->state = GetChannelState(*e);
    RebuildChannelRows();
    return true;
}

bool CTitleListView::RemoveChannel(int channelNo)
{
    for (auto it = m_Channels.begin(); it != m_Channels.end(); ++it)
        if (it->channel == channelNo) {
            m_Channels.erase(it);
            // erase shifts the later entries down, so the pointers in m_Rows no longer match their
            // channels until this runs.
            RebuildChannelRows();
            return true;
        }
    return false;
}

// Compares the channel number and not the group, so the first match in list order is returned. The
// pointer is good only until m_Channels next changes.
ChannelEntry* CTitleListView::FindChannel(int channelNo)
{
    for (ChannelEntry& e : m_Channels)
        if (e.channel == channelNo) return &e;
    return nullptr;
}

void CTitleListView::SetFirstRow(int row)
{
    m_FirstRow = std::max(0, std::min(row, Count() - kRows));
    UpdateThumb();
}

void CTitleListView::EnableRowButtons(int on)
{
    for (CGraphButton& b : m_RowButtons) b.Enable(on);
}

void CTitleListView::UpdateThumb()
{
    int d = Count() - kRows;
    // A list that fits has no rows to scroll, and the 1 keeps the division below from dividing by
    // zero.
    if (d <= 0) d = 1;
    // The position as a whole percentage of the scroll range: with 10 rows beyond the view, first
    // row 5 gives 50, which puts the thumb halfway along its travel.
    const int p = static_cast<int>(100.0f * (static_cast<float>(m_FirstRow) / static_cast<float>(d)));
    const int trackHeight = m_TrackRect.bottom - m_TrackRect.top;
    m_Thumb.m_Y = m_TrackRect.top + (trackHeight - m_Thumb.m_Height) * p / 100;
}

// The reverse of UpdateThumb: the thumb follows the pointer within the track, and the first row is
// worked out from it. UpdateThumb is not called here, since it would snap the thumb to a row's
// position under the pointer. The caller makes sure that there are more channels than rows, so the
// row cannot turn negative.
void CTitleListView::DragThumb(CPoint point)
{
    const int trackHeight = m_TrackRect.bottom - m_TrackRect.top;
    const int span = trackHeight - m_Thumb.m_Height;
    m_Thumb.m_Y = std::clamp(static_cast<int>(point.y - m_DragOffset.y), static_cast<int>(m_TrackRect.top),
                             static_cast<int>(m_TrackRect.bottom - m_Thumb.m_Height));
    if (span <= 0) return;
    const int q = static_cast<int>(100.0f * (static_cast<float>(m_Thumb.m_Y - m_TrackRect.top) / static_cast<float>(span)));
    // Whole-number division rounds down: with 10 rows beyond the view, 47 percent gives row 4, and
    // only the track's end, 100 percent, gives row 10.
    m_FirstRow = (Count() - kRows) * q / 100;
}

void CTitleListView::OnScroll(int command)
{
    if (command == IDC_SCROLL_UP) {
        m_FirstRow = std::max(0, m_FirstRow - 1);
    } else {
        if (m_Layout == 0 && Count() <= kRows) return;
        m_FirstRow = std::max(0, std::min(m_FirstRow + 1, Count() - kRows));
    }
    // Other channels now lie under the pointer, so the old highlight is dropped until the mouse
    // moves again.
    m_HoverRow = -1;
    UpdateThumb();
}

void CTitleListView::Pick(const ChannelEntry& entry)
{
    m_SelectedChannel = PackChannel(entry.group, entry.channel);
    // The flag is needed because group 0 with channel 0 packs to 0, the same value that Clear
    // leaves behind.
    m_HasSelection = true;
}

void CTitleListView::OnRowEnter()
{
    // The row of the button that was let go, which may reach into the row above it.
    const int row = m_ReleasedRow;
    if (row < 0 || row >= kRows || row + m_FirstRow >= kCapacity) return;
    const ChannelEntry* e = m_Rows[row + m_FirstRow];
    if (!e || !CanEnter(e->state)) return;
    Pick(*e);
    // Posted, not sent, so the screen acts after the button's release has finished. Pick comes
    // first because the screen reads the choice when the command arrives.
    if (CWnd* screen = GetParent()) screen->PostMessage(WM_COMMAND, kEnterCommand, 0);
}

LRESULT CTitleListView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDC_SCROLL_UP:
        case IDC_SCROLL_DOWN: OnScroll(LOWORD(wParam)); return 0;
        // Dragging is handled in OnMouseMove, so the thumb's own command has nothing left to do.
        case IDC_THUMB: return 0;
        case IDC_ROW_ENTER: OnRowEnter(); return 0;
        case 1036:
        case 1030:
        case 1031:
            if (g_pLobyDlg && g_pLobyDlg->m_hWnd) g_pLobyDlg->SendMessage(WM_COMMAND, wParam, lParam);
            return 0;
        default: break;
        }
        break;
    default: break;
    }
    if (ListKeepsFromTheSystem(message)) return 1;
    return CWnd::WindowProc(message, wParam, lParam);
}

int CTitleListView::RowAt(CPoint point) const
{
    if (m_Layout != 0) return -1;
    for (int r = 0; r < kRows; ++r)
        if (::PtInRect(&m_RowRects[r], point)) return r;
    return -1;
}

void CTitleListView::SetCursorFor(bool overButton)
{
    ::SetCursor(::LoadCursor(AfxGetInstanceHandle(), MAKEINTRESOURCE(overButton ? kHandCursor : kArrowCursor)));
}

void CTitleListView::OnLButtonDown(UINT, CPoint point)
{
    SetFocus();
    // With the capture, a drag or a release outside the list still reaches it; OnLButtonUp gives
    // it back.
    SetCapture();
    m_DragOffset = point;
    for (int i = 0; i < 6; ++i) {
        CGraphButton* b = SpriteButton(i);
        if (!b->OnLButtonDown(point.x, point.y)) continue;
        // Remembers where the thumb was gripped so that it does not jump: pressed at y 108 with
        // its top at 100, the offset is 8, and a move to 150 puts the top at 142.
        if (b == &m_Thumb) m_DragOffset = POINT{point.x - m_Thumb.m_X, point.y - m_Thumb.m_Y};
        SetCursorFor(true);
        return;
    }
    for (CGraphButton& b : m_RowButtons)
        if (b.OnLButtonDown(point.x, point.y)) {
            SetCursorFor(true);
            return;
        }
    SetCursorFor(false);
    m_DragOffset = POINT{0, 0};
    const int r = RowAt(point);
    if (r >= 0) {
        const int index = m_FirstRow + r;
        const ChannelEntry* e = index < kCapacity ? m_Rows[index] : nullptr;
        // Stored as a place in the list and not on the screen, so the mark scrolls along with its
        // channel. A single click only marks the row; Pick is left to the enter button and the
        // double click.
        m_ClickedIndex = e && e->channel >= 0 ? index : -1;
        return;
    }
    if (!::PtInRect(&m_TrackRect, point)) return;
    if (point.y < m_Thumb.m_Y) {
        // A press above the thumb goes back a full page. This can fall below zero, which the max
        // further down corrects.
        m_FirstRow -= kRows;
    } else {
        if (Count() <= kRows) return;
        m_FirstRow = std::min(m_FirstRow + kRows, Count() - kRows);
    }
    m_FirstRow = std::max(0, m_FirstRow);
    m_HoverRow = -1;
    UpdateThumb();
}

void CTitleListView::OnLButtonUp(UINT, CPoint point)
{
    if (::GetCapture() == m_hWnd) ::ReleaseCapture();
    // Copied because a command may destroy the window; the IsWindow tests then stop the method
    // before it uses the list again.
    const HWND self = m_hWnd;
    // A button's command runs inside its release; the list may have changed by its end.
    for (int i = 0; i < 6; ++i)
        if (SpriteButton(i)->OnLButtonUp(point.x, point.y) || !::IsWindow(self)) return;
    for (int r = 0; r < kRows; ++r) {
        // All row buttons send the same command id, so OnRowEnter learns the row from here. The
        // pointer's position would not do: the top 4 pixels of a button lie in the row above.
        m_ReleasedRow = r;
        const int took = m_RowButtons[r].OnLButtonUp(point.x, point.y);
        if (!::IsWindow(self)) return;
        m_ReleasedRow = -1;
        if (took) return;
    }
    SetCursorFor(false);
}

void CTitleListView::OnLButtonDblClk(UINT, CPoint point)
{
    // A quick second press on a scroll part also arrives as a double click and must not enter the
    // channel behind it.
    for (CGraphButton* b : {&m_BtnUp, &m_BtnDown, &m_Thumb})
        if (b->m_Visible && b->Contains(point.x, point.y)) return;
    const int r = RowAt(point);
    if (r < 0) return;
    const int index = m_FirstRow + r;
    const ChannelEntry* e = index < kCapacity ? m_Rows[index] : nullptr;
    if (!e || e->channel < 0 || !CanEnter(e->state)) return;
    m_ClickedIndex = index;
    Pick(*e);
    if (CWnd* screen = GetParent()) screen->SendMessage(WM_COMMAND, kEnterCommand, 0);
}

void CTitleListView::OnMouseMove(UINT, CPoint point)
{
    if (m_Thumb.m_Pressed && Count() > kRows) {
        DragThumb(point);
        return;
    }
    bool over = false;
    // The call stands before the "|| over" on purpose: the other way round, the first hit would
    // skip the remaining buttons, and they would not hear of the move and could stay lit.
    for (int i = 0; i < 6; ++i) over = SpriteButton(i)->OnMouseMove(point.x, point.y) || over;
    if (!over) {
        m_HoverRow = RowAt(point);
        for (CGraphButton& b : m_RowButtons) over = b.OnMouseMove(point.x, point.y) || over;
    }
    SetCursorFor(over);
}

BOOL CTitleListView::OnMouseWheel(UINT, short delta, CPoint)
{
    // One row for each wheel message, sent as a scroll command so that the limits in OnScroll
    // apply.
    PostMessage(WM_COMMAND, delta >= 120 ? IDC_SCROLL_UP : IDC_SCROLL_DOWN, 0);
    return TRUE;
}

void CTitleListView::OnTimer(UINT_PTR id)
{
    if (static_cast<int>(id) != m_TimerId) return;
    if (m_BtnUp.m_Pressed || m_BtnDown.m_Pressed) {
        // A scroll button held down repeats its step on every fourth tick; letting go starts the
        // count afresh.
        if (++m_HoldTicks >= 4) {
            m_HoldTicks = 0;
            SendMessage(WM_COMMAND, m_BtnUp.m_Pressed ? IDC_SCROLL_UP : IDC_SCROLL_DOWN, 0);
        }
    } else {
        m_HoldTicks = 0;
    }
    ForgetHoverOffList(*this, m_HoverRow);
    // A lit look leaves with the pointer: the scroll buttons and the thumb keep it only while the list
    // has the focus as well, the rows' enter buttons whatever holds it.
    const bool onList = PointerOnList(*this);
    if (::GetFocus() != m_hWnd || !onList)
        for (int i = 0; i < 6; ++i) SpriteButton(i)->m_Hover = 0;
    if (!onList)
        for (CGraphButton& b : m_RowButtons) b.m_Hover = 0;
    // The regular repaint: the scroll, hover and click code above asks for none of its own. No
    // erase is needed, because OnPaint covers the whole client area.
    Invalidate(FALSE);
}

void CTitleListView::OnPaint()
{
    CPaintDC dc(this);
    CDC mem;
    mem.CreateCompatibleDC(&dc);
    // The page's bitmap is selected so that text drawn through mem and sprites drawn straight to
    // m_Page land in the same picture, which goes to the window in one copy.
    HGDIOBJ oldBitmap = mem.SelectObject(reinterpret_cast<HGDIOBJ>(m_Page.m_Dib));
    mem.SetBkMode(TRANSPARENT);
    if (m_BackSprite) {
        m_Page.DrawSpriteCut(0, 0, m_BackSprite, 0, 0, 31, 0);
        CFont* oldFont = mem.SelectObject(&m_Font);
        for (int r = 0; r < kRows && m_Layout == 0; ++r) {
            const int index = m_FirstRow + r;
            const ChannelEntry* e = index < kCapacity ? m_Rows[index] : nullptr;
            if (!e) continue;
            const RECT& row = m_RowRects[r];
            // The clicked mark is compared by list index and the hover by screen row; when both
            // fall on one row, the clicked look wins.
            if (index == m_ClickedIndex)
                m_Page.DrawSpriteCut(row.left + 1, row.top - 3, m_BackSprite, 2, 0, 31, 0);
            else if (r == m_HoverRow)
                m_Page.DrawSpriteCut(row.left + 1, row.top - 3, m_BackSprite, 1, 0, 31, 0);
            mem.SetTextColor(RGB(0, 0, 0));
            // Set on each paint, because a row's button serves whichever channel has scrolled into
            // that row.
            m_RowButtons[r].SetSprite(m_ButtonSprite, CanEnter(e->state) ? 7 : 9);
            // Whole-number division turns the state into a picture number: a state of 20 would
            // draw picture 2.
            if (m_StateSprite) m_Page.DrawSpriteCut(row.left + 8, row.top, m_StateSprite, e->state / 10, 0, 31, 0);
            RECT name{42, row.top - 3, 42 + 120, row.top - 3 + 25};
            FontSubDrawText(mem, e->name, &name, DT_CENTER | DT_SINGLELINE | DT_VCENTER);
            char users[32];
            std::snprintf(users, sizeof users, "%d/%d", e->users, e->maxUsers);
            RECT count{160, row.top - 3, 160 + 59, row.top - 3 + 25};
            FontSubDrawText(mem, users, &count, DT_CENTER | DT_SINGLELINE | DT_VCENTER);
            m_RowButtons[r].Draw(&mem, 0, 31);
        }
        m_BtnUp.Draw(&mem, 0, 31);
        m_BtnDown.Draw(&mem, 0, 31);
        m_Thumb.Draw(&mem, 0, 31);
        for (CGraphButton& b : m_HeaderPics) b.Draw(&mem, 0, 31);
        mem.SelectObject(oldFont);
    }
    CRect client;
    GetClientRect(&client);
    dc.BitBlt(0, 0, client.Width(), client.Height(), &mem, 0, 0, SRCCOPY);
    // The bitmap is let go only after the copy, which reads from it, and before mem ends, because
    // it belongs to m_Page.
    mem.SelectObject(oldBitmap);
}

void CTitleListView::OnDestroy()
{
    // The timer is stopped while the window still exists, and the id is zeroed so that it is not
    // killed twice.
    if (m_TimerId) KillTimer(static_cast<UINT_PTR>(m_TimerId));
    m_TimerId = 0;
    Clear();
    CWnd::OnDestroy();
}
