// The trace console is an interface only: whatever it is given (a cookie among the arguments) goes
// nowhere, not to a log file, not to the terminal, and every query answers 0.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/TraceConsole.h"
#include "tests/support/ScratchFolder.h"

TEST(TraceConsole, EveryOperationDoesNothing)
{
    ScratchFolder folder;
    const std::filesystem::path cwd = std::filesystem::current_path();
    std::filesystem::current_path(folder.Path());
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();

    CTraceConsole& trace = GetTraceConsole();
    EXPECT_EQ(&trace, &GetTraceConsole()) << "one console";
    EXPECT_FALSE(trace.Open("루모", 1, 32000));
    trace.SetLogFile((folder / "루모").c_str());
    trace.SetEcho(1);
    trace.SetTimestamps(1);
    trace.SetLevel(3);
    trace.Show(1);
    trace.Pause(0);
    trace.SetFilter(-1);
    trace.SetMaxLines(100);
    trace.SetColour(7);
    trace.Trace("cookie %s %d\n", "auth-cookie", 42);
    trace.Flush();
    EXPECT_FALSE(trace.IsOpen());
    EXPECT_FALSE(trace.IsPaused());
    EXPECT_EQ(trace.GetLevel(), 0);
    EXPECT_EQ(trace.GetFilter(), 0);
    EXPECT_EQ(trace.GetLineCount(), 0);
    trace.Clear();
    trace.Hide();
    trace.Close();

    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    std::filesystem::current_path(cwd);
    EXPECT_TRUE(std::filesystem::is_empty(folder.Path())) << "no log file was made";
}
