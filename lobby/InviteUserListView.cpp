/*
 * Draws and drives a scrolling list of users with ticks, its own scroll buttons and a right-click
 * menu. Create makes the window, the page and the timer, and SetSprites has to follow, as it sets
 * the buttons up on that page. After users are added, changed or removed, Rebuild brings the first
 * row, the buttons and the thumb back into range, and Notify tells the owner when the ticked users
 * may have changed. A 50 ms timer repeats held buttons and repaints; OnPaint composes the picture
 * in m_Page and copies it out.
 */
#include "lobby/InviteUserListView.h"

#include <algorithm>
#include <cstring>

#include "controls/SkinnedDialog.h"
#include "core/Globals.h"
#include "core/SockMan.h"
#include "game/Player.h"
#include "lobby/ListHover.h"
#include "lobby/UserListView.h"
#include "lobby/WhisperDlg.h"
#include "media/Sound.h"
#include "net/Packets.h"
#include "service/FontSubstManager.h"

namespace {

constexpr UINT kTickMs = 50;
constexpr COLORREF kInk = RGB(72, 72, 72);
constexpr int kTickCut = 9;  // 10 ticked
constexpr int kThumbX = 362;
constexpr int kClickSound = 16;
constexpr int kHoldRepeatTicks = 4;  // a held scroll button steps every 200 ms
// The board view's cursors: the arrow, and the pointing hand over the scroll buttons.
constexpr UINT kArrowCursor = 133;
constexpr UINT kHandCursor = 134;

void SetListCursor(bool overButton)
{
    ::SetCursor(::LoadCursor(AfxGetInstanceHandle(), MAKEINTRESOURCE(overButton ? kHandCursor : kArrowCursor)));
}

// Stops at the size of the field, so an id that fills it needs no closing zero.
bool SameId(const char* a, const char* b) { return std::strncmp(a, b, sizeof(UserEntry::userId)) == 0; }

// Waiting users first, then by nickname byte by byte.
bool InviteOrder(const InviteEntry& a, const InviteEntry& b)
{
    if (a.user.place != b.user.place) return a.user.place < b.user.place;
    return std::strncmp(a.user.nickname, b.user.nickname, sizeof a.user.nickname) < 0;
}

}  // namespace

void SendInvitation(const UserEntry& user, const std::string& message)
{
    // At most four bytes of the password go along, the same limit the room creation dialog sets.
    const std::string password(FieldText(g_CurRoom.password).substr(0, 4));
    CInvitePacket p;
    p.Build(user.serial, std::string(FieldText(user.userId)), g_CurRoom.roomNo, password, g_Players[0].m_Info, message);
    SendOnGameSock(p);
}

CInviteUserListView::~CInviteUserListView()
{
    // Done here because the base destructor would no longer reach this class's OnDestroy, which
    // stops the timer and frees the menu.
    if (m_hWnd) DestroyWindow();
}

BOOL CInviteUserListView::Create(CWnd* owner, const RECT& rect, UINT id)
{
    m_Owner = owner;
    if (!CWnd::CreateEx(0, nullptr, "", WS_CHILD | WS_VISIBLE, rect.left, rect.top, rect.right - rect.left,
                        rect.bottom - rect.top, owner ? owner->m_hWnd : nullptr, reinterpret_cast<HMENU>(UINT_PTR(id))))
        return FALSE;
    m_Page.Create(rect.right - rect.left, rect.bottom - rect.top, 16);
    // A menu left from an earlier Create is let go before the new one is loaded.
    if (m_Menu.GetSafeHmenu()) m_Menu.DestroyMenu();
    m_Menu.LoadMenu(kMenuId);
    if (m_TimerId) KillTimer(m_TimerId);
    // The control id doubles as the timer id, and OnTimer compares against the value kept here.
    m_TimerId = SetTimer(id, kTickMs, nullptr);
    // Its ticks change nothing but its own picture.
    platform::SetQuietTimers(m_hWnd, true);
    return TRUE;
}

