/*
 * Runs the item shop and the cash top-up, two skinned dialogs built around embedded browser
 * controls. The shop keeps one control per tab; opening a tab enables the buttons, makes the
 * control if needed, shows it alone and loads its page. Pages act on the program through the
 * dispatch object handed to each shop control, whose one method opens the cash window, and
 * ProgramWebShopActions offers further acts on the registered shop dialog. Each dialog owns its
 * controls and deletes them in OnDestroy, before the base class finishes.
 */
#include "service/NewGameItemDlg.h"

#include <cstdio>
#include <cstring>

#include "core/ClientDlg.h"
#include "core/Config.h"
#include "core/Globals.h"
#include "core/SockMan.h"
#include "net/LobbyPackets.h"
#include "service/PassgateLoader.h"
#include "service/PassgateWebCtrl.h"
#include "service/WebShopStatus.h"

// The open cash window, set once its browser exists and cleared when it is destroyed.
// RunChargeCash uses it as a guard and OnChargeCashQuit as its target.
CChargeCashDlg* g_OpenChargeCashDlg = nullptr;

namespace {

constexpr COLORREF kKey = RGB(255, 0, 255);
constexpr int kChargeCashMethod = 1;

CNewGameItemDlg* g_MainItemDlg = nullptr;

// A page's call comes in two steps: the name is turned into an id here, and Invoke then runs that
// id. The name has to match exactly, and -1 means there is no such method.
int32_t GetIDOfName(LumoDispatch*, const char* name, int32_t* id)
{
    if (!name || std::strcmp(name, "ShowChargeCashDlg") != 0) return -1;
    if (id) *id = kChargeCashMethod;
    return 0;
}

int32_t Invoke(LumoDispatch* self, int32_t id)
{
    if (id != kChargeCashMethod) return -1;
    // The cast holds because kDispatchVtbl is only ever put into a CNewGameItemDlg's own
    // m_Dispatch, whose owner is set along with it.
    static_cast<CNewGameItemDlg::Dispatch*>(self)->owner->ShowChargeCashDlg();
    return 0;
}

const LumoDispatchVtbl kDispatchVtbl = {GetIDOfName, Invoke};

// A browser control of the dialog's own, or null when the module cannot make one.
CPassgateWebCtrl* NewControl(const RECT& rect, HWND parent, int id, void* external)
{
    // On success the caller owns the control. One that could not be created is deleted here, so
    // null is the only sign of failure.
    auto* ctrl = new CPassgateWebCtrl;
    if (!CreatePassgateCtrl(ctrl, WS_CHILD | WS_VISIBLE, &rect, parent, id, external)) {
        delete ctrl;
        return nullptr;
    }
    return ctrl;
}

// The program's acts on what the shop's pages say.
class CProgramShopActions final : public IWebShopActions {
public:
    void SendItemNotice(int zero, int itemNo) override
    {
        CItemNoticePacket p;
        p.Build(zero, itemNo);
        SendOnGameSock(p);
    }
    void SelectMyItems() override
    {
        CNewGameItemDlg* shop = MainItemDlg();
        // The dialog object can be registered while its window does not exist, so both are checked
        // before anything is touched.
        if (!shop || !shop->GetSafeHwnd()) return;
        shop->m_CurTab = CNewGameItemDlg::kMyItems;
        shop->SelectTab(CNewGameItemDlg::kMyItems);
    }
    void UseItem(int itemCode, int itemNo, const std::string& mode, int gameCode) override
    {
        CNewGameItemDlg* shop = MainItemDlg();
        if (shop && shop->GetSafeHwnd()) shop->UseItem(itemCode, itemNo, mode.c_str(), gameCode);
    }
};

}  // namespace

IWebShopActions& ProgramWebShopActions()
{
    static CProgramShopActions actions;
    return actions;
}

CNewGameItemDlg* MainItemDlg() { return g_MainItemDlg; }
// Held without ownership: whoever sets it has to reset it before the dialog object goes away.
void SetMainItemDlg(CNewGameItemDlg* dlg) { g_MainItemDlg = dlg; }

