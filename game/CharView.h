// The player panel: a child window that shows one user (avatar, nickname, grade, points, win rate) in
// one of several layouts; the game room has two, the own and the opponent's, and the lobby and the
// cards of the profile and the invitation use it too.
#pragma once

#include "game/GameRecords.h"
#include "game/RollOverWnd.h"
#include "media/Page.h"
#include "media/ShownPage.h"
#include "platform/Platform.h"
#include "service/AvatarResource.h"

// A delay measured from its making.
class WaitProcess {
public:
    explicit WaitProcess(DWORD delay) : m_Start(GetTickCount()), m_Delay(delay) {}
    virtual ~WaitProcess() = default;
    bool Elapsed() const { return m_Start + m_Delay < GetTickCount(); }

    DWORD m_Start;
    DWORD m_Delay;
};

class CCharView : public CWnd {
public:
    // The layouts: 0 and 1 a white page with the avatar over it (the lobby's own panel, the cards),
    // 2 a plain background, 3 the character choice, 4 the room card, 5 the avatar on its background by
    // the seats' flags, 6 the game room's panel.
    enum Mode : int { MODE_LOBBY = 0, MODE_PROFILE = 1, MODE_PLAIN = 2, MODE_CHOICE = 3, MODE_ROOM_CARD = 4,
                      MODE_SEATS = 5, MODE_GAME_ROOM = 6 };
    static constexpr UINT_PTR kRepaintTimer = 3234;
    static constexpr UINT kRepaintMs = 100;
    static constexpr DWORD kHoverDelayMs = 500;
    static constexpr RECT kNicknameBox{20, 142, 100, 172};

    CCharView() = default;
    ~CCharView() override;

    using CWnd::Create;
    BOOL Create(CWnd* parent, const RECT& rect, int mode, UINT id);
    // The user shown from now on (the whole record).
    void SetInfo(const game::UserInfo& info);
    // No user shown.
    void Clear();
    bool HasUser() const { return m_User.userId[0] != '\0'; }

    // The panel drawn onto its page as the paint draws it.
    void DrawPanel();

    void OnTimer(UINT_PTR id) override;
    BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }

    xPage m_Page;
    CAvatarResource m_Avatar;
    int m_Spare = 0;
    int m_Mode = MODE_LOBBY;
    game::UserInfo m_User{};
    int m_Selected = 0;
    WaitProcess* m_Hover = nullptr;
    // The whole nickname of the game room's panel while the pointer rests on a shortened one.
    CRollOverWnd m_RollOver;

private:
    void DrawGameRoomPanel(CDC& dc);
    // The shown user's avatar at (x, y) of the page.
    void DrawAvatar(int x, int y);
    void DeleteHover();
    bool PanelUnderCursor() const;

    CShownPage m_Shown;
    CFreshPage m_Fresh;
};
