// scripts/setup against stand-ins of the package tools: it waits while another install holds the
// package lock, gives up after its bounded wait with a clear line, and fails at once on anything else.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <string>

#include "tests/support/ChildProcess.h"
#include "tests/support/ScratchFolder.h"

namespace {

// apt-get: each call is counted; the first LOCKED_CALLS calls (all of them for -1) find the lock
// held, and with FAIL set every call that gets the lock fails for another reason.
constexpr const char* kAptGet = R"sh(#!/bin/sh
n=$(cat "$STUB_DIR/calls" 2>/dev/null || echo 0)
n=$((n + 1))
echo "$n" >"$STUB_DIR/calls"
echo "$*" >>"$STUB_DIR/commands"
if [ "$LOCKED_CALLS" = -1 ] || [ "$n" -le "$LOCKED_CALLS" ]; then
  echo "E: Could not get lock /var/lib/dpkg/lock-frontend. It is held by process 4242 (apt-get)"
  echo "E: Unable to acquire the dpkg frontend lock (/var/lib/dpkg/lock-frontend), is another process using it?"
  exit 100
fi
if [ -n "$FAIL" ]; then echo "E: Unable to locate package libfoo-dev"; exit 100; fi
exit 0
)sh";

// The stubs and the tests talk through files in m_dir: the apt-get stub leaves its count in
// "calls" and one line of arguments per call in "commands", and the tests read both after the
// script has ended. Each test gets its own fixture, so counting starts afresh.
class Setup : public ::testing::Test {
protected:
    void SetUp() override
    {
        Stub("apt-get", kAptGet);
        Stub("dpkg-query", "#!/bin/sh\nexit 1\n");  // nothing installed
        // Runs its arguments as the current user, so the script's sudo calls reach the apt-get
        // stub without a password or root rights.
        Stub("sudo", "#!/bin/sh\nexec \"$@\"\n");
    }
    // The execute bit is needed because the script finds the stubs through PATH and runs them as
    // commands.
    void Stub(const std::string& name, const std::string& text)
    {
        ::chmod(m_dir.Write("bin/" + name, text).c_str(), 0755);
    }
    // `locked` is the number of apt-get calls that meet a held lock, "-1" for no end to it; `wait`
    // is the script's limit in seconds. The short poll keeps the retries quick.
    ChildResult Run(const std::string& locked, const std::string& wait, bool fail = false)
    {
        const char* path = std::getenv("PATH");
        // The stub folder comes first in PATH so that it hides the real package tools; the rest
        // stays because the stubs themselves need commands such as cat.
        return RunChild("/bin/bash", {std::string(LUMO_SOURCE_DIR) + "/scripts/setup"},
                        {{"PATH", m_dir / "bin" + ":" + (path ? path : "/usr/bin:/bin")},
                         {"STUB_DIR", m_dir.Path()},
                         {"LOCKED_CALLS", locked},
                         {"FAIL", fail ? "1" : ""},
                         {"LUMO_SETUP_LOG", m_dir / "setup.log"},
                         {"LUMO_SETUP_LOCK_WAIT", wait},
                         {"LUMO_SETUP_LOCK_POLL", "0.1"}},
                        {}, 60000);
    }
    // The stub overwrites the file with its running total, so the number in it is the count of all
    // calls.
    int Calls() { return std::atoi(m_dir.Read("calls").c_str()); }
    static int Count(const std::string& text, const std::string& what)
    {
        int n = 0;
        // The search resumes one character after each match, so overlapping matches count too.
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
        return n;
    }
    ScratchFolder m_dir;
};

TEST_F(Setup, WaitsWhileAnotherInstallHoldsThePackageLock)
{
    const ChildResult r = Run("3", "60");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(Calls(), 4) << "three tries while the lock was held, then the install";
    // Three calls met the lock, yet the notice may appear only once, not once per retry.
    EXPECT_EQ(Count(r.output, "waiting for another package install"), 1) << r.output;
    EXPECT_EQ(Count(m_dir.Read("commands"), " install -y"), 4);
    EXPECT_NE(m_dir.Read("commands").find("DPkg::Lock::Timeout="), std::string::npos) << "apt waits for the lock too";
}

TEST_F(Setup, GivesUpWhenTheLockStaysHeld)
{
    const ChildResult r = Run("-1", "1");
    EXPECT_EQ(r.exitCode, 1) << r.output;
    EXPECT_FALSE(r.timedOut);
    EXPECT_LT(r.seconds, 20);
    EXPECT_NE(r.output.find("held the package lock for 1s"), std::string::npos) << r.output;
    EXPECT_EQ(Count(m_dir.Read("commands"), "update"), 0) << "a held lock is no reason to update the lists";
}

TEST_F(Setup, OtherFailuresAreReportedWithoutWaiting)
{
    // With no locked calls and FAIL set, the update fails as well, and the second install is still
    // expected after it.
    const ChildResult r = Run("0", "60", true);
    EXPECT_EQ(r.exitCode, 1) << r.output;
    EXPECT_EQ(Count(r.output, "waiting"), 0) << r.output;
    EXPECT_NE(r.output.find("apt-get failed"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("Unable to locate package"), std::string::npos) << "the log's tail is shown";
    EXPECT_EQ(Calls(), 3) << "install, update, install";
}

}  // namespace
