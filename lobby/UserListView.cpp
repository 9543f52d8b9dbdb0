/*
 * Keeps the users in one deque, m_Users, while m_BySerial and the display table m_Rows hold
 * pointers into it, so a removal or a sort is followed by Reindex and then a rebuild of the rows.
 * SetSprites follows Create and comes before users are added, since it ends by emptying the list.
 * Mouse handlers set the selection and the hovered row, button and menu commands arrive in
 * WindowProc, and Draw paints either the rows or the room's details. m_SelectedIndex and
 * m_HoverRow count table rows or visible rows in the list modes but player slots in room mode;
 * m_SelectedId carries the selection across rebuilds.
 */
#include "lobby/UserListView.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/ClientDlg.h"
#include "core/Globals.h"
#include "core/Grade.h"
#include "core/SockMan.h"
#include "lobby/ListText.h"
#include "lobby/LobyDlg.h"
#include "lobby/WhisperDlg.h"
#include "media/Sprite.h"
#include "net/Packets.h"
#include "platform/system/TerminalText.h"
#include "service/FigureViewBridge.h"
#include "service/FontSubstManager.h"

namespace {

constexpr int kFramesPerState = 3;
constexpr int kRowLeft = 9;
constexpr int kRowTop = 35;
constexpr int kRowWidth = 237;
constexpr int kRowHeight = 27;
constexpr int kScrollX = 201;
constexpr RECT kTrack{201, 26, 222, 250};
constexpr COLORREF kText = RGB(72, 72, 72);
constexpr DWORD kRollOverDelay = 500;
constexpr int kNickWidth = 90;  // the nickname column's width in the rows

// Indexed by the grade divided by five, so each word covers five grades and the last one
// everything from 15 up.
const char* const kGradeWords[] = {"초보", "중수", "고수", "자유"};

// Three-way result by operator< alone: negative, zero or positive, the same shape the text
// comparison gives, so the sort can flip its direction by testing the sign.
template <typename T>
int Compare(T a, T b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

// An unused player slot has an empty id or a negative serial; either is enough to skip it.
bool HasUser(const UserInfo& u) { return u.userId[0] != '\0' && u.serial >= 0; }

// Takes exactly two ints, so the format must hold two int conversions. The result is cut at 63
// bytes.
std::string Format(const char* format, int a, int b)
{
    char s[64];
    std::snprintf(s, sizeof s, format, a, b);
    return s;
}

// The place column: 37 pixels at x 145 of the row, right of the grade column's line. A wider text (a
// room of three digits) takes the rest of the row's bar, up to x 190; one wider still (four digits)
// the room between the grade's text and the scroll track.
CRect PlaceRect(CDC& dc, const CRect& row, const char* text)
{
    // With the row's left edge at 9 the three tries are x 154 to 191, 154 to 199 and 151 to 201.
    CRect r(row.left + 145, row.top + 7, row.left + 145 + 37, row.top + 7 + 14);
    // DT_CALCRECT draws nothing and only sets the rectangle to the size the text needs in the font
    // now selected, so the list font must be in the device context before this is called.
    CRect need(0, 0, 0, 0);
    FontSubDrawText(dc, text, &need, DT_CALCRECT | DT_SINGLELINE);
    if (need.Width() <= r.Width()) return r;
    r.right = row.left + 190;
    if (need.Width() <= r.Width()) return r;
    r.left = row.left + 104 + 38;
    r.right = kScrollX;
    return r;
}

}  // namespace

const char* UserGradeText(const UserEntry& user)
{
    // The clamp keeps the index inside the four words: grade 7 gives 7 / 5 = 1, and grade 23 gives
    // 4, which becomes 3.
    const int g = CalcGrade(user.points, user.wins, user.losses, user.draws);
    return kGradeWords[std::clamp(g / 5, 0, 3)];
}

// Equal keys give false in both directions, which std::sort requires of its comparison. Descending
// order therefore tests c > 0 instead of negating the ascending result.
bool CUserListView::SortUsersBy::operator()(const UserEntry& a, const UserEntry& b) const
{
    int c = 0;
    switch (key) {
    case KEY_NICKNAME: c = lobbytext::CompareLower(a.nickname, b.nickname); break;
    case KEY_SEX: c = Compare(a.sex, b.sex); break;
    case KEY_PLACE: c = Compare(a.place, b.place); break;
    case KEY_POINTS: c = Compare(a.points, b.points); break;
    }
    return ascending ? c < 0 : c > 0;
}

// m_ListButtons fixes the order in which presses, moves and drawing reach the buttons of the list
// modes. The join button is left out because it belongs to room mode.
CUserListView::CUserListView()
    : CSpriteListWnd(kVisibleRows, IDC_UP, IDC_DOWN, IDC_THUMB),
      m_ListButtons{&m_Up, &m_Down, &m_Thumb, &m_SortNickname, &m_SortPoints, &m_SortPlace}
{
    m_Scroll.m_Track = kTrack;
    // The join button is not among these either, which is why OnTimer looks after its hover state
    // separately.
    m_TimerButtons.assign(std::begin(m_ListButtons), std::end(m_ListButtons));
    // The buttons keep their hover look only while the pointer is on the panel.
    m_HoverArea = RECT{0, 0, kWidth, kHeight};
}

CUserListView::~CUserListView()
{
    // OnDestroy does this as well; here it covers an object whose window never went through
    // OnDestroy, so that the directory does not keep a pointer to a dead list.
    UnsetLobbyUsers(this);
}

BOOL CUserListView::Create(CWnd* parent, const RECT& rect, UINT id, int flag)
{
    if (!CreateList(parent, rect, id, flag, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN)) return FALSE;
    m_Menu.LoadMenu(235);
    // Registered only once the window exists, so a failed creation leaves the directory as it was.
    SetLobbyUsers(this);
    return TRUE;
}

void CUserListView::SetSprites(xSprite* background, xSprite* buttons, xSprite* detailIcons, xSprite* detailBackground,
                               xSprite* join)
{
    m_Background = background;
    m_Buttons = buttons;
    m_DetailIcons = detailIcons;
    m_DetailBackground = detailBackground;
    m_JoinSprite = join;
    m_Scroll.m_Top = 0;
    m_HoverRow = -1;
    m_SelectedIndex = -1;
    m_SelectedId.clear();
    // Without buttons the row rectangles are not set here either. The join button and the player
    // slots are set up in both cases, since room mode needs them.
    if (!m_NoButtons) {
        InitScrollButtons(buttons, kScrollX, 7, 252, 27);
        m_SortNickname.Init(this, &m_Page, 9, 5, buttons, 3, IDC_SORT_NICKNAME, kFramesPerState, 0);
        m_SortPoints.Init(this, &m_Page, 113, 5, buttons, 4, IDC_SORT_POINTS, kFramesPerState, 0);
        m_SortPlace.Init(this, &m_Page, 153, 5, buttons, 5, IDC_SORT_PLACE, kFramesPerState, 0);
        // Row 0 covers y 35 to 62 and row 8 covers 251 to 278. The rectangles reach x 246, across
        // the scroll track at 201 to 222.
        for (int i = 0; i < kVisibleRows; ++i)
            m_RowRects[i] = CRect(kRowLeft, kRowTop + kRowHeight * i, kRowLeft + kRowWidth, kRowTop + kRowHeight * (i + 1));
        m_Scroll.m_Track = kTrack;
    }
    m_JoinButton.Init(this, &m_Page, 28, 238, join, 0, IDC_JOIN, kFramesPerState, 0);
    m_PlayerSlots[0] = CRect(10, 90, 75, 155);
    m_PlayerSlots[1] = CRect(10, 163, 75, 228);
    m_Mode = MODE_ALL;
    m_ListMode = MODE_ALL;
    m_Avatar.SetAvatarAnimationTime(std::rand());
    ShowScrollButtons(false);
    UpdateThumb();
    // Drops users already added, so calling this again means filling the list again.
    Clear();
}

// New users go to the end whatever the last sort was; the order stays so until the next sort
// command.
bool CUserListView::AddUser(const UserEntry& user)
{
    if (m_BySerial.count(user.serial)) return false;
    if (GetUserCount() >= kMaxUsers) {
        // The flag limits the message to one line until Clear resets it, however many more users
        // are turned away.
        if (!m_Full) {
            m_Full = true;
            char line[128];
            std::snprintf(line, sizeof line, "lobby: %d users listed, no room for more; the others are not shown",
                          kMaxUsers);
            platform::WriteTerminalLine(stderr, line);
        }
        return false;
    }
    m_Users.push_back(user);
    // push_back on a deque does not move the elements already there, so the other pointers in the
    // map and the table stay valid and no Reindex is needed.
    m_BySerial[user.serial] = &m_Users.back();
    RebuildRows();
    return true;
}

// With a flag other than 0 the record is ignored and the rows are just rebuilt. True means the
// serial was acceptable, not that a user was found.
bool CUserListView::UpdateUser(const UserEntry& user, int flag)
{
    if (user.serial < 0) return false;
    if (flag == 0)
        if (auto it = m_BySerial.find(user.serial); it != m_BySerial.end()) {
            // Written in place: the entry keeps its position and address, and its serial, the
            // map's key, is not touched.
            UserEntry& u = *it->second;
            CopyTextTrunc(u.userId, FieldText(user.userId), 15);
            CopyTextTrunc(u.nickname, FieldText(user.nickname), 19);
            u.place = user.place;
            u.roomNo = user.roomNo;
            u.sex = user.sex;
            u.wins = user.wins;
            u.losses = user.losses;
            // Draws too: the grade the row shows is computed with them.
            u.draws = user.draws;
            u.points = user.points;
        }
    // A changed place can bring the user into the waiting list or take them out of it, so the
    // table is filtered again.
    RebuildRows();
    return true;
}

void CUserListView::RemoveUser(int32_t serial)
{
    if (m_Users.empty()) return;
    auto it = std::find_if(m_Users.begin(), m_Users.end(), [&](const UserEntry& u) { return u.serial == serial; });
    if (it != m_Users.end()) {
        // Erasing from a deque can invalidate pointers to the remaining elements, so both the map
        // and the table must be made again before anyone reads them.
        m_Users.erase(it);
        Reindex();
    }
    RebuildRows();
}

// Needed after a sort too: the addresses stay the same but hold other users, so the old map would
// lead a serial to the wrong entry.
void CUserListView::Reindex()
{
    m_BySerial.clear();
    for (UserEntry& u : m_Users) m_BySerial[u.serial] = &u;
}

void CUserListView::Clear()
{
    m_Users.clear();
    m_BySerial.clear();
    m_Full = false;
    // The table points into m_Users, so its pointers must go together with the entries.
    std::fill(std::begin(m_Rows), std::end(m_Rows), nullptr);
    m_RowCount = 0;
    m_WaitingCount = 0;
    m_Scroll.m_Top = 0;
    m_HoverRow = -1;
    m_SelectedIndex = -1;
    m_SelectedId.clear();
    ShowScrollButtons(false);
    m_Thumb.m_Y = kTrack.top;
}

// Searches all kept users, including those past the 200 table slots or hidden by the waiting
// filter; FindRowById sees only what the table shows.
const UserEntry* CUserListView::FindUserById(const char* id) const
{
    if (!id) return nullptr;
    for (const UserEntry& u : m_Users)
        if (FieldText(u.userId) == id) return &u;
    return nullptr;
}

const UserEntry* CUserListView::FindNickname(const char* nickname) const
{
    if (!nickname) return nullptr;
    for (const UserEntry& u : m_Users)
        if (FieldText(u.nickname) == nickname) return &u;
    return nullptr;
}

// The directory interface declares this one without const; it forwards to the const search so that
// both give the same answer.
const UserEntry* CUserListView::FindUserByNickname(const char* nickname) { return FindNickname(nickname); }

int CUserListView::FindRowById(const char* id) const
{
    if (!id || !*id) return -1;
    for (int i = 0; i < kCapacity; ++i)
        if (m_Rows[i] && FieldText(m_Rows[i]->userId) == id) return i;
    return -1;
}

void CUserListView::SelectUser(const UserEntry& user)
{
    const std::string id = lobbytext::Field(user.userId);
    const int row = FindRowById(id.c_str());
    // A user outside the table, for instance filtered out in waiting mode, leaves the present
    // selection and scroll position alone.
    if (row < 0) return;
    m_SelectedIndex = row;
    m_Scroll.m_Top = row;
    m_SelectedId = id;
    UpdateThumb();
}

// Room mode leaves m_ListMode and the table as they are, so going back to a list mode only needs
// the rebuild done here.
void CUserListView::SetMode(int mode)
{
    m_Mode = mode;
    if (mode == MODE_ALL || mode == MODE_WAITING) {
        m_ListMode = mode;
        RebuildRows();
    }
}

const UserEntry* CUserListView::Row(int index) const { return index >= 0 && index < kCapacity ? m_Rows[index] : nullptr; }

// Refills the table from m_Users in their order, then brings selection, scroll position and
// buttons in line with the new count. It must run after every change to the entries, their order
// or the list mode.
void CUserListView::RebuildRows()
{
    std::fill(std::begin(m_Rows), std::end(m_Rows), nullptr);
    int n = 0;
    bool selectedListed = false;
    for (const UserEntry& u : m_Users) {
        if (n >= kCapacity) break;
        if (m_ListMode == MODE_WAITING && u.place != kPlaceWaiting) continue;
        // The selection is followed by id, because the index changes when others join, leave or
        // are sorted. If the selected user moves from slot 6 to slot 4, the highlight moves along.
        if (!m_SelectedId.empty() && FieldText(u.userId) == m_SelectedId) {
            m_SelectedIndex = n;
            selectedListed = true;
        }
        m_Rows[n++] = &u;
    }
    if (m_ListMode == MODE_WAITING) m_WaitingCount = n;
    // A selected user who left is no longer selected: the highlight must not pass to whoever takes
    // the row.
    if (!m_SelectedId.empty() && !selectedListed && m_Mode != MODE_ROOM) {
        m_SelectedIndex = -1;
        m_SelectedId.clear();
    }
    m_RowCount = n;
    m_Scroll.Clamp(n);
    // Nine users fit without scrolling; the tenth brings up the scroll buttons.
    const bool show = n > kVisibleRows;
    if (!m_NoButtons) ShowScrollButtons(show);
    if (!show) {
        m_Scroll.m_Top = 0;
        m_HoverRow = -1;
    }
    UpdateThumb();
}

void CUserListView::Sort(int id)
{
    SortKey key;
    switch (id) {
    case IDC_SORT_NICKNAME: key = KEY_NICKNAME; break;
    case IDC_SORT_SEX: key = KEY_SEX; break;
    case IDC_SORT_PLACE: key = KEY_PLACE; break;
    case IDC_SORT_POINTS: key = KEY_POINTS; break;
    // Leaves before the direction flips, so an unknown id does not disturb the next sort.
    default: return;
    }
    // Flipped before sorting: the flag starts at 1, so the first sort is descending, the second
    // ascending, even when the second is by another column.
    m_Ascending = !m_Ascending;
    std::sort(m_Users.begin(), m_Users.end(), SortUsersBy{key, m_Ascending != 0});
    Reindex();
    if (m_Mode != MODE_ROOM) RebuildRows();
}

int CUserListView::RowAt(CPoint point) const
{
    for (int i = 0; i < kVisibleRows; ++i)
        if (m_RowRects[i].PtInRect(point)) return i;
    return -1;
}

// Turns a visible row into a table slot: with the top at 5, row 3 is slot 8. A row of -1 from
// RowAt and a slot without a user both give null, so callers need just the null check.
const UserEntry* CUserListView::UserInRow(int row) const { return row < 0 ? nullptr : Row(m_Scroll.m_Top + row); }

// Unused entries are skipped without being counted: with entries empty, A, B, slot 0 is A and slot
// 1 is B. Drawing and clicking both use this, so a picture and its click area mean the same
// player.
const UserInfo* CUserListView::PlayerInSlot(int slot) const
{
    int k = 0;
    for (const UserInfo& p : m_RoomDetail.players) {
        if (!HasUser(p)) continue;
        if (k++ == slot) return &p;
    }
    return nullptr;
}

int CUserListView::SlotAt(CPoint point) const
{
    for (int i = 0; i < 2; ++i)
        if (m_PlayerSlots[i].PtInRect(point)) return i;
    return -1;
}

// The wait is opened even when there is no client dialog to receive its ticket.
void RequestUserProfile(int32_t serial, const std::string& id)
{
    CProfileReqPacket p;
    p.Build(serial, id);
    SendOnGameSock(p);
    const int ticket = g_RequestWait.Open(WAIT_PROFILE, WaitSubject(id));
    if (g_pClientDlg) g_pClientDlg->AwaitProfile(ticket);
}

void CUserListView::RequestProfile()
{
    // One request at a time: while another is pending, a click or menu command is dropped, not
    // queued.
    if (g_RequestPending == 1 || m_SelectedIndex < 0) return;
    int32_t serial = -1;
    std::string id;
    // The same index means a player slot here and a table slot in the list modes, so the mode
    // decides where it is looked up.
    if (m_Mode == MODE_ROOM) {
        const UserInfo* p = PlayerInSlot(m_SelectedIndex);
        if (!p) return;
        serial = p->serial;
        id = lobbytext::Field(p->userId);
    } else {
        const UserEntry* u = Row(m_SelectedIndex);
        if (!u || u->serial < 0 || u->userId[0] == '\0') return;
        serial = u->serial;
        id = lobbytext::Field(u->userId);
    }
    RequestUserProfile(serial, id);
}

void CUserListView::OnWhisper()
{
    const UserEntry* u = Row(m_SelectedIndex);
    if (!u || u->serial < 0 || u->nickname[0] == '\0') return;
    g_WhisperDlg.Open(lobbytext::Field(u->nickname).c_str());
}

void CUserListView::OnJoin()
{
    // The same free-place test decides whether the join button is drawn, so pressing where it is
    // absent from a full room does nothing.
    if (m_Mode != MODE_ROOM || m_RoomDetail.room.players >= m_RoomDetail.room.maxPlayers || !g_pLobyDlg) return;
    // A join already on its way is not sent again.
    if (g_RequestPending == 1 || g_pLobyDlg->m_RoomRequestPending) return;
    g_pLobyDlg->JoinRoom(m_RoomDetail.room.roomNo);
}

LRESULT CUserListView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDC_JOIN: OnJoin(); return 0;
        case IDC_SORT_NICKNAME:
        case IDC_SORT_SEX:
        case IDC_SORT_PLACE:
        case IDC_SORT_POINTS: Sort(LOWORD(wParam)); return 0;
        case ID_PROFILE: RequestProfile(); return 0;
        case ID_WHISPER: OnWhisper(); return 0;
        default: break;
        }
        break;
    default: break;
    }
    // Commands not handled above, those of the scroll buttons among them, go on to the base class.
    return CSpriteListWnd::WindowProc(message, wParam, lParam);
}