// ---- the item shop -----------------------------------------------------------------------------------

CNewGameItemDlg::CNewGameItemDlg(CWnd* parent)
    : CSkinnedDialog(IDD, parent, ".\\image\\GameItem\\GameItemBack.bmp", Shape::ExactMagenta)
{
    m_Dispatch.vtbl = &kDispatchVtbl;
    m_Dispatch.owner = this;
}

CNewGameItemDlg::~CNewGameItemDlg()
{
    // Done while this class's members still exist, because OnDestroy deletes the tab controls; a
    // base destructor would be too late.
    if (GetSafeHwnd()) DestroyWindow();
}

// Leaves m_ItemNo alone; both ways of opening the dialog set it themselves.
void CNewGameItemDlg::ResetState()
{
    m_Modal = 0;
    m_CurTab = 0;
    m_OpenArgument = 0;
    m_ReloadDue = 0;
}

int CNewGameItemDlg::ShowModeless(int tab, int openArgument, int, int noParent)
{
    if (GetSafeHwnd()) return 0;
    // The reset comes before the assignments, which it would otherwise wipe. Those come before
    // Create, because OnInitDialog already reads m_CurTab and, for the functional tab, m_ItemNo.
    ResetState();
    m_ItemNo = 0;
    m_CurTab = tab;
    m_OpenArgument = openArgument;
    const BOOL created = Create(IDD, noParent == 1 ? nullptr : AfxGetMainWnd());
    if (!created) return 0;
    ShowWindow(SW_SHOW);
    if (tab >= 0 && tab < kTabs) SelectTab(tab);
    CenterWindow();
    return created;
}

INT_PTR CNewGameItemDlg::OpenModal(int tab, int openArgument, int itemNo)
{
    if (GetSafeHwnd()) return -1;
    ResetState();
    // Recorded before DoModal so that OnCancel knows which way to end the window.
    m_Modal = 1;
    m_CurTab = tab;
    m_OpenArgument = openArgument;
    m_ItemNo = itemNo;
    return DoModal();
}

int CNewGameItemDlg::Close()
{
    if (!GetSafeHwnd()) return 0;
    // Sent as a cancel command so that OnCancel picks the right ending for a modal or a modeless
    // window.
    SendMessage(WM_COMMAND, IDCANCEL, 0);
    return 1;
}

void CNewGameItemDlg::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, kBtnMyItems, m_MyItems);
    DDX_Control(dx, kBtnGameMoney, m_GameMoney);
    DDX_Control(dx, kBtnFunctional, m_Functional);
    DDX_Control(dx, kBtnChargeCash, m_ChargeCash);
    DDX_Control(dx, IDCANCEL, m_Close);
}

BOOL CNewGameItemDlg::OnInitDialog()
{
    CSkinnedDialog::OnInitDialog();
    if (m_Layout == 1) {
        m_GameMoney.SetStripBitmapAt(10, 39, ".\\image\\GameItem\\Btn_GetGameMoney.bmp", 4, nullptr);
        m_Functional.SetStripBitmapAt(128, 39, ".\\image\\GameItem\\Btn_FunctionalItem.bmp", 4, nullptr);
        m_MyItems.SetStripBitmapAt(247, 39, ".\\image\\GameItem\\Btn_MyItem.bmp", 4, nullptr);
        m_ChargeCash.SetStripBitmapAt(366, 39, ".\\image\\GameItem\\Btn_ChargeCash.bmp", 4, nullptr);
    } else {
        // Without the game-money tab its button is hidden and the other three move one place left:
        // my-items goes from x 247 to 129.
        m_GameMoney.ModifyStyle(WS_VISIBLE, 0);
        m_Functional.SetStripBitmapAt(10, 39, ".\\image\\GameItem\\Btn_FunctionalItem.bmp", 4, nullptr);
        m_MyItems.SetStripBitmapAt(129, 39, ".\\image\\GameItem\\Btn_MyItem.bmp", 4, nullptr);
        m_ChargeCash.SetStripBitmapAt(247, 39, ".\\image\\GameItem\\Btn_ChargeCash.bmp", 4, nullptr);
    }
    m_Close.SetStripBitmapAt(425, 425, ".\\image\\GameItem\\Btn_Close.bmp", 4, nullptr);
    // The dialog object can be opened again after its window is gone, so old addresses are cleared
    // first; otherwise CreateTabCtrl would load them at once.
    for (int tab = 0; tab < kTabs; ++tab) {
        m_TabCtrl[tab] = nullptr;
        m_TabUrl[tab].clear();
        CreateTabCtrl(tab);
    }
    SelectTab(m_CurTab);
    return TRUE;
}