void CInviteUserListView::SetSprites(xSprite* back, xSprite* buttons, xSprite* icons)
{
    m_BackSprite = back;
    m_ButtonSprite = buttons;
    m_IconSprite = icons;
    // Five rows, with the track from y 23 to 97, where the down button begins.
    Configure({5, 97, RECT{362, 23, 362 + 21, 23 + 74}, 0});
}

void CInviteUserListView::Configure(const Layout& layout)
{
    m_RowCount = layout.rows;
    m_TrackRect = layout.track;
    m_FirstRow = 0;
    m_HoverRow = -1;
    m_BtnUp.Init(this, &m_Page, kThumbX, 2, m_ButtonSprite, 0, ID_UP, 3, 0);
    m_BtnDown.Init(this, &m_Page, kThumbX, layout.downY, m_ButtonSprite, 1, ID_DOWN, 3, 0);
    m_Thumb.Init(this, &m_Page, kThumbX, 23, m_ButtonSprite, 2, ID_THUMB, 3, 0);
    m_BackCut = layout.backCut;
    // Comes last: Clear works out the scroll state from the row count, the track and the thumb set
    // above.
    Clear();
}

// Returns false when the list is full or already holds the serial. A new user goes to the end,
// unticked, and the owner is not told, as no tick has changed.
bool CInviteUserListView::AddUser(const UserEntry& user)
{
    if (GetCount() >= kCapacity) return false;
    for (const InviteEntry& e : m_Users)
        if (e.user.serial == user.serial) return false;
    m_Users.push_back(InviteEntry{user, 0});
    Rebuild();
    return true;
}

bool CInviteUserListView::UpdateUser(const UserEntry& user, int keep)
{
    if (user.serial < 0) return false;
    auto it = std::find_if(m_Users.begin(), m_Users.end(), [&](const InviteEntry& e) { return e.user.serial == user.serial; });
    if (it != m_Users.end()) {
        UserEntry& u = it->user;
        // The fields are zeroed and at most one byte less than their size is copied, so the text
        // always ends in a zero. The tick is left as it was.
        std::memset(u.userId, 0, sizeof u.userId);
        std::memcpy(u.userId, user.userId, strnlen(user.userId, sizeof u.userId - 1));
        std::memset(u.nickname, 0, sizeof u.nickname);
        std::memcpy(u.nickname, user.nickname, strnlen(user.nickname, sizeof u.nickname - 1));
        u.place = user.place;
        u.roomNo = user.roomNo;
        u.wins = user.wins;
        u.losses = user.losses;
        u.sex = user.sex;
        // Without keep, a user who left the waiting room goes together with his tick, so the owner
        // is told. The erase ends the life of both it and u.
        if (!keep && user.place != 1) {
            m_Users.erase(it);
            Notify();
        }
    }
    Rebuild();
    // True also when the serial is not in the list; only a negative serial gives false.
    return true;
}

void CInviteUserListView::RemoveUser(int32_t serial, const char* id)
{
    if (m_Users.empty() || !id) return;
    // The id decides which entry goes. The owner is told even when none matched.
    auto it = std::find_if(m_Users.begin(), m_Users.end(), [&](const InviteEntry& e) { return SameId(e.user.userId, id); });
    if (it != m_Users.end()) m_Users.erase(it);
    Rebuild();
    Notify();
}

void CInviteUserListView::Clear()
{
    m_Users.clear();
    m_FirstRow = 0;
    m_HoverRow = -1;
    m_ClickedId.clear();
    Rebuild();
    Notify();
}

// Returns copies, so the targets taken from it outlast later changes to the list.
std::vector<InviteEntry> CInviteUserListView::GetMarked() const
{
    std::vector<InviteEntry> out;
    for (const InviteEntry& e : m_Users)
        if (e.mark == 1) out.push_back(e);
    return out;
}

void CInviteUserListView::SetMark(int32_t serial, int value)
{
    for (InviteEntry& e : m_Users)
        if (e.user.serial == serial) e.mark = value;
}

