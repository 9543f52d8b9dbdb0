/*
 * Checks the per-user settings kept in an ini file beside the executable, and the conversion of
 * text to integers. The fixture points the executable's path into a scratch folder before each of
 * its tests and clears it afterwards, so the path lookup and the reads and writes built on it stay
 * in that folder. Some tests write through the config functions and read back, others place raw
 * file contents first. The conversion test needs no folder.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "core/Config.h"
#include "platform/system/Modules.h"
#include "tests/support/ScratchFolder.h"

namespace {

// The program appears to run from a scratch folder, so its config folder is the test's own.
class ConfigFile : public ::testing::Test {
protected:
    void SetUp() override { platform::SetExecutablePathForTests((m_dir / "lumo").c_str()); }
    void TearDown() override { platform::SetExecutablePathForTests(nullptr); }
    ScratchFolder m_dir;
};

TEST_F(ConfigFile, ExeFolderAndPath)
{
    char folder[260];
    ASSERT_TRUE(GetExeFolder(folder, sizeof folder));
    EXPECT_EQ(std::string(folder), m_dir.Path());
    // Four bytes can't hold the folder's path. The buffer starts with text, so finding it empty
    // shows that a failed call clears it.
    char tiny[4] = "xyz";
    EXPECT_FALSE(GetExeFolder(tiny, sizeof tiny));
    EXPECT_STREQ(tiny, "");
    char path[300];
    ASSERT_TRUE(GetConfigFilePath(path, sizeof path));
    EXPECT_EQ(std::string(path), m_dir.Path() + "\\config\\config.ini");

    platform::SetExecutablePathForTests("lumo");  // no folder in the path
    EXPECT_FALSE(GetExeFolder(folder, sizeof folder));
    EXPECT_EQ(ReadConfigInt("alice", ConfigKey::ScreenMode, 1), 1);
    EXPECT_FALSE(WriteConfigInt("alice", ConfigKey::ScreenMode, 0));
}

TEST_F(ConfigFile, ANewFileInAMissingFolder)
{
    ASSERT_FALSE(std::filesystem::exists(m_dir / "config"));
    // The two defaults differ, so a read without a file must hand back the caller's own value.
    EXPECT_EQ(ReadConfigInt("alice", ConfigKey::ScreenMode, 1), 1);
    EXPECT_EQ(ReadConfigInt("alice", ConfigKey::OffSndFX, 0), 0);
    // The folder is made on the first write, so the options survive the run.
    ASSERT_TRUE(WriteConfigInt("alice", ConfigKey::ScreenMode, 0));
    ASSERT_TRUE(WriteConfigInt("alice", ConfigKey::NoWhisper, 1));
    ASSERT_TRUE(WriteConfigInt("bob", ConfigKey::ScreenMode, 1));
    EXPECT_TRUE(std::filesystem::is_regular_file(m_dir / "config/config.ini"));
    EXPECT_EQ(ReadConfigInt("alice", ConfigKey::ScreenMode, 1), 0);
    // Section and key match in any letter case: these were written as alice and NoWhisper.
    EXPECT_EQ(ReadConfigInt("ALICE", "noWHISPER", 0), 1);
    EXPECT_EQ(ReadConfigInt("bob", ConfigKey::ScreenMode, 0), 1);
    EXPECT_EQ(ReadConfigInt("carol", ConfigKey::ScreenMode, 1), 1);  // a user without a section
    EXPECT_EQ(ReadConfigInt("alice", ConfigKey::FailToFullScreen, 0), 0);  // a missing key
    // The second key joins alice's existing section in the order of writing.
    EXPECT_EQ(m_dir.Read("config/config.ini"), "[alice]\r\nScreenMode=0\r\nNoWhisper=1\r\n[bob]\r\nScreenMode=1\r\n");
}

TEST_F(ConfigFile, ValuesAsTheyAreRead)
{
    m_dir.Write("config/config.ini",
                "[alice]\r\nEmpty=\r\nWord=abc\r\nLeading=12abc\r\nNegative=-3\r\nBig=99999999999\r\n");
    // An empty value gives the default, as a missing key does, but a word without digits gives 0.
    EXPECT_EQ(ReadConfigInt("alice", "Empty", 5), 5);
    EXPECT_EQ(ReadConfigInt("alice", "Word", 5), 0);
    EXPECT_EQ(ReadConfigInt("alice", "Leading", 5), 12);
    EXPECT_EQ(ReadConfigInt("alice", "Negative", 5), -3);
    EXPECT_EQ(ReadConfigInt("alice", "Big", 5), 2147483647);
    EXPECT_EQ(ReadConfigInt(nullptr, "Word", 5), 5);
}

TEST_F(ConfigFile, TextsAndFloats)
{
    ASSERT_TRUE(WriteConfigString("alice", "Greeting", "a value with blanks"));
    EXPECT_STREQ(ReadConfigString("alice", "Greeting", "none"), "a value with blanks");
    EXPECT_STREQ(ReadConfigString("alice", "Missing", "none"), "none");
    // A line break would split the value over two ini lines, so the write is refused and the
    // stored text stays.
    EXPECT_FALSE(WriteConfigString("alice", "Greeting", "two\r\nlines"));
    EXPECT_STREQ(ReadConfigString("alice", "Greeting", "none"), "a value with blanks");
    ASSERT_TRUE(WriteConfigFloat("alice", "Scale", 1.5f));
    EXPECT_FLOAT_EQ(ReadConfigFloat("alice", "Scale", 0.0f), 1.5f);
    EXPECT_FLOAT_EQ(ReadConfigFloat("alice", "Missing", 2.25f), 2.25f);
}

TEST_F(ConfigFile, AFileWhereTheFolderShouldBe)
{
    // This file takes the folder's name, so the folder can't be made.
    m_dir.Write("config", "not a folder");
    EXPECT_FALSE(WriteConfigInt("alice", ConfigKey::ScreenMode, 0));
    EXPECT_EQ(ReadConfigInt("alice", ConfigKey::ScreenMode, 1), 1);
}

TEST(AtoiText, ReadsAsTheLibraryDoes)
{
    EXPECT_EQ(AtoiText(nullptr), 0);
    EXPECT_EQ(AtoiText(""), 0);
    EXPECT_EQ(AtoiText("  +42x"), 42);
    EXPECT_EQ(AtoiText("\t-7"), -7);
    // A blank after the sign ends the number before its first digit.
    EXPECT_EQ(AtoiText("- 7"), 0);
    EXPECT_EQ(AtoiText("2147483647"), 2147483647);
    EXPECT_EQ(AtoiText("2147483648"), 2147483647);
    // Written as a subtraction because 2147483648 doesn't fit an int before the minus applies.
    EXPECT_EQ(AtoiText("-2147483648"), -2147483647 - 1);
    EXPECT_EQ(AtoiText("-99999999999999999999"), -2147483647 - 1);
}

}  // namespace
