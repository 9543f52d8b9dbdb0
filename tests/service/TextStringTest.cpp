/*
 * Checks CTextString, which keeps its text in a block of its own, and the smaller CTextHolder. The
 * CTextString tests go from no text (null) and an empty text through building, trimming and
 * removal, and hand the block over with Detach. Both types are also given their own text as the
 * argument, which has to be read before the old text goes.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "service/TextHolder.h"
#include "service/TextString.h"

namespace {

std::string S(const CTextString& s) { return s.GetText() ? s.GetText() : "<none>"; }

TEST(TextString, EmptyTextsAndCopies)
{
    CTextString none;
    EXPECT_TRUE(none.IsEmpty());
    EXPECT_EQ(none.GetText(), nullptr);
    EXPECT_EQ(none.GetLength(), 0);

    CTextString empty("");
    EXPECT_TRUE(empty.IsEmpty());
    ASSERT_NE(empty.GetText(), nullptr);  // an allocated empty text
    EXPECT_EQ(S(empty), "");

    CTextString copy(none);  // the copy of nothing holds an allocated empty text
    EXPECT_NE(copy.GetText(), nullptr);

    CTextString a("abc");
    CTextString b(a);
    EXPECT_EQ(S(b), "abc");
    EXPECT_NE(a.GetText(), b.GetText());
    // Allocating nothing returns false and also drops the text held.
    EXPECT_FALSE(a.Alloc(0));
    EXPECT_EQ(a.GetText(), nullptr);
}

TEST(TextString, Building)
{
    CTextString s;
    EXPECT_TRUE(s.Append("ab"));
    EXPECT_TRUE(s.AppendChar('c'));
    EXPECT_TRUE(s.AppendFormat("-%d-%s", 12, "x"));
    EXPECT_EQ(S(s), "abc-12-x");
    EXPECT_TRUE(s.Append(nullptr));
    EXPECT_TRUE(s.AppendChar('\0'));
    EXPECT_EQ(S(s), "abc-12-x");
    EXPECT_TRUE(s.SetChar('q'));
    EXPECT_EQ(S(s), "q");
    // Setting a zero character succeeds and leaves no text, whereas appending one above changed
    // nothing.
    EXPECT_TRUE(s.SetChar('\0'));
    EXPECT_EQ(s.GetText(), nullptr);
    EXPECT_FALSE(s.Format(nullptr));

    char* buf = s.GetBuffer(5);
    ASSERT_NE(buf, nullptr);
    // GetBuffer has to put a zero behind the five bytes beforehand, as none is written here.
    std::memcpy(buf, "hello", 5);  // all five, without a zero: still terminated
    EXPECT_EQ(S(s), "hello");
    char* owned = s.Detach();
    EXPECT_EQ(s.GetText(), nullptr);
    EXPECT_STREQ(owned, "hello");
    // Detach gives up ownership, so the caller releases the block, with free.
    std::free(owned);
}

TEST(TextString, ItsOwnTextAsTheArgument)
{
    CTextString s("abc");
    EXPECT_TRUE(s.Append(s.GetText()));
    EXPECT_EQ(S(s), "abcabc");
    EXPECT_TRUE(s.Set(s.GetText() + 3));
    EXPECT_EQ(S(s), "abc");
    EXPECT_TRUE(s.Format("[%s]", s.GetText()));
    EXPECT_EQ(S(s), "[abc]");
}

TEST(TextString, TrimmingAndRemoving)
{
    CTextString s("xxabxxx");
    s.TrimRight('x');
    EXPECT_EQ(S(s), "xxab");
    s.TrimLeft('x');
    EXPECT_EQ(S(s), "ab");
    s.TrimLeft('q');
    s.TrimRight('\0');
    EXPECT_EQ(S(s), "ab");

    s.Set("a  b   c");
    s.CollapseRuns(' ');
    EXPECT_EQ(S(s), "a b c");
    s.Remove(' ');
    EXPECT_EQ(S(s), "abc");
    s.Set("aXXbXXXc");
    // XXX holds one whole match, so one X of it stays.
    s.RemoveString("XX");
    EXPECT_EQ(S(s), "abXc");
    s.Set("aaaa");
    s.RemoveString("aa");
    EXPECT_EQ(S(s), "");
    s.RemoveString("");
    s.Set("xxx");
    s.TrimLeft('x');
    EXPECT_EQ(S(s), "");

    // 갂 (81 41) ends in the byte of an A: only the A that stands alone is removed or trimmed.
    s.Set("\x81\x41" "A" "\x81\x41" "A");
    s.Remove('A');
    EXPECT_EQ(S(s), "\x81\x41\x81\x41");
    // Both added bytes are trimmed; the 41 before them follows 81 and belongs to that character,
    // so it stays.
    s.Append("AA");
    s.TrimRight('A');
    EXPECT_EQ(S(s), "\x81\x41\x81\x41");
}

TEST(TextHolder, KeepsItsOwnCopy)
{
    // A writable array, so that changing it shows whether the holder kept the pointer or made a
    // copy.
    char text[] = "page";
    CTextHolder h(text);
    text[0] = 'X';
    EXPECT_STREQ(h.GetIfNotEmpty(), "page");
    EXPECT_TRUE(h.Set(h.GetIfNotEmpty()));  // its own text
    EXPECT_STREQ(h.GetIfNotEmpty(), "page");
    h.Set("");
    EXPECT_EQ(h.GetIfNotEmpty(), nullptr);
    h.Set(nullptr);
    EXPECT_EQ(h.GetIfNotEmpty(), nullptr);
}

}  // namespace