// The pointer holds only until m_Users next changes.
const InviteEntry* CInviteUserListView::EntryAt(int index) const
{
    return index >= 0 && index < GetCount() ? &m_Users[static_cast<size_t>(index)] : nullptr;
}

int CInviteUserListView::IndexAtRow(int row) const
{
    if (row < 0 || row >= m_RowCount) return -1;
    // With first row 3, row 4 shows entry 7; if the list has just 7 entries, that row is empty and
    // gives -1.
    const int index = m_FirstRow + row;
    return index < GetCount() ? index : -1;
}

int CInviteUserListView::RowAt(CPoint p) const
{
    for (int i = 0; i < m_RowCount; ++i) {
        const int y = kRowTop + kRowPitch * i;
        // A row answers for 15 pixels from its top and for x 9 to 364. The result is a row on the
        // screen, which IndexAtRow turns into an entry.
        if (p.x >= 9 && p.x < 365 && p.y >= y && p.y < y + 15) return i;
    }
    return -1;
}

void CInviteUserListView::Rebuild()
{
    const int count = GetCount();
    // The scroll buttons and the thumb are there only while the list can scroll.
    const bool scrolls = count > m_RowCount;
    if (scrolls) {
        // A shrinking list pulls its first row back: with 10 rows, first row 2 of 12 users becomes
        // 1 when one of them goes.
        m_FirstRow = std::clamp(m_FirstRow, 0, count - m_RowCount);
    } else {
        m_FirstRow = 0;
        m_HoverRow = -1;
    }
    for (CGraphButton* b : {&m_BtnUp, &m_BtnDown, &m_Thumb})
        if (b->m_Visible != static_cast<int>(scrolls)) b->Show(scrolls);
    UpdateThumb();
    if (m_hWnd) Invalidate(FALSE);
}

void CInviteUserListView::UpdateThumb()
{
    int d = GetCount() - m_RowCount;
    // Keeps the division below from a zero or negative divisor when all users fit.
    if (d <= 0) d = 1;
    const int travel = std::max(0, static_cast<int>(m_TrackRect.bottom - m_TrackRect.top) - m_Thumb.m_Height);
    // With 25 users in 10 rows and first row 5, d is 15 and percent 33, so a travel of 100 pixels
    // puts the thumb 33 below the track's top.
    const int percent = static_cast<int>(100.0f * static_cast<float>(m_FirstRow) / static_cast<float>(d));
    m_Thumb.m_Y = static_cast<int>(m_TrackRect.top) + std::min(percent * travel / 100, travel);
}

void CInviteUserListView::Notify()
{
    // Sent, not posted: the owner reads the ticks back before this returns, so m_Users has to be
    // settled by then.
    if (m_Owner && m_Owner->m_hWnd) ::SendMessage(m_Owner->m_hWnd, WM_COMMAND, kChangedCommand, 0);
}

void CInviteUserListView::Scroll(int by)
{
    const int last = std::max(0, GetCount() - m_RowCount);
    m_FirstRow = std::clamp(m_FirstRow + by, 0, last);
    // Another user now stands under the pointer, so the hover waits for the next mouse move.
    m_HoverRow = -1;
    UpdateThumb();
    Invalidate(FALSE);
}

LRESULT CInviteUserListView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COMMAND) {
        switch (LOWORD(wParam)) {
        case ID_UP: Scroll(-1); return 0;
        case ID_DOWN:
            if (m_RowCount < GetCount()) Scroll(1);
            return 0;
        case ID_THUMB: return 0;
        case ID_MENU_PROFILE:
        case ID_MENU_INVITE:
        case ID_MENU_WHISPER: OnMenuCommand(LOWORD(wParam)); return 0;
        default: break;
        }
    }
    if (ListKeepsFromTheSystem(message)) return 1;
    return CWnd::WindowProc(message, wParam, lParam);
}

