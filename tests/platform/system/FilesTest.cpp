/*
 * Checks path lookup and the Windows-style file calls on real folders that each test builds in a
 * ScratchFolder. Lookups use a spelling other than the one on disk and expect the disk's own back.
 * Failing calls are followed at once by GetLastError, before another call can replace the code.
 * The current folder belongs to the whole process, so the tests that change it save it first and
 * go back at the end.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "platform/system/Errors.h"
#include "platform/system/Files.h"
#include "tests/support/ScratchFolder.h"

namespace {

TEST(ResolvePath, MatchesEachComponentWithoutRegardToCase)
{
    ScratchFolder dir;
    dir.Write("image/Lobby/back.bmp", "x");
    dir.Write("data/Stone.spr", "x");

    EXPECT_EQ(platform::ResolvePath((dir.Path() + "\\IMAGE\\lobby\\BACK.BMP").c_str()), dir / "image/Lobby/back.bmp");
    // Empty and dot components drop out of the result.
    EXPECT_EQ(platform::ResolvePath((dir.Path() + "/data//./stone.SPR").c_str()), dir / "data/Stone.spr");
    // A name that matches nothing is kept as written, so a new file lands where the caller said.
    EXPECT_EQ(platform::ResolvePath((dir.Path() + "\\Data\\New\\File.ini").c_str()), dir / "data/New/File.ini");
    EXPECT_EQ(platform::ResolvePath(""), "");
    EXPECT_EQ(platform::ResolvePath(nullptr), "");
    EXPECT_EQ(platform::ResolvePath("/"), "/");
}

TEST(ResolvePath, RelativePathsFollowTheCurrentFolder)
{
    ScratchFolder dir;
    dir.Write("Sound/Click.wav", "x");
    char old[4096];
    ASSERT_TRUE(::getcwd(old, sizeof old));
    ASSERT_TRUE(SetCurrentDirectoryA(dir.Path().c_str()));
    // A relative path stays relative: only the leading dot component goes, and the current folder
    // is not put in front.
    EXPECT_EQ(platform::ResolvePath(".\\sound\\click.WAV"), "Sound/Click.wav");
    EXPECT_EQ(platform::ResolvePath("."), ".");
    FILE* f = platform::OpenFile(".\\SOUND\\click.wav", "rb");
    EXPECT_NE(f, nullptr);
    if (f) std::fclose(f);
    ASSERT_EQ(::chdir(old), 0);
}

TEST(FileAttributes, TellFilesFoldersAndMissingPaths)
{
    ScratchFolder dir;
    dir.Write("a.txt", "x");
    EXPECT_EQ(GetFileAttributesA((dir / "A.TXT").c_str()), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(GetFileAttributesA(dir.Path().c_str()), FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_EQ(GetFileAttributesA((dir / "none").c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

TEST(CreateDirectory, ReportsAnExistingFolderAndAMissingParent)
{
    ScratchFolder dir;
    EXPECT_TRUE(CreateDirectoryA((dir / "config").c_str(), nullptr));
    // Linux file systems usually tell the two spellings apart, so a plain mkdir would make a
    // second folder here.
    EXPECT_FALSE(CreateDirectoryA((dir / "CONFIG").c_str(), nullptr));
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    EXPECT_FALSE(CreateDirectoryA((dir / "no/such").c_str(), nullptr));
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
}

TEST(CurrentDirectory, SetAndGet)
{
    ScratchFolder dir;
    char old[4096];
    ASSERT_TRUE(::getcwd(old, sizeof old));
    EXPECT_FALSE(SetCurrentDirectoryA((dir / "missing").c_str()));
    EXPECT_FALSE(SetCurrentDirectoryA(""));
    ASSERT_TRUE(SetCurrentDirectoryA(dir.Path().c_str()));
    char buf[4096];
    DWORD n = GetCurrentDirectoryA(sizeof buf, buf);
    // The system reports the current folder with symbolic links resolved, so the expected path is
    // made canonical too.
    EXPECT_EQ(std::string(buf, n), std::filesystem::canonical(dir.Path()).string());
    // On success the result leaves out the terminator, but the size needed includes it, hence n +
    // 1.
    EXPECT_EQ(GetCurrentDirectoryA(2, buf), n + 1);  // too small: the size needed
    ASSERT_EQ(::chdir(old), 0);
}

}  // namespace
