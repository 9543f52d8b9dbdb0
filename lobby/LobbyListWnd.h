// The lobby's room list: an owner-drawn child of the lobby that keeps its own copy of every room the
// server announced, shows ten rows at a time on an off-screen page, sorts by six columns, shows all
// rooms or only the waiting ones, scrolls with sprite buttons, a track and a draggable thumb, and turns
// clicks into the lobby's requests (a click asks for the room's details, a double click joins, a right
// click opens the room menu).
#pragma once

#include <deque>

#include "lobby/SpriteListWnd.h"
#include "net/PacketRecords.h"

class xSprite;

class CLobbyListWnd : public CSpriteListWnd {
public:
    // The display table's slots: rooms beyond them are kept and found, but not shown.
    static constexpr int kCapacity = 140;
    static constexpr int kVisibleRows = 10;
    static constexpr int kWidth = 541;
    static constexpr int kHeight = 336;
    enum Command : int {
        IDC_UP = 100,
        IDC_DOWN = 101,
        IDC_THUMB = 102,
        IDC_SORT_NUMBER = 1127,
        IDC_SORT_LEVEL = 1130,
        IDC_SORT_TITLE = 1131,
        IDC_SORT_OWNER = 1132,
        IDC_SORT_PLAYERS = 1133,
        IDC_SORT_LOCKED = 1134,
        IDC_SORT_PLAYING = 1135,
        IDC_TAB_ALL = 1136,
        IDC_TAB_WAITING = 1137,
    };
    // The lobby's commands that the room menu carries.
    enum MenuCommand : int { ID_ROOM_INFO = 1036, ID_QUICK_START = 1030, ID_CREATE_ROOM = 1031 };
    enum Filter : int { FILTER_ALL = 0, FILTER_WAITING = 1 };
    enum SortKey : int { KEY_NUMBER, KEY_LEVEL, KEY_TITLE, KEY_OWNER, KEY_PLAYERS, KEY_LOCKED, KEY_PLAYING };

    // Orders room a before b when a < b with the ascending flag, or b < a without it.
    struct SortRoomsBy {
        SortKey key;
        bool ascending;
        bool operator()(const RoomEntry& a, const RoomEntry& b) const;
    };

    CLobbyListWnd();
    ~CLobbyListWnd() override;

    // The visible child (no caption) with its page and its 50 ms timer (id = the control id), and the
    // lobby's menu attached; `flag` 1 makes a list without buttons.
    using CWnd::Create;
    BOOL Create(CWnd* parent, const RECT& rect, UINT id, int flag);
    // The skins (owned by the lobby): background with its hover and selection bars, the buttons, the
    // room icons, the filter tabs. Lays the buttons out and empties the list.
    void SetSprites(xSprite* background, xSprite* buttons, xSprite* icons, xSprite* tabs);

    // False, and nothing changes, for a room number that is listed already.
    bool AddRoom(const RoomEntry& room);
    // The owner, players, maximum and playing flag of a listed room; title, level and lock stay.
    bool UpdateRoom(const RoomChange& change);
    void RemoveRoom(int32_t number);
    void Clear();
    const RoomEntry* FindRoom(int32_t number) const;
    // Every room kept, whatever the filter.
    int GetRoomCount() const { return static_cast<int>(m_Rooms.size()); }
    int32_t GetSelectedRoom() const { return m_SelectedRoom; }
    void SetFilter(int filter);
    // The display table: the room of a slot (null for an empty slot), and how many slots are used.
    const RoomEntry* Row(int index) const;
    int RowCount() const { return m_RowCount; }
    void DrawList() { DrawPage(); }

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnDestroy() override;
    void OnLButtonDblClk(UINT flags, CPoint point) override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnRButtonDown(UINT flags, CPoint point) override;

    xSprite* m_Background = nullptr;
    xSprite* m_Buttons = nullptr;
    xSprite* m_Icons = nullptr;
    xSprite* m_Tabs = nullptr;
    CGraphButton m_SortNumber, m_SortLevel, m_SortPlaying, m_SortTitle, m_SortOwner, m_SortPlayers;
    CGraphButton m_TabAll, m_TabWaiting;
    int m_Filter = FILTER_ALL;
    // One flag per sort command; the first press of a column sorts it descending.
    BYTE m_Ascending[9] = {1, 1, 1, 1, 1, 1, 1, 1, 1};
    CRect m_RowRects[kVisibleRows];
    CMenu m_Menu;
    int32_t m_SelectedRoom = -1;
    const RoomEntry* m_Rows[kCapacity] = {};
    std::deque<RoomEntry> m_Rooms;

protected:
    int ScrollRowCount() const override { return m_RowCount; }
    void Draw(CDC& dc) override;

private:
    void RebuildRows();
    void Sort(int id);
    // The visible row under a point, -1 for none.
    int RowAt(CPoint point) const;
    const RoomEntry* RoomInRow(int row) const;
    void DrawRow(CDC& dc, int row, const RoomEntry& room);

    // The buttons that take the mouse, the scroll buttons first.
    CGraphButton* m_All[11];
    int m_RowCount = 0;
};
