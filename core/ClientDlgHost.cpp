// The program's own host of the main window. The service modules it stands for come with their own
// work; until then each operation does what the client does when that module is not there:
// - the avatar module is not loaded (0), and the web banner is not loaded either, so its exit banner
//   answers 2007 and never keeps the client open;
// - the shared folder is the one the run-parameter bridge uses, from KVENV_CommonPath;
// - the bad-word filter starts as no filter: received chat is then copied unchanged, as the filter
//   bridge does while its module is unavailable;
// - single sign-on has no web page to serve yet, so there is nothing to start and nothing to refuse;
// - the machine's MAC address is unknown (""), the event notices are not shown (2), no item is
//   active (0), the item shop does not open (0), and neither does the item dialog (closed, 2);
// - the web-profile address has no window to go to yet; the room banner shows its bitmap and has no
//   browser control to free.
#include "core/ClientDlgHost.h"

#include <algorithm>
#include <cstring>

#include "core/Globals.h"
#include "game/GameDlg.h"
#include "platform/system/Environment.h"

namespace {

class CProgramClientDlgHost final : public IClientDlgHost {
public:
    int LoadFigureView() override { return 0; }
    int GetCommonFolder(char* buffer, int size) override
    {
        if (!buffer || size <= 9) return 0;
        char folder[1024] = {};
        DWORD n = GetEnvironmentVariableA("KVENV_CommonPath", folder, sizeof folder);
        if (n == 0 || n >= sizeof folder) return 0;
        std::memset(buffer, 0, static_cast<size_t>(size));
        std::memcpy(buffer, folder, std::min<size_t>(n, static_cast<size_t>(size) - 1));
        return 1;
    }
    int InitWordSieve(const char*) override { return 0; }
    int InitPassgate(HWND, const char*, const char*, const char*, int) override { return 1; }
    void UninitPassgate() override {}
    int InitWebBanner(HWND, const char*, int) override { return 0; }
    int ShowWebBanner(int) override { return 2007; }
    void FreeWebBanner() override {}
    std::string GetMacAddress() override { return {}; }
    int ShowEventNotice(CWnd*, int, int) override { return 2; }
    int ShowWebNotice(CWnd*, int, int) override { return 2; }
    int GetItemStatus(const ItemRecord&, std::time_t, int64_t*) override { return 0; }
    std::string GetItemLabel(const ItemRecord&) override { return {}; }
    int OpenItemShop(int) override { return 0; }
    void OnMyItemsChanged() override {}
    void CloseItemDialog() override {}
    int OpenItemDialogModal(int, int, int) override { return 2; }
    std::string ReplaceBadWords(const std::string& text, int size, char) override
    {
        return size > 0 ? text.substr(0, static_cast<size_t>(size - 1)) : std::string();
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
