/*
 * Keeps the announced rooms in m_Rooms and shows them through m_Rows, a table of pointers into it
 * that holds the rooms passing the filter. Adding, updating, removing, sorting and filtering all
 * end in RebuildRows, which refills the table and brings the scroll position and thumb into line;
 * Clear empties both. Mouse handlers turn a point into a visible row, then into a table slot by
 * adding the top row, and then into a room. The selection is kept as a room number, not a row, so
 * it follows the room through sorting and scrolling.
 */
#include "lobby/LobbyListWnd.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "core/Globals.h"
#include "core/SockMan.h"
#include "lobby/ListText.h"
#include "lobby/LobyDlg.h"
#include "media/Sprite.h"
#include "net/Packets.h"
#include "service/FontSubstManager.h"

namespace {

constexpr int kFramesPerState = 3;
constexpr int kRowLeft = 13;
constexpr int kRowTop = 36;
constexpr int kRowWidth = 506;
constexpr int kRowHeight = 27;
constexpr int kScrollX = 518;
constexpr int kUpY = 36;
constexpr int kDownY = 281;
constexpr int kTrackWidth = 21;
constexpr COLORREF kText = RGB(72, 72, 72);

const char* const kLevelNames[] = {"자유", "초보", "중수", "고수"};

// A level the list has no name for (the byte comes from the server) is shown without one.
const char* LevelName(int level) { return level >= 0 && level < 4 ? kLevelNames[level] : ""; }

// Three-way order, so numbers and texts give the same kind of result to SortRoomsBy.
template <typename T>
int Compare(T a, T b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

}  // namespace

// Both directions compare strictly, so two equal rooms are never before each other, as std::sort
// requires. Negating the ascending result for descending would break that.
bool CLobbyListWnd::SortRoomsBy::operator()(const RoomEntry& a, const RoomEntry& b) const
{
    int c = 0;
    switch (key) {
    case KEY_NUMBER: c = Compare(a.roomNo, b.roomNo); break;
    case KEY_LEVEL: c = Compare(a.level, b.level); break;
    case KEY_TITLE: c = lobbytext::CompareLower(a.title, b.title); break;
    case KEY_OWNER: c = lobbytext::CompareLower(a.ownerId, b.ownerId); break;
    case KEY_PLAYERS: c = Compare(a.players, b.players); break;
    case KEY_LOCKED: c = Compare(a.locked, b.locked); break;
    case KEY_PLAYING: c = Compare(a.playing, b.playing); break;
    }
    return ascending ? c < 0 : c > 0;
}

CLobbyListWnd::CLobbyListWnd()
    : CSpriteListWnd(kVisibleRows, IDC_UP, IDC_DOWN, IDC_THUMB),
      m_All{&m_Up, &m_Down, &m_Thumb, &m_SortNumber, &m_SortLevel, &m_SortPlaying, &m_SortTitle, &m_SortOwner,
            &m_SortPlayers, &m_TabAll, &m_TabWaiting}
{
    m_TimerButtons.assign(std::begin(m_All), std::end(m_All));
    // The area in which the buttons keep their hover look while the list has the focus.
    m_HoverArea = RECT{0, 0, 529, 254};
}

CLobbyListWnd::~CLobbyListWnd()
{
    // The menu is the lobby's.
    m_Menu.Detach();
}

BOOL CLobbyListWnd::Create(CWnd* parent, const RECT& rect, UINT id, int flag)
{
    if (!CreateList(parent, rect, id, flag, WS_CHILD | WS_VISIBLE)) return FALSE;
    if (g_pLobyDlg) {
        if (!g_pLobyDlg->m_Menu.GetSafeHmenu()) g_pLobyDlg->m_Menu.LoadMenu(235);
        m_Menu.Detach();
        // Both CMenu objects now hold the same handle. This one has to be detached before it is
        // destroyed, or it would destroy the lobby's menu with it.
        m_Menu.Attach(g_pLobyDlg->m_Menu.GetSafeHmenu());
    }
    return TRUE;
}

void CLobbyListWnd::SetSprites(xSprite* background, xSprite* buttons, xSprite* icons, xSprite* tabs)
{
    m_Background = background;
    m_Buttons = buttons;
    m_Icons = icons;
    m_Tabs = tabs;
    m_Scroll.m_Top = 0;
    m_HoverRow = -1;
    m_SelectedRoom = -1;
    // A list without buttons gets no row rectangles and no track here.
    if (!m_NoButtons) {
        InitScrollButtons(buttons, kScrollX, kUpY, kDownY, 0);
        const int thumbTop = kUpY + m_Up.m_Height + 1;
        m_Thumb.m_Y = thumbTop;
        m_SortNumber.Init(this, &m_Page, 0, 0, buttons, 3, IDC_SORT_NUMBER, kFramesPerState, 0);
        m_SortLevel.Init(this, &m_Page, 42, 0, buttons, 4, IDC_SORT_LEVEL, kFramesPerState, 0);
        m_SortPlaying.Init(this, &m_Page, 80, 0, buttons, 5, IDC_SORT_PLAYING, kFramesPerState, 0);
        m_SortTitle.Init(this, &m_Page, 116, 0, buttons, 6, IDC_SORT_TITLE, kFramesPerState, 0);
        m_SortOwner.Init(this, &m_Page, 323, 0, buttons, 7, IDC_SORT_OWNER, kFramesPerState, 0);
        m_SortPlayers.Init(this, &m_Page, 402, 0, buttons, 8, IDC_SORT_PLAYERS, kFramesPerState, 0);
        m_TabWaiting.Init(this, &m_Page, 255, 307, tabs, 0, IDC_TAB_WAITING, kFramesPerState, 0);
        m_TabAll.Init(this, &m_Page, 383, 307, tabs, 1, IDC_TAB_ALL, kFramesPerState, 0);
        // The rectangles touch without overlapping, as PtInRect leaves out the bottom edge: row 0
        // covers y 36 to 62, and row 9 ends at 306, just above the tabs at 307.
        for (int i = 0; i < kVisibleRows; ++i)
            m_RowRects[i] = CRect(kRowLeft, kRowTop + kRowHeight * i, kRowLeft + kRowWidth, kRowTop + kRowHeight * (i + 1));
        const int trackHeight = kDownY - kUpY - m_Down.m_Height;
        m_Scroll.m_Track = CRect(kScrollX, thumbTop, kScrollX + kTrackWidth, thumbTop + trackHeight);
    }
    ShowScrollButtons(false);
    UpdateThumb();
    Clear();
}

// The new room goes to the end, even in a sorted list, and stays there until the next sort.
bool CLobbyListWnd::AddRoom(const RoomEntry& room)
{
    if (std::any_of(m_Rooms.begin(), m_Rooms.end(), [&](const RoomEntry& r) { return r.roomNo == room.roomNo; }))
        return false;
    m_Rooms.push_back(room);
    RebuildRows();
    return true;
}

// The room keeps its place even if the sorted column changed. The rebuild is needed because new
// players or playing values can take it into or out of the waiting rows.
bool CLobbyListWnd::UpdateRoom(const RoomChange& change)
{
    for (RoomEntry& r : m_Rooms) {
        if (r.roomNo != change.roomNo) continue;
        CopyTextTrunc(r.ownerId, FieldText(change.ownerId), 15);
        CopyTextTrunc(r.ownerNick, FieldText(change.ownerNick), 19);
        r.players = change.players;
        r.maxPlayers = change.maxPlayers;
        r.playing = change.playing;
        break;
    }
    RebuildRows();
    return true;
}

void CLobbyListWnd::RemoveRoom(int32_t number)
{
    if (m_Rooms.empty()) return;
    auto it = std::find_if(m_Rooms.begin(), m_Rooms.end(), [&](const RoomEntry& r) { return r.roomNo == number; });
    // Erasing from the deque can invalidate the pointers in m_Rows, so the rebuild must follow
    // before a row is read again.
    if (it != m_Rooms.end()) m_Rooms.erase(it);
    RebuildRows();
}

// The table is emptied together with the rooms it points into. The filter and the columns' sort
// directions are kept.
void CLobbyListWnd::Clear()
{
    m_Rooms.clear();
    std::fill(std::begin(m_Rows), std::end(m_Rows), nullptr);
    m_RowCount = 0;
    m_Scroll.m_Top = 0;
    m_HoverRow = -1;
    m_SelectedRoom = -1;
    // With no rows there is nothing to scroll.
    ShowScrollButtons(false);
    m_Thumb.m_Y = m_Scroll.m_Track.top;
}

// The pointer is for immediate use: after a removal, a sort or a clear it may be invalid or stand
// for another room.
const RoomEntry* CLobbyListWnd::FindRoom(int32_t number) const
{
    if (number < 0) return nullptr;
    for (const RoomEntry& r : m_Rooms)
        if (r.roomNo == number) return &r;
    return nullptr;
}

void CLobbyListWnd::SetFilter(int filter)
{
    m_Filter = filter ? FILTER_WAITING : FILTER_ALL;
    RebuildRows();
}

// Null stands for a slot outside the table as well as an unused one, so callers may add a row to
// the top row without checking the sum.
const RoomEntry* CLobbyListWnd::Row(int index) const
{
    return index >= 0 && index < kCapacity ? m_Rows[index] : nullptr;
}

// Must run after each change to m_Rooms or the filter, as the old pointers may no longer fit.
// Rooms appear in the order m_Rooms has them.
void CLobbyListWnd::RebuildRows()
{
    std::fill(std::begin(m_Rows), std::end(m_Rows), nullptr);
    int n = 0;
    for (const RoomEntry& r : m_Rooms) {
        if (n >= kCapacity) break;
        // Waiting means not playing and fewer than two players: a room with 1 of 8 passes, one
        // with 2 of 8 does not.
        if (m_Filter == FILTER_WAITING && !(r.playing == 0 && r.players < 2)) continue;
        m_Rows[n++] = &r;
    }
    m_RowCount = n;
    // Fewer rows can leave the top too far down: with top 15 and the count falling from 25 to 20,
    // the top becomes 10.
    m_Scroll.Clamp(n);
    const bool show = m_Filter == FILTER_ALL ? n > kVisibleRows : n > kVisibleRows - 1;
    if (!m_NoButtons) ShowScrollButtons(show);
    if (!show) {
        m_Scroll.m_Top = 0;
        m_HoverRow = -1;
    }
    UpdateThumb();
}

// Reorders m_Rooms itself, so the order outlasts filter changes. Rooms equal in the column may
// land in any order, as std::sort is not stable.
void CLobbyListWnd::Sort(int id)
{
    struct Column {
        int id;
        int flag;
        SortKey key;
    };
    static const Column kColumns[] = {
        {IDC_SORT_NUMBER, 0, KEY_NUMBER},   {IDC_SORT_TITLE, 1, KEY_TITLE},     {IDC_SORT_LEVEL, 3, KEY_LEVEL},
        {IDC_SORT_PLAYING, 5, KEY_PLAYING}, {IDC_SORT_LOCKED, 6, KEY_LOCKED},   {IDC_SORT_PLAYERS, 7, KEY_PLAYERS},
        {IDC_SORT_OWNER, 8, KEY_OWNER},
    };
    for (const Column& c : kColumns) {
        if (c.id != id) continue;
        // Flipped before sorting, and each column remembers its own direction: number, title,
        // number again sorts descending, descending, then ascending.
        m_Ascending[c.flag] = !m_Ascending[c.flag];
        std::sort(m_Rooms.begin(), m_Rooms.end(), SortRoomsBy{c.key, m_Ascending[c.flag] != 0});
        RebuildRows();
        return;
    }
}

int CLobbyListWnd::RowAt(CPoint point) const
{
    for (int i = 0; i < kVisibleRows; ++i)
        if (m_RowRects[i].PtInRect(point)) return i;
    return -1;
}

// Takes the -1 of RowAt and gives null for it, so the two calls can be nested. With top 7, row 2
// is slot 9.
const RoomEntry* CLobbyListWnd::RoomInRow(int row) const
{
    return row < 0 ? nullptr : Row(m_Scroll.m_Top + row);
}

LRESULT CLobbyListWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_COMMAND: {
        const int id = LOWORD(wParam);
        if (id == IDC_TAB_ALL || id == IDC_TAB_WAITING) {
            SetFilter(id == IDC_TAB_WAITING ? FILTER_WAITING : FILTER_ALL);
            return 0;
        }
        // The range also covers numbers without a column; Sort finds no match for them and changes
        // nothing.
        if (id >= IDC_SORT_NUMBER && id <= IDC_SORT_PLAYING) {
            Sort(id);
            return 0;
        }
        break;
    }
    default: break;
    }
    return CSpriteListWnd::WindowProc(message, wParam, lParam);
}