void CUserListView::OnDestroy()
{
    m_Menu.DestroyMenu();
    // Empties the list while the window's own members are still intact, before the base class
    // takes its turn.
    Clear();
    UnsetLobbyUsers(this);
    CSpriteListWnd::OnDestroy();
}

void CUserListView::MouseDownInDetail(CPoint point)
{
    if (m_JoinButton.OnLButtonDown(point.x, point.y)) return;
    const int slot = SlotAt(point);
    if (const UserInfo* p = slot >= 0 ? PlayerInSlot(slot) : nullptr) {
        m_SelectedIndex = slot;
        m_SelectedId = lobbytext::Field(p->userId);
        SetHandCursor();
    } else {
        m_SelectedIndex = -1;
        m_SelectedId.clear();
    }
}

void CUserListView::MouseUpInDetail(CPoint point)
{
    // The button comes first, so a release it takes never counts as a click on a player.
    if (m_JoinButton.OnLButtonUp(point.x, point.y)) return;
    const int slot = SlotAt(point);
    // The slot under the release counts, not the one that was pressed, so the selection is set
    // again before the profile request reads it.
    const UserInfo* p = slot >= 0 ? PlayerInSlot(slot) : nullptr;
    if (!p) return;
    m_SelectedIndex = slot;
    m_SelectedId = lobbytext::Field(p->userId);
    RequestProfile();
}

