/*
 * Checks the run-length codec, the 16-bit pixel conversions and the editing of a sprite's cuts,
 * all on data made in memory. The codec tests encode small pixel arrays and judge the block by its
 * row lists, by the size SprRleCheck returns, or by decoding it back; the damage test spoils
 * single numbers of a good block. The editing tests build a sprite from such arrays and read its
 * public cut fields after each call. Pixel blocks come from malloc, because a sprite takes over
 * the block handed to TransToSpr once the call succeeds.
 */
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "media/Sprite.h"
#include "media/SpriteCodec.h"
#include "media/SpriteMessages.h"
#include "tests/media/SpriteFixtures.h"

namespace {

constexpr WORD K = 0x7C1F;  // magenta, the usual key

std::vector<WORD> Encode(const std::vector<WORD>& px, int w, int h, WORD key)
{
    // A refused encode leaves block null and n at 0, so the range below is empty and the caller
    // gets an empty vector.
    BYTE* block = nullptr;
    int n = SprRleEncode(px.data(), w, h, key, &block);
    // n counts bytes, so it is added to the BYTE pointer before the cast to WORD.
    std::vector<WORD> out(reinterpret_cast<WORD*>(block), reinterpret_cast<WORD*>(block + n));
    std::free(block);
    return out;
}

// The run list of row r: count, then (skip, count) pairs with their pixels.
std::vector<WORD> Row(const std::vector<WORD>& runs, int h, int r)
{
    // The block opens with one 32-bit offset per row, two WORDs each, counted in WORDs from the
    // block's start. With one row the table fills words 0 and 1 and row 0 starts at 2. The offsets
    // go through memcpy because the buffer holds WORDs.
    uint32_t at;
    std::memcpy(&at, &runs[static_cast<size_t>(r) * 2], 4);
    // The last row has no next table entry to end it, so it ends with the data.
    uint32_t end = static_cast<uint32_t>(runs.size());
    if (r + 1 < h) std::memcpy(&end, &runs[static_cast<size_t>(r + 1) * 2], 4);
    return std::vector<WORD>(runs.begin() + at, runs.begin() + end);
}

WORD* Block(const std::vector<WORD>& px)
{
    // From malloc, since the sprite that accepts the block owns it from then on. After a refusal
    // the caller still has to free it.
    WORD* b = static_cast<WORD*>(std::malloc(px.size() * 2));
    std::memcpy(b, px.data(), px.size() * 2);
    return b;
}

}  // namespace

TEST(SprRle, RowsEncodeAsSkipCountPairs)
{
    const WORD a = 1, b = 2;
    // Skips and counts of a row add up to its width: a, K, K, b gives (0, 1) with a and (2, 1)
    // with b. Key pixels at the end need a closing run without pixels, as (2, 0) does for a, b, K,
    // K.
    struct Case {
        std::vector<WORD> row;
        std::vector<WORD> runs;
    } cases[] = {
        {{K, K, K, K}, {1, 4, 0}},
        {{a, b, a, b}, {1, 0, 4, a, b, a, b}},
        {{a, K, K, b}, {2, 0, 1, a, 2, 1, b}},
        {{a, b, K, K}, {2, 0, 2, a, b, 2, 0}},
        {{K, a, K, b}, {2, 1, 1, a, 1, 1, b}},
        {{a}, {1, 0, 1, a}},
    };
    for (const Case& c : cases) {
        int w = static_cast<int>(c.row.size());
        std::vector<WORD> runs = Encode(c.row, w, 1, K);
        EXPECT_EQ(Row(runs, 1, 0), c.runs);
    }
}

