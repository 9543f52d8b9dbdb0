// The item shop (dialog 106): a skinned window whose body is one single-sign-on browser control per
// tab (functional items, my items, cash top-up; a game-money tab exists in a layout the client never
// selects). It chooses and loads the service's pages, offers them one automation method,
// "ShowChargeCashDlg", and hears every navigation of its tabs through OnWebShopStatus.
//
// The cash top-up also runs in a window of its own (dialog 113), one at a time.
#pragma once

#include <string>

#include "controls/MyButton.h"
#include "controls/SkinnedDialog.h"
#include "platform/Platform.h"
#include "platform/web/WebHostApi.h"

class CPassgateWebCtrl;

class CNewGameItemDlg : public CSkinnedDialog {
public:
    enum { IDD = 106 };
    enum Tab { kGameMoney = 0, kFunctional = 1, kMyItems = 2, kCash = 3, kTabs = 4 };
    enum Control { kBtnGameMoney = 1098, kBtnFunctional = 1099, kBtnMyItems = 1100, kBtnChargeCash = 1101 };
    static constexpr int kFirstTabId = 3321;
    static constexpr RECT kTabRect{11, 60, 476, 417};

    explicit CNewGameItemDlg(CWnd* parent = nullptr);
    ~CNewGameItemDlg() override;

    // Modeless on a tab: 0 when the dialog already has a window, else the creation's result. A
    // modeless opening starts without a preselected item.
    int ShowModeless(int tab, int openArgument, int unused, int noParent);
    // Modal on a tab with an item number preselected: DoModal's result, or -1 while the dialog still
    // has a window (one window per dialog).
    virtual INT_PTR OpenModal(int tab, int openArgument, int itemNo);
    // Sends IDCANCEL to the window: 1, or 0 when there is none.
    int Close();
    // Shows a tab's control and loads its page (the tab buttons set the current tab first).
    void SelectTab(int tab);
    void OnMyItemsChanged();
    // The item-use page in the my-items tab, which becomes the current tab.
    void UseItem(int itemCode, int itemNo, const char* mode, int gameCode);
    // The automation method: the cash top-up modally, then the current tab's page again.
    void ShowChargeCashDlg();

    // The item-use page's address: the shop host (a setting; else the origin of the my-items address
    // the server gave) in front of its path, the page's mode percent-encoded.
    static std::string UseItemUrl(int itemCode, int itemNo, const char* mode, int gameCode);
    // The functional-items tab's address.
    std::string FunctionalUrl() const;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnCancel() override;
    void OnOK() override {}
    void OnDestroy() override;

    // The pages' automation object: the dispatch table and the dialog it calls.
    struct Dispatch : LumoDispatch {
        CNewGameItemDlg* owner = nullptr;
    };
    LumoDispatch* GetIDispatch() { return &m_Dispatch; }

    int m_Layout = 2;
    int m_Modal = 0;
    int m_CurTab = 0;
    int m_OpenArgument = 0;
    int m_ItemNo = 0;
    int m_ReloadDue = 0;
    std::string m_TabUrl[kTabs];
    CPassgateWebCtrl* m_TabCtrl[kTabs] = {};
    CMyButton m_MyItems, m_GameMoney, m_Functional, m_ChargeCash, m_Close;

private:
    void ResetState();
    void CreateTabCtrl(int tab);
    void NavigateTab(const std::string& url, int tab, int force);
    void EnableTabButtons();
    void ShowOnly(int tab);
    void RunChargeCash();

    Dispatch m_Dispatch;
};

class CChargeCashDlg : public CSkinnedDialog {
public:
    enum { IDD = 113 };
    static constexpr int kBrowserId = 3400;
    static constexpr RECT kBrowserRect{6, 22, 510, 592};

    explicit CChargeCashDlg(CWnd* parent = nullptr);
    ~CChargeCashDlg() override;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnCancel() override;
    void OnOK() override {}
    void OnDestroy() override;

    CPassgateWebCtrl* m_pBrowser = nullptr;
    CMyButton m_Close;
};

// The cash dialog whose browser control exists, else null.
extern CChargeCashDlg* g_OpenChargeCashDlg;
// The cash page's quit event.
void OnChargeCashQuit();
// The main window's item shop (the main window owns it and installs it; tests may install another).
CNewGameItemDlg* MainItemDlg();
void SetMainItemDlg(CNewGameItemDlg* dlg);
