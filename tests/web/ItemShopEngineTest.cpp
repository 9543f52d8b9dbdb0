// The item shop on the real engine, against the test server's pages: the shop opened the way the
// lobby's shop button opens it shows the served page in our composed screen, a click on a buy button
// in the page reports the purchase to the game server (CL_ITEM_NOTICE), and using an item in the
// my-items tab goes through the item-use page to the notice with the item's number. And the whole
// client program with a display: the lobby's item-bag button opens the shop on the page of the address
// the login gave, and a buy in it reaches the test server.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/ClientDlgHost.h"
#include "core/Globals.h"
#include "core/SockMan.h"
#include "net/LobbyPackets.h"
#include "net/PacketFramer.h"
#include "net/PacketTypes.h"
#include "platform/Platform.h"
#include "platform/present/Input.h"
#include "platform/present/Screen.h"
#include "platform/system/Registry.h"
#include "service/NewGameItemDlg.h"
#include "service/PassgateLoader.h"
#include "service/PassgateWebCtrl.h"
#include "tests/controls/ControlsTestSupport.h"
#include "tests/support/LoopbackPeer.h"
#include "tests/web/EngineVisit.h"
#include "tools/testserver/WebPages.h"

namespace {

using namespace webtest;

// The shop pages' colours: the functional items' bar, my items' bar.
constexpr uint32_t kShopBar = 0xE8552D;
constexpr uint32_t kMineBar = 0x2F7D4F;
// The first item's button in a shop page (page coordinates).
constexpr POINT kFirstButton{407, 74};

class ItemShopEngineTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        m_Pages.AddServicePages();
        ASSERT_TRUE(m_Pages.Start());
        platform::SetRegistryFile((std::string(LUMO_RUN_DIR) + "/Registry.reg").c_str());
        ASSERT_TRUE(m_Main.Create());
        ASSERT_EQ(InitPassgate(m_Main.m_hWnd, "auth", "data", "cp", 1), 1);
        g_UrlItemShop = m_Pages.Url("/shop/items?game=lumo");
        g_UrlMyItems = m_Pages.Url("/shop/myitems");
        g_UrlChargeCash = m_Pages.Url("/shop/cash");
        SetMainItemDlg(&m_Shop);

        g_SockMan.SetOwner(m_Main.m_hWnd);
        g_GameSock = g_SockMan.Connect("127.0.0.1", static_cast<UINT>(m_Peer.Port()));
        ASSERT_GE(g_GameSock, 0);
        ASSERT_TRUE(PumpUntil([&] {
            if (m_Conn < 0) m_Conn = m_Peer.Accept();
            CDataSock* s = g_SockMan.GetSocket(g_GameSock);
            return m_Conn >= 0 && s && s->m_Established;
        }));
    }
    void TearDown() override
    {
        if (m_Shop.GetSafeHwnd()) m_Shop.DestroyWindow();
        SetMainItemDlg(nullptr);
        g_SockMan.CloseAll();
        g_GameSock = -1;
        UninitPassgate();
        platform::SetRegistryFile(nullptr);
        g_UrlItemShop.clear();
        g_UrlMyItems.clear();
        g_UrlChargeCash.clear();
        m_Pages.Stop();
        EngineTest::TearDown();
    }

    // A point of the current tab's page on the screen.
    POINT OnPage(int tab, POINT p)
    {
        RECT r;
        GetWindowRect(GetPassgateCtrlHandle(m_Shop.m_TabCtrl[tab]), &r);
        return POINT{r.left + p.x, r.top + p.y};
    }
    bool PageShows(int tab, uint32_t bar)
    {
        return PumpUntil([&] {
            const POINT p = OnPage(tab, POINT{200, 15});
            return Near(platform::ComposeScreen().GetXrgb(p.x, p.y), bar);
        });
    }
    // The item notices the game server has received so far (item numbers).
    std::vector<int> Notices(size_t atLeast)
    {
        PumpUntil([&] {
            std::vector<BYTE> bytes;
            m_Peer.Read(m_Conn, bytes);
            m_Framer.Feed(bytes.data(), static_cast<int>(bytes.size()));
            FramedMessage m;
            while (m_Framer.Next(m)) {
                if (m.type != CL_ITEM_NOTICE) continue;
                CItemNoticePacket p;
                EXPECT_TRUE(p.Parse(m.bytes.data(), m.length()));
                EXPECT_EQ(p.m_Zero, 0);
                m_Notices.push_back(p.m_ItemNo);
            }
            return m_Notices.size() >= atLeast;
        });
        return m_Notices;
    }
    void ClickAt(POINT p)
    {
        platform::input::Click(p.x, p.y);
        PumpFor(100);
    }

    CWebPages m_Pages;
    FeltWindow m_Main;
    CNewGameItemDlg m_Shop;
    LoopbackPeer m_Peer;
    int m_Conn = -1;
    CPacketFramer m_Framer;
    std::vector<int> m_Notices;
};