void CUserListView::OnLButtonDown(UINT, CPoint point)
{
    SetFocus();
    // With the capture the release comes to this window even when the pointer has left it, so a
    // pressed button or a dragged thumb is let go properly.
    SetCapture();
    if (m_Mode == MODE_ROOM) {
        MouseDownInDetail(point);
        return;
    }
    // The thumb is left to PressThumb, which handles its press. Buttons and thumb are tried before
    // the rows because the row rectangles run beneath the scroll column.
    for (CGraphButton* b : m_ListButtons)
        if (b != &m_Thumb && b->OnLButtonDown(point.x, point.y)) return;
    if (PressThumb(point)) return;
    m_DragOffset = CPoint(0, 0);
    if (const int row = RowAt(point); row >= 0) {
        const UserEntry* u = UserInRow(row);
        if (u && u->serial >= 0) {
            m_SelectedIndex = m_Scroll.m_Top + row;
            m_SelectedId = lobbytext::Field(u->userId);
        } else {
            // A press on an empty row clears the selection; a press outside all rows keeps it.
            m_SelectedIndex = -1;
            m_SelectedId.clear();
        }
    }
    PageOnTrack(point);
    UpdateThumb();
}

void CUserListView::OnLButtonUp(UINT, CPoint point)
{
    ReleaseCapture();
    if (m_Mode == MODE_ROOM) {
        MouseUpInDetail(point);
        return;
    }
    for (CGraphButton* b : m_ListButtons)
        if (b->OnLButtonUp(point.x, point.y)) return;
    SetNormalCursor();
}

