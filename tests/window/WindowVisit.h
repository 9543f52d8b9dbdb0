// What the window tests share: the client program started in an SDL2 window on a virtual display
// against the test server, programs run beside the test, pictures read and written, the screen as the
// window shows it, clicks on it, and the way out through the lobby's exit button.
#pragma once

#include <fcntl.h>
#include <png.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "tests/e2e/VisitFixture.h"
#include "tests/window/VirtualDisplay.h"

namespace window_visit {

using window::Box;
using window::kHeight;
using window::kWidth;
using window::Pixels;
using window::VirtualDisplay;

inline void SleepMs(int ms) { ::usleep(static_cast<useconds_t>(ms) * 1000); }

struct Spot {
    int x, y;
};

// A program running beside the test, its output going to a file.
class Background {
public:
    Background(const std::vector<std::string>& args, const std::vector<std::pair<std::string, std::string>>& env,
               const std::vector<std::string>& unset, const std::string& outPath)
    {
        std::vector<std::string> envStrings = ChildEnvironment(env, unset);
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
    void Signal(int signal) const
    {
        if (m_Pid > 0) ::kill(m_Pid, signal);
    }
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

inline Pixels ReadPng(const std::string& path)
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

inline void WritePng(const Pixels& px, int width, int height, const std::string& path)
{
    png_image img{};
    img.version = PNG_IMAGE_VERSION;
    img.width = static_cast<png_uint_32>(width);
    img.height = static_cast<png_uint_32>(height);
    img.format = PNG_FORMAT_BGRA;
    Pixels opaque = px;
    for (uint32_t& p : opaque) p |= 0xFF000000u;
    png_image_write_to_file(&img, path.c_str(), 0, opaque.data(), 0, nullptr);
}

inline std::string ReadFile(const std::string& path)
{
    std::ifstream in(path);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}
inline bool FileHas(const std::string& path, const std::string& part) { return ReadFile(path).find(part) != std::string::npos; }
inline size_t CountIn(const std::string& path, const std::string& part)
{
    const std::string text = ReadFile(path);
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// Where the client's 800x600 screen shows inside its window: scaled to fit, its aspect kept, each
// window pixel the mean of the screen pixels its area covers.
struct Picture {
    Box window;
    Box area;  // display coordinates
    explicit Picture(const Box& w) : window(w), area{w.x, w.y, w.w, w.h}
    {
        if (static_cast<long>(w.w) * kHeight > static_cast<long>(w.h) * kWidth)
            area.w = static_cast<int>(static_cast<long>(w.h) * kWidth / kHeight);
        else
            area.h = static_cast<int>(static_cast<long>(w.w) * kHeight / kWidth);
        area.x = w.x + (w.w - area.w) / 2;
        area.y = w.y + (w.h - area.h) / 2;
    }
    // The display point at the middle of what shows screen point (x, y).
    Spot At(int x, int y) const
    {
        return Spot{area.x + static_cast<int>((2L * x + 1) * area.w / (2L * kWidth)),
                    area.y + static_cast<int>((2L * y + 1) * area.h / (2L * kHeight))};
    }
    // The screen columns (rows) that the picture's column (row) d covers: [*from, *to].
    static void Covers(long d, long picture, long screen, long* from, long* to)
    {
        *from = d * screen / picture;
        *to = ((d + 1) * screen - 1) / picture;
    }
    // How many of the window's pixels differ from the screen shown this way (bars are black): a window
    // pixel inside one screen pixel shows that one, and one across the edges of several a mix of them,
    // each of its channels between theirs.
    size_t Differ(const Pixels& display, int displayWidth, const Pixels& screen) const
    {
        size_t n = 0;
        for (int y = window.y; y < window.y + window.h; ++y)
            for (int x = window.x; x < window.x + window.w; ++x) {
                const uint32_t got = display[static_cast<size_t>(y) * static_cast<size_t>(displayWidth) + static_cast<size_t>(x)];
                if (x < area.x || x >= area.x + area.w || y < area.y || y >= area.y + area.h) {
                    n += got != 0;
                    continue;
                }
                long x0, x1, y0, y1;
                Covers(x - area.x, area.w, kWidth, &x0, &x1);
                Covers(y - area.y, area.h, kHeight, &y0, &y1);
                bool inside = true;
                for (int shift = 0; shift <= 16 && inside; shift += 8) {
                    int low = 255, high = 0;
                    for (long sy = y0; sy <= y1; ++sy)
                        for (long sx = x0; sx <= x1; ++sx) {
                            const int c = static_cast<int>((screen[static_cast<size_t>(sy * kWidth + sx)] >> shift) & 0xFF);
                            low = std::min(low, c);
                            high = std::max(high, c);
                        }
                    const int c = static_cast<int>((got >> shift) & 0xFF);
                    inside = c >= low && c <= high;
                }
                n += !inside;
            }
        return n;
    }
    // The screen as the display shows it, read back through the same scale: each screen pixel from a
    // display pixel that lies wholly inside what shows it where there is one (it is marked pure), else
    // from the one at its middle.
    Pixels Screen(const Pixels& display, int displayWidth, std::vector<bool>* pure = nullptr) const
    {
        Pixels out(static_cast<size_t>(kWidth) * kHeight);
        if (pure) pure->assign(out.size(), false);
        // The display column (row) inside screen column (row) v, or -1, and the one at its middle.
        auto inside = [](long v, long picture, long screen) {
            const long d = (v * picture + screen - 1) / screen;
            return (d + 1) * screen <= (v + 1) * picture ? d : -1;
        };
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const long ix = inside(x, area.w, kWidth), iy = inside(y, area.h, kHeight);
                const Spot middle = At(x, y);
                const long dx = ix >= 0 ? area.x + ix : middle.x, dy = iy >= 0 ? area.y + iy : middle.y;
                out[static_cast<size_t>(y) * kWidth + x] = display[static_cast<size_t>(dy * displayWidth + dx)];
                if (pure) (*pure)[static_cast<size_t>(y) * kWidth + x] = ix >= 0 && iy >= 0;
            }
        return out;
    }
};

// The top-left corner of the exit banner's stay button (150 x 40 of yellow), or (-1, -1): screen
// coordinates.
inline Spot FindStayButton(const Pixels& px)
{
    auto yellow = [](uint32_t p) {
        const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
        return r > 225 && g > 164 && g < 196 && b < 24;
    };
    for (int y = 0; y < kHeight && !px.empty(); ++y)
        for (int x = 0, run = 0; x < kWidth; ++x) {
            run = yellow(px[static_cast<size_t>(y) * kWidth + x]) ? run + 1 : 0;
            if (run == 140) return Spot{x - 139, y};
        }
    return Spot{-1, -1};
}

// The lobby's exit button at (725, 5), a screen point.
constexpr Spot kExitButton{736, 16};
// The server stays for as long as a test may take.
constexpr int kServerSeconds = 240;

// Whether each of the colour's channels lies within `by` of the one wanted.
inline bool NearColour(uint32_t p, uint32_t want, int by)
{
    for (int shift = 0; shift <= 16; shift += 8)
        if (std::abs(static_cast<int>((p >> shift) & 0xFF) - static_cast<int>((want >> shift) & 0xFF)) > by) return false;
    return true;
}

inline bool Same(const Box& a, const Box& b) { return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h; }
inline std::string Describe(const Box& b)
{
    return std::to_string(b.w) + "x" + std::to_string(b.h) + " at " + std::to_string(b.x) + "," + std::to_string(b.y);
}

// The client in a window and what a test does with it.
class WindowClient : public e2e::VisitTest {
protected:
    std::string Snapshots() const
    {
        const std::string dir = std::string(LUMO_RUN_DIR) + "/../snapshots";
        std::filesystem::create_directories(dir);
        return dir;
    }

    // Runs the script headless against the scenario, a visit that ends by itself, and reads the
    // snapshots it wrote: the references of what a window shows.
    std::vector<Pixels> HeadlessShots(const std::string& scenario, const std::vector<std::string>& script,
                                      const std::vector<std::string>& shots)
    {
        for (const std::string& shot : shots) std::filesystem::remove(shot);
        const e2e::Visit reference = Run(scenario, script);
        ExpectEndedByItself(reference);
        std::vector<Pixels> out;
        for (const std::string& shot : shots) {
            out.push_back(ReadPng(shot));
            EXPECT_FALSE(out.back().empty()) << shot << "\n" << reference.client.output;
        }
        return out;
    }

    // The client program in a window on the display, against the server on the port; its output goes
    // to m_Out, or for a copy beside it to `out`; `env` adds to its environment or takes the place of
    // what is set here.
    std::unique_ptr<Background> StartWindowed(const VirtualDisplay& display, int port, const std::string& out = {},
                                              const std::vector<std::pair<std::string, std::string>>& env = {},
                                              const std::vector<std::string>& options = {})
    {
        if (out.empty()) m_Out = m_dir / "window-client.out";
        // The virtual display has no session bus (none is to be started for it) and no graphics card.
        // With a display the browser engine runs too, whose libraries' threads the leak check cannot
        // follow at exit (the headless run keeps the check).
        std::vector<std::pair<std::string, std::string>> all = {{"DISPLAY", display.Name()},
                                                                {"ASAN_OPTIONS", "detect_leaks=0"},
                                                                {"DBUS_SESSION_BUS_ADDRESS", "disabled:"},
                                                                {"SDL_VIDEODRIVER", "x11"},
                                                                {"KVENV_CommonPath", std::string(LUMO_RUN_DIR) + "/Common"},
                                                                {"KVRUNPARAM_AuthCookie", e2e::kAuthCookie},
                                                                {"KVRUNPARAM_DataCookie", e2e::kDataCookie},
                                                                {"KVRUNPARAM_CpCookie", e2e::kCpCookie},
                                                                {"LUMO_NAMED_OBJECT_DIR", m_dir / "named"}};
        for (const auto& kv : env) {
            auto at = std::find_if(all.begin(), all.end(), [&](const auto& e) { return e.first == kv.first; });
            if (at != all.end())
                at->second = kv.second;
            else
                all.push_back(kv);
        }
        std::vector<std::string> args = {std::string(LUMO_RUN_DIR) + "/lumo", "ServIP=127.0.0.1", "ServPort=" + std::to_string(port),
                                         "SpareParam=group=2|x=1",
                                         "--repaint-check-on-signal=" + Snapshots() + "/repaint_window_" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name()};
        args.insert(args.end(), options.begin(), options.end());
        return std::make_unique<Background>(args, all, std::vector<std::string>{"WAYLAND_DISPLAY"}, out.empty() ? m_Out : out);
    }

    // Waits until the program's window has the place and size wanted and shows the screen; the
    // differing pixels of the last look (or -1 while the window is elsewhere).
    long WaitShows(const VirtualDisplay& display, Background& client, const Box& want, const Pixels& screen, Pixels* shown)
    {
        long differ = -1;
        for (int waited = 0; waited < 20000 && client.Wait(0) == -2; waited += 200) {
            Box at;
            if (display.ProgramWindow(&at) && Same(at, want)) {
                *shown = display.Grab();
                differ = static_cast<long>(Picture(want).Differ(*shown, display.Width(), screen));
                if (differ <= Tolerance(want)) return differ;
            }
            SleepMs(200);
        }
        return differ;
    }

    bool WaitWindow(const VirtualDisplay& display, Background& client, const Box& want)
    {
        for (int waited = 0; waited < 20000 && client.Wait(0) == -2; waited += 100) {
            Box at;
            if (display.ProgramWindow(&at) && Same(at, want)) return true;
            SleepMs(100);
        }
        return false;
    }

    // A blinking caret may stand differently in the two pictures; everything else is the same screen.
    static long Tolerance(const Box& b) { return static_cast<long>(b.w) * b.h / 500; }

    static long MonotonicMs()
    {
        timespec ts{};
        clock_gettime(CLOCK_MONOTONIC, &ts);
        return static_cast<long>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
    }

    // A click on a screen point as the window shows it now. Clicks come apart by more than the
    // double-click time, as a user's separate clicks do: a second press at the same spot within it is
    // a double click, which the program's buttons take as no second click.
    static void ClickOn(const VirtualDisplay& display, const Box& window, Spot s)
    {
        static long last = -100000;
        constexpr long kApart = 700;  // the program's double-click time is 500 ms
        const long since = MonotonicMs() - last;
        if (since < kApart) SleepMs(static_cast<int>(kApart - since));
        const Spot at = Picture(window).At(s.x, s.y);
        display.Click(at.x, at.y);
        last = MonotonicMs();
    }

    // A drag from a screen point as the window shows it now, by a distance of the display.
    static void DragBy(const VirtualDisplay& display, const Box& window, Spot from, int dx, int dy)
    {
        const Spot at = Picture(window).At(from.x, from.y);
        display.Drag(at.x, at.y, at.x + dx, at.y + dy);
    }

    // The screen as the window shows it now is what painting it whole shows: the client checks it
    // when asked (its check on the signal) and reports the pixels that differ.
    void ExpectScreenWhole(Background& client, const std::string& what)
    {
        constexpr const char* kReport = "input: repaint-check ";
        const size_t before = CountIn(m_Out, kReport);
        client.Signal(SIGUSR2);
        for (int waited = 0; waited < 20000 && CountIn(m_Out, kReport) == before && client.Wait(0) == -2; waited += 100)
            SleepMs(100);
        const std::vector<e2e::RepaintReport> reports = e2e::RepaintReports(ReadFile(m_Out));
        ASSERT_GT(reports.size(), before) << what << ": no check ran\n" << ReadFile(m_Out);
        EXPECT_EQ(reports.back().differing, 0) << what << ": the screen differs from its whole repaint: " << reports.back().rest;
    }

    bool WaitLog(const std::string& log, const std::string& part, size_t count, Background& client)
    {
        for (int waited = 0; waited < 20000 && client.Wait(0) == -2; waited += 100) {
            if (CountIn(log, part) >= count) return true;
            SleepMs(100);
        }
        return CountIn(log, part) >= count;
    }

    bool WaitLobby(const std::string& log, Background& client)
    {
        return WaitLog(log, "recv conn=2 type=138 ", 1, client);
    }

    // The lobby's exit button; with a display the web banner asks before the client goes, and its
    // page's quit button, beside its yellow stay button, ends the visit.
    void LeaveByTheExitButton(const VirtualDisplay& display, Background& client, const Box& window, const std::string& log)
    {
        ClickOn(display, window, kExitButton);
        Spot stay{-1, -1};
        for (int waited = 0; waited < 20000 && stay.x < 0 && client.Wait(0) == -2; waited += 200) {
            SleepMs(200);
            stay = FindStayButton(Picture(window).Screen(display.Grab(), display.Width()));
        }
        ASSERT_GE(stay.x, 0) << "the exit banner did not show\n" << ReadFile(m_Out);
        WritePng(display.Grab(), display.Width(), display.Height(), Snapshots() + "/window_exit_banner.png");
        ClickOn(display, window, Spot{stay.x + 170 + 75, stay.y + 20});
        EXPECT_EQ(client.Wait(30000), 0) << "the exit button did not end the program\n" << ReadFile(m_Out);
        EXPECT_TRUE(FileHas(log, "type=102 ")) << "no logout reached the server";
    }

    std::string m_Out;
};

}  // namespace window_visit
