// Kind "sieve": the bad-word filter's word lists in the module's format (modules/WordSieveDLL/
// SieveList.h), from one list of ours: Korean and English profanity and insults.
//
//   Common/sieve.bcd   sieve  unit=8    code page 949 words
//   Common/sieveW.bcd  sieve  unit=16   UTF-16 words
#include <string>

#include "modules/WordSieveDLL/SieveList.h"
#include "platform/base/Encoding.h"
#include "tools/assets/Generator.h"

namespace assets {
namespace {

struct ListedWord {
    sieve::Grade grade;
    const char16_t* text;
};

// ASCII words are matched in either case, so they are listed in lower case.
constexpr ListedWord kWords[] = {
    {sieve::kStrong, u"씨발"},   {sieve::kStrong, u"씨바"},   {sieve::kStrong, u"씨빨"},
    {sieve::kStrong, u"개새끼"}, {sieve::kStrong, u"개색기"}, {sieve::kStrong, u"병신"},
    {sieve::kStrong, u"븅신"},   {sieve::kStrong, u"좆"},     {sieve::kStrong, u"존나"},
    {sieve::kStrong, u"지랄"},   {sieve::kStrong, u"fuck"},   {sieve::kStrong, u"shit"},
    {sieve::kStrong, u"bitch"},  {sieve::kStrong, u"asshole"},
    {sieve::kInsult, u"미친놈"}, {sieve::kInsult, u"미친년"}, {sieve::kInsult, u"바보"},
    {sieve::kInsult, u"멍청이"}, {sieve::kInsult, u"꺼져"},   {sieve::kInsult, u"닥쳐"},
    {sieve::kInsult, u"idiot"},  {sieve::kInsult, u"stupid"}, {sieve::kInsult, u"noob"},
};

bool GenerateSieve(const AssetSpec& spec, const GenerateContext&, std::vector<uint8_t>& out, std::string& error)
{
    long unit = 0;
    if (!spec.GetInt("unit", 8, 8, 16, unit, error)) return false;
    std::string file;
    if (unit == 8) {
        std::vector<sieve::Word<char>> words;
        for (const auto& w : kWords) {
            const std::u16string u16(w.text);
            words.push_back({w.grade, platform::Utf32ToCp949(std::u32string(u16.begin(), u16.end()))});
        }
        file = sieve::WriteSieveList(words);
    } else if (unit == 16) {
        std::vector<sieve::Word<char16_t>> words;
        for (const auto& w : kWords) words.push_back({w.grade, w.text});
        file = sieve::WriteSieveList(words);
    } else {
        error = "unit must be 8 or 16";
        return false;
    }
    out.assign(file.begin(), file.end());
    return true;
}

}  // namespace

LUMO_ASSET_KIND("sieve", GenerateSieve);

}  // namespace assets
