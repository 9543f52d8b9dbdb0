/*
 * Region data is built as raw bytes, a header followed by rectangles, and handed to
 * ExtCreateRegion: well-formed data must give the same region as OR-ing the rectangles one by one,
 * and data whose size, type or count does not fit must give null. Each malformed case starts from
 * a valid block and spoils one thing. The font tests pass a callback through EnumFontFamiliesEx
 * that gathers face names in a vector reached through the LPARAM.
 */
#include <cstring>
#include <vector>

#include "tests/platform/WindowTestSupport.h"

namespace {

// headerSize must be at least sizeof(RGNDATAHEADER), since the whole header is copied whatever its
// value. Two rectangles give 32 + 2 * 16 = 64 bytes.
std::vector<uint8_t> RegionBytes(const std::vector<RECT>& rects, DWORD headerSize = sizeof(RGNDATAHEADER))
{
    std::vector<uint8_t> bytes(headerSize + rects.size() * sizeof(RECT));
    RGNDATAHEADER h{};
    h.dwSize = headerSize;
    h.iType = RDH_RECTANGLES;
    h.nCount = static_cast<DWORD>(rects.size());
    // The bounds stay empty even when there are rectangles, so a region that took its extent from
    // the header would fail the union test.
    h.rcBound = RECT{0, 0, 0, 0};
    std::memcpy(bytes.data(), &h, sizeof h);
    // An empty vector's data() may be null, which memcpy must not be given even for zero bytes.
    if (!rects.empty()) std::memcpy(bytes.data() + headerSize, rects.data(), rects.size() * sizeof(RECT));
    return bytes;
}

HRGN Make(const std::vector<uint8_t>& bytes)
{
    return ExtCreateRegion(nullptr, static_cast<DWORD>(bytes.size()), reinterpret_cast<const RGNDATA*>(bytes.data()));
}

}  // namespace

TEST(RegionData, RectanglesInAnyOrderMakeTheirUnion)
{
    // Overlapping, touching and empty rectangles, out of order.
    std::vector<RECT> rects = {{5, 2, 9, 4}, {0, 0, 4, 1}, {3, 0, 6, 1}, {2, 2, 2, 9}, {0, 1, 4, 2}, {6, 0, 7, 1}};
    std::vector<uint8_t> bytes = RegionBytes(rects);
    HRGN r = Make(bytes);
    ASSERT_NE(r, nullptr);
    HRGN expected = CreateRectRgn(0, 0, 0, 0);
    for (const RECT& x : rects) {
        HRGN one = CreateRectRgnIndirect(&x);
        CombineRgn(expected, expected, one, RGN_OR);
        DeleteObject(one);
    }
    EXPECT_TRUE(EqualRgn(r, expected));
    // Right edges are exclusive: {6, 0, 7, 1} holds x = 6 but not 7. The zero-width {2, 2, 2, 9}
    // adds nothing, so (2, 5) stays outside.
    EXPECT_TRUE(PtInRegion(r, 6, 0));
    EXPECT_FALSE(PtInRegion(r, 7, 0));
    EXPECT_FALSE(PtInRegion(r, 2, 5));
    DeleteObject(expected);
    DeleteObject(r);

    // A count of zero is valid data: it gives an empty region, not a null handle.
    HRGN none = Make(RegionBytes({}));
    ASSERT_NE(none, nullptr);
    RECT box;
    EXPECT_EQ(GetRgnBox(none, &box), NULLREGION);
    DeleteObject(none);
}

TEST(RegionData, DataThatDoesNotHoldItsRectanglesIsRefused)
{
    std::vector<uint8_t> bytes = RegionBytes({{0, 0, 2, 2}, {4, 4, 6, 6}});
    auto* data = reinterpret_cast<const RGNDATA*>(bytes.data());
    EXPECT_EQ(ExtCreateRegion(nullptr, static_cast<DWORD>(bytes.size() - 1), data), nullptr);
    EXPECT_EQ(ExtCreateRegion(nullptr, 8, data), nullptr);
    EXPECT_EQ(ExtCreateRegion(nullptr, 0, nullptr), nullptr);
    std::vector<uint8_t> wrongType = bytes;
    // Byte 4 is the low byte of iType, so the type is no longer RDH_RECTANGLES.
    wrongType[4] = 2;
    EXPECT_EQ(Make(wrongType), nullptr);
    std::vector<uint8_t> tooMany = bytes;
    // Byte 8 is the low byte of nCount: 200 rectangles would need 3200 bytes after the header,
    // where only 32 follow.
    tooMany[8] = 200;
    EXPECT_EQ(Make(tooMany), nullptr);
}

namespace {

int CollectFace(const LOGFONT* lf, const TEXTMETRIC*, DWORD type, LPARAM l)
{
    auto* out = reinterpret_cast<std::vector<std::string>*>(l);
    out->push_back(lf->lfFaceName);
    EXPECT_EQ(type, TRUETYPE_FONTTYPE);
    // Any value but 0 lets the enumeration go on to the next face.
    return 1;
}

std::vector<std::string> Faces(const char* face)
{
    LOGFONT lf{};
    lf.lfCharSet = DEFAULT_CHARSET;
    // The zeroed LOGFONT keeps its last byte as the terminator when a name is cut to LF_FACESIZE -
    // 1.
    std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
    std::vector<std::string> found;
    EnumFontFamiliesEx(nullptr, &lf, CollectFace, reinterpret_cast<LPARAM>(&found), 0);
    return found;
}

}  // namespace

TEST(FontEnumeration, TheProgramsFacesAndInstalledFamiliesAreFoundOthersAreNot)
{
    if (!platform::TextFontsAvailable()) GTEST_SKIP() << "no Korean font installed";
    EXPECT_EQ(Faces("굴림"), std::vector<std::string>{"굴림"});
    EXPECT_EQ(Faces("GulimChe"), std::vector<std::string>{"GulimChe"});
    // The face comes back spelled as it was asked for, though the installed family is listed as
    // NanumGothic.
    EXPECT_EQ(Faces("nanumgothic"), std::vector<std::string>{"nanumgothic"});
    EXPECT_TRUE(Faces("No Such Face At All").empty());
    std::vector<std::string> all = Faces("");
    EXPECT_NE(std::find(all.begin(), all.end(), "돋움"), all.end());
    EXPECT_NE(std::find(all.begin(), all.end(), "NanumGothic"), all.end());

    // A callback that answers 0 ends the enumeration.
    LOGFONT lf{};
    int calls = 0;
    EnumFontFamiliesEx(
        nullptr, &lf,
        [](const LOGFONT*, const TEXTMETRIC*, DWORD, LPARAM l) {
            ++*reinterpret_cast<int*>(l);
            return 0;
        },
        reinterpret_cast<LPARAM>(&calls), 0);
    EXPECT_EQ(calls, 1);
}
