// The shop's status texts: the query values as pages write them, what each status does, and status
// texts that do not come from the shop's own pages.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Globals.h"
#include "service/WebShopStatus.h"

namespace {

// The recorder turns each shop action into a line of text, so a test can compare the calls, their
// order and their arguments as a plain list. One test calls the two query readers directly; the
// others hand whole addresses to OnWebShopStatus and look at the recorded lines and the globals
// left behind. The fixture sets the shop addresses and the recorder before each test, because the
// status code works through global state.
struct Recorder : IWebShopActions {
    std::vector<std::string> acts;
    void SendItemNotice(int zero, int itemNo) override { acts.push_back("notice " + std::to_string(zero) + " " + std::to_string(itemNo)); }
    void SelectMyItems() override { acts.push_back("my items"); }
    void UseItem(int code, int no, const std::string& mode, int game) override
    {
        acts.push_back("use " + std::to_string(code) + " " + std::to_string(no) + " " + mode + " " + std::to_string(game));
    }
};

TEST(WebShopStatus, QueryValuesAreReadAtTheirParameters)
{
    const struct {
        const char* text;
        // A key counts only at the start of a parameter: "type=" does not match inside
        // "Itemtype=5", so that text gives an empty value.
        const char* key;
        // A value ends at the next ampersand or at the end of the text, so "type=12&x=1" gives
        // "12".
        const char* value;
        // The number is taken from the leading digits, so "12abc" gives 12. Empty and absent
        // values give 0, and so does 99999999999, which does not fit a 32-bit int.
        int number;
    } cases[] = {
        {"http://h/s?Status=_buyend_&type=1", "Status=", "_buyend_", 0},
        {"http://h/s?Status=_buyend_&type=12&x=1", "type=", "12", 12},
        {"http://h/s?Itemno=&type=1", "Itemno=", "", 0},
        {"http://h/s?Itemno=77", "Itemno=", "77", 77},
        {"http://h/s?Itemtype=5&type=2", "type=", "2", 2},
        {"http://h/s?Itemtype=5", "type=", "", 0},
        {"http://h/s?Itemno=99999999999", "Itemno=", "99999999999", 0},
        {"http://h/s?Itemno=12abc", "Itemno=", "12abc", 12},
        {"", "Status=", "", 0},
        {"http://h/s?Status=x", "", "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " " + c.key);
        EXPECT_EQ(GetQueryValue(c.text, c.key), c.value);
        EXPECT_EQ(GetQueryNumber(c.text, c.key), c.number);
    }
}

class WebShopStatusActs : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The statuses accepted below share this scheme, host and port; the last test changes each
        // of them in turn.
        g_UrlItemShop = "http://127.0.0.1:8081/shop/items?game=lumo";
        g_UrlMyItems = "http://127.0.0.1:8081/shop/myitems";
        g_UrlChargeCash.clear();
        g_WebShopStatus = {};
        g_ItemPromptPending = 0;
        SetWebShopActions(&m_rec);
    }
    void TearDown() override
    {
        // The recorder is a member of the fixture and dies with it, so the pointer must be
        // withdrawn here.
        SetWebShopActions(nullptr);
        g_UrlItemShop.clear();
        g_UrlMyItems.clear();
    }
    Recorder m_rec;
};

TEST_F(WebShopStatusActs, EachStatusDoesItsPart)
{
    const std::string shop = "http://127.0.0.1:8081/shop/status?";
    const struct {
        std::string query;
        int pending;
        // Type 1 gives a notice with the item number for both _useitem_ and _buyend_, even when
        // the number is 0; type 2 gives none.
        std::vector<std::string> acts;
        // With type 1, item code 201 clears the flag, while 401 leaves it at 1. Type 2 with code
        // 201 clears it without a notice.
        int pendingAfter;
    } cases[] = {
        {"Status=_useitem_&type=1&Itemcode=201&Itemno=77", 1, {"notice 0 77"}, 0},
        {"Status=_useitem_&type=1&Itemcode=401&Itemno=5", 1, {"notice 0 5"}, 1},
        {"Status=_useitem_&type=2&Itemcode=201&Itemno=5", 1, {}, 0},
        {"Status=_buyend_&type=1&Itemcode=201&Itemno=0", 0, {"notice 0 0"}, 0},
        {"Status=_buyend_&type=2&Itemcode=501&Itemno=3", 0, {}, 0},
        {"Status=_reload_", 0, {"my items"}, 0},
        {"Status=_nowuse_&Itemcode=201&Itemno=77&mode=use&gamecode=30", 0, {"use 201 77 use 30"}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.query);
        // The recorded lines and the flag are set afresh for each row, but g_WebShopStatus is not,
        // so it carries over from row to row.
        m_rec.acts.clear();
        g_ItemPromptPending = c.pending;
        OnWebShopStatus((shop + c.query).c_str());
        EXPECT_EQ(m_rec.acts, c.acts);
        EXPECT_EQ(g_ItemPromptPending, c.pendingAfter);
    }
    // The values stay for the next status.
    OnWebShopStatus((shop + "Status=_buyend_&type=2&Itemcode=501&Itemno=3").c_str());
    EXPECT_EQ(g_WebShopStatus.kind, 1);
    EXPECT_EQ(g_WebShopStatus.type, 2);
    // The table's last status carried 201 and 77, so 501 and 3 show that this one replaced them.
    EXPECT_EQ(g_WebShopStatus.itemCode, 501);
    EXPECT_EQ(g_WebShopStatus.itemNo, 3);
}

TEST_F(WebShopStatusActs, TextsThatAreNoShopStatusChangeNothing)
{
    // A good status comes first so that the stored values are not zero; a refused text that reset
    // them would then be noticed.
    OnWebShopStatus("http://127.0.0.1:8081/shop/status?Status=_buyend_&type=2&Itemcode=501&Itemno=3");
    const WebShopStatus before = g_WebShopStatus;
    m_rec.acts.clear();
    // The _refund_ text has the right address but an unknown status. Others differ in port, host
    // or scheme, and port 80811 begins with 8081, so comparing only the leading characters would
    // let it through.
    for (const char* url : std::vector<const char*>{"http://127.0.0.1:8081/shop/items?game=lumo", "about:blank",
                            "http://127.0.0.1:8081/shop/status?Status=_refund_&type=1&Itemno=9",
                            "http://127.0.0.1:9999/shop/status?Status=_useitem_&type=1&Itemcode=201&Itemno=7",
                            "http://127.0.0.2:8081/shop/status?Status=_buyend_&type=1",
                            "https://127.0.0.1:8081/shop/status?Status=_buyend_&type=1",
                            "http://127.0.0.1:80811/x?Status=_buyend_&type=1", nullptr}) {
        OnWebShopStatus(url);
    }
    EXPECT_TRUE(m_rec.acts.empty());
    EXPECT_EQ(g_WebShopStatus.kind, before.kind);
    EXPECT_EQ(g_WebShopStatus.itemNo, before.itemNo);
}

}  // namespace