void CInviteUserListView::OnLButtonDown(UINT flags, CPoint p)
{
    SetFocus();
    // With the capture the release arrives here even when the pointer has left the list;
    // OnLButtonUp gives it back.
    SetCapture();
    if (m_BtnUp.OnLButtonDown(p.x, p.y) || m_BtnDown.OnLButtonDown(p.x, p.y)) {
        SetListCursor(true);
        return;
    }
    if (m_Thumb.OnLButtonDown(p.x, p.y)) {
        m_Dragging = 1;
        // How far below its top the thumb was grabbed, so that it does not jump to the pointer
        // when the drag begins.
        m_DragOffset = p.y - m_Thumb.m_Y;
        SetListCursor(true);
        return;
    }
    SetListCursor(false);
    // A click on the bare track turns a whole page, up when above the thumb and down when below;
    // the thumb itself was dealt with before.
    if (GetCount() > m_RowCount && p.x >= m_TrackRect.left && p.x < m_TrackRect.right && p.y >= m_TrackRect.top &&
        p.y < m_TrackRect.bottom)
        Scroll(p.y < m_Thumb.m_Y ? -m_RowCount : m_RowCount);
}

void CInviteUserListView::OnRButtonDown(UINT flags, CPoint p)
{
    const int index = IndexAtRow(RowAt(p));
    if (index < 0) return;
    const InviteEntry& e = m_Users[static_cast<size_t>(index)];
    if (e.user.serial < 0) return;
    m_ClickedId = std::string(FieldText(e.user.userId));
    CMenu* popup = m_Menu.GetSubMenu(0);
    if (!popup) return;
    popup->EnableMenuItem(ID_MENU_PROFILE, MF_ENABLED);
    popup->EnableMenuItem(ID_MENU_WHISPER, MF_ENABLED);
    // Only a user in the waiting room can be invited; for others the item is greyed.
    popup->EnableMenuItem(ID_MENU_INVITE, e.user.place == 1 ? MF_ENABLED : MF_GRAYED);
    CPoint screen = p;
    ClientToScreen(&screen);
    // The menu wants screen coordinates. Its choice comes back to this window as WM_COMMAND, which
    // WindowProc hands to OnMenuCommand.
    popup->TrackPopupMenu(TPM_RIGHTBUTTON, screen.x, screen.y, this);
}

// The entry is found again by its id: the list may have changed while the menu was open.
const InviteEntry* CInviteUserListView::ClickedEntry() const
{
    if (m_ClickedId.empty()) return nullptr;
    for (const InviteEntry& e : m_Users)
        if (SameId(e.user.userId, m_ClickedId.c_str()) && e.user.serial >= 0) return &e;
    return nullptr;
}

void CInviteUserListView::OnMenuCommand(UINT id)
{
    const InviteEntry* e = ClickedEntry();
    // The user may have left the list while the menu was open; then nothing happens.
    if (!e) return;
    // While a request is pending a profile is not asked for, and no click is heard.
    if (id == ID_MENU_PROFILE && g_RequestPending == 1) return;
    g_Sound.Play(kClickSound, 0, 100);
    const std::string userId(FieldText(e->user.userId));
    const std::string nick(FieldText(e->user.nickname));
    switch (id) {
    case ID_MENU_PROFILE:
        if (userId.empty()) return;
        RequestUserProfile(e->user.serial, userId);
        return;
    case ID_MENU_WHISPER:
        if (!nick.empty()) g_WhisperDlg.Open(nick.c_str());
        return;
    case ID_MENU_INVITE:
        // No full-room check here, unlike the dialog's invite button.
        if (!userId.empty()) SendInvitation(e->user, "");
        return;
    default: return;
    }
}