void CUserListView::OnLButtonDblClk(UINT, CPoint point)
{
    // Room mode needs no double click, since a single click there already asks for the profile.
    // Fast clicking on a scroll button must not open the profile of a row beneath it.
    if (m_Mode == MODE_ROOM || OnScrollButton(point)) return;
    const int row = RowAt(point);
    const UserEntry* u = UserInRow(row);
    if (!u || u->serial < 0) return;
    m_SelectedIndex = m_Scroll.m_Top + row;
    m_SelectedId = lobbytext::Field(u->userId);
    RequestProfile();
}

void CUserListView::OnRButtonDown(UINT, CPoint point)
{
    if (m_Mode == MODE_ROOM || m_NoButtons) {
        m_HoverRow = -1;
        return;
    }
    const int row = RowAt(point);
    const UserEntry* u = UserInRow(row);
    if (!u || u->serial < 0) return;
    // Selected before the menu opens, because the profile and whisper commands act on the selected
    // index and carry no user of their own.
    m_SelectedIndex = m_Scroll.m_Top + row;
    m_SelectedId = lobbytext::Field(u->userId);
    CMenu* popup = m_Menu.GetSubMenu(1);
    if (!popup) return;
    popup->EnableMenuItem(ID_PROFILE, MF_ENABLED);
    popup->EnableMenuItem(ID_WHISPER, MF_ENABLED);
    CPoint screen = point;
    // TrackPopupMenu takes screen coordinates, while the mouse message gives them relative to the
    // window.
    ClientToScreen(&screen);
    popup->TrackPopupMenu(TPM_RIGHTBUTTON, screen.x, screen.y, this);
}

