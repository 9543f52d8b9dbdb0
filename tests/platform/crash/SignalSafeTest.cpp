// The helpers a crash handler uses instead of the C library: their formatting and their local time
// against the C library's own.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>

#include "platform/crash/SignalSafe.h"
#include "tests/support/ScratchFolder.h"

namespace {

// Formats the same arguments through SafeFormat and snprintf and compares both the text and the
// returned length, so the C library supplies the expected value. The text must fit in 256 bytes,
// and each argument's type must match its conversion, because snprintf reads the arguments on
// trust.
template <class... A>
void ExpectSameAsPrintf(const char* format, A... args)
{
    char mine[256], theirs[256];
    const size_t n = platform::SafeFormat(mine, sizeof mine, format, args...);
    const int m = std::snprintf(theirs, sizeof theirs, format, args...);
    EXPECT_STREQ(mine, theirs) << format;
    EXPECT_EQ(static_cast<int>(n), m) << format;
}

TEST(SignalSafe, FormatsAsPrintfDoes)
{
    ExpectSameAsPrintf("%d %i %u", -42, 7, 3000000000u);
    ExpectSameAsPrintf("[%5d] [%-5d] [%05d] [%+d] [% d]", 42, 42, -42, 42, 42);
    ExpectSameAsPrintf("%x %X %08x %#x %#X %o %#o", 0xbeefu, 0xbeefu, 0x1fu, 255u, 255u, 8u, 8u);
    ExpectSameAsPrintf("%lu %ld %llx %016llx %zu", 123456789012ul, -5l, 0xdeadbeefcafeull, 0x1234ull, size_t{77});
    // The length modifiers narrow the int that was passed: 300 prints as 44 in both char forms,
    // and 70000 prints as 4464.
    ExpectSameAsPrintf("%hhd %hd %hhu", 300, 70000, 300);
    ExpectSameAsPrintf("%c|%3c|%-3c|", 'a', 'b', 'c');
    ExpectSameAsPrintf("%s|%.3s|%10s|%-10s|%.0s|", "text", "abcdef", "right", "left", "none");
    ExpectSameAsPrintf("%*d|%-*d|%.*s|", 6, 1, 6, 2, 2, "xyz");
    // Precision sets the least number of digits: 42 gives 00042, zero with precision 0 gives no
    // digit at all, and 7 gives 007 padded to width five.
    ExpectSameAsPrintf("%.5d %.0d %5.3d %%", 42, 0, 7);
    ExpectSameAsPrintf("%04x:0x%08x %04d:0x%08x %s() \r\n", 0x33u, 0x401000u, 1, 0x1000u, "Fn");
    ExpectSameAsPrintf("%p", reinterpret_cast<void*>(0x7fff1234));
    ExpectSameAsPrintf("%s", "\xB7\xE7\xB8\xF0");  // double-byte text passes as bytes
}

TEST(SignalSafe, AShortBufferHoldsTheStartAndTheLengthIsTheWholeText)
{
    char small[6];
    // The whole text, abcdef-12345, has 12 characters. The buffer keeps five of them and the
    // terminator, yet the result is still 12, as with snprintf.
    EXPECT_EQ(platform::SafeFormat(small, sizeof small, "%s-%d", "abcdef", 12345), 12u);
    EXPECT_STREQ(small, "abcde");
    // One byte has room for the terminator alone; the x put there first shows that it is really
    // written.
    char none[1] = {'x'};
    EXPECT_EQ(platform::SafeFormat(none, sizeof none, "%d", 5), 1u);
    EXPECT_STREQ(none, "");
    EXPECT_EQ(platform::SafeFormat(nullptr, 0, "abc"), 3u);
}

TEST(SignalSafe, LocalTimeMatchesTheCLibraryInAnotherZone)
{
    const char* saved = std::getenv("TZ");
    // A later setenv may invalidate the pointer getenv gave, so the text is copied. After that the
    // pointer only tells an unset TZ from an empty one.
    const std::string before = saved ? saved : "";
    // POSIX zone strings count the offset westwards: KST-9 is nine hours ahead of UTC and XST+5
    // five hours behind.
    for (const char* zone : {"UTC0", "KST-9", "XST+5"}) {
        ::setenv("TZ", zone, 1);
        ::tzset();
        // The helpers are prepared again after each zone change and before any conversion, as
        // SafeLocalTime takes no zone of its own.
        platform::PrepareSignalSafeHelpers();
        // The times include dates that change with the zone: 4102444799 is the last second of 2099
        // in UTC but already 2100 in KST-9, and 0 falls on 31 December 1969 in XST+5.
        for (int64_t t : {int64_t{0}, int64_t{1000000000}, int64_t{1709208000} /* 2024-02-29 12:00 UTC */,
                          int64_t{1767268800}, int64_t{-86399}, int64_t{4102444799}}) {
            const std::time_t tt = static_cast<std::time_t>(t);
            std::tm tm{};
            localtime_r(&tt, &tm);
            const platform::SafeTime s = platform::SafeLocalTime(t);
            EXPECT_EQ(s.year, tm.tm_year + 1900) << zone << " " << t;
            EXPECT_EQ(s.month, tm.tm_mon + 1) << zone << " " << t;
            EXPECT_EQ(s.day, tm.tm_mday) << zone << " " << t;
            EXPECT_EQ(s.hour, tm.tm_hour) << zone << " " << t;
            EXPECT_EQ(s.minute, tm.tm_min) << zone << " " << t;
            EXPECT_EQ(s.second, tm.tm_sec) << zone << " " << t;
            EXPECT_EQ(s.weekday, tm.tm_wday) << zone << " " << t;
            // Exactly the 26 bytes ctime needs for a four-digit year: 24 characters, a newline and
            // the terminator.
            char mine[26], theirs[32];
            platform::SafeCtime(t, mine);
            ctime_r(&tt, theirs);
            EXPECT_STREQ(mine, theirs) << zone << " " << t;
        }
    }
    if (saved)
        ::setenv("TZ", before.c_str(), 1);
    else
        ::unsetenv("TZ");
    ::tzset();
    platform::PrepareSignalSafeHelpers();
}

// A new file is never one that was there: a name taken by a file, a link (one that leads nowhere
// too) or a folder gives another name, before the extension; the file is its owner's alone whatever
// the creation mask, and the file beside another is named after the other and this process.
TEST(SignalSafe, ANewFileIsNeverOneThatWasThere)
{
    namespace fs = std::filesystem;
    ScratchFolder dir;
    const std::string victim = dir.Write("victim", "kept");
    dir.Write("taken.dmp", "kept");
    fs::create_symlink(victim, dir / "link.dmp");
    fs::create_symlink(dir / "nowhere", dir / "dangling.dmp");
    dir.MakeFolder("folder.dmp");
    dir.Write("twice.dmp", "kept");
    dir.Write("twice_1.dmp", "kept");
    // With no creation mask, the 0600 checked below can only come from the mode the helper itself
    // asks for.
    const mode_t mask = ::umask(0);
    const struct {
        std::string path, made;
    } cases[] = {
        {dir / "free.dmp", dir / "free.dmp"},       {dir / "taken.dmp", dir / "taken_1.dmp"},
        {dir / "link.dmp", dir / "link_1.dmp"},     {dir / "dangling.dmp", dir / "dangling_1.dmp"},
        {dir / "folder.dmp", dir / "folder_1.dmp"}, {dir / "twice.dmp", dir / "twice_2.dmp"},
        {dir / "plain", dir / "plain"},             {dir / ".hidden", dir / ".hidden"},
    };
    for (const auto& c : cases) {
        char made[512] = "x";
        const int fd = platform::SafeCreateNewFile(c.path.c_str(), made, sizeof made);
        ASSERT_GE(fd, 0) << c.path;
        EXPECT_TRUE(platform::SafeWriteAll(fd, "new", 3));
        platform::SafeClose(fd);
        EXPECT_EQ(made, c.made);
        EXPECT_EQ(dir.Read(c.made.substr(dir.Path().size() + 1)), "new");
        EXPECT_EQ(static_cast<unsigned>(fs::status(c.made).permissions()), 0600u) << c.made;
    }
    char made[512];
    // The loop has already created .hidden, so the name is now taken. Its leading dot does not
    // start an extension, so the number goes at the end.
    const int fd = platform::SafeCreateNewFile((dir / ".hidden").c_str(), made, sizeof made);
    platform::SafeClose(fd);
    EXPECT_EQ(made, dir / ".hidden_1");
    ::umask(mask);
    EXPECT_EQ(dir.Read("victim"), "kept");
    EXPECT_EQ(dir.Read("taken.dmp"), "kept");
    // Opening through the dangling link would have created its target, so the target must still be
    // missing.
    EXPECT_FALSE(fs::exists(dir / "nowhere"));
    EXPECT_EQ(platform::SafeCreateNewFile((dir / "no/such/a.dmp").c_str(), made, sizeof made), -1);

    const std::string beside = dir / ("config.ini.~" + std::to_string(::getpid()));
    // The first round's file stays in place and forces the second round to the _1 name. Here the
    // number follows the process id.
    for (const std::string& want : {beside, beside + "_1"}) {
        const int b = platform::SafeCreateFileBeside((dir / "config.ini").c_str(), made, sizeof made);
        ASSERT_GE(b, 0);
        platform::SafeClose(b);
        EXPECT_EQ(made, want);
    }
}

TEST(SignalSafe, PathsAndCopies)
{
    char out[32];
    // Each backslash becomes one slash; the drive letter and the doubled separator stay.
    platform::SafeSystemPath("C:\\Temp\\\\a.dmp", out, sizeof out);
    EXPECT_STREQ(out, "C:/Temp//a.dmp");
    // Unlike SafeFormat, SafeCopy returns the length it stored, 3, and not the source's 6.
    EXPECT_EQ(platform::SafeCopy(out, 4, "abcdef"), 3u);
    EXPECT_STREQ(out, "abc");
    EXPECT_EQ(platform::SafeStrLen(nullptr), 0u);
}

}  // namespace
