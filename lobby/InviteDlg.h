// The game room's invitation window: the waiting room's users (with the message to send along) or
// every user of the channel, ticked by a click; Invite sends one invitation per ticked user. It is
// made once, hidden and shown, and its lists are kept current by the dispatcher.
#pragma once

#include <vector>

#include "controls/MyButton.h"
#include "controls/SkinnedDialog.h"
#include "lobby/InviteAllUserListView.h"
#include "lobby/InviteUserListView.h"
#include "media/Sprite.h"

class CInviteDlg : public CSkinnedDialog {
public:
    static constexpr UINT IDD = 166;
    enum Control : int {
        IDC_INVITE = 1036,
        IDC_CLOSE = 1037,
        IDC_WAIT_TAB = 1039,
        IDC_ALL_TAB = 1040,
        IDC_MESSAGE = 1055,
        IDC_WAIT_LIST = 2000,
        IDC_ALL_LIST = 2001,
    };
    static constexpr int kMessageMax = 40;

    CInviteDlg();

    // The lobby's user list again: both lists emptied, then each user to the waiting list when he
    // is in the waiting room, and to the all-users list.
    void FillLists(const std::vector<UserEntry>& users);
    void AddUser(const UserEntry& user);
    void UpdateUser(const UserEntry& user);
    void RemoveUser(int32_t serial, const char* id);
    // Button 1036.
    void InviteSelectedUsers();
    // The tabs: 0 the waiting room's list with the message, 1 every user.
    void ShowList(int mode);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnCancel() override;
    void OnShowWindow(BOOL show, UINT status) override;
    HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) override;
    void OnDestroy() override;

    int m_ListMode = 0;
    xSprite m_ListBackSprite;
    xSprite m_ListButtonSprite;
    xSprite m_IconSprite;
    CInviteUserListView m_WaitList;
    CInviteAllUserListView m_AllList;
    std::vector<InviteEntry> m_Targets;
    CMyButton m_WaitTabBtn;
    CMyButton m_AllTabBtn;
    CMyButton m_InviteBtn;
    CMyButton m_CloseBtn;
    CString m_Message;
    CBrush m_EditBrush;

protected:
    void DrawSkinContents(CDC& dc) override;

private:
    void TakeTargets();
};
