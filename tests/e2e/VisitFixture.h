// One visit of the real client program against the loopback test server: the server plays a
// scenario and logs what it receives; the client is started as the launcher starts it (the server's
// address on the command line and the cookies in the environment, where the stand-in run-parameter
// module of the run folder's Common folder takes them privately), headless, with an input script for what a user would do; every message box it meets is
// written to its output and answered with its default button.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/ChildProcess.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/TestServerProcess.h"

namespace e2e {

// What the program writes is UTF-8; the sources' plain literals are code page 949.
inline std::string Utf8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

// The cookies the launcher hands over; none of them may ever reach the program's output.
constexpr const char* kAuthCookie = "auth-S3CRET-7f3a";
constexpr const char* kDataCookie = "data-S3CRET-91bc";
constexpr const char* kCpCookie = "cp-S3CRET-0d44";

// Generous: the whole visit takes a second or two, but the machine may be loaded.
constexpr int kClientTimeLimitMs = 45000;

// The screen points of the buttons a user presses (the main window is centred on the 800 x 600
// screen, so its client corner is the screen's).
constexpr const char* kClickLogout = "click 736 16";         // the lobby's exit button at (725, 5)
constexpr const char* kClickChangeChannel = "click 22 54";  // the lobby's channel button at (9, 42)
// The lobby's lists as the test server's sample lists fill them: the waiting badge of the room list's
// first and last rows, and a stroke of the first and the last nickname of the user list.
constexpr const char* kWaitListRows[] = {"wait-pixel 110 141 297339 24", "wait-pixel 110 195 297339 24",
                                         "wait-pixel 585 174 5A5A5A 40", "wait-pixel 581 303 5A5A5A 40"};

// Whether a step of a script may change what the screen shows: input, and the waits and pauses in
// which the server's messages and the program's own timers do their work.
inline bool ChangesTheScreen(const std::string& step)
{
    for (const char* verb : {"click ", "dblclick ", "rclick ", "move ", "drag ", "wheel ", "key ", "text ", "compose", "commit ",
                             "wait-caption ", "wait-text ", "wait-pixel ", "sleep "})
        if (step.rfind(verb, 0) == 0) return true;
    return false;
}

// The reports of the checks of the screen against its whole repaint in a program's output: the
// pixels that differ, and what the report says after the number.
struct RepaintReport {
    int differing;
    std::string rest;
};
inline std::vector<RepaintReport> RepaintReports(const std::string& output)
{
    std::vector<RepaintReport> out;
    constexpr const char* kReport = "input: repaint-check ";
    for (size_t at = output.find(kReport); at != std::string::npos; at = output.find(kReport, at + 1)) {
        const size_t from = at + std::char_traits<char>::length(kReport);
        const std::string line = output.substr(from, output.find('\n', from) - from);
        out.push_back(RepaintReport{std::atoi(line.c_str()), line});
    }
    return out;
}

struct Visit {
    ChildResult client;
    std::vector<std::string> serverLog;
    // The steps after which the client checked its screen against its whole repaint (none unless the
    // visit asked for the checks).
    std::vector<std::string> checkedAfter;

    bool Said(const std::string& utf8) const { return client.output.find(utf8) != std::string::npos; }
    // The server's log lines that contain every one of the parts, in order of the log.
    std::vector<std::string> Lines(const std::string& part) const
    {
        std::vector<std::string> out;
        for (const std::string& l : serverLog)
            if (l.find(part) != std::string::npos) out.push_back(l);
        return out;
    }
    bool Received(int conn, int type) const
    {
        return !Lines("recv conn=" + std::to_string(conn) + " type=" + std::to_string(type) + " ").empty();
    }
    // Where the first line with the part stands in the log, or -1.
    int IndexOf(const std::string& part) const
    {
        for (size_t i = 0; i < serverLog.size(); ++i)
            if (serverLog[i].find(part) != std::string::npos) return static_cast<int>(i);
        return -1;
    }
};

class VisitTest : public ::testing::Test {
protected:
    // Plays the scenario with the client; port 0 takes the server's own port, any other value
    // points the client there instead (a port where nothing listens, say). The client's environment
    // can have more variables.
    Visit Run(const std::string& scenario, const std::vector<std::string>& script, int port = 0,
              const std::vector<std::pair<std::string, std::string>>& extraEnv = {},
              int timeLimitMs = kClientTimeLimitMs)
    {
        Visit v;
        const std::string log = m_dir / "server.log";
        // The server outlives the client's time.
        TestServerProcess server(scenario, log, std::max(60, WithChecksTime(script, timeLimitMs) / 1000 + 15));
        EXPECT_GT(server.Port(), 0) << "the test server did not start";
        if (server.Port() <= 0) return v;
        v.client = RunClient(port ? port : server.Port(), script, "visit", timeLimitMs, extraEnv);
        v.serverLog = ReadLog(log);
        v.checkedAfter = CheckedAfter("visit");
        return v;
    }