TEST(SprRle, EncodeCheckDecodeRoundTrips)
{
    const int sizes[][2] = {{1, 1}, {7, 3}, {64, 40}, {2100, 2}, {3, 50}};
    for (auto& sz : sizes) {
        int w = sz[0], h = sz[1];
        // The seed depends on the size, so each size gets other colours; 7 x 3 uses 220. The 1 x 1
        // pattern is a single key pixel.
        std::vector<WORD> px = fixtures::Pattern(w, h, K, w * 31 + h);
        BYTE* block = nullptr;
        int n = SprRleEncode(px.data(), w, h, K, &block);
        ASSERT_GT(n, 0);
        // The check returns the number of bytes the run data takes, so it has to match the
        // encoder's size exactly.
        EXPECT_EQ(SprRleCheck(block, n, w, h), static_cast<size_t>(n));
        // Starts as zeros, which differ from K: the comparison below holds only if the decoder
        // writes the key into the skipped pixels too.
        std::vector<WORD> back(px.size());
        EXPECT_EQ(SprRleDecode(back.data(), w, h, block, n, K), 1);
        EXPECT_EQ(back, px) << w << "x" << h;
        std::free(block);
    }
}

TEST(SprRle, EncoderRefusesWhatItCannotCode)
{
    WORD px[4] = {};
    // A non-null start value that is not dereferenced; it shows that a refusal sets the caller's
    // pointer to null.
    BYTE* block = reinterpret_cast<BYTE*>(1);
    EXPECT_EQ(SprRleEncode(nullptr, 2, 2, K, &block), 0);
    EXPECT_EQ(block, nullptr);
    EXPECT_EQ(SprRleEncode(px, 0, 2, K, &block), 0);
    EXPECT_EQ(SprRleEncode(px, 2, -1, K, &block), 0);
    // Skips and counts are WORDs and end at 65535. The array has 4 pixels, so this width has to be
    // refused before the pixels are read.
    EXPECT_EQ(SprRleEncode(px, 65536, 1, K, &block), 0);
}

// In a child process: the address space capped a quarter of a gigabyte above what the child uses,
// far below the scratch block that a cut of 26,000 x 26,000 pixels needs (about 2 GB). Ends with 0
// when the encoder refuses the cut and Compress leaves it raw.
[[noreturn]] void CompressWithTooLittleMemory()
{
    // The first number in statm is the process's address space in pages, hence the product with
    // the page size below.
    long pages = 0;
    std::ifstream("/proc/self/statm") >> pages;
    rlimit cap{};
    getrlimit(RLIMIT_AS, &cap);
    cap.rlim_cur = static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE)) + (rlim_t{256} << 20);
    // Exit code 2 tells a failed setup from a failed check, which ends with 1.
    if (pages <= 0 || setrlimit(RLIMIT_AS, &cap) != 0) std::_Exit(2);
    // One pixel stands for them all: the encoder has its memory before it reads any.
    WORD* pixel = static_cast<WORD*>(std::malloc(sizeof(WORD)));
    *pixel = K;
    xSprite sprite;
    // 26,000 x 26,000 pixels are 1,352,000,000 bytes, which still fits a signed 32-bit data size.
    // The sprite therefore accepts the cut, and the refusal comes from the encoder.
    const bool made = sprite.TransToSpr(26000, 26000, pixel, K) == 1;
    const bool refused = made && sprite.Compress(0) == 0;
    // The same address as before: the sprite took the block itself, and the failed Compress left
    // it in place.
    const bool raw = made && sprite.m_Cuts[0].m_Rle == 0 && sprite.m_Cuts[0].m_Pixels == reinterpret_cast<BYTE*>(pixel);
    BYTE* block = reinterpret_cast<BYTE*>(1);
    const bool none = SprRleEncode(pixel, 26000, 26000, K, &block) == 0 && block == nullptr;
    std::_Exit(made && refused && raw && none ? 0 : 1);
}

TEST(SprRleDeathTest, MemoryThatRunsOutIsARefusalAndTheCutStaysRaw)
{
    // The child is this program started anew, so that the sanitizer's allocator answers a request
    // it cannot meet with none, as the C library's does, instead of ending the program itself.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const char* options = std::getenv("ASAN_OPTIONS");
    // Copied before setenv, which may change or release the text that getenv returned.
    const std::string before = options ? options : "";
    ::setenv("ASAN_OPTIONS", (before + (before.empty() ? "" : ":") + "allocator_may_return_null=1").c_str(), 1);
    // The child takes over the environment as it is when it starts, so the option has to be set
    // before this line and can be undone right after it.
    EXPECT_EXIT(CompressWithTooLittleMemory(), ::testing::ExitedWithCode(0), "");
    // An unset variable and an empty one are told apart, so the environment ends up as it was.
    if (options)
        ::setenv("ASAN_OPTIONS", before.c_str(), 1);
    else
        ::unsetenv("ASAN_OPTIONS");
    GTEST_FLAG_SET(death_test_style, "fast");
}

