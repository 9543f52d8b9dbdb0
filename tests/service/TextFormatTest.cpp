#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>

#include "service/TextFormat.h"

namespace {

template <class... A>
std::string F(const char* format, const A&... args)
{
    char buf[256];
    std::memset(buf, 'Z', sizeof buf);
    int n = TextFormat(buf, -1, format, args...);
    EXPECT_EQ(n, TextVFormatLength(format, TextArgs<A...>(args...)));
    EXPECT_GE(n, 1);
    EXPECT_EQ(buf[n - 1], '\0');
    return std::string(buf, static_cast<size_t>(n - 1));
}

TEST(TextFormat, Conversions)
{
    struct Row {
        std::string got;
        const char* want;
    } rows[] = {
        {F("%x", 255), "ff"},
        {F("%X", 255), "FF"},
        {F("%b", 5), "101"},
        {F("%o", 8), "10"},
        {F("%d|%i|%u", -7, 12, 3u), "-7|12|3"},
        {F("%hd", 65535), "-1"},
        {F("%hu", -1), "65535"},
        {F("%u", -1), "4294967295"},
        {F("%ld", -5), "-5"},
        {F("%I64d", 0xFFFFFFFFu, 0xFFFFFFFFu), "-1"},  // two slots, the low half first
        {F("%I64u", int64_t{1} << 40), "1099511627776"},
        {F("%I64d", INT64_MIN), "-9223372036854775808"},
        {F("%d", INT_MIN), "-2147483648"},
        {F("%d", 0), "0"},
        {F("%s", nullptr), "(NULL)"},
        {F("%8s|", "ab"), "ab|"},  // no padding for texts
        {F("%c", 0x141), "A"},
        {F("%f%d", 7), "7"},  // an unknown conversion takes no argument
        {F("%05d", -42), "-00042"},
        {F("%5d", -42), "-   42"},  // the width counts digit positions only
        {F("%04x", 0xAB), "00ab"},
        {F("100%%"), "100%"},
        {F("%-5d", 3), "5d"},
        {F("abc%"), "abc"},  // the format ends inside a conversion
        {F("%I6d", 1), "6d"},  // "I6" is no size prefix: 'I' is an unknown conversion
        {F(""), ""},
    };
    for (const Row& r : rows) EXPECT_EQ(r.got, r.want);
}

// A number of 8 bytes here (a long, a size_t, an int64_t) is one argument, as its 4-byte or
// two-halved counterpart is there: a 32-bit conversion reads its low half, a 64-bit one all of it,
// and the arguments after it keep their places.
TEST(TextFormat, EightByteNumbersAreOneArgumentEach)
{
    struct Row {
        std::string got;
        const char* want;
    } rows[] = {
        {F("%ld %s", 5L, "x"), "5 x"},
        {F("%u|%s|%d", size_t{7}, "y", 8), "7|y|8"},
        {F("%d %d", (1LL << 32) + 5, 9), "5 9"},  // the low half of a number too large for 32 bits
        {F("%ld", -5L), "-5"},
        {F("%lu", static_cast<unsigned long>(-1)), "4294967295"},
        {F("%I64d %s", int64_t{-3}, "z"), "-3 z"},
        {F("%I64u|%c", uint64_t{1} << 40, 'q'), "1099511627776|q"},
        {F("%I64d|%d", 0xFFFFFFFEu, 0xFFFFFFFFu, 4), "-2|4"},  // two 32-bit halves still make one
    };
    for (const Row& r : rows) EXPECT_EQ(r.got, r.want);
}

TEST(TextFormat, MismatchedAndMissingArgumentsReadNothingBad)
{
    EXPECT_EQ(F("%s", 42), "(NULL)");   // a number where a text belongs
    EXPECT_EQ(F("%d", "text"), "0");    // a text where a number belongs
    EXPECT_EQ(F("%d %s %c|"), std::string("0 (NULL) \0|", 11));  // no arguments at all
    EXPECT_EQ(F("%c", 0).size(), 1u);   // %c of 0 puts a zero byte
}

TEST(TextFormat, WideConversionsStayWithinThirtyTwoCharacters)
{
    EXPECT_EQ(F("%040d", 1), std::string(31, '0') + "1");
    EXPECT_EQ(F("%99999999999d", 1), std::string(31, ' ') + "1");
    EXPECT_EQ(F("%I64b", UINT64_MAX), std::string(64, '1'));
}

TEST(TextFormat, StoresOnlyWhileTheCountIsBelowTheSize)
{
    char buf[8];
    std::memset(buf, 'X', sizeof buf);
    EXPECT_EQ(TextFormat(buf, 3, "abc"), 4);
    EXPECT_EQ(std::string(buf, 4), "abcX");  // no room for the zero
    std::memset(buf, 'X', sizeof buf);
    EXPECT_EQ(TextFormat(buf, 0, "%d", 12345), 6);
    EXPECT_EQ(buf[0], 'X');
    EXPECT_EQ(TextFormat(buf, -2, "ab"), 3);  // only -1 means no limit
    EXPECT_EQ(buf[0], 'X');
    EXPECT_EQ(TextFormat(nullptr, -1, "%d", 12345), 6);
    EXPECT_EQ(TextVFormatLength(nullptr, TextArgList()), 1);
    EXPECT_EQ(TextFormat(buf, 8, nullptr), 1);
    EXPECT_EQ(buf[0], '\0');
}

}  // namespace
