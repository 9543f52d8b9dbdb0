// The channel screen, one of the main window's three 800 x 600 screens: the channel list to choose
// from and enter, the find-a-user box, the service's title banner and a hidden web view for the
// service's start page, and the way back to the lobby, the options, the display switch, minimising
// and the end of the program.
#pragma once

#include <string>

#include "controls/ListCtrlEx.h"
#include "controls/MsgDlg.h"
#include "controls/MyBitmap.h"
#include "controls/MyButton.h"
#include "lobby/TitleListView.h"
#include "media/Sprite.h"
#include "net/PacketRecords.h"
#include "platform/windows/Wnd.h"

class CPassgateWebCtrl;
class CWebCtrl;

class CTitleDlg : public CDialog {
public:
    static constexpr UINT IDD = 105;
    enum Control : int {
        IDC_FIND_TEXT = 1012,
        IDC_REPORT_LIST = 1016,
        IDC_ENTER_CHANNEL = 1017,
        IDC_CHANNEL_LIST = 1018,
        IDC_FIND_USER = 1022,
        IDC_EXIT = 1023,
        IDC_FULL_SCREEN = 1049,
        IDC_MINIMIZE = 1050,
        IDC_LOGOUT = 1051,
        IDC_OPTIONS = 1053,
        IDC_RETURN = 1054,
        IDC_LIST_VIEW = 2000,
        IDC_WEB_START = 1322,
    };
    // The hidden report list's pictures: bitmap resource 269, 32 x 16 each.
    static constexpr UINT IDB_STATE_IMAGES = 269;
    // The find box waits this long for its answer before it takes text again.
    static constexpr UINT_PTR IDT_FIND_TIMEOUT = 1022;
    static constexpr UINT kFindTimeoutMs = 25000;
    // The channel list's refresh button waits as long for the list.
    static constexpr UINT_PTR IDT_LIST_TIMEOUT = 1018;
    static constexpr UINT kListTimeoutMs = 25000;
    static constexpr int kFindLimit = 19;

    CTitleDlg();
    ~CTitleDlg() override;

    // What the main window's dispatcher calls.
    void ClearChannels() { m_ChannelList.Clear(); }
    // False for a channel already listed (or one past the list's capacity).
    bool AddChannel(const ChannelRecord& channel, const char* displayName)
    {
        return m_ChannelList.AddChannel(channel, displayName);
    }
    void ScrollToCurrentChannel() { m_ChannelList.ScrollToCurrentChannel(); }
    // The title banner exists only while this screen is shown; until its browser comes the screen
    // shows the banner's picture of its background and keeps the address it was sent to.
    void CreateBanner();
    void FreeBanner();
    void NavigateBanner(const char* url);
    // The hidden web view the main window sends to the service's start page once per login.
    // The hidden web view goes to the start page the login built.
    void NavigateWebStart(const char* url);
    // The answer to the find request came: the box and its button take text again, the box the focus
    // while the screen is shown.
    void EndFindUser();
    // The screen is no longer shown: the list's progress box goes, and a find that waits for its
    // answer is given up (the answer, when it comes, is owed to it and says nothing).
    void LeaveScreen();
    // The screen is shown: the find box takes the keys (the channel list while the box is shut), so
    // that Enter and Escape reach this screen and not the main window.
    void TakeFocus();
    // The channel list came, or its wait ran out: the refresh button takes presses again.
    void EndChannelList();

    // The entry's progress box stands for the wait with this ticket (a channel entry, or the server
    // move that answers it); one is shown when the screen's box holds no wait.
    void ShowEntryBox(int ticket);

    void RequestChannelList();
    void EnterChannel();
    void FindUser();
    void ReturnToLobby();

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    BOOL PreTranslateMessage(MSG* msg) override;
    // Enter and Escape never close the screen.
    void OnOK() override {}
    void OnCancel() override {}
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
    void OnTimer(UINT_PTR id) override;
    void OnDestroy() override;
    void OnLButtonDown(UINT flags, CPoint point) override;

    CMyBitmap m_Background;
    CImageList m_StateImages;
    CMsgDlg m_MsgDlg;
    static constexpr int kBannerId = 1321;
    static constexpr int kWebStartId = 1322;
    CWebCtrl* m_WebCtrl = nullptr;
    CPassgateWebCtrl* m_pBanner = nullptr;
    bool m_HasBanner = false;
    std::string m_BannerAddress;
    std::string m_WebStartAddress;
    CTitleListView m_ChannelList;
    xSprite m_ListBackSprite;
    xSprite m_ListButtonSprite;
    xSprite m_StateSprite;
    int m_SilentRefresh = 0;
    int m_HiddenListSelection = -1;
    CMyButton m_MinimizeBtn;
    CMyButton m_ReturnBtn;
    CMyButton m_ExitBtn;
    CMyButton m_EnterBtn;
    CMyButton m_RefreshBtn;
    CMyButton m_FullScreenBtn;
    CMyButton m_OptionBtn;
    CMyButton m_FindBtn;
    CListCtrlEx m_ReportList;
    CString m_FindText;
    CMyButton m_LogoutBtn;

private:
    // The find box and its button, both on or both off.
    void EnableFind(BOOL on);
    // The find's answer is no longer waited for; it is owed all the same.
    void GiveUpFind();

    // A find went out and its answer is waited for.
    bool m_FindAwaited = false;
};
