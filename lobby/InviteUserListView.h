// The invitation dialog's list of the waiting room's users: five rows drawn on an off-screen page
// with sprite cuts, scroll buttons and a thumb, where a click ticks a waiting user for invitation.
// The all-users list derives from it. Every change of the entries or the ticks is told to the owner
// as WM_COMMAND kChangedCommand.
#pragma once

#include <string>
#include <vector>

#include "controls/GraphButton.h"
#include "media/Page.h"
#include "media/Sprite.h"
#include "net/PacketRecords.h"
#include "platform/Platform.h"

// Sends CL_INVITE for the user: into the current room, with its password, the own record and the
// message.
void SendInvitation(const UserEntry& user, const std::string& message);

// A listed user and whether he is ticked for invitation.
struct InviteEntry {
    UserEntry user;
    int32_t mark;
};

class CInviteUserListView : public CWnd {
public:
    static constexpr UINT kChangedCommand = 3369;
    static constexpr int kCapacity = 230;
    enum Button : int { ID_UP = 200, ID_DOWN = 201, ID_THUMB = 202 };
    // The commands of the right-click menu.
    enum MenuCommand : UINT { ID_MENU_PROFILE = 1035, ID_MENU_INVITE = 1036, ID_MENU_WHISPER = 32778 };
    static constexpr UINT kMenuId = 244;
    static constexpr int kRowTop = 30, kRowPitch = 18;

    CInviteUserListView() = default;
    ~CInviteUserListView() override;

    using CWnd::Create;
    virtual BOOL Create(CWnd* owner, const RECT& rect, UINT id);
    // The sprites: the list's background, its buttons and tick boxes, the sex icons.
    virtual void SetSprites(xSprite* back, xSprite* buttons, xSprite* icons);

    // False when the serial is listed already (or the list is full).
    bool AddUser(const UserEntry& user);
    // Copies the record's fields into the entry with its serial; with keep 0 an entry that left the
    // waiting room goes. False for a negative serial.
    bool UpdateUser(const UserEntry& user, int keep);
    void RemoveUser(int32_t serial, const char* id);
    void Clear();
    // Copies of the ticked entries, in list order.
    std::vector<InviteEntry> GetMarked() const;
    void SetMark(int32_t serial, int value);
    int GetCount() const { return static_cast<int>(m_Users.size()); }
    const InviteEntry* EntryAt(int index) const;
    // The index of the entry in a row of the window, or -1.
    int IndexAtRow(int row) const;
    // The row under a point, or -1.
    int RowAt(CPoint point) const;

    // Shown: the users sorted, waiting ones first, then by nickname. Hidden: every tick cleared.
    void OnListShown(bool show);

    // The page drawn as the paint shows it.
    virtual void DrawList();

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnRButtonDown(UINT flags, CPoint point) override;
    BOOL OnMouseWheel(UINT flags, short delta, CPoint point) override;
    void OnShowWindow(BOOL show, UINT status) override;
    void OnTimer(UINT_PTR id) override;
    void OnDestroy() override;

    CWnd* m_Owner = nullptr;
    xPage m_Page;
    xSprite* m_BackSprite = nullptr;
    xSprite* m_ButtonSprite = nullptr;
    xSprite* m_IconSprite = nullptr;
    CGraphButton m_BtnUp;
    CGraphButton m_BtnDown;
    CGraphButton m_Thumb;
    int m_RowCount = 5;
    UINT_PTR m_TimerId = 0;
    int m_HoldTicks = 0;  // timer ticks a scroll button has been held
    CMenu m_Menu;
    std::string m_ClickedId;  // the user of the last right click
    RECT m_TrackRect{};
    int m_FirstRow = 0;
    int m_HoverRow = -1;
    int m_Dragging = 0;
    int m_DragOffset = 0;
    int m_BackCut = 0;
    CFont m_Font;
    std::vector<InviteEntry> m_Users;

protected:
    struct Layout {
        int rows;
        int downY;
        RECT track;
        int backCut;
    };
    void Configure(const Layout& layout);
    // The right column of a row: the record here, the place in the all-users list.
    virtual void DrawRightColumn(CDC& dc, const InviteEntry& e, int y);
    // Keeps the top row within bounds and the scroll buttons to the count.
    void Rebuild();
    void UpdateThumb();
    void Notify();
    void Scroll(int by);
    // The menu's commands on the entry of the last right click.
    const InviteEntry* ClickedEntry() const;
    void OnMenuCommand(UINT id);
};
