// The program's own host of the main window. The avatar module, the shared folder, the bad-word
// filter, single sign-on, the web banner, the item shop and the event notices are the service
// modules', the MAC address is the machine identity's (item 2), the items' status and labels the item
// catalogue's. The web-profile address is kept for the profile windows.
#include "core/ClientDlgHost.h"

#include "core/Globals.h"
#include "game/GameDlg.h"
#include "lobby/WebProfileDlg.h"
#include "service/FigureViewBridge.h"
#include "service/Event_NoticeDlg.h"
#include "service/Event_WebNoticeDlg.h"
#include "service/GameItem.h"
#include "service/MachineId.h"
#include "service/NewGameItemDlg.h"
#include "service/PassgateLoader.h"
#include "service/WebBannerLoader.h"
#include "service/WordSieveLoader.h"

namespace {

class CProgramClientDlgHost final : public IClientDlgHost {
public:
    int LoadFigureView() override { return ::LoadFigureView(); }
    int GetCommonFolder(char* buffer, int size) override { return ::GetCommonFolder(buffer, size); }
    int InitWordSieve(const char* folder) override { return ::InitWordSieve(folder); }
    int InitPassgate(HWND mainWnd, const char* auth, const char* data, const char* cp, int flag) override
    {
        return ::InitPassgate(mainWnd, auth, data, cp, flag);
    }
    void UninitPassgate() override { ::UninitPassgate(); }
    int InitWebBanner(HWND mainWnd, const char* gameCode, int siteType) override
    {
        return ::InitWebBanner(mainWnd, gameCode, siteType);
    }
    int ShowWebBanner(int option) override { return ::ShowWebBanner(option); }
    void FreeWebBanner() override { ::FreeWebBanner(); }
    std::string GetMacAddress() override
    {
        CMachineId id;
        return id.GetItem(2);
    }
    // Only the user's own choice to stay (IDOK) keeps the client open: a notice that could not be
    // shown lets the quit go on.
    int ShowEventNotice(CWnd* parent, int mode, int force) override
    {
        CEvent_NoticeDlg dlg(mode, parent);
        return dlg.ShowIfWanted(force) == IDOK ? IDOK : IDCANCEL;
    }
    int ShowWebNotice(CWnd* parent, int flag, int force) override
    {
        CEvent_WebNoticeDlg dlg(flag, parent);
        return dlg.ShowIfWanted(force) == IDOK ? IDOK : IDCANCEL;
    }
    int GetItemStatus(const ItemRecord& item, std::time_t at, int64_t* secondsLeft) override
    {
        const ItemStatus s = GetItemStatusAt(item, at);
        if (secondsLeft) *secondsLeft = s.remaining;
        return s.status;
    }
    std::string GetItemLabel(const ItemRecord& item) override { return ::GetItemLabel(item); }
    int OpenItemShop(int tab) override
    {
        CNewGameItemDlg* shop = MainItemDlg();
        if (!shop || shop->GetSafeHwnd()) return 0;
        return shop->ShowModeless(tab, 0, 0, 1);
    }
    void OnMyItemsChanged() override
    {
        if (CNewGameItemDlg* shop = MainItemDlg(); shop && shop->GetSafeHwnd()) shop->OnMyItemsChanged();
    }
    void CloseItemDialog() override
    {
        if (CNewGameItemDlg* shop = MainItemDlg()) shop->Close();
    }
    int OpenItemDialogModal(int tab, int argument, int itemNo) override
    {
        CNewGameItemDlg* shop = MainItemDlg();
        return shop ? static_cast<int>(shop->OpenModal(tab, argument, itemNo)) : IDCANCEL;
    }
    std::string ReplaceBadWords(const std::string& text, int size, char mask) override
    {
        if (size <= 0) return {};
        std::string out(static_cast<size_t>(size), '\0');
        ::ReplaceBadWords(text.c_str(), out.data(), size, mask);
        out.resize(out.find('\0'));
        return out;
    }
    void SetWebProfileUrl(const char* url) override { ::SetWebProfileUrl(url); }
    void LoadRoomBannerBitmap(UINT id) override
    {
        if (g_pGameDlg) g_pGameDlg->m_Banner.LoadBannerBitmap(id);
    }
    void FreeRoomBannerBrowser() override
    {
        if (g_pGameDlg) g_pGameDlg->m_Banner.FreeBrowserCtrl();
    }
};

IClientDlgHost* g_installed = nullptr;

}  // namespace

IClientDlgHost& ClientDlgHost()
{
    static CProgramClientDlgHost own;
    return g_installed ? *g_installed : own;
}

void SetClientDlgHost(IClientDlgHost* host) { g_installed = host; }