TEST_F(ItemShopEngineTest, ABuyAndAUseInThePagesReachTheGameServer)
{
    ASSERT_NE(ClientDlgHost().OpenItemShop(1), 0);
    ASSERT_TRUE(PageShows(1, kShopBar)) << "the functional items' page is not on the screen";
    PumpFor(300);
    CRect shop;
    m_Shop.GetWindowRect(&shop);
    WriteSnapshot("item_shop", shop);

    // Buying the first item: the page goes to its status text, which the shop reports.
    ClickAt(OnPage(1, kFirstButton));
    EXPECT_EQ(Notices(1), std::vector<int>({0}));

    // My items: using the item loads the item-use page, which reports the item used.
    CRect tab;
    m_Shop.m_MyItems.GetWindowRect(&tab);
    ClickAt(tab.CenterPoint());
    ASSERT_TRUE(PageShows(2, kMineBar)) << "the my-items page is not on the screen";
    PumpFor(300);
    ClickAt(OnPage(2, kFirstButton));
    EXPECT_EQ(Notices(2), std::vector<int>({0, 77}));
    EXPECT_EQ(m_Shop.m_CurTab, 2);
    const std::vector<std::string> requests = m_Pages.Requests();
    bool used = false;
    for (const std::string& r : requests) used |= r.find("GameMyItemUse.asp?itemno=77&ItemCode=201&gamecode=30&mode=use") != std::string::npos;
    EXPECT_TRUE(used) << "the item-use page was not asked for";
}

// The page takes the keys once clicked, all but Escape, which closes the shop as the dialog manager
// gives it.
TEST_F(ItemShopEngineTest, EscapeInThePageClosesTheShop)
{
    ASSERT_NE(ClientDlgHost().OpenItemShop(1), 0);
    ASSERT_TRUE(PageShows(1, kShopBar));
    PumpFor(300);
    ClickAt(OnPage(1, POINT{200, 300}));
    ASSERT_EQ(GetFocus(), GetPassgateCtrlHandle(m_Shop.m_TabCtrl[1])) << "the click did not give the page the keys";
    platform::input::Key(VK_ESCAPE);
    EXPECT_TRUE(PumpUntil([&] { return !m_Shop.GetSafeHwnd(); })) << "Escape in the page left the shop open";
}

TEST_F(ItemShopEngineTest, TheCashLinkOpensTheTopUpWhoseCloseEndsItAndTheShopReloads)
{
    ASSERT_NE(ClientDlgHost().OpenItemShop(1), 0);
    ASSERT_TRUE(PageShows(1, kShopBar));
    PumpFor(300);
    auto shopLoads = [&] {
        int n = 0;
        for (const std::string& r : m_Pages.Requests()) n += r.rfind("http GET /shop/items?", 0) == 0;
        return n;
    };
    const int loadsBefore = shopLoads();
    int cashWindows = 0;
    bool cashShown = false, closed = false;
    platform::SetModalDialogHook([&](CDialog& d) {
        if (!dynamic_cast<CChargeCashDlg*>(&d)) return;
        ++cashWindows;
        RECT r;
        GetWindowRect(GetPassgateCtrlHandle(g_OpenChargeCashDlg->m_pBrowser), &r);
        cashShown = PumpUntil([&] { return Near(platform::ComposeScreen().GetXrgb(r.left + 200, r.top + 15), 0x2A5FB0); });
        PumpFor(300);
        CRect whole;
        d.GetWindowRect(&whole);
        WriteSnapshot("item_shop_cash", whole);
        // The page's own close button ends the page, and with it the window.
        platform::input::Click(r.left + 474, r.top + 519);
        closed = PumpUntil([&] { return !d.ContinueModal(); });
    });
    // The page's top-up link calls the shop's automation method.
    ClickAt(OnPage(1, POINT{308, 341}));
    ASSERT_TRUE(PumpUntil([&] { return cashWindows == 1 && g_OpenChargeCashDlg == nullptr; }));
    platform::SetModalDialogHook(nullptr);
    EXPECT_TRUE(cashShown) << "the top-up page is not on the screen";
    EXPECT_TRUE(closed) << "the page's close did not end the window";
    EXPECT_TRUE(PumpUntil([&] { return shopLoads() > loadsBefore; })) << "the shop's page was not loaded again";
}

// The shop on the program's screen: the lobby's item-bag button at (127, 42); the shop, 487 x 458,
// in the middle of the screen, its page at (167, 131), whose bar shows at (200, 15) of the page and
// whose first buy button is at kFirstButton.
constexpr const char* kClickItemBag = "click 140 54";
constexpr const char* kShopPageShown = "wait-pixel 367 146 E8552D 12";
constexpr const char* kClickFirstBuy = "click 574 205";

class ItemShopEngineVisit : public EngineVisit {};

TEST_F(ItemShopEngineVisit, TheLobbysItemBagOpensTheShopWhoseBuyReachesTheServer)
{
    const std::string snapshot = FreshSnapshot("lobby_item_shop");
    const e2e::Visit v = RunWithDisplay(
        "master", {kWaitLobby, "sleep 300", kClickItemBag, kShopPageShown, "sleep 500", "snapshot " + snapshot,
                   kClickFirstBuy, "sleep 1000", e2e::kClickLogout, kExitBannerShown, kClickExitBannerQuit});
    ExpectEndedByItself(v);
    EXPECT_TRUE(std::filesystem::exists(snapshot)) << v.client.output;
    // The shop's page came from the address of the login's reply; the buy's status page followed it.
    EXPECT_EQ(v.Lines("http GET /shop/items?game=lumo ").size(), 1u) << v.client.output;
    EXPECT_FALSE(v.Lines("http GET /shop/status?").empty()) << v.client.output;
    ASSERT_EQ(v.Lines("recv conn=2 type=155 ").size(), 1u) << "the buy was not reported to the game server\n"
                                                             << v.client.output;
}

}  // namespace