void CInviteUserListView::OnLButtonUp(UINT flags, CPoint p)
{
    ReleaseCapture();
    // A drag ends here without going on to the rows, so letting go of the thumb over a row does
    // not tick it.
    if (m_Dragging) {
        m_Dragging = 0;
        m_Thumb.OnLButtonUp(p.x, p.y);
        Invalidate(FALSE);
        return;
    }
    if (m_BtnUp.OnLButtonUp(p.x, p.y) || m_BtnDown.OnLButtonUp(p.x, p.y)) return;
    const int index = IndexAtRow(RowAt(p));
    if (index < 0) {
        SetListCursor(false);
        return;
    }
    InviteEntry& e = m_Users[static_cast<size_t>(index)];
    // Only users in the waiting room can be ticked, in both kinds of list.
    if (e.user.serial < 0 || e.user.place != 1) return;
    // The tick changes on release, not on press. GetMarked looks for exactly 1.
    e.mark = e.mark ? 0 : 1;
    Invalidate(FALSE);
    Notify();
}

void CInviteUserListView::OnMouseMove(UINT flags, CPoint p)
{
    if (m_Dragging) {
        // A list that can no longer scroll keeps its thumb hidden until the release.
        if (!m_Thumb.m_Visible) return;
        // At least 1, because the position is divided by it below.
        const int travel = std::max(1, static_cast<int>(m_TrackRect.bottom - m_TrackRect.top) - m_Thumb.m_Height);
        const int y = std::clamp(p.y - m_DragOffset, static_cast<int>(m_TrackRect.top), static_cast<int>(m_TrackRect.top) + travel);
        m_Thumb.m_Y = y;
        const int q = 100 * (y - static_cast<int>(m_TrackRect.top)) / travel;
        // The reverse of UpdateThumb: with travel 100, a thumb 50 pixels down and 25 users in 10
        // rows, q is 50 and the first row 50 * 15 / 100 = 7. UpdateThumb is not called, so the
        // thumb stays where the pointer holds it instead of snapping to the row.
        m_FirstRow = std::clamp(q * (GetCount() - m_RowCount) / 100, 0, std::max(0, GetCount() - m_RowCount));
        Invalidate(FALSE);
        return;
    }
    bool over = m_BtnUp.OnMouseMove(p.x, p.y) != 0;
    // The call stands before the || so that it is made even when over is already true; each button
    // has to see the move to keep its hover right.
    over = m_BtnDown.OnMouseMove(p.x, p.y) != 0 || over;
    over = m_Thumb.OnMouseMove(p.x, p.y) != 0 || over;
    SetListCursor(over);
    // The thumb overlaps the right edge of the rows, so a row under it does not count as hovered.
    m_HoverRow = m_Thumb.m_Visible && m_Thumb.Contains(p.x, p.y) ? -1 : RowAt(p);
}

BOOL CInviteUserListView::OnMouseWheel(UINT flags, short delta, CPoint point)
{
    // One row per wheel message, whatever the size of delta.
    PostMessage(WM_COMMAND, delta > 0 ? ID_UP : ID_DOWN, 0);
    return TRUE;
}

void CInviteUserListView::OnShowWindow(BOOL show, UINT status)
{
    CWnd::OnShowWindow(show, status);
    OnListShown(show != FALSE);
}

void CInviteUserListView::OnListShown(bool show)
{
    if (show) {
        // The list is sorted only here, so users added while it is on show stand at the end until
        // it is shown again.
        std::stable_sort(m_Users.begin(), m_Users.end(), InviteOrder);
        Rebuild();
    } else {
        // The ticks do not outlive the hiding, and the owner is told so that its targets empty as
        // well.
        for (InviteEntry& e : m_Users) e.mark = 0;
        Notify();
    }
}

void CInviteUserListView::OnTimer(UINT_PTR id)
{
    if (id != m_TimerId) return CWnd::OnTimer(id);
    if (m_BtnUp.m_Pressed || m_BtnDown.m_Pressed) {
        if (++m_HoldTicks >= kHoldRepeatTicks) {
            m_HoldTicks = 0;
            // Takes the same path as a click on the button, so the limits of Scroll hold for the
            // repeats too.
            SendMessage(WM_COMMAND, m_BtnUp.m_Pressed ? ID_UP : ID_DOWN, 0);
        }
    } else {
        // Each new press starts the count from zero.
        m_HoldTicks = 0;
    }
    ForgetHoverOffList(*this, m_HoverRow);
    // Off the list, or while it lacks the focus, the sprite buttons lose their hover look.
    if (::GetFocus() != m_hWnd || !PointerOnList(*this)) {
        // Only their hover look: a button held down keeps repeating.
        m_BtnUp.m_Hover = 0;
        m_BtnDown.m_Hover = 0;
        m_Thumb.m_Hover = 0;
    }
    // OnMouseMove does not repaint for a changed hover; this does, at most a tick later.
    Invalidate(FALSE);
}

