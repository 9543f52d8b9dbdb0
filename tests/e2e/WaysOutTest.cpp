// The boxes the program waits on, met through the whole program: the loading screen's keys act on no
// screen before the login and Escape there quits; the connect box, clicked and given Enter, still
// ends the program when the login is refused later; the exit box given Escape, Enter and Space still
// ends the program when the server says nothing after the logout.
#include "tests/e2e/VisitFixture.h"

#include <filesystem>

namespace e2e {
namespace {

const std::string kWaitLobby = Utf8(u8"wait-caption 켈베인 루모 Ver1.66 - [자유-1]");

// A step that writes what the screen shows then.
std::string Shot(const char* name)
{
    return "snapshot " + (std::filesystem::path(LUMO_RUN_DIR).parent_path() / "snapshots" / name).string();
}

struct BoxVisit {
    const char* name;
    const char* scenario;
    std::vector<std::string> script;
    const char8_t* said;     // a box the visit shows (nullptr: none asked for)
    const char8_t* notSaid;  // a box it must not show (nullptr: none)
    size_t logouts;
};

void PrintTo(const BoxVisit& b, std::ostream* os) { *os << b.name; }

class BoxVisits : public VisitTest, public ::testing::WithParamInterface<BoxVisit> {};

TEST_P(BoxVisits, EndTheProgramWhateverKeysAndClicksTheBoxesGet)
{
    const BoxVisit& b = GetParam();
    Visit v = Run(b.scenario, b.script);
    ExpectEndedByItself(v);
    if (b.said) {
        EXPECT_TRUE(v.Said(Utf8(b.said))) << v.client.output;
    }
    if (b.notSaid) {
        EXPECT_FALSE(v.Said(Utf8(b.notSaid))) << v.client.output;
    }
    EXPECT_EQ(v.Lines("type=102 ").size(), b.logouts) << "the logouts";
}

INSTANTIATE_TEST_SUITE_P(
    Boxes, BoxVisits,
    ::testing::Values(
        // The master says nothing: the loading screen stays up, and its keys reach no hidden screen.
        BoxVisit{"loading_keys", "silent", {"sleep 500", "key RETURN", "key SPACE", "sleep 500", Shot("e2e_loading_after_keys.png"), "key ESCAPE"}, nullptr,
                 u8"알맞는 방을 찾을수 없어서 방을 만듭니다", 0},
        // The connect box, in the middle of the screen, clicked and given its keys before the refusal.
        BoxVisit{"connect_box", "login-refuse-late", {"sleep 500", "click 400 300", "key RETURN", "key ESCAPE", "key SPACE", "sleep 300",
                  Shot("e2e_connect_box_after_keys.png")},
                 u8"] 인증 정보가 올바르지 않습니다.", nullptr, 0},
        // The exit box over the lobby, clicked and given its keys; the server neither answers nor closes.
        BoxVisit{"exit_box", "logout-silent",
                 {kWaitLobby, kClickLogout, "sleep 300", "click 330 260", "key ESCAPE", "key RETURN", "key SPACE", "sleep 300",
                  Shot("e2e_exit_box_after_keys.png")}, nullptr,
                 nullptr, 1}),
    [](const ::testing::TestParamInfo<BoxVisit>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace e2e