    // One client program against the server on the port, playing the script; `tag` names its script
    // and its own folder of named objects, so that clients of one test do not take each other's.
    ChildResult RunClient(int port, const std::vector<std::string>& script, const std::string& tag,
                          int timeLimitMs = kClientTimeLimitMs,
                          const std::vector<std::pair<std::string, std::string>>& extraEnv = {})
    {
        std::string scriptText;
        for (const std::string& line : m_checkRepaints ? WithRepaintChecks(script, tag) : script) scriptText += line + "\n";
        timeLimitMs = WithChecksTime(script, timeLimitMs);
        const std::string scriptPath = m_dir.Write(tag + ".script", scriptText);
        const std::string lumo = m_runDir + "/lumo";
        std::vector<std::string> args = {"--input-script=" + scriptPath, "ServIP=127.0.0.1",
                                         "ServPort=" + std::to_string(port), "SpareParam=group=2|x=1"};
        std::vector<std::pair<std::string, std::string>> env = {
            {"KVENV_CommonPath", m_runDir + "/Common"},
            {"LUMO_NAMED_OBJECT_DIR", m_dir / ("named-" + tag)},
        };
        for (const auto& [name, value] : m_cookies) {
            if (m_cookiesOnCommandLine)
                args.push_back(name + "=" + value);
            else
                env.emplace_back("KVRUNPARAM_" + name, value);
        }
        env.insert(env.end(), extraEnv.begin(), extraEnv.end());
        const std::vector<std::string> unset = {"DISPLAY", "WAYLAND_DISPLAY"};
        if (!m_startFolder.empty()) {
            // From that current folder, by that name, as a shell starts it: a bare name is looked
            // up on PATH, and the program is given the name it was started by.
            args.insert(args.begin(), {"-c", "cd \"$1\" || exit 97; shift; exec \"$0\" \"$@\"",
                                       m_startCommand.empty() ? lumo : m_startCommand, m_startFolder});
            return RunChild("/bin/sh", args, env, unset, timeLimitMs, m_watch);
        }
        if (m_fileSizeLimitBlocks < 0) return RunChild(lumo, args, env, unset, timeLimitMs, m_watch);
        // Under a file-size limit, as a shell's ulimit sets it for the programs it starts.
        args.insert(args.begin(), {"-c", "ulimit -f " + std::to_string(m_fileSizeLimitBlocks) + " && exec \"$0\" \"$@\"",
                                   lumo});
        return RunChild("/bin/sh", args, env, unset, timeLimitMs, m_watch);
    }