TEST(SprRle, CheckRefusesDamagedRunData)
{
    const int w = 6, h = 3;
    std::vector<WORD> px = fixtures::Pattern(w, h, K);
    std::vector<WORD> good = Encode(px, w, h, K);
    auto bytes = [](std::vector<WORD> v) { return std::vector<BYTE>(reinterpret_cast<BYTE*>(v.data()), reinterpret_cast<BYTE*>(v.data() + v.size())); };
    // The temporary byte vector lives until the end of the statement, so its pointer is valid
    // during the call.
    ASSERT_GT(SprRleCheck(bytes(good).data(), good.size() * 2, w, h), 0u);

    uint32_t row1;
    // Entry 1 sits in words 2 and 3. In this pattern row 0 starts at word 6, row 1 at 13 and row 2
    // at 21, of 31 words in all. Row 1 reads 1, 1, 5 and five pixels: run count, skip, count. The
    // cases below aim at those words.
    std::memcpy(&row1, &good[2], 4);
    struct Damage {
        const char* what;
        std::vector<WORD> data;
    };
    std::vector<Damage> cases;
    {
        auto d = good;
        // Off by one word and still inside the data, so comparing the entry with the data's size
        // would not find it.
        uint32_t off = row1 + 1;
        std::memcpy(&d[2], &off, 4);
        cases.push_back({"row table entry moved", d});
    }
    {
        auto d = good;
        uint32_t off = 0x7FFFFFFF;
        std::memcpy(&d[4], &off, 4);
        cases.push_back({"row table entry far outside", d});
    }
    {
        // Row 1 covers 1 + 5 = 6 pixels; with a skip of 2 it would cover 7.
        auto d = good;
        d[row1 + 1] = static_cast<WORD>(d[row1 + 1] + 1);  // first skip of row 1 grows: the row overruns
        cases.push_back({"runs wider than the row", d});
    }
    {
        // A record of no runs is 1 word long, while the table gives row 1 the 8 words from 13 to
        // 20.
        auto d = good;
        d[row1] = 0;  // row 1 claims no runs, so its record ends before row 2's table entry
        cases.push_back({"row record shorter than the table says", d});
    }
    {
        auto d = good;
        // Table and runs stay as they are, but the last row's list now reaches one WORD past the
        // data.
        d.resize(d.size() - 1);
        cases.push_back({"last pixel cut off", d});
    }
    {
        auto d = good;
        d[row1 + 2] = 0xFFFF;  // a count far past the data
        cases.push_back({"count past the data", d});
    }
    for (auto& c : cases) {
        std::vector<BYTE> b = bytes(c.data);
        EXPECT_EQ(SprRleCheck(b.data(), b.size(), w, h), 0u) << c.what;
        // Exactly as large as the picture, so that a write past it can be noticed. The decoder's
        // result is not looked at.
        std::vector<WORD> out(static_cast<size_t>(w) * h);
        SprRleDecode(out.data(), w, h, b.data(), b.size(), K);  // bounded: never writes past out
    }
    // Three rows need a table of 12 bytes; 6 are given.
    EXPECT_EQ(SprRleCheck(bytes(good).data(), 6, w, h), 0u) << "data smaller than its row table";
}