// The room menu is opened with this window as its owner, so its choices arrive here and are passed
// on to the parent.
BOOL CLobbyListWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    if (id == ID_ROOM_INFO || id == ID_QUICK_START || id == ID_CREATE_ROOM) {
        if (CWnd* lobby = GetParent()) lobby->SendMessage(WM_COMMAND, static_cast<WPARAM>(id), 0);
        return TRUE;
    }
    return CSpriteListWnd::OnCommand(wParam, lParam);
}

void CLobbyListWnd::OnDestroy()
{
    m_Menu.Detach();
    Clear();
    CSpriteListWnd::OnDestroy();
}

void CLobbyListWnd::OnLButtonDown(UINT, CPoint point)
{
    SetFocus();
    // With the capture the release reaches this window even when the pointer has left it.
    SetCapture();
    SetHandCursor();
    // The buttons come first, and one that takes the press ends the handling, so it cannot also
    // change the selection. The thumb is left to PressThumb.
    for (CGraphButton* b : m_All)
        if (b != &m_Thumb && b->OnLButtonDown(point.x, point.y)) return;
    if (PressThumb(point)) {
        UpdateThumb();
        return;
    }
    m_DragOffset = CPoint(0, 0);
    SetNormalCursor();
    if (const int row = RowAt(point); row >= 0) {
        const RoomEntry* r = RoomInRow(row);
        // A press on the selected room clears the selection, as does one on an empty row. A press
        // outside the rows leaves it alone.
        m_SelectedRoom = r && r->roomNo > 0 && r->roomNo != m_SelectedRoom ? r->roomNo : -1;
    }
    PageOnTrack(point);
    UpdateThumb();
}

