#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/system/Errors.h"
#include "platform/system/IniText.h"
#include "platform/system/Profile.h"
#include "tests/support/ScratchFolder.h"

namespace {

std::string Get(const std::string& file, const char* section, const char* key, const char* def = "dflt",
                DWORD size = 1024)
{
    std::string buf(size ? size : 1, '\x7f');
    DWORD n = GetPrivateProfileStringA(section, key, def, buf.data(), size, file.c_str());
    EXPECT_LT(n, size ? size : 1);
    return std::string(buf.data(), n);
}

TEST(IniText, FindsValuesAsThePlatformReadsThem)
{
    const std::string text =
        "; options\r\n"
        "top=ignored\r\n"
        "[ Alice ]\r\n"
        "  ScreenMode =  0  \r\n"
        "Quoted=\"  padded  \"\r\n"
        "Single='x'\r\n"
        "Empty=\r\n"
        "no equals sign here\r\n"
        "=nokey\r\n"
        "[bob]\n"
        "ScreenMode=1\n"
        "[ALICE]\r\n"
        "Later=2\r\n";
    struct Case {
        const char* section;
        const char* key;
        bool found;
        const char* value;
    } cases[] = {
        {"alice", "screenmode", true, "0"},  // names without regard to case or surrounding blanks
        {"Alice", "Quoted", true, "  padded  "},
        {"Alice", "Single", true, "x"},
        {"Alice", "Empty", true, ""},
        {"Bob", "ScreenMode", true, "1"},
        {"alice", "Later", true, "2"},  // a repeated section is searched as well
        {"Alice", "top", false, ""},
        {"carol", "ScreenMode", false, ""},
        {"Alice", "no equals sign here", false, ""},
    };
    for (const Case& c : cases) {
        std::string v;
        EXPECT_EQ(platform::ini::Find(text, c.section, c.key, v), c.found) << c.section << "/" << c.key;
        if (c.found) {
            EXPECT_EQ(v, c.value) << c.section << "/" << c.key;
        }
    }
}

// Only the bytes that are ASCII characters of their own are folded: 81 41 and 81 61 are two
// characters (their second bytes are 'A' and 'a'), so two user ids that differ only there keep two
// sections, for reading and for writing.
TEST(IniText, SectionNamesFoldNoByteOfADoubleByteCharacter)
{
    const std::string text = "[\x81\x41]\r\nLevel=1\r\n[User\x81\x61]\r\nLevel=2\r\n";
    struct Case {
        const char* section;
        bool found;
        const char* value;
    } cases[] = {
        {"\x81\x41", true, "1"},
        {"\x81\x61", false, ""},
        {"user\x81\x61", true, "2"},  // the ASCII characters still fold
        {"USER\x81\x61", true, "2"},
        {"user\x81\x41", false, ""},
    };
    for (const Case& c : cases) {
        std::string v;
        EXPECT_EQ(platform::ini::Find(text, c.section, "level", v), c.found) << c.section;
        if (c.found) {
            EXPECT_EQ(v, c.value) << c.section;
        }
    }
    EXPECT_EQ(platform::ini::Set(text, "\x81\x61", "Level", "3"), text + "[\x81\x61]\r\nLevel=3\r\n");
}

TEST(IniText, SetEditsOneLineAndKeepsTheRest)
{
    const std::string text = "; keep me\r\n[a]\r\nx=1\r\n\r\n[b]\r\ny=2";
    EXPECT_EQ(platform::ini::Set(text, "A", "X", "9"), "; keep me\r\n[a]\r\nX=9\r\n\r\n[b]\r\ny=2");
    // A new key goes after the section's last entry, before its blank lines.
    EXPECT_EQ(platform::ini::Set(text, "a", "z", "3"), "; keep me\r\n[a]\r\nx=1\r\nz=3\r\n\r\n[b]\r\ny=2");
    // The last line had no line break.
    EXPECT_EQ(platform::ini::Set(text, "b", "w", "4"), "; keep me\r\n[a]\r\nx=1\r\n\r\n[b]\r\ny=2\r\nw=4\r\n");
    EXPECT_EQ(platform::ini::Set(text, "c", "v", "5"), text + "\r\n[c]\r\nv=5\r\n");
    // A file with LF line ends keeps them; an empty one gets CR LF.
    EXPECT_EQ(platform::ini::Set("[a]\nx=1\n", "a", "y", "2"), "[a]\nx=1\ny=2\n");
    EXPECT_EQ(platform::ini::Set("", "s", "k", "v"), "[s]\r\nk=v\r\n");
    // A last line cut after its CR gets the rest of its line break, not a second one.
    EXPECT_EQ(platform::ini::Set("[a]\r\nx=1\r", "b", "k", "v"), "[a]\r\nx=1\r\n[b]\r\nk=v\r\n");
    EXPECT_EQ(platform::ini::Set("[a]\r\nx=1\r", "a", "k", "v"), "[a]\r\nx=1\r\nk=v\r\n");
}

TEST(IniText, RefusesWhatWouldBreakTheFileStructure)
{
    EXPECT_TRUE(platform::ini::CanWrite("user", "key", "a value with blanks"));
    EXPECT_FALSE(platform::ini::CanWrite("us]er", "key", "v"));
    EXPECT_FALSE(platform::ini::CanWrite("user\r\n[evil", "key", "v"));
    EXPECT_FALSE(platform::ini::CanWrite("user", "k=ey", "v"));
    EXPECT_FALSE(platform::ini::CanWrite("user", "[key", "v"));
    EXPECT_FALSE(platform::ini::CanWrite("user", " ", "v"));
    EXPECT_FALSE(platform::ini::CanWrite("user", "key", "1\nScreenMode=0"));
}

TEST(IniText, Cp949PrefixNeverEndsInsideACharacter)
{
    const std::string text = "a\xB0\xA1" "b";  // 'a', one double-byte character, 'b'
    EXPECT_EQ(platform::ini::Cp949Prefix(text, 0), 0u);
    EXPECT_EQ(platform::ini::Cp949Prefix(text, 1), 1u);
    EXPECT_EQ(platform::ini::Cp949Prefix(text, 2), 1u);
    EXPECT_EQ(platform::ini::Cp949Prefix(text, 3), 3u);
    EXPECT_EQ(platform::ini::Cp949Prefix(text, 9), 4u);
    EXPECT_EQ(platform::ini::Cp949Prefix("\xB0", 5), 1u);  // a lone lead byte at the end
}

TEST(PrivateProfile, RoundTripsThroughANewFile)
{
    ScratchFolder dir;
    const std::string file = dir / "config.ini";
    EXPECT_EQ(Get(file, "alice", "ScreenMode"), "dflt");  // no file yet
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    ASSERT_TRUE(WritePrivateProfileStringA("alice", "ScreenMode", "0", file.c_str()));
    ASSERT_TRUE(WritePrivateProfileStringA("alice", "Greeting", "hello big world", file.c_str()));
    ASSERT_TRUE(WritePrivateProfileStringA("bob", "ScreenMode", "1", file.c_str()));
    ASSERT_TRUE(WritePrivateProfileStringA("ALICE", "screenmode", "7", file.c_str()));
    EXPECT_EQ(Get(file, "alice", "ScreenMode"), "7");
    EXPECT_EQ(Get(file, "alice", "Greeting"), "hello big world");
    EXPECT_EQ(Get(file, "Bob", "screenMODE"), "1");
    EXPECT_EQ(Get(file, "alice", "Missing", "  12  "), "  12");  // the default loses its trailing blanks
    EXPECT_EQ(Get(file, "alice", "Missing", nullptr), "");
    EXPECT_EQ(dir.Read("config.ini"), "[alice]\r\nscreenmode=7\r\nGreeting=hello big world\r\n[bob]\r\nScreenMode=1\r\n");
}

TEST(PrivateProfile, CutsLongValuesToTheBuffer)
{
    ScratchFolder dir;
    const std::string file = dir.Write("c.ini", "[s]\r\nk=abcdef\r\nh=a\xB0\xA1\r\n");
    EXPECT_EQ(Get(file, "s", "k", "", 4), "abc");
    EXPECT_EQ(Get(file, "s", "h", "", 3), "a");  // not half of the double-byte character
    char one[1] = {'x'};
    EXPECT_EQ(GetPrivateProfileStringA("s", "k", "", one, 1, file.c_str()), 0u);
    EXPECT_EQ(one[0], '\0');
    EXPECT_EQ(GetPrivateProfileStringA("s", "k", "", nullptr, 10, file.c_str()), 0u);
}

TEST(PrivateProfile, WritingFailsWithoutTheFolderAndLeavesNothing)
{
    ScratchFolder dir;
    const std::string file = dir / "config/config.ini";
    EXPECT_FALSE(WritePrivateProfileStringA("s", "k", "1", file.c_str()));
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
    EXPECT_FALSE(std::filesystem::exists(dir / "config"));
}

TEST(PrivateProfile, RefusedWritesKeepTheOldFile)
{
    ScratchFolder dir;
    const std::string before = "[s]\r\nk=1\r\n";
    const std::string file = dir.Write("c.ini", before);
    EXPECT_FALSE(WritePrivateProfileStringA("s", "k", "2\r\nx=3", file.c_str()));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_FALSE(WritePrivateProfileStringA("s", nullptr, "2", file.c_str()));
    EXPECT_FALSE(WritePrivateProfileStringA("s", "k", nullptr, file.c_str()));
    EXPECT_EQ(dir.Read("c.ini"), before);
    // No temporary file is left behind.
    size_t files = 0;
    for (auto& e : std::filesystem::directory_iterator(dir.Path())) files += e.is_regular_file();
    EXPECT_EQ(files, 1u);
}

TEST(PrivateProfile, DamagedFilesReadAsFewerEntries)
{
    ScratchFolder dir;
    static const char raw[] = "\0\xff[\r\n=\n[s\n k = v \n\x01\x02=\x03";
    std::string junk(raw, sizeof raw - 1);
    const std::string file = dir.Write("c.ini", junk);
    EXPECT_EQ(Get(file, "s", "k"), "v");
    EXPECT_EQ(Get(file, "none", "k"), "dflt");
    EXPECT_TRUE(WritePrivateProfileStringA("s", "n", "1", file.c_str()));
    EXPECT_EQ(Get(file, "s", "n"), "1");
    EXPECT_EQ(Get(file, "s", "k"), "v");
}

TEST(PrivateProfile, AFileTooLargeToBeAnOptionsFileIsLeftAsItIs)
{
    ScratchFolder dir;
    const std::string file = dir.Write("c.ini", "[s]\r\nk=1\r\n");
    std::filesystem::resize_file(file, (16u << 20) + 1);
    EXPECT_FALSE(WritePrivateProfileStringA("s", "k", "2", file.c_str()));
    EXPECT_EQ(GetLastError(), ERROR_FILE_TOO_LARGE);
    EXPECT_EQ(std::filesystem::file_size(file), (16u << 20) + 1);
    EXPECT_EQ(Get(file, "s", "k"), "dflt");
}

// A save keeps the options file's mode, and one that the file itself would refuse (a read-only file)
// is refused and leaves it as it was; a link planted where the save's own new file would go is left
// alone too.
TEST(PrivateProfile, ASaveKeepsTheFilesModeAndARefusalItsText)
{
    namespace fs = std::filesystem;
    ScratchFolder dir;
    const std::string before = "[s]\r\nk=1\r\n";
    struct Case {
        unsigned mode;
        bool saved;
    } cases[] = {{0444, false}, {0400, false}, {0640, true}, {0604, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        const std::string file = dir.Write("config.ini", before);
        fs::permissions(file, fs::perms(c.mode));
        EXPECT_EQ(WritePrivateProfileStringA("s", "k", "2", file.c_str()), c.saved ? TRUE : FALSE);
        if (!c.saved) {
            EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
        }
        EXPECT_EQ(dir.Read("config.ini"), c.saved ? "[s]\r\nk=2\r\n" : before);
        EXPECT_EQ(static_cast<unsigned>(fs::status(file).permissions()), c.mode);
        fs::permissions(file, fs::perms(0600));
        fs::remove(file);
    }
    const std::string file = dir.Write("config.ini", before);
    const std::string victim = dir.Write("victim", "another file");
    fs::create_symlink(victim, dir / ("config.ini.~" + std::to_string(getpid())));
    EXPECT_TRUE(WritePrivateProfileStringA("s", "k", "3", file.c_str()));
    EXPECT_EQ(dir.Read("config.ini"), "[s]\r\nk=3\r\n");
    EXPECT_EQ(dir.Read("victim"), "another file");
    EXPECT_FALSE(fs::is_symlink(file));
}

// Two programs saving into one options file at once (two accounts, each in its own section, or
// one section's keys) lose none of each other's saves: each save reads, edits and writes the file
// under its lock, and a save that reported success is in the file.
TEST(PrivateProfile, TwoProgramsSavingAtOnceLoseNothing)
{
    ScratchFolder dir;
    const std::string file = dir / "config.ini";
    constexpr int kSaves = 120;
    const auto section = [](int program, int i) { return i % 2 ? "shared" : "player" + std::to_string(program); };
    const auto key = [](int program, int i) { return "Key" + std::to_string(program) + "_" + std::to_string(i); };
    int go[2];
    ASSERT_EQ(::pipe(go), 0);
    pid_t programs[2];
    for (int p = 0; p < 2; ++p) {
        programs[p] = fork();
        ASSERT_GE(programs[p], 0);
        if (programs[p] == 0) {
            ::close(go[1]);
            char c;
            (void)!::read(go[0], &c, 1);  // both start at once, when the test closes its end
            int failed = 0;
            for (int i = 0; i < kSaves; ++i)
                failed += !WritePrivateProfileStringA(section(p, i).c_str(), key(p, i).c_str(), std::to_string(i).c_str(),
                                                      file.c_str());
            _exit(failed ? 1 : 0);
        }
    }
    ::close(go[0]);
    ::close(go[1]);
    for (pid_t pid : programs) {
        int status = -1;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a save reported failure";
    }
    int lost = 0;
    for (int p = 0; p < 2; ++p)
        for (int i = 0; i < kSaves; ++i) lost += Get(file, section(p, i).c_str(), key(p, i).c_str(), "lost") != std::to_string(i);
    EXPECT_EQ(lost, 0) << "of " << 2 * kSaves << " saves";
    size_t files = 0;
    for (auto& e : std::filesystem::directory_iterator(dir.Path())) files += e.is_regular_file();
    EXPECT_EQ(files, 1u) << "a save left a file beside the options file";
}

// A program that holds the file's lock and does not let it go (stopped in the middle of a save)
// keeps this one's saves out, for a bounded time only: the save then fails and the file is as it
// was; reads still read it.
TEST(PrivateProfile, ASaveWaitsForAnotherProgramsLockAndGivesUpInTime)
{
    ScratchFolder dir;
    const std::string file = dir.Write("config.ini", "[s]\r\nk=1\r\n");
    int locked[2];
    ASSERT_EQ(::pipe(locked), 0);
    const pid_t holder = fork();
    ASSERT_GE(holder, 0);
    if (holder == 0) {
        const int fd = ::open(file.c_str(), O_RDONLY);
        if (fd < 0 || ::flock(fd, LOCK_EX) != 0) _exit(1);
        (void)!::write(locked[1], "x", 1);
        ::sleep(4);
        _exit(0);
    }
    char c = 0;
    ASSERT_EQ(::read(locked[0], &c, 1), 1);
    EXPECT_FALSE(WritePrivateProfileStringA("s", "k", "2", file.c_str()));
    EXPECT_EQ(GetLastError(), ERROR_LOCK_VIOLATION);
    EXPECT_EQ(dir.Read("config.ini"), "[s]\r\nk=1\r\n");
    EXPECT_EQ(Get(file, "s", "k"), "1");
    ::kill(holder, SIGKILL);
    ASSERT_EQ(waitpid(holder, nullptr, 0), holder);
    ::close(locked[0]);
    ::close(locked[1]);
    // The holder gone, its lock went with it.
    EXPECT_TRUE(WritePrivateProfileStringA("s", "k", "3", file.c_str()));
    EXPECT_EQ(Get(file, "s", "k"), "3");
}

// The temporary files of writes that were killed go; a running writer's stay, and so does whatever
// only looks like one.
TEST(PrivateProfile, TheTemporaryFilesOfKilledWritesAreRemoved)
{
    const pid_t dead = fork();
    if (dead == 0) _exit(0);
    ASSERT_GT(dead, 0);
    ASSERT_EQ(waitpid(dead, nullptr, 0), dead);
    ScratchFolder dir;
    const std::string file = dir.Write("config.ini", "[s]\r\nk=1\r\n");
    const std::string deadTemp = "config.ini.~" + std::to_string(dead);
    const std::string ownTemp = "config.ini.~" + std::to_string(getpid());
    const std::string liveTemp = "config.ini.~" + std::to_string(getppid());
    // A write whose own name was taken used another: "_1" and on.
    const std::string deadOther = deadTemp + "_1";
    for (const std::string& name : {deadTemp, ownTemp, liveTemp, deadOther, liveTemp + "_2", std::string("config.ini.~12x"),
                                    deadTemp + "_x", std::string("other.ini.~") + std::to_string(dead)})
        dir.Write(name, "[s]\r\n");
    EXPECT_EQ(RemoveStaleProfileTemps(file.c_str()), 3);
    for (const std::string& name : {deadTemp, ownTemp, deadOther})
        EXPECT_FALSE(std::filesystem::exists(dir / name)) << name;
    for (const std::string& name : {liveTemp, liveTemp + "_2", deadTemp + "_x", std::string("config.ini.~12x"),
                                    std::string("other.ini.~") + std::to_string(dead), std::string("config.ini")})
        EXPECT_TRUE(std::filesystem::exists(dir / name)) << name;
    EXPECT_EQ(RemoveStaleProfileTemps((dir / "missing/config.ini").c_str()), 0);
}

}  // namespace
