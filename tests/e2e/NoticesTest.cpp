// Visits of the client program that meet what the service says besides the lists: the items the
// login brings (a line for the one in use), an event (its line in the lobby's chat, its pop-up, and
// the notice that stops the quit while it runs), the channel screen's find box answered for a user
// in each place, the item prompts of channels that want an item (closed, the entry is given up and
// the next pick goes through), and a login that waits for an item, which ends the client when the
// user closes its prompt.
#include "tests/e2e/VisitFixture.h"

namespace e2e {
namespace {

const std::string kWaitLobby = Utf8(u8"wait-caption 켈베인 루모 Ver1.66 - [자유-1]");
const std::string kEventLine = Utf8(u8"[이벤트] 오늘 밤 열 시까지 이기면 코인이 두 배!");
constexpr const char* kLetTheListCome = "sleep 700";
constexpr const char* kLetTheAnswerCome = "sleep 500";

std::string Snapshot(const std::string& name) { return "snapshot " + std::string(LUMO_RUN_DIR) + "/../snapshots/" + name; }
std::string DoubleClickRow(int i) { return "dblclick 110 " + std::to_string(142 + 27 * i); }

// The event's pop-up (centred on the screen, its corner at (178, 8)), shown by its red ribbon, and
// its close button at (341, 547) of it; the quit notice (its corner at (201, 40)), its ribbon, and its
// quit button at (212, 480) of it.
constexpr const char* kWaitEventPopup = "wait-pixel 230 85 AF3425 24";
constexpr const char* kCloseEventPopup = "click 545 571";
constexpr const char* kWaitLobbyBare = "wait-pixel 230 85 322010 24";
constexpr const char* kWaitQuitNotice = "wait-pixel 230 163 AE3425 24";
constexpr const char* kQuitAfterAll = "click 487 533";
// The channel screen's find box: a double click selects the nickname typed before, so that the next
// one takes its place.
constexpr const char* kChannelFindBox = "dblclick 430 549";
// The item shop over the screen's middle, told by the dark edge of its page; closed by Escape, after
// which the channel screen's banner shows there again.
constexpr const char* kWaitItemShop = "wait-pixel 633 300 5C3C20 24";
constexpr const char* kCloseItemShop = "key ESCAPE";
constexpr const char* kWaitChannelScreen = "wait-pixel 633 300 FFFFFF 8";

TEST_F(VisitTest, ItemsAnEventTheFindBoxAndItemPrompts)
{
    m_checkRepaints = true;
    std::vector<std::string> script = {
        kWaitLobby, Utf8(u8"wait-text ") + kEventLine, kWaitEventPopup, Snapshot("e2e_event_popup.png"),
        kCloseEventPopup, kWaitLobbyBare, Snapshot("e2e_event_lobby.png"),
        kClickChangeChannel, kLetTheListCome,
    };
    // As typed (UTF-8) and as the server logs it (code page 949, as the sources' plain literals).
    struct Asked {
        const char8_t* typed;
        const char* logged;
    } asked[] = {{u8"대국중", "대국중"},     {u8"바둑왕", "바둑왕"}, {u8"상점손님", "상점손님"},
                 {u8"채널선택", "채널선택"}, {u8"떠돌이", "떠돌이"}, {u8"아무도아님", "아무도아님"}};
    for (const Asked& a : asked) {
        script.push_back(kChannelFindBox);
        script.push_back(Utf8(u8"text ") + Utf8(a.typed));
        script.push_back("key RETURN");
        script.push_back(kLetTheAnswerCome);
    }
    script.push_back(Snapshot("e2e_channel_find.png"));
    // Channel 2 wants the jump item (the my-items page), channel 3 too (the functional-items page):
    // each prompt closed gives its entry up; channel 4 is entered.
    for (int row : {1, 2}) {
        script.push_back(DoubleClickRow(row));
        script.push_back(kWaitItemShop);
        script.push_back(Snapshot("e2e_item_prompt_" + std::to_string(row + 1) + ".png"));
        script.push_back(kCloseItemShop);
        script.push_back(kWaitChannelScreen);
    }
    script.push_back(DoubleClickRow(3));
    script.push_back(Utf8(u8"wait-caption 켈베인 루모 Ver1.66 - [자유-4]"));
    // The event still runs: the quit is stopped by its notice, where the user quits after all.
    script.push_back(kClickLogout);
    script.push_back(kWaitQuitNotice);
    script.push_back(Snapshot("e2e_event_quit.png"));
    script.push_back(kQuitAfterAll);
    Visit v = Run("notices", script);
    ExpectEndedByItself(v);
    EXPECT_GE(v.IndexOf("item-info kind=0 items=2"), 0);
    EXPECT_GE(v.IndexOf("event-notice kind=2"), 0);
    for (const Asked& a : asked)
        EXPECT_EQ(v.Lines(std::string("find-user nickname=") + a.logged).size(), 1u) << Utf8(a.typed) << "\n" << v.client.output;
    const char8_t* const answers[] = {
        u8"[대국중]님은 [자유-2]의 [105번방]에 있습니다.", u8"[바둑왕]님은 [자유-1]의 대기실에 있습니다.",
        u8"[상점손님]님은 [자유-3]의 상점에 있습니다.",    u8"[채널선택]님은 서버에 접속하였으며 채널 선택중입니다.",
        u8"[떠돌이]님은 [자유-4]에 있습니다.",             u8"현재 서버에 접속하지 않았거나 존재하지 않는 사용자입니다.",
    };
    for (const char8_t* text : answers) EXPECT_TRUE(v.Said(Utf8(text))) << Utf8(text) << "\n" << v.client.output;
    EXPECT_GE(v.IndexOf("item-info kind=2"), 0);
    EXPECT_GE(v.IndexOf("item-message kind=2 item=201"), 0);
    // Each pick asked once: the prompts closed let the next entry go out.
    EXPECT_EQ(v.Lines("enter-channel group=1 channel=2").size(), 1u);
    EXPECT_EQ(v.Lines("enter-channel group=1 channel=3").size(), 1u);
    EXPECT_EQ(v.Lines("enter-channel group=1 channel=4").size(), 1u) << v.client.output;
    EXPECT_GE(v.IndexOf("logout"), 0);
}

TEST_F(VisitTest, ALoginThatWaitsForAnItemEndsWhenItsPromptIsClosed)
{
    m_checkRepaints = true;
    Visit v = Run("item-login", {kWaitItemShop, Snapshot("e2e_item_login.png"), kCloseItemShop});
    ExpectEndedByItself(v);
    EXPECT_GE(v.IndexOf("item-message kind=1 item=201"), 0) << v.client.output;
    EXPECT_FALSE(v.Received(2, 141)) << "no lobby without the login's acceptance";
}

}  // namespace
}  // namespace e2e