void CLobbyListWnd::OnLButtonUp(UINT, CPoint point)
{
    ReleaseCapture();
    for (CGraphButton* b : m_All)
        if (b->OnLButtonUp(point.x, point.y)) return;
    // Runs only if no button took the release. A click that has just cleared the selection asks
    // for nothing.
    if (m_SelectedRoom >= 0) {
        CRoomInfoReqPacket p;
        p.Build(m_SelectedRoom);
        SendOnGameSock(p);
    }
    SetNormalCursor();
}

void CLobbyListWnd::OnLButtonDblClk(UINT, CPoint point)
{
    if (OnScrollButton(point)) return;
    const RoomEntry* r = RoomInRow(RowAt(point));
    if (!r || r->roomNo < 0) return;
    // Set again because the first press of the double click clears the selection when the room was
    // already selected.
    m_SelectedRoom = r->roomNo;
    if (g_pLobyDlg) g_pLobyDlg->JoinSelectedRoom();
}

void CLobbyListWnd::OnRButtonDown(UINT, CPoint point)
{
    SetNormalCursor();
    if (m_NoButtons) {
        m_HoverRow = -1;
        return;
    }
    const RoomEntry* r = RoomInRow(RowAt(point));
    if (!r || r->roomNo <= 0) return;
    // Unlike a left press, this never toggles: the room under the menu is selected while the menu
    // is open.
    m_SelectedRoom = r->roomNo;
    CMenu* popup = m_Menu.GetSubMenu(0);
    if (!popup) return;
    popup->EnableMenuItem(ID_ROOM_INFO, MF_ENABLED);
    popup->EnableMenuItem(ID_QUICK_START, MF_ENABLED);
    CPoint screen = point;
    // TrackPopupMenu takes screen coordinates, while the mouse message gives client ones.
    ClientToScreen(&screen);
    popup->TrackPopupMenu(TPM_RIGHTBUTTON, screen.x, screen.y, this);
}

