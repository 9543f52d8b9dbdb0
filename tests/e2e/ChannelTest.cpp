// Visits of the client program that change channel: from the lobby to the channel screen, the
// channel list as the server gave it, entries by a double click and by a row's button (one of them
// through a server move and the re-login), the way back by the user's own channel, and every refusal
// of an entry with its text, after which the screen still takes the next pick.
#include <filesystem>

#include "tests/e2e/VisitFixture.h"

namespace e2e {
namespace {

const std::string kWaitLobby = Utf8(u8"wait-caption 켈베인 루모 Ver1.66 - [자유-1]");
// The list has time to come before the user picks from it.
constexpr const char* kLetTheListCome = "sleep 700";
// A refusal's box is answered before the next pick.
constexpr const char* kLetTheAnswerCome = "sleep 500";

// The channel screen's way back to the lobby, at (11, 42).
constexpr const char* kClickReturn = "click 24 54";
// The channel list's rows on the screen: row i of the list window at (10, 92), its name and its
// enter button.
std::string DoubleClickRow(int i) { return "dblclick 110 " + std::to_string(142 + 27 * i); }
std::string ClickEnterButton(int i) { return "click 256 " + std::to_string(140 + 27 * i); }

// The rows of the "channels" scenario.
enum Row {
    kFree1 = 0,      // the user's own channel
    kFree4 = 3,      // full
    kBeginner2 = 5,  // closed
    kBeginner3 = 6,  // entered
    kMiddle1 = 7,    // refused: the grade
    kMiddle2 = 8,    // refused: full by now
    kMiddle3 = 9,    // refused: the user's record
    kMaster1 = 10,   // refused: the number
    kMaster2 = 11,   // moved to another server
    kMaster3 = 12,   // refused: maintenance
    kMaster4 = 13,   // refused: anything else
};

TEST_F(VisitTest, EntersChannelsByDoubleClickAndByTheRowsButton)
{
    const std::string snapshot =
        (std::filesystem::path(LUMO_RUN_DIR).parent_path() / "snapshots" / "e2e_channel_screen.png").string();
    // The lobby the move led to, with nothing left over it of the entry.
    const std::string moved =
        (std::filesystem::path(LUMO_RUN_DIR).parent_path() / "snapshots" / "e2e_lobby_after_move.png").string();
    m_checkRepaints = true;
    const std::string hover =
        (std::filesystem::path(LUMO_RUN_DIR).parent_path() / "snapshots" / "e2e_channel_hover.png").string();
    const std::string left =
        (std::filesystem::path(LUMO_RUN_DIR).parent_path() / "snapshots" / "e2e_channel_left.png").string();
    std::vector<std::string> script = {kWaitLobby, kClickChangeChannel, kLetTheListCome, "snapshot " + snapshot,
                                       // The pointer over a row, then off the list, on the banner: the row it
                                       // left shows as any other.
                                       "move 110 304", "wait-pixel 150 304 FFF7D6 8", "snapshot " + hover,
                                       "move 560 300", "wait-pixel 150 304 FFF7EF 8", "snapshot " + left,
                                       // A full and a closed channel take no pick; the user's own leads back.
                                       DoubleClickRow(kFree4), DoubleClickRow(kBeginner2), DoubleClickRow(kFree1), kWaitLobby,
                                       // Entered by a double click.
                                       kClickChangeChannel, kLetTheListCome, DoubleClickRow(kBeginner3),
                                       Utf8(u8"wait-caption 켈베인 루모 Ver1.66 - [초보-3]"),
                                       // Entered by the row's button, through a server move and the re-login.
                                       kClickChangeChannel, kLetTheListCome, ClickEnterButton(kMaster2),
                                       Utf8(u8"wait-caption 켈베인 루모 Ver1.66 - [고수-2]")};
    // The new server's lobby shows both lists, the first row and the last of each.
    script.insert(script.end(), std::begin(kWaitListRows), std::end(kWaitListRows));
    script.push_back("snapshot " + moved);
    script.push_back(kClickLogout);
    Visit v = Run("channels", script);
    ExpectEndedByItself(v);
    EXPECT_EQ(v.Lines("channel-list ").size(), 3u) << v.client.output;
    EXPECT_TRUE(v.Lines("enter-channel group=1 channel=4").empty()) << "a full channel was asked for";
    EXPECT_TRUE(v.Lines("enter-channel group=3 channel=2").empty()) << "a closed channel was asked for";
    EXPECT_TRUE(v.Lines("enter-channel group=1 channel=1").empty()) << "the user's own channel was asked for";
    ASSERT_EQ(v.Lines("enter-channel group=3 channel=3").size(), 1u) << v.client.output;
    ASSERT_EQ(v.Lines("enter-channel group=2 channel=2").size(), 1u) << v.client.output;
    // The new server gets the ticket back and the lobby's lists; the old connection is left.
    EXPECT_TRUE(v.Received(3, 106)) << v.client.output;
    EXPECT_GE(v.IndexOf("relogin ticket=match"), 0);
    EXPECT_TRUE(v.Received(3, 141));
    EXPECT_GE(v.IndexOf("peer-closed conn=2"), 0);
    EXPECT_TRUE(v.Received(3, 102)) << "the logout goes to the new server";
    EXPECT_TRUE(std::filesystem::exists(snapshot));
}

// The channel screen keeps the keys: Escape and Enter leave the player there, as it was, and its way
// back still leads to the lobby.
TEST_F(VisitTest, EscapeAndEnterLeaveTheChannelScreenAsItWas)
{
    const std::filesystem::path dir = std::filesystem::path(LUMO_RUN_DIR).parent_path() / "snapshots";
    const std::string before = (dir / "e2e_channel_before_keys.png").string();
    const std::string after = (dir / "e2e_channel_after_keys.png").string();
    const std::string back = (dir / "e2e_lobby_after_keys.png").string();
    m_checkRepaints = true;
    Visit v = Run("channels", {kWaitLobby, kClickChangeChannel, kLetTheListCome, "snapshot " + before, "key ESCAPE",
                               "key RETURN", "key ESCAPE", "key RETURN", "sleep 300", "snapshot " + after,
                               kClickReturn, kWaitLobby, "snapshot " + back, kClickLogout});
    ExpectEndedByItself(v);
    EXPECT_NE(v.client.output.find("input: snapshot " + back), std::string::npos) << "the visit ended on the channel screen";
    EXPECT_EQ(v.Lines("channel-list ").size(), 1u) << v.client.output;
    EXPECT_EQ(v.Lines("type=102 ").size(), 1u) << "one logout, from the lobby's exit";
    EXPECT_TRUE(v.Lines("enter-channel ").empty());
    EXPECT_TRUE(std::filesystem::exists(after));
}

TEST_F(VisitTest, EachRefusedEntryShowsItsTextAndTheScreenTakesTheNextPick)
{
    struct Refusal {
        Row row;
        const char8_t* text;
    } refusals[] = {
        {kMiddle2, u8"] 요청한 채널은 최대 수용인원을 초과하였습니다."},
        {kMiddle3, u8"] 잘못된 사용자 정보로 인하여 채널에 입장할 수 없습니다."},
        {kMaster1, u8"] 요청한 채널 번호가 올바르지 않습니다."},
        {kMiddle1, u8"] 입장 가능한 등급이 아닙니다"},
        {kMaster3, u8"] 점검중인 채널이므로 입장할 수 없습니다."},
        {kMaster4, u8"] 채널에 입장할 수 없습니다."},
    };
    m_checkRepaints = true;
    std::vector<std::string> script = {kWaitLobby, kClickChangeChannel, kLetTheListCome};
    for (const Refusal& r : refusals) {
        script.push_back(DoubleClickRow(r.row));
        script.push_back(kLetTheAnswerCome);
    }
    script.push_back(ClickEnterButton(kBeginner3));
    script.push_back(Utf8(u8"wait-caption 켈베인 루모 Ver1.66 - [초보-3]"));
    script.push_back(kClickLogout);
    Visit v = Run("channels", script);
    ExpectEndedByItself(v);
    for (const Refusal& r : refusals) EXPECT_TRUE(v.Said(Utf8(r.text))) << Utf8(r.text) << "\n" << v.client.output;
    EXPECT_EQ(v.Lines("enter-channel ").size(), std::size(refusals) + 1) << "each pick asked once";
    EXPECT_EQ(v.Lines("type=102 ").size(), 1u);
}

}  // namespace
}  // namespace e2e