TEST(PixelFormats, ConversionsKeepTheirKnownValues)
{
    EXPECT_EQ(Pixel565To555(0xFFFF), 0x7FFF);
    EXPECT_EQ(Pixel565ToSwapped565(0xFFFF), 0xFFFF);
    // Red moves from the top five bits to the lowest five in the swapped order.
    EXPECT_EQ(Pixel555ToSwapped565(0x7C00), 0x001F);
    EXPECT_EQ(Pixel555To565(0x7FFF), 0xFFDF);  // the lowest green bit stays 0
    // A step of 37 tries 886 of the 32,768 values. The way back is exact because the added green
    // bit is dropped again.
    for (unsigned p = 0; p < 0x8000; p += 37) EXPECT_EQ(Pixel565To555(Pixel555To565(static_cast<WORD>(p))), p);
    int r, g, b;
    Pixel555Split(0x7C00 | (9 << 5) | 3, &r, &g, &b);
    // Packs the channels into one number, so a single comparison covers all three: red 31, green
    // 9, blue 3.
    EXPECT_EQ(r * 10000 + g * 100 + b, 310903);
    Pixel565Split(0xFFFF, &r, &g, &b);
    // Green comes out as 31 too: the split gives all channels five bits, also from a six-bit
    // green.
    EXPECT_EQ(r * 10000 + g * 100 + b, 313131);
    // Channels are cut down to their top five bits, not rounded: 8 becomes 1 and 7 becomes 0.
    EXPECT_EQ(Rgb24To555(255, 8, 7), 0x7C00 | (1 << 5));
}

TEST(SpriteEdit, CompressAndExpandKeepPixelsAndAlphaPlane)
{
    const int w = 20, h = 9;
    std::vector<WORD> px = fixtures::Pattern(w, h, K);
    std::vector<BYTE> alpha = fixtures::Alpha(w, h);
    xSprite spr;
    ASSERT_EQ(spr.TransToSprCopy(w, h, px.data(), K), 1);
    xCut& c = spr.m_Cuts[0];
    // Give the cut an alpha plane behind its pixels.
    BYTE* block = static_cast<BYTE*>(std::malloc(w * h * 3));
    std::memcpy(block, c.m_Pixels, w * h * 2);
    // The plane has one byte a pixel behind two bytes a pixel: 360 bytes of pixels, then 180 of
    // alpha, 540 in all.
    std::memcpy(block + w * h * 2, alpha.data(), w * h);
    std::free(c.m_Pixels);
    c.m_Pixels = block;
    c.m_DataSize = w * h * 3;
    c.m_Format = kCutFormatAlpha;
    // Points into the pixel block and is no allocation of its own, so it has to be set anew
    // whenever the block is replaced.
    c.m_Alpha = block + w * h * 2;

    EXPECT_EQ(spr.Expand(0), 0) << "a raw cut does not expand";
    ASSERT_EQ(spr.Compress(0), 1);
    EXPECT_EQ(c.m_Rle, 1);
    // Compress builds a block of another size and carries the plane to its end; the plane is found
    // from the end, not from the pixels.
    EXPECT_EQ(c.m_Alpha, c.m_Pixels + c.m_DataSize - w * h);
    EXPECT_EQ(std::memcmp(c.m_Alpha, alpha.data(), w * h), 0);
    int rleSize = c.m_DataSize;
    EXPECT_EQ(spr.Compress(0), 0) << "a run-length cut does not compress again";
    EXPECT_EQ(c.m_DataSize, rleSize);
    ASSERT_EQ(spr.Expand(0), 1);
    EXPECT_EQ(c.m_DataSize, w * h * 3);
    EXPECT_EQ(std::memcmp(c.m_Pixels, px.data(), w * h * 2), 0);
    EXPECT_EQ(std::memcmp(c.m_Alpha, alpha.data(), w * h), 0);
    EXPECT_EQ(spr.Compress(5), 0);
    EXPECT_EQ(spr.Expand(-1), 0);
}