void CLobbyListWnd::OnMouseMove(UINT, CPoint point)
{
    if (DragThumb(point)) return;
    bool onButton = false;
    // The call stands before the || so that every button sees the move, including one the pointer
    // has just left.
    for (CGraphButton* b : m_All) onButton = b->OnMouseMove(point.x, point.y) || onButton;
    if (onButton) return;
    m_HoverRow = RowAt(point);
    SetNormalCursor();
}

void CLobbyListWnd::DrawRow(CDC& dc, int row, const RoomEntry& room)
{
    const CRect& r = m_RowRects[row];
    const int y = kRowTop + 1 + kRowHeight * row;
    // Selection wins over hover, so a selected row under the pointer shows only the selection bar.
    if (room.roomNo == m_SelectedRoom) m_Page.DrawSpriteCut(10, y, m_Background, 2, 0, 31, 0);
    else if (row == m_HoverRow) m_Page.DrawSpriteCut(10, y, m_Background, 1, 0, 31, 0);
    // Free places give 0 and a full room 1, with 4 added for a lock: a locked room with 4 of 4
    // players uses cut 5.
    const int icon = (room.players < room.maxPlayers ? 0 : 1) + (room.locked ? 4 : 0);
    m_Page.DrawSpriteCut(r.left + 77, r.top + 6, m_Icons, icon, 0, 31, 0);

    dc.SetTextColor(kText);
    auto text = [&](const std::string& s, int x, int w, UINT format) {
        CRect t(r.left + x, r.top + 8, r.left + x + w, r.top + 8 + 14);
        FontSubDrawText(dc, s.c_str(), &t, format);
    };
    char players[32];
    // Two ints of up to 11 characters, the slash and the terminator need 24 bytes, so 32 are
    // enough.
    std::snprintf(players, sizeof players, "%d/%d", room.players, room.maxPlayers);
    text(std::to_string(room.roomNo), 0, 23, DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
    text(LevelName(room.level), 30, 32, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    text(lobbytext::Field(room.title), 111, 192, DT_SINGLELINE | DT_END_ELLIPSIS);
    text(lobbytext::Field(room.ownerNick), 318, 64, DT_CENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
    text(players, 388, 66, DT_CENTER | DT_SINGLELINE);
}

// Painted from back to front: background, rows, buttons. The previous font is selected back before
// the buttons are drawn.
void CLobbyListWnd::Draw(CDC& dc)
{
    m_Page.DrawSpriteCut(0, 0, m_Background, 0, 0, 31, 0);
    CFont* oldFont = m_Font.GetSafeHandle() ? dc.SelectObject(&m_Font) : nullptr;
    for (int i = 0; i < kVisibleRows; ++i)
        if (const RoomEntry* room = Row(m_Scroll.m_Top + i)) DrawRow(dc, i, *room);
    if (oldFont) dc.SelectObject(oldFont);
    for (CGraphButton* b : {&m_Up, &m_Down, &m_Thumb, &m_SortNumber, &m_SortLevel, &m_SortPlaying, &m_SortTitle,
                            &m_SortOwner, &m_SortPlayers})
        b->Draw(&dc, 0, 31);
    if (!m_NoButtons) {
        // The tab of the shown rooms looks pressed, the other plain, whatever their own state.
        const bool waiting = m_Filter == FILTER_WAITING;
        // The waiting tab has cuts 0 to 2 and the other 3 to 5: the waiting filter draws 2 and 3,
        // the full list 0 and 5.
        m_Page.DrawSpriteCut(m_TabWaiting.m_X, m_TabWaiting.m_Y, m_Tabs, waiting ? 2 : 0, 0, 31, 0);
        m_Page.DrawSpriteCut(m_TabAll.m_X, m_TabAll.m_Y, m_Tabs, kFramesPerState + (waiting ? 0 : 2), 0, 31, 0);
    }
}