// Does nothing when the control exists, so callers may use it freely before touching a tab. If
// creation fails the slot stays null and the next call tries again.
void CNewGameItemDlg::CreateTabCtrl(int tab)
{
    if (tab < 0 || tab >= kTabs || m_TabCtrl[tab]) return;
    m_TabCtrl[tab] = NewControl(kTabRect, m_hWnd, kFirstTabId + tab, &m_Dispatch);
    CPassgateWebCtrl* ctrl = m_TabCtrl[tab];
    if (!ctrl) return;
    NavigatePassgateCtrl(ctrl, "about:blank");
    SetPassgateCtrlHideBorder(ctrl, 1);
    SetPassgateCtrlBeforeNavigate(ctrl, OnWebShopStatus);
    // A control made after its tab was given an address goes straight to that page.
    // OnWebShopStatus is already attached by then.
    if (!m_TabUrl[tab].empty()) {
        NavigatePassgateCtrl(ctrl, m_TabUrl[tab].c_str());
        ResetPassgateCtrlNavCount(ctrl);
    }
}

void CNewGameItemDlg::NavigateTab(const std::string& url, int tab, int force)
{
    if (tab < 0 || tab >= kTabs) return;
    CreateTabCtrl(tab);
    if (!m_TabCtrl[tab]) return;
    // Without force, an address the tab already holds is not loaded again, except in my-items
    // while a reload is due. SelectTab, OnMyItemsChanged and UseItem pass force, so they load
    // every time.
    if (!force && url == m_TabUrl[tab] && !(tab == kMyItems && m_ReloadDue)) return;
    m_TabUrl[tab] = url;
    NavigatePassgateCtrl(m_TabCtrl[tab], url.c_str());
    ResetPassgateCtrlNavCount(m_TabCtrl[tab]);
    m_ReloadDue = 0;
}

// The first half of a switch: all buttons come back, then the caller disables the one whose tab it
// opens.
void CNewGameItemDlg::EnableTabButtons()
{
    for (CMyButton* b : {&m_GameMoney, &m_Functional, &m_MyItems, &m_ChargeCash})
        if (b->GetSafeHwnd()) b->EnableButton(1);
}

void CNewGameItemDlg::ShowOnly(int tab)
{
    // The other controls are hidden, not destroyed, so switching back reuses them.
    for (int t = 0; t < kTabs; ++t)
        if (t != tab && m_TabCtrl[t] && m_TabCtrl[t]->m_hCtrl) ShowPassgateCtrl(m_TabCtrl[t], SW_HIDE);
    ShowPassgateCtrl(m_TabCtrl[tab], SW_SHOWNORMAL);
}

std::string CNewGameItemDlg::FunctionalUrl() const
{
    std::string url = g_UrlItemShop;
    // Joined with '&', so g_UrlItemShop has to carry a query already. Item 1234 adds
    // "&default=1234"; 0 means no preselected item.
    if (m_ItemNo != 0) url += "&default=" + std::to_string(m_ItemNo);
    return url;
}

