// The web notice (dialog 318): advertises the service's other games on quitting during a calendar
// period. "Not today" silences it for the rest of the day, kept like the event notice's.
#pragma once

#include "controls/MyButton.h"
#include "controls/SkinnedDialog.h"

class CPassgateWebCtrl;

class CEvent_WebNoticeDlg : public CSkinnedDialog {
public:
    enum { IDD = 318 };
    enum Control { kGo = 3, kMoreGames = 1, kEvent1 = 1064, kEvent2 = 1065, kEvent3 = 1066, kEvent4 = 1067, kNotToday = 1110 };

    // loginMode: 0 on quitting (the client's only use), 1 at login.
    CEvent_WebNoticeDlg(int loginMode, CWnd* parent);
    ~CEvent_WebNoticeDlg() override;

    // Force 0: IDCANCEL without showing anything on the day the user chose not to see it; otherwise
    // DoModal's result.
    virtual INT_PTR ShowIfWanted(int force);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnOK() override;
    void OnCancel() override;
    BOOL DestroyWindow() override;

    CMyButton m_Go, m_MoreGames, m_Event4, m_Event3, m_Event2, m_Event1, m_Exit, m_NotToday;
    CPassgateWebCtrl* m_pBrowser = nullptr;  // never created
    int m_LoginMode;
};
