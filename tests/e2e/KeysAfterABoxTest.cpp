// The keys after a box, on each screen: once a box the lobby, the channel screen or the room opened
// is answered, Escape and Enter do what they do on that screen (the keys are back where they were
// before the box) and leave the player where he was; the screen then takes the same act again.
#include <string>
#include <vector>

#include "tests/e2e/RoomScript.h"

namespace e2e {
namespace {

const std::string kWaitLists = Utf8(u8"wait-text 대기실 정보가 모두 도착했습니다");
// Real time between two clicks on one place, so that they are not taken for a double click.
constexpr const char* kPause = "sleep 650";
constexpr const char* kLetTheListCome = "sleep 700";
constexpr const char* kClickReturn = "click 24 54";  // the channel screen's way back to the lobby

std::string DoubleClickRoomRow(int row) { return "dblclick 200 " + std::to_string(141 + 27 * row); }
std::string DoubleClickChannelRow(int row) { return "dblclick 110 " + std::to_string(142 + 27 * row); }
constexpr const char* kLobbyFindBox = "click 620 415";
constexpr const char* kLobbyReport = "click 357 576";  // the lobby's report button at (335, 564)
constexpr const char* kRoomReport = "click 766 558";   // the room's report button beside its chat input

struct KeysVisit {
    const char* name;
    const char* scenario;
    std::vector<std::string> toTheScreen;  // up to the screen the box opens on
    std::vector<std::string> openBox;      // what opens the box (done again after the keys)
    const char8_t* box;                    // the box's text
    int boxes;                             // how often it shows: the keys may open it again (Enter in a find box)
    std::vector<std::string> away;         // from the screen out through the lobby's exit
    const char* asked;                     // the server's log line of what opens the box ("" for none)
    int asks;                              // how often it is there
};

void PrintTo(const KeysVisit& k, std::ostream* os) { *os << k.name; }

class KeysAfterABox : public VisitTest, public ::testing::WithParamInterface<KeysVisit> {};

TEST_P(KeysAfterABox, LeaveThePlayerWhereHeWas)
{
    const KeysVisit& k = GetParam();
    m_checkRepaints = true;
    std::vector<std::string> script = k.toTheScreen;
    script.insert(script.end(), k.openBox.begin(), k.openBox.end());
    const std::string after = std::string("e2e_keys_after_") + k.name;
    script.insert(script.end(), {"key ESCAPE", "key RETURN", "sleep 300", Snapshot(after)});
    script.insert(script.end(), k.openBox.begin(), k.openBox.end());
    script.insert(script.end(), k.away.begin(), k.away.end());
    Visit v = Run(k.scenario, script);
    ExpectEndedByItself(v);
    EXPECT_TRUE(v.Said("input: " + Snapshot(after))) << v.client.output;
    size_t shown = 0;
    for (size_t at = v.client.output.find(Utf8(k.box)); at != std::string::npos; at = v.client.output.find(Utf8(k.box), at + 1))
        ++shown;
    EXPECT_EQ(shown, static_cast<size_t>(k.boxes)) << Utf8(k.box) << "\n" << v.client.output;
    if (*k.asked) {
        EXPECT_EQ(v.Lines(k.asked).size(), static_cast<size_t>(k.asks)) << v.client.output;
    }
    // The screen's own way out was the only one: one logout, from the lobby's exit.
    EXPECT_EQ(v.Lines("type=102 ").size(), 1u) << "the logouts";
    EXPECT_NE(v.client.output.find("input: " + std::string(kClickLogout)), std::string::npos) << "the visit ended early";
}

// The room entered as a guest, the opponent in: it sits there until the user does something.
std::vector<std::string> IntoTheRoom() { return {kWaitLobby, Utf8(u8"wait-caption [7번방]"), kWaitReadyEnabled}; }
std::vector<std::string> OutOfTheRoom()
{
    std::vector<std::string> s = {kClickExit, kWaitLobby};
    s.insert(s.end(), std::begin(kWaitListRows), std::end(kWaitListRows));
    s.push_back(kClickLogout);
    return s;
}

INSTANTIATE_TEST_SUITE_P(
    Screens, KeysAfterABox,
    ::testing::Values(
        // Room 7 (the list's row 6) refuses the join.
        KeysVisit{"lobby_refused_join", "lobby", {kWaitLobby, kWaitLists, "sleep 200"}, {DoubleClickRoomRow(6), kPause},
                  u8"방 정보가 잘못되어 입장할 수 없습니다", 2, {kClickLogout}, "join room=", 2},
        // Enter in the find box is a find again.
        KeysVisit{"lobby_find_nobody", "lobby", {kWaitLobby, kWaitLists, "sleep 200", kLobbyFindBox, Utf8(u8"text 없는사람")},
                  {"key RETURN", kPause}, u8"현재 채널에는 존재하지 않는 사용자입니다.", 3, {kClickLogout}, "", 0},
        KeysVisit{"lobby_nobody_to_report", "lobby", {kWaitLobby, kWaitLists, "sleep 200"}, {kLobbyReport, kPause},
                  u8"신고할 대상이 없습니다", 2, {kClickLogout}, "", 0},
        // The channel of row 7 refuses the user's grade.
        KeysVisit{"channel_refused_entry", "channels", {kWaitLobby, kClickChangeChannel, kLetTheListCome},
                  {DoubleClickChannelRow(7), "sleep 500"}, u8"입장 가능한 등급이 아닙니다", 2, {kClickReturn, kWaitLobby, kClickLogout},
                  "enter-channel ", 2},
        // The room as a guest, before the game: nobody has said anything to report.
        KeysVisit{"room_nobody_to_report", "room-win", IntoTheRoom(), {kRoomReport, "sleep 500"},
                  u8"신고할 대상이 없습니다", 2, OutOfTheRoom(), "leave room=7", 1}),
    [](const ::testing::TestParamInfo<KeysVisit>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace e2e
