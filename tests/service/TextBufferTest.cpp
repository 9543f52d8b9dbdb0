/*
 * Checks the text, length and block size of CTextBuffer after appending, formatting, trimming,
 * cutting and searching. Text can also be written straight into the block from GetBuffer, after
 * which the length has to be renewed. The tests keep a buffer with no text, whose GetText is null,
 * apart from one with an empty text. Double-byte text is tried too, where one byte may be half a
 * character.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "service/TextBuffer.h"

namespace {

std::string S(const CTextBuffer& b) { return b.GetText() ? b.GetText() : "<none>"; }

TEST(TextBuffer, AppendGrowsToExactlyTheSizeNeeded)
{
    CTextBuffer b;
    char* p = b.GetBuffer(9);  // a block of 10 bytes
    ASSERT_NE(p, nullptr);
    // No ReleaseBuffer follows, so the append below has to find the length 3 from the text itself.
    std::strcpy(p, "abc");
    EXPECT_EQ(b.GetCapacity(), 10u);
    const char* before = b.GetText();
    b += "defghi";  // 3 + 6 + 1 = 10 bytes: the block is kept
    EXPECT_EQ(b.GetCapacity(), 10u);
    EXPECT_EQ(b.GetText(), before);
    EXPECT_EQ(S(b), "abcdefghi");

    CTextBuffer c;
    std::strcpy(c.GetBuffer(9), "abc");
    c += "defghij";  // 3 + 7 + 1 = 11
    EXPECT_EQ(c.GetCapacity(), 11u);
    EXPECT_EQ(S(c), "abcdefghij");
    EXPECT_EQ(c.GetLength(), 10u);
}

TEST(TextBuffer, WritingThroughGetBufferRenewsTheLength)
{
    CTextBuffer b("a long text here");
    EXPECT_EQ(b.GetLength(), 16u);
    // The new text is 4 long where the old was 16. With the old length kept, "cd" would land out
    // of sight behind the new text's zero.
    std::strcpy(b.GetBuffer(4), "ab\\\\");
    b.ReleaseBuffer();
    EXPECT_EQ(b.GetLength(), 4u);
    b.TrimRight('\\');
    EXPECT_EQ(S(b), "ab");
    b += "cd";
    EXPECT_EQ(S(b), "abcd");
}

TEST(TextBuffer, AppendingItsOwnText)
{
    CTextBuffer b("abc");
    // The result needs 3 + 3 + 1 = 7 bytes, so the block may move while the source still points
    // into it.
    b += b.GetText();
    EXPECT_EQ(S(b), "abcabc");
    b.Append(b.GetText() + 4);
    EXPECT_EQ(S(b), "abcabcbc");
    // The source lies inside the text it replaces, so it has to be read before it is overwritten
    // or freed.
    b.Set(b.GetText() + 2);
    EXPECT_EQ(S(b), "cabcbc");
}

TEST(TextBuffer, AssignmentsAndFormatting)
{
    CTextBuffer b;
    EXPECT_TRUE(b.IsEmpty());
    EXPECT_EQ(b.GetText(), nullptr);
    b = "x";
    b += 'y';
    EXPECT_EQ(S(b), "xy");
    b = 'z';
    EXPECT_EQ(S(b), "z");
    CTextBuffer c(b);
    c = b;
    EXPECT_EQ(S(c), "z");
    EXPECT_TRUE(c.Format("%s\\Module\\%s", "/common", "KVRunParamDLL.dll"));
    EXPECT_EQ(S(c), "/common\\Module\\KVRunParamDLL.dll");
    EXPECT_TRUE(c.AppendFormat("#%03d", 7));
    EXPECT_EQ(S(c), "/common\\Module\\KVRunParamDLL.dll#007");
    // A null format fails and leaves the text alone: 32 characters and the 4 of "#007" are still
    // 36.
    EXPECT_FALSE(c.Format(nullptr));
    EXPECT_EQ(c.GetLength(), 36u);
    b = static_cast<const char*>(nullptr);
    EXPECT_EQ(b.GetText(), nullptr);
}

TEST(TextBuffer, TrimmingSkipsWithoutRunningPastTheText)
{
    CTextBuffer b("  ab  ");
    b.Trim(' ');
    EXPECT_EQ(S(b), "ab");
    EXPECT_EQ(b.GetLength(), 2u);
    EXPECT_TRUE(b.SkipLeading(1));
    EXPECT_EQ(S(b), "b");
    // A count past the end stops at the end and succeeds; with nothing left, the next skip fails.
    EXPECT_TRUE(b.SkipLeading(100));
    EXPECT_EQ(S(b), "");
    EXPECT_FALSE(b.SkipLeading(1));
    b += "new";  // the start stays where it is
    EXPECT_EQ(S(b), "new");

    CTextBuffer spaces("   ");
    spaces.TrimLeft(' ');
    EXPECT_EQ(S(spaces), "");
    CTextBuffer none;
    none.TrimLeft(' ');
    none.TrimRight(' ');
    EXPECT_FALSE(none.SkipLeading(1));
}

TEST(TextBuffer, TruncateAndCharAt)
{
    CTextBuffer b("abcdef");
    b.Truncate(3);
    EXPECT_EQ(S(b), "abc");
    b.Truncate(5);  // not longer: nothing
    EXPECT_EQ(b.GetLength(), 3u);
    EXPECT_EQ(S(b), "abc");
    EXPECT_EQ(*b.CharAt(0), 'a');
    EXPECT_EQ(b.CharAt(b.GetCapacity()), nullptr);
    // Read as signed, this index is -1, which would pass a signed test against the capacity.
    EXPECT_EQ(b.CharAt(0xFFFFFFFFu), nullptr);
}

TEST(TextBuffer, CutsLeaveOutADoubleByteCharacterTheyWouldSplit)
{
    // 가 (B0 A1), A, 나 (B3 AA): five bytes.
    const CTextBuffer b("\xB0\xA1" "A" "\xB3\xAA");
    const auto truncated = [&b](unsigned n) {
        CTextBuffer t(b.GetText());
        t.Truncate(n);
        EXPECT_EQ(t.GetLength(), std::strlen(t.GetText()));
        return S(t);
    };
    // Left(4) would end on B3, the first half of 나, and so gives 3 bytes; Mid(1, 3) covers A1, A
    // and B3, and both halves are dropped. A cut with nothing left gives an empty text, not a null
    // one.
    const struct {
        const char* what;
        std::string got;
        const char* want;
    } cases[] = {
        {"Left(1)", S(b.Left(1)), ""},
        {"Left(4)", S(b.Left(4)), "\xB0\xA1" "A"},
        {"Right(1)", S(b.Right(1)), ""},
        {"Right(4)", S(b.Right(4)), "A\xB3\xAA"},
        {"Mid(1, 3)", S(b.Mid(1, 3)), "A"},
        {"Mid(2, 9)", S(b.Mid(2, 9)), "A\xB3\xAA"},
        {"Mid(4, 1)", S(b.Mid(4, 1)), ""},
        {"Truncate(1)", truncated(1), ""},
        {"Truncate(3)", truncated(3), "\xB0\xA1" "A"},
        {"Truncate(4)", truncated(4), "\xB0\xA1" "A"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.got, c.want) << c.what;

    // 갂 (81 41) ends in the byte of an A: only the A that stands alone is removed or trimmed.
    CTextBuffer t("\x81\x41" "A" "\x81\x41" "A");
    t.Remove('A');
    EXPECT_EQ(S(t), "\x81\x41\x81\x41");
    t += 'A';
    // The appended A goes; the 41 before it follows 81 and is the second half of a character, so
    // the trim stops there.
    t.TrimRight('A');
    EXPECT_EQ(S(t), "\x81\x41\x81\x41");
    EXPECT_EQ(t.GetLength(), 4u);
}

TEST(TextBuffer, SearchingAndParts)
{
    CTextBuffer b("a\\b\\c");
    EXPECT_EQ(b.Find('\\'), 1);
    EXPECT_EQ(b.Find('\\', 2), 3);
    EXPECT_EQ(b.Find('x'), -1);
    EXPECT_EQ(b.Find('a', 99), -1);
    EXPECT_EQ(b.Find("b\\"), 2);
    EXPECT_EQ(b.ReverseFind('\\'), 3);
    EXPECT_EQ(S(b.Left(3)), "a\\b");
    EXPECT_EQ(S(b.Mid(2, 99)), "b\\c");
    EXPECT_EQ(S(b.Right(1)), "c");
    // A start past the end, like the negative count below, gives a buffer with no text at all.
    EXPECT_EQ(b.Mid(9, 1).GetText(), nullptr);
    EXPECT_EQ(b.Left(-1).GetText(), nullptr);

    CTextBuffer r("a--b---c");
    r.CollapseRuns('-');
    EXPECT_EQ(S(r), "a-b-c");
    r.Remove('-');
    EXPECT_EQ(S(r), "abc");
    CTextBuffer s("xABxABABy");
    s.RemoveString("AB");
    EXPECT_EQ(S(s), "xxy");
    EXPECT_EQ(s.GetLength(), 3u);
}

}  // namespace