void CUserListView::OnMouseMove(UINT, CPoint point)
{
    if (m_Mode == MODE_ROOM) {
        m_JoinButton.OnMouseMove(point.x, point.y);
        m_HoverRow = SlotAt(point);
        const UserInfo* p = m_HoverRow >= 0 ? PlayerInSlot(m_HoverRow) : nullptr;
        if (p && p->serial >= 1) SetHandCursor();
        else SetNormalCursor();
        return;
    }
    if (DragThumb(point)) return;
    bool onButton = false;
    // The call stands left of the ||, so each button hears of the move even after one has reported
    // the pointer; otherwise a button just left could stay lit.
    for (CGraphButton* b : m_ListButtons) onButton = b->OnMouseMove(point.x, point.y) || onButton;
    if (m_Thumb.m_Visible && m_Thumb.Contains(point.x, point.y)) m_HoverRow = -1;
    if (onButton) return;
    m_HoverRow = RowAt(point);
    SetNormalCursor();
}

bool CUserListView::DrawRollOver(CDC& dc, const CRect& row, const UserEntry& user)
{
    POINT cursor{};
    ::GetCursorPos(&cursor);
    // The pointer rests on the list itself, not on a box over it.
    const HWND under = ::WindowFromPoint(cursor);
    // The roll-over itself is accepted, since it can lie under the pointer once shown; refusing it
    // would hide it and show it again in turn.
    if (under != m_hWnd && under != m_RollOver.GetSafeHwnd()) return false;
    ScreenToClient(&cursor);
    if (!row.PtInRect(cursor)) return false;
    // The table slot, not the visible row, so scrolling under a resting pointer starts the delay
    // afresh.
    const int index = m_Scroll.m_Top + m_HoverRow;
    const DWORD now = GetTickCount();
    if (index != m_RollIndex) {
        m_RollIndex = index;
        m_RollSince = now;
    }
    // Unsigned subtraction stays right when the tick counter wraps around to zero.
    if (now - m_RollSince < kRollOverDelay) return false;
    const std::string nick = lobbytext::Field(user.nickname);
    // Measured in the nickname column's own width: a name the column shortens is one to roll over.
    CRect whole(0, 0, kNickWidth, 16), cut(0, 0, kNickWidth, 16);
    FontSubDrawText(dc, nick.c_str(), &whole, DT_CALCRECT | DT_SINGLELINE);
    FontSubDrawText(dc, nick.c_str(), &cut, DT_CALCRECT | DT_SINGLELINE | DT_END_ELLIPSIS);
    // The two measurements differ only by the ellipsis option, so equal sizes mean the column
    // shows the full name.
    if (::EqualRect(&whole, &cut)) return false;
    // The whole name, in a box of its own over the screen: on top of the list and its buttons, and
    // wholly on the screen even where the list ends.
    POINT at{row.left + (cursor.x - row.left) / 2, row.top + (cursor.y - (row.top + row.bottom) / 2) / 2};
    ClientToScreen(&at);
    m_RollOver.ShowAt(this, at, nick, static_cast<HFONT>(m_Font.GetSafeHandle()));
    return true;
}

