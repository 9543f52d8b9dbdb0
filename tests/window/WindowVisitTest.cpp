// The client in a real SDL2 window: a virtual X display of the screen's size, the test server, and
// the program started as the launcher starts it, with nothing headless about it. The test waits for
// the lobby, reads the window's pixels back from the display, compares them with the headless
// snapshot of the same screen, and leaves through the lobby's exit button with a real click.
#include <fcntl.h>
#include <png.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "tests/e2e/VisitFixture.h"
#include "tests/window/VirtualDisplay.h"

namespace {

using window::kHeight;
using window::kWidth;
using window::Pixels;
using window::VirtualDisplay;

void SleepMs(int ms) { ::usleep(static_cast<useconds_t>(ms) * 1000); }

// A program running beside the test, its output going to a file.
class Background {
public:
    Background(const std::vector<std::string>& args, const std::vector<std::pair<std::string, std::string>>& env,
               const std::vector<std::string>& unset, const std::string& outPath)
    {
        std::vector<std::string> envStrings;
        for (char** e = environ; *e; ++e) {
            const std::string entry(*e), name = entry.substr(0, entry.find('='));
            bool drop = false;
            for (const auto& u : unset) drop |= name == u;
            for (const auto& kv : env) drop |= name == kv.first;
            if (!drop) envStrings.push_back(entry);
        }
        for (const auto& kv : env) envStrings.push_back(kv.first + "=" + kv.second);
        std::vector<char*> envp, argv;
        for (auto& s : envStrings) envp.push_back(s.data());
        envp.push_back(nullptr);
        std::vector<std::string> a = args;
        for (auto& s : a) argv.push_back(s.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_addopen(&fa, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_adddup2(&fa, 1, 2);
        if (posix_spawn(&m_Pid, argv[0], &fa, nullptr, argv.data(), envp.data()) != 0) m_Pid = -1;
        posix_spawn_file_actions_destroy(&fa);
    }
    ~Background()
    {
        if (m_Pid > 0 && Wait(0) == -2) {
            ::kill(m_Pid, SIGKILL);
            int status = 0;
            ::waitpid(m_Pid, &status, 0);
        }
    }
    bool Started() const { return m_Pid > 0; }
    // Its exit status once it has ended, waiting at most ms; -2 while it still runs, -1 for a death.
    int Wait(int ms)
    {
        if (m_Ended) return m_Status;
        for (int waited = 0;; waited += 20) {
            int status = 0;
            const pid_t r = ::waitpid(m_Pid, &status, WNOHANG);
            if (r == m_Pid) {
                m_Ended = true;
                m_Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
                return m_Status;
            }
            if (waited >= ms) return -2;
            SleepMs(20);
        }
    }

private:
    pid_t m_Pid = -1;
    bool m_Ended = false;
    int m_Status = -1;
};

Pixels ReadPng(const std::string& path)
{
    png_image img{};
    img.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&img, path.c_str())) return {};
    img.format = PNG_FORMAT_BGRA;
    std::vector<uint32_t> px(static_cast<size_t>(img.width) * img.height);
    if (img.width != kWidth || img.height != kHeight || !png_image_finish_read(&img, nullptr, px.data(), 0, nullptr)) {
        png_image_free(&img);
        return {};
    }
    for (uint32_t& p : px) p &= 0xFFFFFF;
    return px;
}

void WritePng(const Pixels& px, const std::string& path)
{
    png_image img{};
    img.version = PNG_IMAGE_VERSION;
    img.width = kWidth;
    img.height = kHeight;
    img.format = PNG_FORMAT_BGRA;
    Pixels opaque = px;
    for (uint32_t& p : opaque) p |= 0xFF000000u;
    png_image_write_to_file(&img, path.c_str(), 0, opaque.data(), 0, nullptr);
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}
bool FileHas(const std::string& path, const std::string& part) { return ReadFile(path).find(part) != std::string::npos; }

class WindowVisit : public e2e::VisitTest {};

TEST_F(WindowVisit, TheLobbyInAWindowIsTheHeadlessLobbyAndItsExitButtonEndsTheVisit)
{
    const std::string snapshots = std::string(LUMO_RUN_DIR) + "/../snapshots";
    std::filesystem::create_directories(snapshots);
    const std::string headlessShot = snapshots + "/window_lobby_headless.png";
    const std::string windowShot = snapshots + "/window_lobby.png";

    // The same screen, headless: the reference.
    std::filesystem::remove(headlessShot);
    e2e::Visit reference = Run("master", {e2e::Utf8(u8"wait-caption 켈베인 루모 Ver1.66 - [자유-1]"), "sleep 1500",
                                          "snapshot " + headlessShot, e2e::kClickLogout});
    ExpectEndedByItself(reference);
    const Pixels expected = ReadPng(headlessShot);
    ASSERT_FALSE(expected.empty()) << reference.client.output;

    VirtualDisplay display;
    ASSERT_TRUE(display.Open()) << "no virtual display (is Xvfb installed? scripts/setup installs it)";
    const std::string log = m_dir / "window-server.log";
    TestServerProcess server("master", log);
    ASSERT_GT(server.Port(), 0);
    const std::string out = m_dir / "window-client.out";
    Background client({std::string(LUMO_RUN_DIR) + "/lumo", "ServIP=127.0.0.1", "ServPort=" + std::to_string(server.Port()),
                       std::string("AuthCookie=") + e2e::kAuthCookie, std::string("DataCookie=") + e2e::kDataCookie,
                       std::string("CpCookie=") + e2e::kCpCookie, "SpareParam=group=2|x=1"},
                      // The virtual display has no session bus (none is to be started for it) and no
                      // graphics card: SDL draws in software straight into the window, so that Mesa's
                      // software driver (whose blocks the sanitizer finds lost once it is unloaded)
                      // stays out of the process.
                      {{"DISPLAY", display.Name()},
                       {"DBUS_SESSION_BUS_ADDRESS", "disabled:"},
                       {"SDL_RENDER_DRIVER", "software"},
                       {"SDL_FRAMEBUFFER_ACCELERATION", "0"},
                       {"SDL_VIDEODRIVER", "x11"},
                       {"KVENV_CommonPath", std::string(LUMO_RUN_DIR) + "/Common"},
                       {"LUMO_NAMED_OBJECT_DIR", m_dir / "named"}},
                      {"WAYLAND_DISPLAY"}, out);
    ASSERT_TRUE(client.Started());

    // In the lobby once it asks for its lists; then as long as the headless run waited before its picture.
    bool lobby = false;
    for (int waited = 0; waited < 30000 && !lobby && client.Wait(0) == -2; waited += 100) {
        lobby = FileHas(log, "recv conn=2 type=138 ");
        if (!lobby) SleepMs(100);
    }
    ASSERT_TRUE(lobby) << "the windowed client did not reach the lobby\n" << ReadFile(out);
    SleepMs(1500);
    const Pixels shown = display.Grab();
    ASSERT_EQ(shown.size(), expected.size());
    WritePng(shown, windowShot);
    size_t differ = 0;
    for (size_t i = 0; i < shown.size(); ++i) differ += shown[i] != expected[i];
    // A blinking caret may stand differently in the two pictures; everything else is the same screen.
    EXPECT_LE(differ, shown.size() / 500) << differ << " pixels differ between " << windowShot << " and " << headlessShot;

    display.Click(736, 16);
    EXPECT_EQ(client.Wait(30000), 0) << "the exit button did not end the program\n" << ReadFile(out);
    EXPECT_TRUE(FileHas(log, "type=102 ")) << "no logout reached the server";
}

}  // namespace
