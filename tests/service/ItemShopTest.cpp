// The item shop and the cash top-up without a display: the single-sign-on module's real controls
// (plain frames that still navigate and report), the tabs' pages, the status texts the pages navigate
// to acting on the main window's shop, the modal and modeless openings, and one cash window at a time.
#include <gtest/gtest.h>

#include <string>

#include "core/ClientDlgHost.h"
#include "core/Globals.h"
#include "platform/Platform.h"
#include "platform/system/Registry.h"
#include "platform/web/WebView.h"
#include "service/NewGameItemDlg.h"
#include "service/PassgateLoader.h"
#include "service/PassgateWebCtrl.h"
#include "tests/controls/ControlsTestSupport.h"

namespace {

const std::string kHost = "http://127.0.0.1:8090";

class ItemShopTest : public ControlsTest {
protected:
    void SetUp() override
    {
        ControlsTest::SetUp();
        platform::web::DisableEngineForTests(true);
        platform::SetRegistryFile((std::string(LUMO_RUN_DIR) + "/Registry.reg").c_str());
        ASSERT_TRUE(m_Main.Create());
        ASSERT_EQ(InitPassgate(m_Main.m_hWnd, "auth", "data", "cp", 1), 1);
        g_UrlItemShop = kHost + "/shop/items?game=lumo";
        g_UrlMyItems = kHost + "/shop/myitems";
        g_UrlChargeCash = kHost + "/shop/cash";
        SetMainItemDlg(&m_Shop);
    }
    void TearDown() override
    {
        if (m_Shop.GetSafeHwnd()) m_Shop.DestroyWindow();
        SetMainItemDlg(nullptr);
        UninitPassgate();
        platform::SetRegistryFile(nullptr);
        g_UrlItemShop.clear();
        g_UrlMyItems.clear();
        g_UrlChargeCash.clear();
        g_ItemPromptPending = 0;
        ControlsTest::TearDown();
    }
    HWND Tab(int tab) { return GetPassgateCtrlHandle(m_Shop.m_TabCtrl[tab]); }
    std::string Location(int tab) { return platform::web::LocationUrl(Tab(tab)); }
    // A navigation of a tab's page, as a click in the page would start it.
    void PageGoesTo(int tab, const std::string& url)
    {
        NavigatePassgateCtrl(m_Shop.m_TabCtrl[tab], url.c_str());
        platform::RunUntilIdle();
    }

