/*
 * Checks that creating a named mutex tells the caller whether the name is already held, in this
 * process or another. The create call gives a handle in both cases, so the answer is in
 * GetLastError, which is read right after it. The fixture points the named-object folder at a
 * scratch folder for each test and resets it in TearDown, while that folder object still exists.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/system/Errors.h"
#include "platform/system/NamedMutex.h"
#include "tests/support/ScratchFolder.h"

namespace {

class NamedMutexTest : public ::testing::Test {
protected:
    void SetUp() override { platform::SetNamedObjectFolder((m_dir / "named").c_str()); }
    void TearDown() override { platform::SetNamedObjectFolder(nullptr); }
    ScratchFolder m_dir;
};

TEST_F(NamedMutexTest, ASecondCreateSeesTheFirstUntilItIsClosed)
{
    HANDLE first = CreateMutexA(nullptr, TRUE, "ZefantaMutex");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);

    HANDLE second = CreateMutexA(nullptr, TRUE, "ZefantaMutex");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    EXPECT_TRUE(CloseHandle(second));  // closing the opened one leaves the first's hold

    HANDLE third = CreateMutexA(nullptr, TRUE, "ZefantaMutex");
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    EXPECT_TRUE(CloseHandle(third));

    // Names are independent: this one is new although the first mutex is still held.
    HANDLE other = CreateMutexA(nullptr, TRUE, "OtherName");
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
    EXPECT_TRUE(CloseHandle(other));

    // With its last handle closed the name is free, and the next create counts as the first again.
    EXPECT_TRUE(CloseHandle(first));
    HANDLE again = CreateMutexA(nullptr, TRUE, "ZefantaMutex");
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
    EXPECT_TRUE(CloseHandle(again));
}

TEST_F(NamedMutexTest, AnotherProcessSeesItToo)
{
    HANDLE held = CreateMutexA(nullptr, TRUE, "ZefantaMutex");
    ASSERT_EQ(GetLastError(), ERROR_SUCCESS);
    // The child can report only through its exit status: 7 means that it got a handle and saw the
    // name as existing. It leaves with _exit, so it runs none of the test program's own shutdown.
    pid_t pid = ::fork();
    if (pid == 0) {
        HANDLE h = CreateMutexA(nullptr, TRUE, "ZefantaMutex");
        ::_exit(h && GetLastError() == ERROR_ALREADY_EXISTS ? 7 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_EQ(WEXITSTATUS(status), 7);
    EXPECT_TRUE(CloseHandle(held));
}

TEST_F(NamedMutexTest, BadHandlesAndAForeignFolderAreRefused)
{
    HANDLE h = CreateMutexA(nullptr, FALSE, nullptr);  // unnamed: nobody else sees it
    ASSERT_NE(h, nullptr);
    EXPECT_TRUE(CloseHandle(h));
    EXPECT_FALSE(CloseHandle(h));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_FALSE(CloseHandle(nullptr));

    // A folder that others may write into could hold a lock file planted by them.
    std::string open = m_dir.MakeFolder("shared");
    std::filesystem::permissions(open, std::filesystem::perms::all);
    platform::SetNamedObjectFolder(open.c_str());
    // Here there is no handle at all, unlike a name that merely exists.
    EXPECT_EQ(CreateMutexA(nullptr, TRUE, "ZefantaMutex"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
}

}  // namespace