    static std::vector<std::string> ReadLog(const std::string& path)
    {
        std::vector<std::string> lines;
        std::ifstream in(path);
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

    // The crash report the client left beside itself, if it crashed ("" otherwise).
    static std::string CrashReport()
    {
        std::ifstream in(std::string(LUMO_RUN_DIR) + "/Exception.RPT", std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // What every visit must show, whatever road it took; and, where the visit checked its screen
    // against its whole repaint, that the screen showed what painting it whole shows at every check.
    static void ExpectEndedByItself(const Visit& v)
    {
        EXPECT_FALSE(v.client.timedOut) << "the client did not end by itself\n" << v.client.output;
        EXPECT_EQ(v.client.exitCode, 0) << v.client.output << CrashReport();
        for (const char* secret : {"S3CRET", kAuthCookie, kDataCookie, kCpCookie})
            EXPECT_EQ(v.client.output.find(secret), std::string::npos) << "a cookie reached the output";
        for (const std::string& l : v.serverLog)
            EXPECT_EQ(l.find("S3CRET"), std::string::npos) << "a cookie reached the server's log";
        ExpectScreensWhole(v.client, v.checkedAfter);
    }
    // Each check the client made after the steps found no pixel that differs.
    static void ExpectScreensWhole(const ChildResult& client, const std::vector<std::string>& checkedAfter)
    {
        const std::vector<RepaintReport> reports = RepaintReports(client.output);
        EXPECT_EQ(reports.size(), checkedAfter.size()) << "checks that did not run\n" << client.output;
        for (size_t i = 0; i < std::min(reports.size(), checkedAfter.size()); ++i)
            EXPECT_EQ(reports[i].differing, 0) << "after check " << i + 1 << "'s step \"" << checkedAfter[i]
                                               << "\" the screen differs from its whole repaint: " << reports[i].rest;
    }
    // The steps after which the client of the tag checked its screen (clients may run at once).
    std::vector<std::string> CheckedAfter(const std::string& tag)
    {
        std::lock_guard<std::mutex> lock(m_checkedMutex);
        return m_checkedAfter[tag];
    }

    // A client's time with the checks' own: each waits for the screen to stand still, then paints it.
    int WithChecksTime(const std::vector<std::string>& script, int timeLimitMs) const
    {
        if (!m_checkRepaints) return timeLimitMs;
        constexpr int kCheckMs = 400;
        return timeLimitMs + kCheckMs * static_cast<int>(std::count_if(script.begin(), script.end(), ChangesTheScreen));
    }

    // The script with a check of the screen against its whole repaint after every step that may change
    // the screen but the last (which may end the program); the pictures of a check that finds a
    // difference go to the snapshots folder, named after the test, the client's tag and the check's
    // number.
    std::vector<std::string> WithRepaintChecks(const std::vector<std::string>& script, const std::string& tag)
    {
        const std::string dir = std::string(LUMO_RUN_DIR) + "/../snapshots";
        std::filesystem::create_directories(dir);
        const std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::vector<std::string> out, checked;
        for (size_t i = 0; i < script.size(); ++i) {
            const std::string& step = script[i];
            out.push_back(step);
            if (i + 1 == script.size() || !ChangesTheScreen(step)) continue;
            checked.push_back(step);
            out.push_back("repaint-check " + dir + "/repaint_" + test + "_" + tag + "_" + std::to_string(checked.size()));
        }
        std::lock_guard<std::mutex> lock(m_checkedMutex);
        m_checkedAfter[tag] = checked;
        return out;
    }

    ScratchFolder m_dir;
    // The folder the client runs from: the generated run folder, or a copy of it a test changes.
    std::string m_runDir = LUMO_RUN_DIR;
    // Where the client is started from, when not from the folder the tests run in (the run folder),
    // and the name it is started by there (its path in the run folder when empty; a bare name is
    // found on the PATH of the client's environment).
    std::string m_startFolder;
    std::string m_startCommand;
    // The file-size limit the client runs under, in the shell's blocks; -1 for none.
    int m_fileSizeLimitBlocks = -1;
    // The cookies the launcher hands over: privately (in the environment), or, as a launcher of old
    // does, on the command line.
    std::vector<std::pair<std::string, std::string>> m_cookies = {
        {"AuthCookie", kAuthCookie}, {"DataCookie", kDataCookie}, {"CpCookie", kCpCookie}};
    bool m_cookiesOnCommandLine = false;
    // Called while a client runs (RunChild's watcher).
    std::function<void(pid_t, const std::string&)> m_watch;
    // Every client's script checks the screen against its whole repaint after each step that may
    // change it (WithRepaintChecks); the steps checked after, by the client's tag.
    bool m_checkRepaints = false;
    std::map<std::string, std::vector<std::string>> m_checkedAfter;
    std::mutex m_checkedMutex;
};

}  // namespace e2e