TEST(SpriteEdit, ConvertFormatConvertsKeysAndEveryStoredPixel)
{
    const int w = 9, h = 4;
    std::vector<WORD> px = fixtures::Pattern(w, h, K);
    xSprite spr;
    ASSERT_EQ(spr.TransToSprCopy(w, h, px.data(), K), 1);
    ASSERT_EQ(spr.InsertCopy(1, w, h, px.data(), K, 1), 1);
    // A sprite made in memory has pixel format 0, so the format to convert from is set by hand.
    spr.m_Header.pixelFormat = 555;

    // Converting to the present format succeeds and changes nothing; a refused target leaves the
    // header alone as well.
    EXPECT_EQ(spr.ConvertFormat(555), 1);
    EXPECT_EQ(spr.ConvertFormat(16), 0);
    EXPECT_EQ(spr.ConvertFormat(4444), 0);
    EXPECT_EQ(spr.m_Header.pixelFormat, 555);

    ASSERT_EQ(spr.ConvertFormat(565), 1);
    EXPECT_EQ(spr.m_Header.pixelFormat, 565);
    EXPECT_EQ(spr.m_Cuts[0].m_Key, Pixel555To565(K));
    EXPECT_EQ(spr.m_Cuts[1].m_Key, Pixel555To565(K));
    const WORD* raw = reinterpret_cast<const WORD*>(spr.m_Cuts[0].m_Pixels);
    for (size_t i = 0; i < px.size(); ++i) ASSERT_EQ(raw[i], Pixel555To565(px[i]));
    std::vector<WORD> back(px.size());
    // Decoded with the cut's converted key, so skipped pixels come out as the converted key and
    // match the formula below.
    ASSERT_EQ(SprRleDecode(back.data(), w, h, spr.m_Cuts[1].m_Pixels, spr.m_Cuts[1].m_DataSize, spr.m_Cuts[1].m_Key), 1);
    for (size_t i = 0; i < px.size(); ++i) ASSERT_EQ(back[i], Pixel555To565(px[i]));

    ASSERT_EQ(spr.ConvertFormat(555), 1);
    EXPECT_EQ(std::memcmp(spr.m_Cuts[0].m_Pixels, px.data(), px.size() * 2), 0);
    EXPECT_EQ(spr.m_Cuts[0].m_Key, K);

    ASSERT_EQ(spr.ConvertFormat(-565), 1);
    EXPECT_EQ(spr.m_Cuts[0].m_Key, Pixel555ToSwapped565(K));
    // Out of -565 and 4444 nothing converts: the pixels stay as they are and take the new label.
    const struct {
        int from, to;
    } relabelled[] = {{-565, 555}, {-565, 565}, {4444, 555}, {4444, -565}};
    for (const auto& c : relabelled) {
        spr.m_Header.pixelFormat = static_cast<int16_t>(c.from);
        // Taken anew in each round, because each case starts from what the one before it left.
        const WORD key = spr.m_Cuts[0].m_Key;
        const std::vector<BYTE> pixels(spr.m_Cuts[0].m_Pixels, spr.m_Cuts[0].m_Pixels + px.size() * 2);
        EXPECT_EQ(spr.ConvertFormat(c.to), 1) << c.from << " to " << c.to;
        EXPECT_EQ(spr.m_Header.pixelFormat, c.to) << c.from << " to " << c.to;
        EXPECT_EQ(spr.m_Cuts[0].m_Key, key);
        EXPECT_EQ(std::memcmp(spr.m_Cuts[0].m_Pixels, pixels.data(), pixels.size()), 0) << c.from << " to " << c.to;
    }
}