    FeltWindow m_Main;
    CNewGameItemDlg m_Shop;
};

TEST_F(ItemShopTest, TheShopOpensModelessOnceWithATabControlEachAndItsPage)
{
    EXPECT_NE(ClientDlgHost().OpenItemShop(1), 0);
    ASSERT_TRUE(m_Shop.GetSafeHwnd());
    EXPECT_EQ(ClientDlgHost().OpenItemShop(1), 0) << "a second opening while the shop is open";
    EXPECT_EQ(m_Shop.ShowModeless(2, 0, 0, 1), 0);
    EXPECT_EQ(m_Shop.m_CurTab, 1);
    for (int tab = 0; tab < CNewGameItemDlg::kTabs; ++tab) {
        ASSERT_TRUE(Tab(tab)) << tab;
        EXPECT_EQ(GetDlgCtrlID(Tab(tab)), 3321 + tab);
        EXPECT_EQ(IsWindowVisible(Tab(tab)) != 0, tab == 1) << tab;
    }
    RECT r;
    GetWindowRect(Tab(1), &r);
    EXPECT_EQ(r.right - r.left, 465);
    EXPECT_EQ(r.bottom - r.top, 357);
    EXPECT_EQ(Location(1), g_UrlItemShop);
    EXPECT_EQ(Location(0), "about:blank");
    EXPECT_FALSE(m_Shop.m_Functional.m_Enabled) << "the current tab's button shows it selected";

    // The my-items button: its tab, its page.
    m_Shop.SendMessage(WM_COMMAND, CNewGameItemDlg::kBtnMyItems, 0);
    EXPECT_EQ(m_Shop.m_CurTab, 2);
    EXPECT_TRUE(IsWindowVisible(Tab(2)));
    EXPECT_FALSE(IsWindowVisible(Tab(1)));
    EXPECT_EQ(Location(2), g_UrlMyItems);
    EXPECT_TRUE(m_Shop.m_Functional.m_Enabled);
    platform::RunUntilIdle();
    WriteSnapshot("item_shop_headless", RECT{0, 0, 800, 600});

    EXPECT_EQ(m_Shop.Close(), 1);
    platform::RunUntilIdle();
    EXPECT_FALSE(m_Shop.GetSafeHwnd());
    EXPECT_EQ(m_Shop.Close(), 0);
}

// Escape is the shop's cancel as the dialog manager gives it, also while its page has the keys (a
// click in the page gives them to it; the page takes every other key).
TEST_F(ItemShopTest, EscapeClosesTheShopAlsoFromItsPage)
{
    for (const bool inPage : {false, true}) {
        ASSERT_NE(m_Shop.ShowModeless(1, 0, 0, 1), 0);
        platform::RunUntilIdle();
        if (inPage) ::SetFocus(Tab(1));
        ASSERT_EQ(::GetFocus() == Tab(1), inPage);
        platform::input::Key(VK_ESCAPE);
        platform::RunUntilIdle();
        EXPECT_FALSE(m_Shop.GetSafeHwnd()) << (inPage ? "from the page" : "from the shop");
        if (m_Shop.GetSafeHwnd()) m_Shop.DestroyWindow();
    }
}

TEST_F(ItemShopTest, AModalOpeningPreselectsItsItemAndIsRefusedWhileTheShopIsOpen)
{
    std::string functional;
    platform::SetModalDialogHook([&](CDialog& d) {
        if (&d != &m_Shop) return;
        functional = Location(1);
        m_Shop.Close();
    });
    EXPECT_EQ(m_Shop.OpenModal(1, 1, 401), IDCANCEL);
    platform::SetModalDialogHook(nullptr);
    EXPECT_EQ(functional, g_UrlItemShop + "&default=401");
    EXPECT_EQ(m_Shop.FunctionalUrl(), g_UrlItemShop + "&default=401");

    // A modeless opening starts without the preselection; a modal one meanwhile is refused.
    ASSERT_NE(m_Shop.ShowModeless(1, 0, 0, 1), 0);
    EXPECT_EQ(Location(1), g_UrlItemShop);
    EXPECT_EQ(m_Shop.OpenModal(2, 1, 201), -1);
    EXPECT_TRUE(m_Shop.GetSafeHwnd());
}

TEST_F(ItemShopTest, ThePagesStatusTextsActOnTheMainWindowsShop)
{
    ASSERT_NE(m_Shop.ShowModeless(1, 0, 0, 1), 0);
    // Using an item: the page asks the client, which loads the item-use page in the my-items tab, now
    // the current tab; the page's mode reaches it as one value.
    PageGoesTo(1, kHost + "/shop/status?Status=_nowuse_&Itemcode=201&Itemno=77&mode=use%26itemno%3D9&gamecode=30");
    EXPECT_EQ(m_Shop.m_CurTab, 2);
    EXPECT_TRUE(IsWindowVisible(Tab(2)));
    EXPECT_FALSE(IsWindowVisible(Tab(1)));
    EXPECT_FALSE(m_Shop.m_MyItems.m_Enabled);
    EXPECT_TRUE(m_Shop.m_Functional.m_Enabled);
    const std::string use = Location(2);
    EXPECT_EQ(use.rfind(kHost + "/gameshop/client/Myitem/GameMyItemUse.asp?itemno=77&ItemCode=201&gamecode=30&mode=", 0),
              0u)
        << use;
    EXPECT_EQ(use.find("&itemno=9"), std::string::npos) << use;
    const std::string odd = CNewGameItemDlg::UseItemUrl(201, 77, "a&b=c#d", 30);
    EXPECT_EQ(odd.substr(odd.find("&mode=")), "&mode=a%26b%3Dc%23d");
    // The server's word that the items changed shows the my-items page fresh, as after a reload.
    m_Shop.OnMyItemsChanged();
    EXPECT_EQ(Location(2), g_UrlMyItems) << "the shown tab stayed stale";
    EXPECT_EQ(m_Shop.m_ReloadDue, 0);

    // A reload shows my items again; a page of another site says nothing to the shop.
    m_Shop.SendMessage(WM_COMMAND, CNewGameItemDlg::kBtnFunctional, 0);
    PageGoesTo(1, "http://127.0.0.1:9999/ad?Status=_reload_");
    EXPECT_EQ(m_Shop.m_CurTab, 1);
    PageGoesTo(1, kHost + "/shop/status?Status=_reload_");
    EXPECT_EQ(m_Shop.m_CurTab, 2);
    EXPECT_EQ(Location(2), g_UrlMyItems);

    // The server says my items changed: the page loads again when its tab is current, else later.
    PageGoesTo(2, kHost + "/elsewhere");
    m_Shop.OnMyItemsChanged();
    EXPECT_EQ(Location(2), g_UrlMyItems);
    m_Shop.SendMessage(WM_COMMAND, CNewGameItemDlg::kBtnFunctional, 0);
    m_Shop.OnMyItemsChanged();
    EXPECT_EQ(m_Shop.m_ReloadDue, 1);
}

TEST_F(ItemShopTest, TheCashWindowClosesOnItsPagesQuitAndOpensOnlyOnce)
{
    ASSERT_NE(m_Shop.ShowModeless(1, 0, 0, 1), 0);
    int cashWindows = 0;
    std::string cashPage;
    platform::SetModalDialogHook([&](CDialog& d) {
        if (!dynamic_cast<CChargeCashDlg*>(&d)) return;
        ++cashWindows;
        ASSERT_EQ(g_OpenChargeCashDlg, &d);
        HWND browser = GetPassgateCtrlHandle(g_OpenChargeCashDlg->m_pBrowser);
        EXPECT_EQ(GetDlgCtrlID(browser), CChargeCashDlg::kBrowserId);
        cashPage = platform::web::LocationUrl(browser);
        // The page's automation call while the window is open opens no second one.
        m_Shop.GetIDispatch()->vtbl->Invoke(m_Shop.GetIDispatch(), 1);
        OnChargeCashQuit();
    });
    int32_t id = 0;
    EXPECT_EQ(m_Shop.GetIDispatch()->vtbl->GetIDOfName(m_Shop.GetIDispatch(), "ShowChargeCashDlg", &id), 0);
    EXPECT_EQ(m_Shop.GetIDispatch()->vtbl->GetIDOfName(m_Shop.GetIDispatch(), "Other", &id), -1);
    m_Shop.SendMessage(WM_COMMAND, CNewGameItemDlg::kBtnChargeCash, 0);
    EXPECT_EQ(cashWindows, 1);
    EXPECT_EQ(cashPage, g_UrlChargeCash);
    EXPECT_EQ(g_OpenChargeCashDlg, nullptr);
    // The automation method, from the page: the cash window, then the current tab's page again.
    m_Shop.GetIDispatch()->vtbl->Invoke(m_Shop.GetIDispatch(), id);
    EXPECT_EQ(cashWindows, 2);
    platform::SetModalDialogHook(nullptr);
    OnChargeCashQuit();  // no window: nothing
    EXPECT_TRUE(m_Shop.GetSafeHwnd());
}

}  // namespace
