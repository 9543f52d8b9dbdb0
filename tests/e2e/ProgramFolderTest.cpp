// The program's own folder whatever way it is started: by its bare name found on PATH, or through a
// link in another folder, from a current folder of its own, it takes its pictures, sprites and sounds
// from the folder it lies in and reaches the lobby with every file found.
#include <cstdlib>
#include <filesystem>

#include "tests/e2e/VisitFixture.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

const std::string kWaitLobby = Utf8(u8"wait-caption 켈베인 루모 Ver1.66 - [자유-1]");

struct Start {
    const char* name;
    bool bareName;  // started by its name, found on PATH; else by the link's own path
};
void PrintTo(const Start& s, std::ostream* os) { *os << s.name; }

class StartedElsewhere : public VisitTest, public ::testing::WithParamInterface<Start> {};

TEST_P(StartedElsewhere, FindsEveryFileInItsOwnFolder)
{
    const Start& start = GetParam();
    const fs::path links = fs::path(m_dir.Path()) / "bin";
    const fs::path elsewhere = fs::path(m_dir.Path()) / "elsewhere";
    fs::create_directories(links);
    fs::create_directories(elsewhere);
    fs::create_symlink(fs::path(m_runDir) / "lumo", links / "lumo");
    m_startFolder = elsewhere.string();
    m_startCommand = start.bareName ? "lumo" : (links / "lumo").string();
    const char* path = std::getenv("PATH");
    const std::string shot = std::string(LUMO_RUN_DIR) + "/../snapshots/e2e_started_" + start.name + "_lobby.png";

    Visit v = Run("master", {kWaitLobby, "sleep 500", "snapshot " + shot, kClickLogout}, 0,
                  {{"PATH", links.string() + ":" + (path ? path : "/usr/bin:/bin")}});
    ExpectEndedByItself(v);
    EXPECT_FALSE(v.Said(Utf8(u8"파일을 읽을 수 없습니다"))) << v.client.output;
    EXPECT_TRUE(v.Said(std::string("input: ") + kClickLogout)) << "the lobby was not reached\n" << v.client.output;
    EXPECT_EQ(v.Lines("type=102 ").size(), 1u);
    // Nothing of the program's is looked for, or written, where it was started from.
    EXPECT_TRUE(fs::is_empty(elsewhere));
}

INSTANTIATE_TEST_SUITE_P(Ways, StartedElsewhere,
                         ::testing::Values(Start{"by_name_on_path", true}, Start{"through_a_link", false}),
                         [](const ::testing::TestParamInfo<Start>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace e2e