// Does not record the tab: callers set m_CurTab themselves, and ShowChargeCashDlg and
// OnMyItemsChanged rely on it. An index out of range changes nothing.
void CNewGameItemDlg::SelectTab(int tab)
{
    if (tab < 0 || tab >= kTabs) return;
    EnableTabButtons();
    CreateTabCtrl(tab);
    ShowOnly(tab);
    switch (tab) {
    case kFunctional:
        m_Functional.DisableWithFrame(3);
        NavigateTab(FunctionalUrl(), tab, 1);
        break;
    case kMyItems:
        m_MyItems.DisableWithFrame(3);
        NavigateTab(g_UrlMyItems, tab, 1);
        break;
    case kCash:
        m_ChargeCash.DisableWithFrame(3);
        NavigateTab(g_UrlChargeCash, tab, 1);
        break;
    default:
        break;  // the game-money tab keeps its blank page
    }
}

void CNewGameItemDlg::OnMyItemsChanged()
{
    // Another tab is in front, so the reload is only noted and the user's page stays undisturbed.
    if (m_CurTab != kMyItems) {
        m_ReloadDue = 1;
        return;
    }
    m_MyItems.DisableWithFrame(3);
    NavigateTab(g_UrlMyItems, kMyItems, 1);
}

std::string CNewGameItemDlg::UseItemUrl(int itemCode, int itemNo, const char* mode, int gameCode)
{
    std::string host = ReadConfigString("Web", "ShopHost", "");
    // With no configured host, the scheme and host of the my-items address serve. Trailing slashes
    // go because the path below starts with one.
    if (host.empty()) host = OriginOf(g_UrlMyItems);
    while (!host.empty() && host.back() == '/') host.pop_back();
    const std::string text = mode ? std::string(mode).substr(0, 64) : std::string();
    // Percent-encoding turns a byte into at most three characters, so 64 bytes need up to 192 and
    // the zero. The string is cut to its real length afterwards.
    std::string encoded(text.size() * 3 + 1, '\0');
    CClientDlg::UrlEncode(encoded.data(), text.c_str());
    encoded.resize(std::strlen(encoded.c_str()));
    char query[160];
    // The 75 fixed characters and three numbers of at most 11 characters make 108, well within the
    // buffer. The page wants itemno ahead of ItemCode, the reverse of the parameter order.
    std::snprintf(query, sizeof query, "/gameshop/client/Myitem/GameMyItemUse.asp?itemno=%d&ItemCode=%d&gamecode=%d&mode=",
                  itemNo, itemCode, gameCode);
    return host + query + encoded;
}

void CNewGameItemDlg::UseItem(int itemCode, int itemNo, const char* mode, int gameCode)
{
    // The item-use page shows in the my-items tab, which becomes the current tab as a reload or its
    // button makes it: the server's word that the items changed then shows that tab's page fresh.
    m_CurTab = kMyItems;
    // The steps of SelectTab, repeated because SelectTab would load the item list instead of the
    // item-use page.
    EnableTabButtons();
    CreateTabCtrl(kMyItems);
    ShowOnly(kMyItems);
    m_MyItems.DisableWithFrame(3);
    NavigateTab(UseItemUrl(itemCode, itemNo, mode, gameCode), kMyItems, 1);
}

void CNewGameItemDlg::RunChargeCash()
{
    // One cash window at a time: a page asking for a second while one is open gets none.
    if (g_OpenChargeCashDlg) return;
    // DoModal returns only when the window has closed, so the object can live on the stack. Its
    // OnInitDialog sets the guard tested above.
    CChargeCashDlg cash(this);
    cash.DoModal();
}

void CNewGameItemDlg::ShowChargeCashDlg()
{
    if (!GetSafeHwnd()) return;
    RunChargeCash();
    // The modal loop let other messages run, so the tab and its control are checked only now. The
    // page is then reloaded, as the cash may have changed.
    if (m_CurTab >= 0 && m_CurTab < kTabs && m_TabCtrl[m_CurTab])
        ExecPassgateCtrlScript(m_TabCtrl[m_CurTab], "self.location.href = self.location.href");
}

