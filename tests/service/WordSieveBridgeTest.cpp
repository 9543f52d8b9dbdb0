// The bad-word filter bridge against the real stand-in module and the run folder's generated word
// lists, and against its test doubles without an export.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "modules/WordSieveDLL/SieveList.h"
#include "service/WordSieveLoader.h"
#include "tests/support/ScratchFolder.h"

namespace {

const std::string kCommon = std::string(LUMO_RUN_DIR) + "/Common";
const std::string kDoubles = std::string(LUMO_RUN_DIR) + "/../testmodules";

// The text as the filter's callers see it: the 512-byte destination of every chat display.
std::string Masked(CWordSieveLoader& sieve, const std::string& text, int* result = nullptr)
{
    char out[512];
    std::memset(out, 'X', sizeof out);
    const int r = sieve.Replace(text.c_str(), out, sizeof out, '*');
    if (result) *result = r;
    EXPECT_NE(std::memchr(out, '\0', sizeof out), nullptr) << "the destination must be terminated";
    return out;
}

// Code page 949 bytes of a few syllables (the sources are compiled to code page 949).
const std::string kGa = "가";  // B0 A1

TEST(WordSieveBridge, EveryWayTheStartCanFailHasItsCodeAndLastError)
{
    ScratchFolder scratch;
    const std::string damaged = scratch.Write("damaged.bcd", "WSIEVE\r\n not a word list");
    struct Case {
        const char* what;
        std::string folder;
        std::string dllPath;   // set before the start, when given
        std::string listPath;  // likewise
        int code;
    } cases[] = {
        {"the shared folder's module and list", kCommon, "", "", WORDSIEVE_OK},
        {"no module in the folder", scratch.Path(), "", "", WORDSIEVE_NOT_LOADED},
        {"a folder too long for the module's path", std::string(300, 'a'), "", "", WORDSIEVE_NOT_LOADED},
        {"a module without InitBadChatMan", kCommon, kDoubles + "/WordSieveNoInit/WordSieveDLL.dll", "", WORDSIEVE_NO_INIT},
        {"a damaged word list", kCommon, "", damaged, WORDSIEVE_INIT_REFUSED},
        {"no word list", scratch.Path(), kCommon + "/WordSieveDLL.dll", "", WORDSIEVE_INIT_REFUSED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CWordSieveLoader sieve;
        if (!c.dllPath.empty()) {
            ASSERT_EQ(sieve.SetDllPath(c.dllPath.c_str()), 1);
        }
        if (!c.listPath.empty()) {
            ASSERT_EQ(sieve.SetListPath(c.listPath.c_str()), 1);
        }
        EXPECT_EQ(sieve.Init(c.folder.c_str()), c.code);
        EXPECT_EQ(sieve.m_LastError, c.code);
        EXPECT_EQ(sieve.m_Module != nullptr, c.code != WORDSIEVE_NOT_LOADED);
    }
}

TEST(WordSieveBridge, TheProgramsEntryPointsStartFromTheSharedFolder)
{
    EXPECT_EQ(InitWordSieve(kCommon.c_str()), WORDSIEVE_OK);
    EXPECT_EQ(GetWordSieveLastError(), WORDSIEVE_OK);
    EXPECT_STREQ(GetWordSieveLoader().m_DllPath, (kCommon + "\\WordSieveDLL.dll").c_str());
    EXPECT_STREQ(GetWordSieveLoader().m_ListPath, (kCommon + "\\sieve.bcd").c_str());
    char out[512];
    EXPECT_EQ(ReplaceBadWords("fuck off", out, sizeof out, '*'), 1);
    EXPECT_STREQ(out, "**** off");
    EXPECT_EQ(IsBadWord("no bad words"), 0);
    EXPECT_EQ(IsBadWord("you idiot"), 1);
}

TEST(WordSieveBridge, KoreanAndAsciiWordsAreMaskedByteForByte)
{
    CWordSieveLoader sieve;
    ASSERT_EQ(sieve.Init(kCommon.c_str()), WORDSIEVE_OK);
    struct Case {
        std::string text, masked;
        int result;
    } cases[] = {
        {"안녕하세요 반갑습니다", "안녕하세요 반갑습니다", 0},
        {"이 바보야", "이 ****야", 1},
        {"씨발놈아 꺼져", "****놈아 ****", 1},
        {"FUCK you, Shit!", "**** you, ****!", 1},
        {"shitty", "****ty", 1},
        {"hello 병신 world", "hello **** world", 1},
        // The longest listed word wins where two start at the same place.
        {"미친놈", "******", 1},
        // Bytes that spell a word across a double-byte character are no word: 0x81 0x66 is one
        // character whose second byte is 'f'.
        {"\x81\x66uck", "\x81\x66uck", 0},
        {"", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        int result = -1;
        EXPECT_EQ(Masked(sieve, c.text, &result), c.masked);
        EXPECT_EQ(result, c.result);
    }
}

// Only the bytes that are ASCII characters of their own match without regard to case: the listed
// syllable 81 41 does not mask 81 61, a different syllable whose second byte is 'a'.
TEST(WordSieveBridge, TrailBytesOfDoubleByteCharactersAreMatchedAsTheyStand)
{
    ScratchFolder scratch;
    const std::string list = scratch.Write(
        "trail.bcd", sieve::WriteSieveList(std::vector<sieve::Word<char>>{{sieve::kStrong, "\x81\x41"},
                                                                          {sieve::kStrong, "ab\x82\x5A"}}));
    CWordSieveLoader sieve;
    ASSERT_EQ(sieve.SetListPath(list.c_str()), 1);
    ASSERT_EQ(sieve.Init(kCommon.c_str()), WORDSIEVE_OK);
    struct Case {
        std::string text, masked;
    } cases[] = {
        {"x\x81\x41y", "x**y"},
        {"x\x81\x61y", "x\x81\x61y"},
        {"AB\x82\x5A", "****"},  // the ASCII characters of a word still fold
        {"ab\x82\x7A", "ab\x82\x7A"},
    };
    for (const Case& c : cases) EXPECT_EQ(Masked(sieve, c.text), c.masked) << c.text;
}

TEST(WordSieveBridge, TheDestinationIsCutBetweenCharactersWithItsTerminator)
{
    CWordSieveLoader sieve;
    ASSERT_EQ(sieve.Init(kCommon.c_str()), WORDSIEVE_OK);
    std::string korean;
    for (int i = 0; i < 300; ++i) korean += kGa;
    // 511 bytes would split the 256th character: 510 are kept.
    EXPECT_EQ(Masked(sieve, korean).size(), 510u);
    // One byte in front: 511 bytes fit exactly.
    EXPECT_EQ(Masked(sieve, "a" + korean).size(), 511u);
    // A word across the cut is masked as far as it goes, still without half a character.
    std::string tail(509, 'a');
    const std::string cut = Masked(sieve, tail + "바보");
    EXPECT_EQ(cut, tail + "**");
    // Small destinations.
    char small[4] = {'X', 'X', 'X', 'X'};
    EXPECT_EQ(sieve.Replace("바보야", small, sizeof small, '*'), 1);
    EXPECT_STREQ(small, "**");
    char one[1] = {'X'};
    sieve.Replace("text", one, 1, '*');
    EXPECT_EQ(one[0], '\0');
    EXPECT_EQ(sieve.Replace("text", one, 0, '*'), 0);
}

TEST(WordSieveBridge, AReplacementThatIsNoPrintableAsciiCharacterBecomesAStar)
{
    CWordSieveLoader sieve;
    ASSERT_EQ(sieve.Init(kCommon.c_str()), WORDSIEVE_OK);
    char out[512];
    sieve.Replace("바보", out, sizeof out, '\xA4');
    EXPECT_STREQ(out, "****");
    sieve.Replace("바보", out, sizeof out, '#');
    EXPECT_STREQ(out, "####");
}

TEST(WordSieveBridge, WithoutTheFilterTheDestinationIsABoundedPlainCopy)
{
    std::string korean;
    for (int i = 0; i < 300; ++i) korean += kGa;
    // Never loaded; disabled; a module without IsBadToRep.
    CWordSieveLoader none;
    CWordSieveLoader disabled;
    ASSERT_EQ(disabled.Init(kCommon.c_str()), WORDSIEVE_OK);
    disabled.m_Enabled = 0;
    CWordSieveLoader noReplace;
    ASSERT_EQ(noReplace.SetDllPath((kDoubles + "/WordSieveNoReplace/WordSieveDLL.dll").c_str()), 1);
    ASSERT_EQ(noReplace.Init(kCommon.c_str()), WORDSIEVE_OK);
    EXPECT_EQ(noReplace.m_IsBadToRep, nullptr);
    for (CWordSieveLoader* sieve : {&none, &disabled, &noReplace}) {
        int result = -1;
        EXPECT_EQ(Masked(*sieve, "이 바보야", &result), "이 바보야");
        EXPECT_EQ(result, 0);
        EXPECT_EQ(Masked(*sieve, korean), korean.substr(0, 510));
        char out[8];
        std::memset(out, 'X', sizeof out);
        sieve->Replace(nullptr, out, sizeof out, '*');
        EXPECT_STREQ(out, "");
    }
}

TEST(WordSieveBridge, TheLevelChoosesWhichWordsAreMasked)
{
    CWordSieveLoader sieve;
    ASSERT_EQ(sieve.Init(kCommon.c_str()), WORDSIEVE_OK);
    const std::string text = "바보 병신";
    EXPECT_EQ(Masked(sieve, text), "**** ****");
    sieve.SetLevel(1);  // strong words only
    EXPECT_EQ(Masked(sieve, text), "바보 ****");
    sieve.SetLevel(0);
    EXPECT_EQ(Masked(sieve, text), text);
    EXPECT_EQ(sieve.IsBad(text.c_str()), 0);
    sieve.SetLevel(2);
}

TEST(WordSieveBridge, PathsThatDoNotFitAreRefused)
{
    CWordSieveLoader sieve;
    EXPECT_EQ(sieve.SetDllPath(std::string(259, 'p').c_str()), 1);
    EXPECT_EQ(sieve.SetDllPath(std::string(260, 'q').c_str()), 0);
    EXPECT_EQ(std::string(sieve.m_DllPath), std::string(259, 'p'));
    EXPECT_EQ(sieve.SetListPathW(std::u16string(260, u'q').c_str()), 0);
    EXPECT_EQ(sieve.m_ListPathW[0], u'\0');
}

TEST(WordSieveBridge, TheWideEntryPointsMaskUtf16TextFromTheWideList)
{
    CWordSieveLoader sieve;
    std::u16string folder(kCommon.begin(), kCommon.end());
    ASSERT_EQ(sieve.InitW(folder.c_str()), WORDSIEVE_OK);
    char16_t out[512];
    EXPECT_EQ(sieve.ReplaceW(u"이 바보야 FUCK", out, 512, u'*'), 1);
    EXPECT_EQ(std::u16string(out), u"이 **야 ****");
    EXPECT_EQ(sieve.IsBadW(u"안녕"), 0);
    char16_t small[3];
    sieve.ReplaceW(u"안녕하세요", small, 3, u'*');
    EXPECT_EQ(std::u16string(small), u"안녕");

    CWordSieveLoader noInit;
    ASSERT_EQ(noInit.SetDllPathW(u"/nowhere/WordSieveDLL.dll"), 1);
    EXPECT_EQ(noInit.InitW(folder.c_str()), WORDSIEVE_NOT_LOADED);
    noInit.ReplaceW(u"바보", out, 512, u'*');
    EXPECT_EQ(std::u16string(out), u"바보");
}

}  // namespace
