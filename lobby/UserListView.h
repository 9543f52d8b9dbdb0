// The lobby's user panel: the channel's users with their grade and place, nine rows at a time,
// sortable and scrollable, with a right-click menu for the profile and a whisper; in its third mode
// the same panel shows one room's details (number, title, state, its players with avatar and record)
// with a join button. It is also the client's directory of the channel's users: the chat input, the
// whisper window and the dispatcher look users up in it by id or nickname, in a room too.
#pragma once

#include <deque>
#include <string>
#include <unordered_map>

#include "game/RollOverWnd.h"
#include "lobby/LobbyUsers.h"
#include "lobby/SpriteListWnd.h"
#include "net/PacketRecords.h"
#include "service/AvatarResource.h"

class xSprite;

// Asks the server for a user's profile (its answer opens the card); the request counts as pending.
void RequestUserProfile(int32_t serial, const std::string& id);

class CUserListView : public CSpriteListWnd, public ILobbyUsers {
public:
    // The display table's slots: users beyond them are kept and found, but not shown.
    static constexpr int kCapacity = 200;
    // The users kept at most: a lobby holds some hundreds; past this, new ones are dropped (and that
    // is said once on the terminal) until the list is emptied.
    static constexpr int kMaxUsers = 1000;
    static constexpr int kVisibleRows = 9;
    static constexpr int kWidth = 223;
    static constexpr int kHeight = 276;
    enum Mode : int { MODE_ALL = 1, MODE_WAITING = 2, MODE_ROOM = 3 };
    enum Command : int {
        IDC_JOIN = 150,
        IDC_UP = 200,
        IDC_DOWN = 201,
        IDC_THUMB = 202,
        IDC_SORT_NICKNAME = 1227,
        IDC_SORT_SEX = 1228,
        IDC_SORT_PLACE = 1229,
        IDC_SORT_POINTS = 1230,
        ID_PROFILE = 1034,
        ID_WHISPER = 32778,
    };
    enum SortKey : int { KEY_NICKNAME, KEY_SEX, KEY_PLACE, KEY_POINTS };
    // The place of a user who is in the waiting room; 3 is in a room.
    static constexpr int16_t kPlaceWaiting = 1;
    static constexpr int16_t kPlaceRoom = 3;

    struct SortUsersBy {
        SortKey key;
        bool ascending;
        bool operator()(const UserEntry& a, const UserEntry& b) const;
    };

    CUserListView();
    ~CUserListView() override;

    // The visible child with its page, its own copy of the lobby's menu and its 50 ms timer; it
    // becomes the client's directory of users.
    using CWnd::Create;
    BOOL Create(CWnd* parent, const RECT& rect, UINT id, int flag);
    void SetSprites(xSprite* background, xSprite* buttons, xSprite* detailIcons, xSprite* detailBackground,
                    xSprite* join);

    // False, and nothing changes, for a serial that is listed already, or when kMaxUsers are.
    bool AddUser(const UserEntry& user);
    // False for a negative serial; else the listed user with that serial takes the new record.
    bool UpdateUser(const UserEntry& user, int flag);
    void RemoveUser(int32_t serial);
    // Empties the list; the mode and the room detail stay.
    void Clear();
    const UserEntry* FindUserById(const char* id) const;
    const UserEntry* FindUserByNickname(const char* nickname) override;
    const UserEntry* FindNickname(const char* nickname) const;
    // Selects the user and makes its row the top one (clamped at the next rebuild).
    void SelectUser(const UserEntry& user);
    int FindRowById(const char* id) const;
    void SetMode(int mode);
    int GetMode() const { return m_Mode; }
    void RequestProfile();
    void OnWhisper();
    // The users kept, whatever the mode; the display table's slot and how many slots are used.
    int GetUserCount() const { return static_cast<int>(m_Users.size()); }
    const UserEntry* Row(int index) const;
    int RowCount() const { return m_RowCount; }
    void DrawPanel() { DrawPage(); }

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnDestroy() override;
    void OnLButtonDblClk(UINT flags, CPoint point) override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnRButtonDown(UINT flags, CPoint point) override;
    void OnTimer(UINT_PTR id) override;

    xSprite* m_Background = nullptr;
    xSprite* m_Buttons = nullptr;
    xSprite* m_DetailIcons = nullptr;
    xSprite* m_DetailBackground = nullptr;
    xSprite* m_JoinSprite = nullptr;
    CGraphButton m_SortNickname, m_SortPoints, m_SortPlace;
    // One flag for every sort command: the direction alternates whatever the column.
    BYTE m_Ascending = 1;
    int m_Mode = MODE_ALL;
    int m_WaitingCount = 0;
    CRect m_RowRects[kVisibleRows];
    CMenu m_Menu;
    int m_SelectedIndex = -1;
    std::string m_SelectedId;
    // The whole nickname of the row the pointer rests on, when the list shortens it.
    CRollOverWnd m_RollOver;
    RoomDetail m_RoomDetail{};
    CRect m_PlayerSlots[2];
    CGraphButton m_JoinButton;
    CAvatarResource m_Avatar;
    const UserEntry* m_Rows[kCapacity] = {};
    std::deque<UserEntry> m_Users;
    // The kept users by serial; made again whenever entries move in m_Users.
    std::unordered_map<int32_t, UserEntry*> m_BySerial;

protected:
    int ScrollRowCount() const override { return m_RowCount; }
    bool Scrolls() const override { return m_Mode != MODE_ROOM; }
    void Draw(CDC& dc) override;
    // Also a row under the pointer (its roll-over comes after a delay), a roll-over shown, the room's
    // card (the players' avatars) and an animated join button.
    bool PictureMoves() const override;

private:
    void RebuildRows();
    void Reindex();
    void Sort(int id);
    void OnJoin();
    int RowAt(CPoint point) const;
    const UserEntry* UserInRow(int row) const;
    // The room detail's player drawn in slot `slot` (the players with a user, in order), or null.
    const UserInfo* PlayerInSlot(int slot) const;
    int SlotAt(CPoint point) const;
    void DrawRows(CDC& dc);
    // Shows the roll-over of the user in the row when it is due; false when it shows none.
    bool DrawRollOver(CDC& dc, const CRect& row, const UserEntry& user);
    void DrawRoomDetail(CDC& dc);
    void MouseDownInDetail(CPoint point);
    void MouseUpInDetail(CPoint point);

    // The buttons of the list modes, the scroll buttons first.
    CGraphButton* m_ListButtons[6];
    int m_RowCount = 0;
    // The table is built for the list mode shown last (1 or 2), also while the detail shows.
    int m_ListMode = MODE_ALL;
    // The roll-over of a long nickname: the display index last seen under the pointer and since when.
    int m_RollIndex = -1;
    DWORD m_RollSince = 0;
    bool m_RollStarted = false;
    // Users were dropped at kMaxUsers since the list was last emptied (said once).
    bool m_Full = false;
};

// The grade word of a user row: "초보", "중수" or "고수" by the grade's fifth.
const char* UserGradeText(const UserEntry& user);