BOOL CNewGameItemDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    switch (id) {
    case kBtnGameMoney:
    case kBtnFunctional:
    case kBtnMyItems:
        // Set before SelectTab, which does not record the tab itself.
        m_CurTab = id == kBtnGameMoney ? kGameMoney : id == kBtnFunctional ? kFunctional : kMyItems;
        SelectTab(m_CurTab);
        return TRUE;
    case kBtnChargeCash:
        // Opens the separate cash window instead of the cash tab, so the current tab and its
        // button stay as they are.
        RunChargeCash();
        return TRUE;
    default:
        return CSkinnedDialog::OnCommand(wParam, lParam);
    }
}

void CNewGameItemDlg::OnCancel()
{
    // DoModal returns only through EndDialog, whereas a modeless window has to be destroyed
    // outright.
    if (m_Modal) EndDialog(IDCANCEL);
    else DestroyWindow();
}

void CNewGameItemDlg::OnDestroy()
{
    m_Background.DeleteObject();
    // Taken by reference so that the null lands in the array; CreateTabCtrl can then build new
    // controls when the dialog is opened again.
    for (CPassgateWebCtrl*& ctrl : m_TabCtrl) {
        delete ctrl;
        ctrl = nullptr;
    }
    CSkinnedDialog::OnDestroy();
}

// ---- the cash top-up ---------------------------------------------------------------------------------

CChargeCashDlg::CChargeCashDlg(CWnd* parent)
    : CSkinnedDialog(IDD, parent, ".\\image\\gameitem\\ChargeCashDlgBack.bmp", Shape::ExactMagenta)
{
}

CChargeCashDlg::~CChargeCashDlg()
{
    if (g_OpenChargeCashDlg == this) g_OpenChargeCashDlg = nullptr;
}

void CChargeCashDlg::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDCANCEL, m_Close);
}

BOOL CChargeCashDlg::OnInitDialog()
{
    CSkinnedDialog::OnInitDialog();
    m_Close.SetStripBitmapAt(466, 2, ".\\image\\gameitem\\ChargeCashDlgBtnClose.bmp", 4, nullptr);
    CRect r;
    GetWindowRect(&r);
    // A window whose top lies above the screen is moved down to 0, which keeps the close button at
    // y 2 within reach.
    if (r.top < 0) SetWindowPos(nullptr, r.left, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    if (!m_pBrowser) {
        m_pBrowser = NewControl(kBrowserRect, m_hWnd, kBrowserId, nullptr);
        if (m_pBrowser) {
            // Registered before the quit callback is attached, because OnChargeCashQuit finds the
            // window only through this pointer.
            g_OpenChargeCashDlg = this;
            NavigatePassgateCtrl(m_pBrowser, g_UrlChargeCash.c_str());
            SetPassgateCtrlOnQuit(m_pBrowser, OnChargeCashQuit);
        }
    }
    return TRUE;
}

void CChargeCashDlg::OnCancel()
{
    // The focus goes to the main window while the dialog still exists; a missing main window is
    // simply skipped.
    if (CWnd* main = AfxGetMainWnd(); main && main->GetSafeHwnd()) main->SetFocus();
    EndDialog(IDCANCEL);
}

void CChargeCashDlg::OnDestroy()
{
    m_Background.DeleteObject();
    delete m_pBrowser;
    m_pBrowser = nullptr;
    if (g_OpenChargeCashDlg == this) g_OpenChargeCashDlg = nullptr;
    CSkinnedDialog::OnDestroy();
}

// The callback gets no argument, so it finds its window through the global. Sending the cancel
// command makes a page's quit take the same path as the close button, through OnCancel.
void OnChargeCashQuit()
{
    if (g_OpenChargeCashDlg && g_OpenChargeCashDlg->GetSafeHwnd())
        g_OpenChargeCashDlg->SendMessage(WM_COMMAND, IDCANCEL, 0);
}