TEST(SpriteEdit, TrimCropsToContentKeepingOneKeyRowBelow)
{
    const int w = 10, h = 8;
    std::vector<WORD> px(w * h, K);
    for (int y = 2; y <= 4; ++y)
        for (int x = 3; x <= 6; ++x) px[y * w + x] = static_cast<WORD>(y * 16 + x);
    xSprite spr;
    ASSERT_EQ(spr.TransToSprCopy(w, h, px.data(), K), 1);
    xCut& c = spr.m_Cuts[0];
    c.m_RectsA = static_cast<xCutRect*>(std::malloc(sizeof(xCutRect)));
    // The order is lead, x1, y1, x2, y2, trail. The rectangle covers the content exactly, so after
    // the crop it starts at 0, 0.
    c.m_RectsA[0] = {7, 3, 2, 6, 4, 9};
    c.m_RectCountA = 1;
    ASSERT_EQ(spr.Compress(0), 1);
    spr.Trim(0, 1);
    EXPECT_EQ(c.m_Rle, 1) << "a run-length cut is compressed again";
    EXPECT_EQ(c.m_Width, 4);
    EXPECT_EQ(c.m_Height, 4);  // rows 2..4 and the key row 5
    EXPECT_EQ(c.m_HotX, 3);
    EXPECT_EQ(c.m_HotY, 2);
    // The pivot starts at half the size, 5 and 4, and moves with the cropped left and top edges.
    EXPECT_EQ(c.m_PivotX, 5 - 3);
    EXPECT_EQ(c.m_PivotY, 4 - 2);
    EXPECT_EQ(c.m_RectsA[0].x1, 0);
    EXPECT_EQ(c.m_RectsA[0].y2, 2);
    EXPECT_EQ(c.m_RectsA[0].lead, 7);
    ASSERT_EQ(spr.Expand(0), 1);
    const WORD* p = reinterpret_cast<const WORD*>(c.m_Pixels);
    EXPECT_EQ(p[0], 2 * 16 + 3);
    // Row 2, column 3 of the cropped cut is column 6, row 4 of the source: 70.
    EXPECT_EQ(p[2 * 4 + 3], 4 * 16 + 6);
    EXPECT_EQ(p[3 * 4 + 0], K);

    // Content in a single row is left alone.
    std::vector<WORD> line(w * h, K);
    for (int x = 1; x < 9; ++x) line[3 * w + x] = 5;
    xSprite one;
    ASSERT_EQ(one.TransToSprCopy(w, h, line.data(), K), 1);
    one.Trim(0, 1);
    EXPECT_EQ(one.m_Cuts[0].m_Width, w);
    EXPECT_EQ(one.m_Cuts[0].m_Height, h);
}

TEST(SpriteEdit, CutsMadeInMemory)
{
    fixtures::RecordingSprite spr;
    std::vector<WORD> a(4 * 3, 1), b(2 * 2, 2), c(5 * 1, 3);
    WORD* refused = Block(a);
    EXPECT_EQ(spr.TransToSpr(0, 3, refused, K), 0) << "a refused block stays the caller's";
    std::free(refused);
    EXPECT_EQ(spr.Insert(0, 4, 3, nullptr, K, 0), 0);
    // Compares addresses, not texts: the hook stores the format pointer it was given.
    EXPECT_EQ(spr.lastFormat, kSprErrInsertNull);

    ASSERT_EQ(spr.TransToSprCopy(4, 3, a.data(), K), 1);
    EXPECT_EQ(std::memcmp(spr.m_Header.magic, "71QRW sprite", 12), 0);
    EXPECT_EQ(spr.m_Header.version, 30);
    EXPECT_EQ(spr.m_Header.cutCount, 1);
    EXPECT_EQ(spr.m_Header.pixelFormat, 0);
    EXPECT_EQ(spr.m_Cuts[0].m_PivotX, 2);
    EXPECT_EQ(spr.m_Cuts[0].m_DataSize, 24);

    ASSERT_EQ(spr.InsertCopy(1, 2, 2, b.data(), K, 0), 1);  // at the count: appended
    ASSERT_EQ(spr.InsertCopy(0, 5, 1, c.data(), K, 1), 1);  // at 0: every cut moves up
    ASSERT_EQ(spr.m_Header.cutCount, 3);
    EXPECT_EQ(spr.m_Cuts[0].m_Width, 5);
    EXPECT_EQ(spr.m_Cuts[0].m_Rle, 1);
    EXPECT_EQ(spr.m_Cuts[1].m_Width, 4);
    EXPECT_EQ(spr.m_Cuts[2].m_Width, 2);
    // With 3 cuts, index 3 would append; 4 would leave a gap and is refused.
    EXPECT_EQ(spr.InsertCopy(4, 2, 2, b.data(), K, 0), 0);
    EXPECT_EQ(spr.lastFormat, kSprErrInsertRange);
    // The product of the sizes is a positive 4, so the two sides have to be tested one by one.
    EXPECT_EQ(spr.InsertCopy(0, -2, -2, b.data(), K, 0), 0) << "two negative sizes are no size";

    xSprite fresh;
    ASSERT_EQ(fresh.NewSpace(2, 2, Block(b), K, 1), 1);
    EXPECT_EQ(fresh.m_Cuts[0].m_Rle, 1);
    EXPECT_EQ(fresh.NewSpace(-1, 2, nullptr, K, 0), 0);
}
