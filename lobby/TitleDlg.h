// The channel screen, one of the main window's three 800 x 600 screens: shown before the login and
// whenever the user changes channel. Its channel list, find box, web banner and start page come with
// the screen's own work; here it shows its background, asks for the channel list and keeps what the
// main window hands it (the channels, the addresses for the banner and the start page), and offers
// the way back to the lobby and the end of the program.
#pragma once

#include <string>
#include <vector>

#include "controls/MsgDlg.h"
#include "controls/MyBitmap.h"
#include "controls/MyButton.h"
#include "core/PacketRecords.h"
#include "platform/windows/Wnd.h"

class CTitleDlg : public CDialog {
public:
    static constexpr UINT IDD = 105;
    enum Control : int {
        IDC_ENTER_CHANNEL = 1017,
        IDC_CHANNEL_LIST = 1018,
        IDC_EXIT = 1023,
        IDC_LOGOUT = 1051,
        IDC_OPTIONS = 1053,
        IDC_RETURN = 1054,
    };

    struct ChannelRow {
        ChannelRecord record;
        std::string name;
    };

    CTitleDlg();
    ~CTitleDlg() override;

    // The channel list as the server gave it last; the list's rows and their look come with it.
    void ClearChannels();
    // False for a channel already listed.
    bool AddChannel(const ChannelRecord& channel, const char* displayName);
    void ScrollToCurrentChannel() {}
    // The title banner exists only while this screen is shown; until its browser comes it keeps the
    // address it was sent to.
    void CreateBanner();
    void FreeBanner();
    void NavigateBanner(const char* url);
    // The hidden web view the main window sends to the service's start page once per login.
    void NavigateWebStart(const char* url) { m_WebStartAddress = url ? url : ""; }

    void RequestChannelList();
    void EnterChannel();
    void ReturnToLobby();

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    // Enter and Escape never close the screen.
    void OnOK() override {}
    void OnCancel() override {}
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
    void OnDestroy() override;
    void OnLButtonDown(UINT flags, CPoint point) override;

    CMyBitmap m_Background;
    CMsgDlg m_MsgDlg;
    bool m_HasBanner = false;
    std::string m_BannerAddress;
    std::string m_WebStartAddress;
    std::vector<ChannelRow> m_Channels;
    int m_SilentRefresh = 0;
    CMyButton m_ReturnBtn;
    CMyButton m_RefreshBtn;
    CMyButton m_ExitBtn;
    CMyButton m_LogoutBtn;
};
