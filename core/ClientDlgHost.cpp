// The program's own host of the main window. The avatar module, the shared folder and the bad-word
// filter are the service bridges', the MAC address is the machine identity's (item 2). The other
// service modules come with their own work; until then each operation does what the client does
// when that module is not there:
// - the web banner is not loaded, so its exit banner answers 2007 and never keeps the client open;
// - single sign-on has no web page to serve yet, so there is nothing to start and nothing to refuse;
// - the event notices are not shown (2), no item is active (0), the item shop does not open (0), and
//   neither does the item dialog (closed, 2);
// - the web-profile address has no window to go to yet; the room banner shows its bitmap and has no
//   browser control to free.
#include "core/ClientDlgHost.h"

#include "core/Globals.h"
#include "game/GameDlg.h"
#include "service/FigureViewBridge.h"
#include "service/MachineId.h"
#include "service/WordSieveLoader.h"

namespace {

class CProgramClientDlgHost final : public IClientDlgHost {
public:
    int LoadFigureView() override { return ::LoadFigureView(); }
    int GetCommonFolder(char* buffer, int size) override { return ::GetCommonFolder(buffer, size); }
    int InitWordSieve(const char* folder) override { return ::InitWordSieve(folder); }
    int InitPassgate(HWND, const char*, const char*, const char*, int) override { return 1; }
    void UninitPassgate() override {}
    int InitWebBanner(HWND, const char*, int) override { return 0; }
    int ShowWebBanner(int) override { return 2007; }
    void FreeWebBanner() override {}
    std::string GetMacAddress() override
    {
        CMachineId id;
        return id.GetItem(2);
    }
    int ShowEventNotice(CWnd*, int, int) override { return 2; }
    int ShowWebNotice(CWnd*, int, int) override { return 2; }
    int GetItemStatus(const ItemRecord&, std::time_t, int64_t*) override { return 0; }
    std::string GetItemLabel(const ItemRecord&) override { return {}; }
    int OpenItemShop(int) override { return 0; }
    void OnMyItemsChanged() override {}
    void CloseItemDialog() override {}
    int OpenItemDialogModal(int, int, int) override { return 2; }
    std::string ReplaceBadWords(const std::string& text, int size, char mask) override
    {
        if (size <= 0) return {};
        std::string out(static_cast<size_t>(size), '\0');
        ::ReplaceBadWords(text.c_str(), out.data(), size, mask);
        out.resize(out.find('\0'));
        return out;
    }
    void SetWebProfileUrl(const char*) override {}
    void LoadRoomBannerBitmap(UINT id) override
    {
        if (g_pGameDlg) g_pGameDlg->m_Banner.LoadBannerBitmap(id);
    }
    void FreeRoomBannerBrowser() override {}
};

IClientDlgHost* g_installed = nullptr;

}  // namespace

IClientDlgHost& ClientDlgHost()
{
    static CProgramClientDlgHost own;
    return g_installed ? *g_installed : own;
}

void SetClientDlgHost(IClientDlgHost* host) { g_installed = host; }