void CInviteUserListView::DrawRightColumn(CDC& dc, const InviteEntry& e, int y)
{
    CString record;
    record.Format("%4d승%4d패", e.user.wins, e.user.losses);
    RECT r{171, y + 2, 245, y + 14};
    FontSubDrawText(dc.GetSafeHdc(), record.GetString(), &r, DT_RIGHT | DT_SINGLELINE | DT_VCENTER);
}

void CInviteUserListView::DrawList()
{
    // Nothing is drawn until SetSprites has given the background and Create has made the page.
    if (!m_BackSprite || !m_Page.m_Bits) return;
    m_Page.DrawSpriteCut(0, 0, m_BackSprite, m_BackCut, 0, 31, 0);
    for (int i = 0; i < m_RowCount; ++i) {
        const int index = IndexAtRow(i);
        if (index < 0) continue;
        const InviteEntry& e = m_Users[static_cast<size_t>(index)];
        const int y = kRowTop + kRowPitch * i;
        if (m_ButtonSprite) m_Page.DrawSpriteCut(9, y + 3, m_ButtonSprite, e.mark ? kTickCut + 1 : kTickCut, 0, 31, 0);
        // The cut follows the sex: 0 gives cut 2, 1 gives cut 3.
        if (m_IconSprite) m_Page.DrawSpriteCut(150, y, m_IconSprite, e.user.sex + 2, 0, 31, 0);
    }
    CDC mem;
    mem.CreateCompatibleDC(nullptr);
    // The text is written by GDI into the same bitmap that took the sprites, so it has to come
    // after them.
    const HGDIOBJ oldBitmap = mem.SelectObject(m_Page.m_Dib);
    mem.SetBkMode(TRANSPARENT);
    mem.SetTextColor(kInk);
    CreateSkinFont(m_Font, FW_NORMAL);
    const HGDIOBJ oldFont = mem.SelectObject(m_Font.GetSafeHandle());
    for (int i = 0; i < m_RowCount; ++i) {
        const int index = IndexAtRow(i);
        if (index < 0) continue;
        const InviteEntry& e = m_Users[static_cast<size_t>(index)];
        const int y = kRowTop + kRowPitch * i;
        // The length is bounded by the field, in case the nickname fills it without a closing
        // zero.
        const std::string nick(e.user.nickname, strnlen(e.user.nickname, sizeof e.user.nickname));
        RECT r{23, y + 2, 115, y + 14};
        FontSubDrawText(mem.GetSafeHdc(), nick.c_str(), &r, DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
        DrawRightColumn(mem, e, y);
    }
    // The font and the page's bitmap outlive this DC, so both are taken out of it before it goes.
    mem.SelectObject(oldFont);
    mem.SelectObject(oldBitmap);
    // Drawn last, so the buttons and the thumb lie over the background.
    m_BtnUp.Draw(nullptr, 0, 31);
    m_BtnDown.Draw(nullptr, 0, 31);
    m_Thumb.Draw(nullptr, 0, 31);
}

void CInviteUserListView::OnPaint()
{
    CPaintDC dc(this);
    DrawList();
    // The finished page is copied in one go, so no half-drawn list is seen.
    m_Page.PresentAt(dc.GetSafeHdc(), 0, 0, 1);
}

void CInviteUserListView::OnDestroy()
{
    if (m_TimerId) KillTimer(m_TimerId);
    m_TimerId = 0;
    m_Menu.DestroyMenu();
    // Emptied directly and not through Clear, so the owner gets no message during the destruction.
    m_Users.clear();
    CWnd::OnDestroy();
}