void CUserListView::DrawRows(CDC& dc)
{
    m_Page.DrawSpriteCut(0, 0, m_Background, 0, 0, 31, 0);
    CFont* oldFont = m_Font.GetSafeHandle() ? dc.SelectObject(&m_Font) : nullptr;
    if (!m_RollStarted) {
        m_RollStarted = true;
        m_RollSince = GetTickCount();
    }
    bool rolled = false;
    for (int i = 0; i < kVisibleRows; ++i) {
        const int index = m_Scroll.m_Top + i;
        const UserEntry* u = Row(index);
        if (!u) continue;
        const CRect& r = m_RowRects[i];
        dc.SetTextColor(kText);
        // The selected look wins over the hover look. The selection is compared by table slot and
        // the hover by visible row, so the highlight scrolls with its user.
        if (index == m_SelectedIndex) m_Page.DrawSpriteCut(r.left, r.top, m_Background, 3, 0, 31, 0);
        else if (i == m_HoverRow) m_Page.DrawSpriteCut(r.left, r.top, m_Background, 2, 0, 31, 0);
        auto text = [&](const std::string& s, int x, int w, UINT format) {
            CRect t(r.left + x, r.top + 7, r.left + x + w, r.top + 7 + 14);
            FontSubDrawText(dc, s.c_str(), &t, format);
        };
        char place[32];
        if (u->place == kPlaceRoom) std::snprintf(place, sizeof place, "%d번방", u->roomNo);
        else std::snprintf(place, sizeof place, "%s", "대기실");
        text(lobbytext::Field(u->nickname), 10, 90, DT_SINGLELINE | DT_END_ELLIPSIS);
        text(UserGradeText(*u), 104, 38, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        CRect placeRect = PlaceRect(dc, r, place);
        FontSubDrawText(dc, place, &placeRect, DT_CENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
    }
    bool shown = false;
    if (m_HoverRow >= 0) {
        if (const UserEntry* u = UserInRow(m_HoverRow)) {
            rolled = true;
            shown = DrawRollOver(dc, m_RowRects[m_HoverRow], *u);
        }
    }
    if (!shown) m_RollOver.Hide();
    // While no user is under the pointer the start time keeps moving, so coming back to the same
    // row waits the full half second again.
    if (!rolled) m_RollSince = GetTickCount();
    if (oldFont) dc.SelectObject(oldFont);
    // Drawn last, so that the scroll column lies on top of the row bars reaching into it.
    for (CGraphButton* b : m_ListButtons) b->Draw(&dc, 0, 31);
}

void CUserListView::DrawRoomDetail(CDC& dc)
{
    const RoomEntry& room = m_RoomDetail.room;
    m_Page.DrawSpriteCut(0, 0, m_Background, 0, 0, 31, 0);
    CFont* oldFont = m_Font.GetSafeHandle() ? dc.SelectObject(&m_Font) : nullptr;
    m_Page.DrawSpriteCut(0, 0, m_DetailBackground, 0, 0, 31, 0);
    m_Page.DrawSpriteCut(10, 8, m_DetailIcons, room.playing ? 0 : 1, 0, 31, 0);
    m_Page.DrawSpriteCut(196, 8, m_DetailIcons, room.locked ? 6 : 7, 0, 31, 0);
    dc.SetTextColor(kText);
    char number[32];
    std::snprintf(number, sizeof number, "%d번방", room.roomNo);
    CRect nr(90, 13, 174, 30);
    FontSubDrawText(dc, number, &nr, DT_CENTER | DT_SINGLELINE);
    // Widened by 80 on both sides: x -22 to 254 keeps the centre at 116, as 58 to 174 would, so a
    // longer title stays centred with more room before it is cut.
    CRect tr(58 - 80, 63, 174 + 80, 81);
    FontSubDrawText(dc, lobbytext::Field(room.title).c_str(), &tr, DT_CENTER | DT_SINGLELINE);
    for (int k = 0; k < 2; ++k) {
        const UserInfo* p = PlayerInSlot(k);
        // Players fill the slots in order, so the first empty slot ends the loop.
        if (!p) break;
        // One avatar object serves both players: it is set up and drawn into the page's pixels
        // before the next player replaces it.
        m_Avatar.SetAvatar(p->avatar);
        m_Avatar.SetAvatarSize(64, 60);
        m_Avatar.SetAvatarOffset(4, 0);
        m_Avatar.DrawAvatarToMemory(2, 89 + 73 * k, m_Page.m_Width, m_Page.m_Height, m_Page.m_Bits, m_Page.m_Pitch, 0,
                                    FIGUREVIEW_FORMAT_555);
        const std::string record = Format("전적 : %d승%d패", p->wins, p->losses);
        char rate[48];
        std::snprintf(rate, sizeof rate, "승률 : %4.1f%%", CalcWinRate(p->wins, p->losses, p->draws));
        FontSubTextOut(dc, 80, 89 + 78 * k, record.c_str(), -1);
        FontSubTextOut(dc, 80, 104 + 78 * k, rate, -1);
    }
    if (oldFont) dc.SelectObject(oldFont);
    if (room.players < room.maxPlayers) m_JoinButton.Draw(&dc, 0, 31);
}

void CUserListView::Draw(CDC& dc)
{
    if (m_Mode == MODE_ROOM) {
        // DrawRows normally hides the box, but it does not run in room mode.
        m_RollOver.Hide();
        DrawRoomDetail(dc);
    } else {
        DrawRows(dc);
    }
}

bool CUserListView::PictureMoves() const
{
    return m_HoverRow >= 0 || m_Mode == MODE_ROOM || m_RollOver.IsShown() || Animated(&m_JoinButton) ||
           CSpriteListWnd::PictureMoves();
}

void CUserListView::OnTimer(UINT_PTR id)
{
    // A list that is not shown paints no more: its roll-over goes with it.
    if (m_RollOver.IsShown() && !IsWindowVisible()) m_RollOver.Hide();
    // The room's join button is lit while the pointer is over it: once the pointer is elsewhere (it
    // left the panel, or the panel was away in between, while a room was joined and left), it is not.
    if (id == m_TimerId && m_JoinButton.m_Hover) {
        POINT p{};
        ::GetCursorPos(&p);
        ScreenToClient(&p);
        if (!IsWindowVisible() || !m_JoinButton.Contains(p.x, p.y)) m_JoinButton.m_Hover = 0;
    }
    CSpriteListWnd::OnTimer(id);
}
