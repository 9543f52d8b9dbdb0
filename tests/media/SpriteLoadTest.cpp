/*
 * Loads sprite files built in memory or written to a temporary folder and compares the resulting
 * cuts, animations and scenes with what went in. SpriteFileWriter produces the bytes and reports
 * where each cut's record and data lie; tests of damage overwrite or cut off bytes at those places
 * before LoadBytes reads them. Two outcomes are told apart: a refused header keeps the sprite's
 * previous content, while a failure in the cuts leaves it empty. ExpectDrawable states the rules
 * that hold for the cuts of a successful load, and the error hook shows which message a failure
 * gave.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "media/Jpeg.h"
#include "media/Sprite.h"
#include "media/SpriteCodec.h"
#include "media/SpriteIo.h"
#include "media/SpriteMessages.h"
#include "media/gfx/GfxBlitRle.h"
#include "media/writer/SpriteFileWriter.h"
#include "tests/media/SpriteFixtures.h"

using fixtures::IsEmpty;
using fixtures::LoadBytes;
using fixtures::RecordingSprite;

namespace {

constexpr WORD K = 0x7C1F;

// Decodes with libjpeg directly, as a yardstick independent of the sprite loader. The standard
// error handler ends the process on a fatal error, so this is for sound streams.
std::vector<BYTE> ReferenceRgb(const std::vector<BYTE>& stream)
{
    jpeg_decompress_struct cinfo;
    jpeg_error_mgr err;
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, stream.data(), stream.size());
    jpeg_read_header(&cinfo, TRUE);
    // Has to stand between the two calls: reading the header sets a default colour space, and
    // starting the decoder fixes the choice and the output size.
    cinfo.out_color_space = JCS_RGB;
    jpeg_start_decompress(&cinfo);
    std::vector<BYTE> rgb(static_cast<size_t>(cinfo.output_width) * cinfo.output_height * 3);
    // Each read moves output_scanline on, which both ends the loop and selects the next row.
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = &rgb[static_cast<size_t>(cinfo.output_scanline) * cinfo.output_width * 3];
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return rgb;
}

std::vector<BYTE> Jpeg(int w, int h, int colour = 1)
{
    std::vector<BYTE> rgb = fixtures::Picture(w, h);
    BYTE* out = nullptr;
    size_t size = 0;
    // A colour of 0 makes a grey JPEG. The encoder allocates the stream and the caller frees it.
    JpegEncodeMemory(rgb.data(), w, h, colour, 85, &out, &size);
    std::vector<BYTE> v(out, out + size);
    std::free(out);
    return v;
}

std::vector<WORD> Pixels(const xCut& c)
{
    // Brings raw and run-length cuts to the same flat pixel array, so that tests can compare them
    // without regard to how they are stored.
    std::vector<WORD> px(static_cast<size_t>(c.m_Width) * c.m_Height);
    // An alpha plane takes one byte a pixel at the end of the data and is no run data, so its size
    // comes off: 64 bytes for an 8 x 8 cut.
    if (c.m_Rle)
        EXPECT_EQ(SprRleDecode(px.data(), c.m_Width, c.m_Height, c.m_Pixels, c.m_DataSize - (c.m_Alpha ? px.size() : 0), c.m_Key), 1);
    else
        std::memcpy(px.data(), c.m_Pixels, px.size() * 2);
    return px;
}

// What the drawing code takes for granted of every loaded cut.
void ExpectDrawable(const xSprite& s)
{
    // The ASSERT macros leave only this function, so a caller goes on after a failure here.
    for (int i = 0; i < s.m_Header.cutCount; ++i) {
        const xCut& c = s.m_Cuts[i];
        ASSERT_NE(c.m_Pixels, nullptr);
        ASSERT_GT(c.m_Width, 0);
        ASSERT_GT(c.m_Height, 0);
        size_t area = static_cast<size_t>(c.m_Width) * c.m_Height;
        // The format decides whether there is a plane; the pointer has to agree with it and point
        // to the last bytes of the block.
        size_t plane = c.m_Format == kCutFormatAlpha ? area : 0;
        ASSERT_EQ(c.m_Alpha != nullptr, plane != 0);
        if (plane) {
            ASSERT_EQ(c.m_Alpha, c.m_Pixels + c.m_DataSize - plane);
            // Alpha has 32 levels, 0 to 31.
            for (size_t k = 0; k < plane; ++k) ASSERT_LE(c.m_Alpha[k], 31);
        }
        // Run data must pass the full check, since its size says nothing about its rows. A raw
        // block has to be exactly its pixels and plane, with no surplus kept.
        if (c.m_Rle)
            ASSERT_GT(SprRleCheck(c.m_Pixels, c.m_DataSize - plane, c.m_Width, c.m_Height), 0u);
        else
            ASSERT_EQ(static_cast<size_t>(c.m_DataSize), area * 2 + plane);
    }
}

// One file with a cut of every kind, version 30 or 31.
struct EveryKind {
    // Sizes and seeds differ from cut to cut, so cuts that were swapped or read from the wrong
    // place do not compare equal.
    std::vector<WORD> raw = fixtures::Pattern(13, 7, K, 3);
    std::vector<WORD> rawA = fixtures::Pattern(10, 6, K, 4);
    std::vector<WORD> rle = fixtures::Pattern(17, 9, K, 5);
    std::vector<WORD> rleA = fixtures::Pattern(8, 8, K, 6);
    std::vector<BYTE> alphaRaw = fixtures::Alpha(10, 6);
    std::vector<BYTE> alphaRle = fixtures::Alpha(8, 8);
    std::vector<BYTE> jpeg = Jpeg(40, 24);
    std::vector<BYTE> grey = Jpeg(16, 16, 0);
    xAniTable table;
    xAniData ani;
    xSceneData scenes;
    SpriteFileWriter writer;
    std::vector<BYTE> bytes;

    explicit EveryKind(int version, int format = 555) : writer(version, format)
    {
        SprCutOptions o;
        o.hotX = -3;
        o.hotY = 4;
        o.pivotX = 1;
        o.pivotY = 2;
        o.extra = 9;
        o.rectsA = {{1, 2, 3, 4, 5, 6}, {-1, -2, -3, -4, -5, -6}};
        o.rectsB = {{7, 8, 9, 10, 11, 12}};
        // The order of these calls fixes the indexes 0 to 7 that ExpectEveryKind reads.
        writer.AddRawCut(raw.data(), 13, 7, K, nullptr, o);
        writer.AddRawCut(rawA.data(), 10, 6, K, alphaRaw.data());
        writer.AddRleCut(rle.data(), 17, 9, K);
        writer.AddRleCut(rleA.data(), 8, 8, K, alphaRle.data());
        // The two flags ask for dithering and for run-length storage. The same stream is used
        // plain, dithered and packed, so the three results can be compared with each other.
        writer.AddJpegStreamCut(jpeg.data(), jpeg.size(), 40, 24, false, false);
        writer.AddJpegStreamCut(jpeg.data(), jpeg.size(), 40, 24, true, false);
        writer.AddJpegStreamCut(jpeg.data(), jpeg.size(), 40, 24, false, true, 0x0000);
        writer.AddJpegStreamCut(grey.data(), grey.size(), 16, 16, false, false);
        // The two versions carry different sets behind their cuts: a table of groups in 30,
        // animations and scenes in 31.
        if (version == 30) {
            xAniGroup* g = table.AddGroup("walk");
            xAniTableFrame* f = g->AddSubgroup("left")->AddSequence("step")->AddFrame(2);
            f->AddPart(1, 5, 6, 7);
            f->AddPart(3, -5, -6, 0);
            writer.SetAniTable(&table);
        } else {
            int a = ani.AddAnimation("Idle");
            // Frames of 100 and 50 make an animation of 150; the scene below plays it twice, which
            // gives the 300 the version 31 test expects.
            ani.GetAnimation(a)->AddFrame(100);
            ani.GetAnimation(a)->AddFrame(50);
            ani.GetFrame(a, 1)->AddPart(2, 1, 2, 5, 20, 0x1234, 1, 100, 100, 0, 1, -50);
            int s = scenes.AddScene("intro");
            xSceneElement* e = scenes.GetScene(s)->m_Elements[scenes.GetScene(s)->AddElement()].get();
            e->SetType(kSceneAnim);
            e->GetAnimData()->repeat = 2;
            writer.SetAniData(&ani);
            writer.SetSceneData(&scenes);
        }
        bytes = writer.Build();
    }
};

void ExpectEveryKind(const xSprite& s, const EveryKind& f)
{
    ASSERT_EQ(s.m_Header.cutCount, 8);
    ExpectDrawable(s);
    const xCut& c0 = s.m_Cuts[0];
    EXPECT_EQ(c0.m_HotX, -3);
    EXPECT_EQ(c0.m_HotY, 4);
    EXPECT_EQ(c0.m_PivotX, 1);
    EXPECT_EQ(c0.m_PivotY, 2);
    EXPECT_EQ(c0.m_Extra, 9);
    EXPECT_EQ(c0.m_Key, K);
    ASSERT_EQ(c0.m_RectCountA, 2);
    ASSERT_EQ(c0.m_RectCountB, 1);
    // Rectangles are written as lead, x1, y1, x2, y2, trail, so x2 is the fourth number.
    EXPECT_EQ(c0.m_RectsA[1].x2, -4);
    EXPECT_EQ(c0.m_RectsB[0].trail, 12);
    EXPECT_EQ(Pixels(c0), f.raw);

    EXPECT_EQ(Pixels(s.m_Cuts[1]), f.rawA);
    EXPECT_EQ(std::memcmp(s.m_Cuts[1].m_Alpha, f.alphaRaw.data(), f.alphaRaw.size()), 0);
    EXPECT_EQ(s.m_Cuts[2].m_Rle, 1);
    EXPECT_EQ(Pixels(s.m_Cuts[2]), f.rle);
    EXPECT_EQ(s.m_Cuts[3].m_Rle, 1);
    EXPECT_EQ(Pixels(s.m_Cuts[3]), f.rleA);
    EXPECT_EQ(std::memcmp(s.m_Cuts[3].m_Alpha, f.alphaRle.data(), f.alphaRle.size()), 0);

    // JPEG cuts: within one step per channel of the library's own decode of the same stream.
    std::vector<BYTE> ref = ReferenceRgb(f.jpeg);
    std::vector<WORD> plain = Pixels(s.m_Cuts[4]);
    std::vector<WORD> dithered = Pixels(s.m_Cuts[5]);
    std::vector<WORD> packed = Pixels(s.m_Cuts[6]);
    double drift[3] = {};
    for (size_t i = 0; i < plain.size(); ++i) {
        // The top five bits of each channel, as a 555 pixel stores them.
        const int want[3] = {ref[i * 3] >> 3, ref[i * 3 + 1] >> 3, ref[i * 3 + 2] >> 3};
        const int got[3] = {(plain[i] >> 10) & 31, (plain[i] >> 5) & 31, plain[i] & 31};
        const int dith[3] = {(dithered[i] >> 10) & 31, (dithered[i] >> 5) & 31, dithered[i] & 31};
        for (int k = 0; k < 3; ++k) {
            ASSERT_LE(std::abs(got[k] - want[k]), 1) << "pixel " << i;
            // Compared with the unrounded value: a channel of 100 is 12.5 steps, so dithered
            // pixels of 12 and 13 are off by half a step either way and cancel out in the sum.
            drift[k] += dith[k] - ref[i * 3 + k] / 8.0;
        }
        ASSERT_EQ(plain[i] & 0x8000, 0);
        ASSERT_EQ(dithered[i] & 0x8000, 0x8000) << "a dithered cut sets bit 15 everywhere";
    }
    for (double d : drift) EXPECT_LT(std::fabs(d / plain.size()), 0.5) << "the dither keeps the average";
    EXPECT_EQ(s.m_Cuts[6].m_Rle, 1) << "a JPEG cut that asks for it is stored run-length";
    // Run-length storage loses nothing. Pixels of the key colour 0x0000 are stored as skips, and
    // decoding writes the same 0x0000 back.
    EXPECT_EQ(packed, plain);
    for (int i = 4; i <= 7; ++i) EXPECT_EQ(s.m_Cuts[i].m_Jpeg, 1);
    EXPECT_EQ(s.m_Cuts[5].m_Dither, 1);
    std::vector<WORD> grey = Pixels(s.m_Cuts[7]);
    // Without colour, red, green and blue are equal in each pixel.
    for (WORD p : grey) ASSERT_TRUE(((p >> 10) & 31) == (p & 31) && ((p >> 5) & 31) == (p & 31));
}

std::string Temp(const std::string& name) { return std::string(::testing::TempDir()) + name; }

void Save(const std::string& path, const std::vector<BYTE>& bytes)
{
    // The path needs a folder part; its folders are made here, so tests can name new ones freely.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

// Overwrites sizeof(T) bytes at any offset, aligned or not. The vector keeps its size, and the
// type given decides how many bytes change, which is why callers name it.
template <class T>
void Poke(std::vector<BYTE>& b, size_t at, T v)
{
    std::memcpy(&b[at], &v, sizeof v);
}

}  // namespace

TEST(SpriteLoad, EveryCutKindRoundTripsInVersion31)
{
    EveryKind f(31);
    RecordingSprite s;
    ASSERT_EQ(LoadBytes(s, f.bytes), 1) << s.last;
    ExpectEveryKind(s, f);
    ASSERT_EQ(s.m_AniData.m_Count, 1);
    EXPECT_EQ(s.GetAniLength(0), 150u);
    // Animation 0, frame 1, part 0: the part added to the second frame, whose last argument was
    // -50.
    EXPECT_EQ(s.GetAniPart(0, 1, 0)->easing, -50);
    EXPECT_EQ(s.GetAniPart(0, 1, 0)->colour, 0x1234);
    ASSERT_EQ(s.m_SceneData.m_Count, 1);
    EXPECT_EQ(s.GetSceneLength(0), 300u) << "scene lengths are worked out after loading";
    EXPECT_EQ(s.errors, 0);
}

TEST(SpriteLoad, EveryCutKindRoundTripsInVersion30)
{
    EveryKind f(30);
    RecordingSprite s;
    ASSERT_EQ(LoadBytes(s, f.bytes), 1) << s.last;
    ExpectEveryKind(s, f);
    ASSERT_EQ(s.m_AniTable.m_Count, 1);
    int cut, x, y, extra;
    // The first four indexes name group, subgroup, sequence and frame; the last picks the second
    // part, added as (3, -5, -6, 0).
    ASSERT_EQ(s.m_AniTable.GetPartAt(0, 0, 0, 0, 1, &cut, &x, &y, &extra), 1);
    EXPECT_EQ(cut * 1000 + x, 3 * 1000 - 5);
    EXPECT_EQ(s.m_AniTable.GetFrameAt(0, 0, 0, 0)->m_Delay, 2);
    EXPECT_EQ(s.m_AniData.m_Count, 0);
}

TEST(SpriteLoad, FromAPathAsTheClientWritesIt)
{
    EveryKind f(31);
    Save(Temp("sprload/Data/every.spr"), f.bytes);
    // Backslashes and other upper and lower case than the saved path: on a file system that tells
    // case apart, the loader has to match the folder and file names itself.
    std::string winPath = Temp("SprLoad\\data\\Every.SPR");
    xSprite s;
    ASSERT_EQ(s.Load555(winPath.c_str()), 1);
    ExpectEveryKind(s, f);

    RecordingSprite missing;
    EXPECT_EQ(missing.Load555("no\\such\\file.spr"), 0);
    EXPECT_EQ(missing.lastFormat, kSprErrOpen);
    // The message names the path as the caller wrote it, with its backslashes.
    EXPECT_NE(missing.last.find("no\\such\\file.spr"), std::string::npos);
}

TEST(SpriteLoad, JpegCutsAre555WhateverTheHeaderSays)
{
    const int w = 24, h = 16;
    std::vector<BYTE> jpeg = Jpeg(w, h);
    // White, red, green and blue in 565, which become 0x7FFF, 0x7C00, 0x03E0 and 0x001F in 555.
    std::vector<WORD> px565 = {0xFFFF, 0xF800, 0x07E0, 0x001F};
    SpriteFileWriter wr(31, 565);
    wr.AddRawCut(px565.data(), 2, 2, 0x0000);
    wr.AddJpegStreamCut(jpeg.data(), jpeg.size(), w, h, false, false);
    std::vector<BYTE> bytes = wr.Build();
    std::vector<BYTE> ref = ReferenceRgb(jpeg);

    xSprite as555;
    ASSERT_EQ(LoadBytes(as555, bytes, 555), 1);
    EXPECT_EQ(as555.m_Header.pixelFormat, 555);
    EXPECT_EQ(Pixels(as555.m_Cuts[0]), (std::vector<WORD>{0x7FFF, 0x7C00, 0x03E0, 0x001F}));
    std::vector<WORD> j = Pixels(as555.m_Cuts[1]);
    // The header says 565, yet these pixels must not go through the step from 565 to 555: they are
    // decoded to 555, and a second conversion would shift red and green.
    for (size_t i = 0; i < j.size(); ++i) ASSERT_EQ(j[i], Rgb24To555(ref[i * 3], ref[i * 3 + 1], ref[i * 3 + 2]));

    xSprite as565;
    ASSERT_EQ(LoadBytes(as565, bytes, 565), 1);
    EXPECT_EQ(Pixels(as565.m_Cuts[0]), px565);
    std::vector<WORD> j565 = Pixels(as565.m_Cuts[1]);
    // Asked for 565, the loader leaves the raw cut alone and converts the JPEG cut, the reverse of
    // the case above.
    for (size_t i = 0; i < j.size(); ++i) ASSERT_EQ(j565[i], Pixel555To565(j[i]));

    xSprite kept;
    ASSERT_EQ(LoadBytes(kept, bytes, 16), 1) << "a format code the conversion does not know";
    // The header keeps its 565 and nothing is converted, so the raw cut stays in 565 and the JPEG
    // cut in 555.
    EXPECT_EQ(kept.m_Header.pixelFormat, 565);
    EXPECT_EQ(Pixels(kept.m_Cuts[0]), px565);
    EXPECT_EQ(Pixels(kept.m_Cuts[1]), j);
}

TEST(SpriteLoad, Format4444IsNeverConverted)
{
    // Values with bits in all four channels; a conversion to 565 would change them.
    std::vector<WORD> px = {0x1234, 0xFFFF, 0x0F0F, 0xABCD};
    SpriteFileWriter wr(30, 4444);
    wr.AddRawCut(px.data(), 2, 2, 0);
    xSprite s;
    ASSERT_EQ(LoadBytes(s, wr.Build(), 565), 1);
    EXPECT_EQ(s.m_Header.pixelFormat, 4444);
    EXPECT_EQ(Pixels(s.m_Cuts[0]), px);
}

// What the file format allows and a reader must take: raw data longer than its pixels (the surplus is
// left out, an alpha plane still taken from the last width x height bytes), and run-length rows whose
// runs end short of the width (the rest of the row is transparent).
TEST(SpriteLoad, SurplusDataAndShortRowsLoad)
{
    const int w = 5, h = 3;
    const std::vector<WORD> px = fixtures::Pattern(w, h, K, 9);
    const std::vector<BYTE> alpha = fixtures::Alpha(w, h);
    auto withSurplus = [&](bool plane, size_t extra) {
        SpriteFileWriter wr(31);
        wr.AddRawCut(px.data(), w, h, K, plane ? alpha.data() : nullptr);
        std::vector<BYTE> b = wr.Build();
        const auto& l = wr.Layout()[0];
        // The surplus sits between the pixels and the plane: the plane stays the last bytes.
        b.insert(b.begin() + static_cast<std::ptrdiff_t>(l.data + w * h * 2), extra, BYTE{0xEE});
        // The record has to count the inserted bytes, or the reader would stop short of the plane.
        // With a plane and 6 extra bytes that is 30 + 15 + 6 = 51. The record lies before the
        // data, so its offset still holds after the insertion.
        Poke<int32_t>(b, l.record + offsetof(xCutRecord, dataSize), static_cast<int32_t>(l.size + extra));
        return b;
    };
    // Row 0 is one run of 2 pixels after a skip of 1 (covering 3 of 5), row 1 has no runs at all,
    // row 2 is whole.
    auto shortRows = [&](bool plane) {
        // Room for the row table first; the rows are appended behind it.
        std::vector<WORD> units(static_cast<size_t>(h) * 2);
        auto row = [&](int r, std::vector<WORD> list) {
            // The offset is the length so far, so rows have to be added from top to bottom: 6, 11
            // and 12 here, for 20 words or 40 bytes in all.
            const uint32_t at = static_cast<uint32_t>(units.size());
            std::memcpy(&units[static_cast<size_t>(r) * 2], &at, 4);
            units.insert(units.end(), list.begin(), list.end());
        };
        row(0, {1, 1, 2, px[1], px[2]});
        row(1, {0});
        row(2, {1, 0, 5, px[10], px[11], px[12], px[13], px[14]});
        std::vector<BYTE> data(reinterpret_cast<BYTE*>(units.data()), reinterpret_cast<BYTE*>(units.data() + units.size()));
        if (plane) data.insert(data.end(), alpha.begin(), alpha.end());
        // Filled in by hand, because the encoder closes each row at its full width and would not
        // make such rows.
        xCutRecord r{};
        r.rle = 1;
        r.key = K;
        r.width = w;
        r.height = h;
        r.pivotX = w / 2;
        r.pivotY = h / 2;
        // Taken after the plane was appended, so it counts both: 40 + 15 = 55 bytes with a plane.
        r.dataSize = static_cast<int32_t>(data.size());
        r.format = plane ? kCutFormatAlpha : kFormat555;
        SpriteFileWriter wr(31);
        wr.AddCutRecord(r, {}, {}, data);
        wr.AddRawCut(px.data(), w, h, K);  // the cut behind it reads as it should
        return wr.Build();
    };
    // What a short row must decode to: the key wherever no run reaches, which is the whole of row
    // 1.
    std::vector<WORD> shortPx(px.size(), K);
    shortPx[1] = px[1];
    shortPx[2] = px[2];
    for (int x = 0; x < w; ++x) shortPx[static_cast<size_t>(2 * w + x)] = px[static_cast<size_t>(2 * w + x)];
    struct Case {
        const char* what;
        std::vector<BYTE> file;
        bool plane;
        const std::vector<WORD>& pixels;
    } cases[] = {
        {"raw with two surplus bytes", withSurplus(false, 2), false, px},
        {"raw with an odd surplus", withSurplus(false, 7), false, px},
        {"raw with an alpha plane and a surplus", withSurplus(true, 6), true, px},
        {"runs short of the width", shortRows(false), false, shortPx},
        {"runs short of the width, with an alpha plane", shortRows(true), true, shortPx},
    };
    for (const Case& c : cases) {
        // Names the case in failures that come from inside ExpectDrawable and Pixels.
        SCOPED_TRACE(c.what);
        RecordingSprite s;
        ASSERT_EQ(LoadBytes(s, c.file), 1) << s.last;
        ASSERT_GE(s.m_Header.cutCount, 1);
        ExpectDrawable(s);
        const xCut& cut = s.m_Cuts[0];
        EXPECT_EQ(Pixels(cut), c.pixels);
        if (c.plane) {
            ASSERT_NE(cut.m_Alpha, nullptr);
            // The plane must come from the last 15 bytes; taken right behind the pixels, it would
            // start with the 0xEE filler.
            EXPECT_EQ(std::vector<BYTE>(cut.m_Alpha, cut.m_Alpha + w * h), alpha);
        }
        if (cut.m_Rle) {
            // The hit test is given no key, so a hit means a place inside a run: row 0 has one
            // over columns 1 and 2, and row 1 has none.
            EXPECT_EQ(gfxHitTestRle(w, h, cut.m_Pixels, 1, 0), 1);
            EXPECT_EQ(gfxHitTestRle(w, h, cut.m_Pixels, 3, 0), 0) << "past the runs of a short row";
            EXPECT_EQ(gfxHitTestRle(w, h, cut.m_Pixels, 0, 1), 0);
            ASSERT_EQ(s.m_Header.cutCount, 2);
            // A second cut that reads correctly shows that the reader stepped over the first one's
            // data by the right number of bytes.
            EXPECT_EQ(Pixels(s.m_Cuts[1]), px);
        }
    }
}

TEST(SpriteLoad, JpegStreamIsReadToItsDataSizeOnly)
{
    const int w = 16, h = 8;
    std::vector<BYTE> jpeg = Jpeg(w, h);
    jpeg.insert(jpeg.end(), {0xFF, 0xD8, 0x12, 0x34, 0x56});  // junk behind the end of the image
    std::vector<WORD> raw = fixtures::Pattern(5, 3, K);
    SpriteFileWriter wr(31);
    xCutRecord rec = {};
    rec.jpeg = 1;
    rec.width = w;
    rec.height = h;
    rec.format = kCutFormatAlpha;  // a JPEG cut has no room for a plane: it is taken as an ordinary cut
    // Counts the junk too. The next record is found only by stepping over dataSize bytes, not by
    // going on where the decoder stopped.
    rec.dataSize = static_cast<int32_t>(jpeg.size());
    wr.AddCutRecord(rec, {}, {}, jpeg);
    wr.AddRawCut(raw.data(), 5, 3, K);
    xSprite s;
    ASSERT_EQ(LoadBytes(s, wr.Build()), 1);
    // The alpha format is replaced by the ordinary one, so nothing looks for a plane that the
    // decoded pixels do not have.
    EXPECT_EQ(s.m_Cuts[0].m_Format, 555);
    EXPECT_EQ(s.m_Cuts[0].m_Alpha, nullptr);
    EXPECT_EQ(Pixels(s.m_Cuts[1]), raw);
    ExpectDrawable(s);
}

TEST(SpriteLoad, AlphaBytesAboveTheTopLevelAreClamped)
{
    std::vector<WORD> px(4, 1);
    // Both sides of the limit: 31 stays, 32 is the first value to be lowered, and 255 is the
    // largest a byte can hold.
    std::vector<BYTE> alpha = {0, 31, 32, 255};
    SpriteFileWriter wr(31);
    wr.AddRawCut(px.data(), 2, 2, K, alpha.data());
    xSprite s;
    ASSERT_EQ(LoadBytes(s, wr.Build()), 1);
    EXPECT_EQ((std::vector<BYTE>(s.m_Cuts[0].m_Alpha, s.m_Cuts[0].m_Alpha + 4)), (std::vector<BYTE>{0, 31, 31, 31}));
}

TEST(SpriteLoad, BlocksBehindTheCuts)
{
    std::vector<WORD> px(4, 1);
    xSceneData scenes;
    scenes.AddScene("only");
    // No ANI_DATA block (animation count 0), yet the scene block behind the cuts is read.
    {
        SpriteFileWriter wr(31);
        wr.AddRawCut(px.data(), 2, 2, K);
        wr.SetSceneData(&scenes);
        xSprite s;
        ASSERT_EQ(LoadBytes(s, wr.Build()), 1);
        EXPECT_EQ(s.m_AniData.m_Count, 0);
        EXPECT_EQ(s.m_SceneData.m_Count, 1);
    }
    // A file that promises animations and ends after its cuts loads with empty sets.
    {
        SpriteFileWriter wr(31);
        wr.AddRawCut(px.data(), 2, 2, K);
        // Sets the count in the header without adding a block, so the reader finds the end of the
        // file where the animations should start.
        wr.SetAniCount(3);
        xSprite s;
        ASSERT_EQ(LoadBytes(s, wr.Build()), 1);
        EXPECT_EQ(s.m_AniData.m_Count, 0);
        EXPECT_EQ(s.m_SceneData.m_Count, 0);
        ExpectDrawable(s);
    }
    // An ANI_DATA block of another version is dropped; the sprite still loads.
    {
        xAniData ani;
        ani.AddAnimation("a");
        ani.GetAnimation(0)->AddFrame(10);
        SpriteFileWriter wr(31);
        wr.AddRawCut(px.data(), 2, 2, K);
        wr.SetAniData(&ani);
        std::vector<BYTE> bytes = wr.Build();
        // The animation block is the first thing behind the cuts, and its version number lies 10
        // bytes into it.
        Poke<uint32_t>(bytes, wr.BlocksOffset() + 10, 101);
        xSprite s;
        ASSERT_EQ(LoadBytes(s, bytes), 1);
        EXPECT_EQ(s.m_AniData.m_Count, 0);
    }
    // No cuts at all is an empty sprite, not a failure.
    {
        SpriteFileWriter wr(31);
        xSprite s;
        // Returns success, unlike the refusals, which leave a sprite without cuts and return 0.
        EXPECT_EQ(LoadBytes(s, wr.Build()), 1);
        EXPECT_EQ(s.m_Header.cutCount, 0);
    }
}

TEST(SpriteLoad, LoadingAgainReplacesTheContent)
{
    // Eight cuts, animations and scenes come first, so anything the second, smaller file fails to
    // replace would show.
    EveryKind first(31);
    std::vector<WORD> px = fixtures::Pattern(3, 3, K);
    SpriteFileWriter wr(30);
    wr.AddRleCut(px.data(), 3, 3, K);
    xSprite s;
    ASSERT_EQ(LoadBytes(s, first.bytes), 1);
    ASSERT_EQ(LoadBytes(s, wr.Build()), 1);
    EXPECT_EQ(s.m_Header.version, 30);
    ASSERT_EQ(s.m_Header.cutCount, 1);
    EXPECT_EQ(Pixels(s.m_Cuts[0]), px);
    EXPECT_EQ(s.m_AniData.m_Count, 0);
    EXPECT_EQ(s.m_SceneData.m_Count, 0);
}

TEST(SpriteLoad, HeaderRefusalsKeepThePreviousContent)
{
    EveryKind good(31);
    struct Case {
        const char* what;
        // Offsets into the file: the magic text starts at 0 and the version is at 16. On a
        // little-endian machine 0x3738 puts "87" where the text starts with "71".
        size_t at;
        int16_t value;
        // The address of the message constant; the test compares it with the pointer the error
        // hook received, not with the formatted text.
        const char* const* text;
    } cases[] = {
        {"magic", 0, 0x3738, &kSprErrNotSprite},
        {"version 29", 16, 29, &kSprErrVersion},
        {"version 32", 16, 32, &kSprErrVersion},
    };
    for (const Case& c : cases) {
        RecordingSprite s;
        ASSERT_EQ(LoadBytes(s, good.bytes), 1);
        std::vector<BYTE> bad = good.bytes;
        Poke(bad, c.at, c.value);
        EXPECT_EQ(LoadBytes(s, bad, 555, "bad.spr"), 0) << c.what;
        EXPECT_EQ(s.lastFormat, *c.text) << c.what;
        EXPECT_NE(s.last.find("bad.spr"), std::string::npos);
        // The header is judged before the old content is given up, so all eight cuts are still
        // there.
        ExpectEveryKind(s, good);
    }
    // 20 bytes end before the cut count at offset 22, so the header cannot be read whole.
    RecordingSprite shortFile;
    EXPECT_EQ(LoadBytes(shortFile, std::vector<BYTE>(good.bytes.begin(), good.bytes.begin() + 20)), 0);
    EXPECT_EQ(shortFile.lastFormat, kSprErrNotSprite);
}

TEST(SpriteLoad, DamagedCutsFailTheLoadAndLeaveTheSpriteEmpty)
{
    const int w = 6, h = 4;
    std::vector<WORD> px = fixtures::Pattern(w, h, K);
    std::vector<BYTE> jpeg = Jpeg(w, h);
    // Made with libjpeg directly, four components a pixel, since the Jpeg helper above makes
    // colour and grey streams only.
    std::vector<BYTE> cmyk;
    {
        jpeg_compress_struct cinfo;
        jpeg_error_mgr err;
        cinfo.err = jpeg_std_error(&err);
        jpeg_create_compress(&cinfo);
        unsigned char* buf = nullptr;
        unsigned long len = 0;
        jpeg_mem_dest(&cinfo, &buf, &len);
        cinfo.image_width = w;
        cinfo.image_height = h;
        cinfo.input_components = 4;
        cinfo.in_color_space = JCS_CMYK;
        // Derives its settings from in_color_space, so that field has to be set before.
        jpeg_set_defaults(&cinfo);
        jpeg_start_compress(&cinfo, TRUE);
        std::vector<BYTE> row(w * 4, 99);
        while (cinfo.next_scanline < cinfo.image_height) {
            JSAMPROW r = row.data();
            jpeg_write_scanlines(&cinfo, &r, 1);
        }
        jpeg_finish_compress(&cinfo);
        jpeg_destroy_compress(&cinfo);
        // Buffer and length are final only once the compressor has finished. libjpeg allocates the
        // buffer with malloc, so it is freed with free.
        cmyk.assign(buf, buf + len);
        std::free(buf);
    }

    // A good first cut, then the cut under test, then a good last cut.
    enum Kind { Raw, Rle, RleAlpha, JpegCut };
    auto build = [&](Kind kind, auto damage) {
        SpriteFileWriter wr(31);
        wr.AddRawCut(px.data(), w, h, K);
        if (kind == Raw) wr.AddRawCut(px.data(), w, h, K);
        if (kind == Rle) wr.AddRleCut(px.data(), w, h, K);
        if (kind == RleAlpha) wr.AddRleCut(px.data(), w, h, K, fixtures::Alpha(w, h).data());
        if (kind == JpegCut) wr.AddJpegStreamCut(jpeg.data(), jpeg.size(), w, h, false, false);
        wr.AddRawCut(px.data(), w, h, K);
        std::vector<BYTE> b = wr.Build();
        // The damage gets the file offsets of the middle cut's record and data; cut 0 in front of
        // it stays sound.
        damage(b, wr.Layout()[1].record, wr.Layout()[1].data);
        return b;
    };
    using Damage = std::function<void(std::vector<BYTE>&, size_t, size_t)>;
    struct Case {
        const char* what;
        Kind kind;
        Damage damage;
        const char* const* text;
    };
    const size_t dataSizeAt = offsetof(xCutRecord, dataSize);
    // The sound cut is 6 x 4, so 48 raw bytes, and 46 are too few. Its run data opens with a table
    // of 4 x 4 = 16 bytes; row 0's first skip is at byte 18, and a skip of 7 overruns the 6
    // columns. A height of 100 asks for an alpha plane of 600 bytes. Raw sizes of 0 or below give
    // the allocation message, not the damage message, and faults inside a JPEG have messages of
    // their own.
    std::vector<Case> cases = {
        {"cut count negative", Raw, [](auto& b, size_t, size_t) { Poke<int16_t>(b, 22, -1); }, &kSprErrDamaged},
        {"cut count past the file", Raw, [](auto& b, size_t, size_t) { Poke<int16_t>(b, 22, 900); }, &kSprErrDamaged},
        {"raw data size 0", Raw, [=](auto& b, size_t r, size_t) { Poke<int32_t>(b, r + dataSizeAt, 0); }, &kSprErrImageAlloc},
        {"raw data size negative", Raw, [=](auto& b, size_t r, size_t) { Poke<int32_t>(b, r + dataSizeAt, -4); }, &kSprErrImageAlloc},
        {"raw data smaller than its pixels", Raw, [=](auto& b, size_t r, size_t) { Poke<int32_t>(b, r + dataSizeAt, w * h * 2 - 2); }, &kSprErrDamaged},
        {"raw wider than its data", Raw, [](auto& b, size_t r, size_t) { Poke<int16_t>(b, r + 8, w + 1); }, &kSprErrDamaged},
        {"raw width negative", Raw, [](auto& b, size_t r, size_t) { Poke<int16_t>(b, r + 8, -w); }, &kSprErrDamaged},
        {"raw height 0", Raw, [](auto& b, size_t r, size_t) { Poke<int16_t>(b, r + 10, 0); }, &kSprErrDamaged},
        {"raw claims an alpha plane it lacks", Raw, [](auto& b, size_t r, size_t) { Poke<int16_t>(b, r + 24, 5558); }, &kSprErrDamaged},
        {"data size past the file", Raw, [=](auto& b, size_t r, size_t) { Poke<int32_t>(b, r + dataSizeAt, 1 << 30); }, &kSprErrDamaged},
        {"rectangle count negative", Raw, [](auto& b, size_t r, size_t) { Poke<int16_t>(b, r + 16, -1); }, &kSprErrDamaged},
        {"rectangle count past the file", Raw, [](auto& b, size_t r, size_t) { Poke<int16_t>(b, r + 18, 30000); }, &kSprErrDamaged},
        {"run-length byte 2", Raw, [](auto& b, size_t r, size_t) { b[r] = 2; }, &kSprErrDamaged},
        {"raw data read as runs", Raw, [](auto& b, size_t r, size_t) { b[r] = 1; }, &kSprErrDamaged},
        {"row table entry outside", Rle, [](auto& b, size_t, size_t d) { Poke<uint32_t>(b, d + 4, 0x10000); }, &kSprErrDamaged},
        {"run wider than the row", Rle, [](auto& b, size_t, size_t d) { Poke<uint16_t>(b, d + h * 4 + 2, w + 1); }, &kSprErrDamaged},
        {"runs taller than coded", Rle, [](auto& b, size_t r, size_t) { Poke<int16_t>(b, r + 10, h + 1); }, &kSprErrDamaged},
        {"alpha plane larger than the data", RleAlpha, [](auto& b, size_t r, size_t) { Poke<int16_t>(b, r + 10, 100); }, &kSprErrDamaged},
        {"JPEG of another size", JpegCut, [](auto& b, size_t r, size_t) { Poke<int16_t>(b, r + 8, w + 1); }, &kSprErrJpegSize},
        {"JPEG with a width of 0", JpegCut, [](auto& b, size_t r, size_t) { Poke<int16_t>(b, r + 8, 0); }, &kSprErrJpegRead},
        {"JPEG with a height below 0", JpegCut, [](auto& b, size_t r, size_t) { Poke<int16_t>(b, r + 10, -h); }, &kSprErrJpegRead},
        {"JPEG not a JPEG", JpegCut, [](auto& b, size_t, size_t d) { b[d] = 0; b[d + 1] = 0; }, &kSprErrJpegRead},
        {"JPEG data size 0", JpegCut, [=](auto& b, size_t r, size_t) { Poke<int32_t>(b, r + dataSizeAt, 0); }, &kSprErrJpegRead},
        {"JPEG data past the file", JpegCut, [=](auto& b, size_t r, size_t) { Poke<int32_t>(b, r + dataSizeAt, 1 << 28); }, &kSprErrDamaged},
    };
    for (const Case& c : cases) {
        RecordingSprite s;
        EXPECT_EQ(LoadBytes(s, build(c.kind, c.damage)), 0) << c.what;
        EXPECT_EQ(s.lastFormat, *c.text) << c.what << ": " << s.last;
        // The sound first cut, read before the failure, has to go as well: a partly loaded sprite
        // is not kept.
        EXPECT_TRUE(IsEmpty(s)) << c.what;
    }
    // Run data longer than the raw pixels, read as raw, is no damage the reader can see: pixels and a
    // surplus that is left out.
    {
        RecordingSprite s;
        // The run data is 84 bytes here, against 48 of pixels, so 36 bytes are surplus.
        ASSERT_EQ(LoadBytes(s, build(Rle, [](auto& b, size_t r, size_t) { b[r] = 0; })), 1) << s.last;
        ExpectDrawable(s);
        EXPECT_EQ(s.m_Cuts[1].m_DataSize, w * h * 2);
    }
    // A CMYK stream in place of the JPEG cut.
    SpriteFileWriter wr(31);
    // Size and record agree, so the four-component colour is what the reader refuses.
    wr.AddJpegStreamCut(cmyk.data(), cmyk.size(), w, h, false, false);
    RecordingSprite s;
    EXPECT_EQ(LoadBytes(s, wr.Build()), 0);
    EXPECT_EQ(s.lastFormat, kSprErrJpegRead);
    EXPECT_TRUE(IsEmpty(s));
}

// A run-length cut of no pixels costs its file a few bytes a row whatever its width: a cut of more
// pixels than the largest picture the JPEG reader takes (4096 x 4096) is refused as damage.
TEST(SpriteLoad, CutsLargerThanTheLargestPictureAreRefused)
{
    auto emptyCut = [](int w, int h) {
        // Row table, then per row one run that skips the whole width.
        std::vector<WORD> units(static_cast<size_t>(h) * 2);
        for (int r = 0; r < h; ++r) {
            const uint32_t at = static_cast<uint32_t>(units.size());
            std::memcpy(&units[static_cast<size_t>(r) * 2], &at, 4);
            // Three words of runs and two of table make 10 bytes a row: 16,000 rows are 160,000
            // bytes of data for 256 million pixels.
            units.insert(units.end(), {1, static_cast<WORD>(w), 0});
        }
        xCutRecord rec{};
        rec.rle = 1;
        rec.key = K;
        rec.width = static_cast<int16_t>(w);
        rec.height = static_cast<int16_t>(h);
        rec.dataSize = static_cast<int32_t>(units.size() * 2);
        rec.format = kFormat555;
        SpriteFileWriter wr(31);
        wr.AddCutRecord(rec, {}, {}, std::vector<BYTE>(reinterpret_cast<BYTE*>(units.data()),
                                                       reinterpret_cast<BYTE*>(units.data() + units.size())));
        return wr.Build();
    };
    struct Case {
        // The limit is on the product of the sides, 16,777,216, not on each side: 4097 x 4096 is
        // over it, while 32767 x 512 is 16,776,704 and loads. 32767 is also the largest width the
        // 16-bit field can hold.
        int w, h;
        bool loads;
    } cases[] = {{16000, 16000, false}, {4097, 4096, false}, {4096, 4097, false}, {4096, 4096, true}, {32767, 512, true}};
    for (const Case& c : cases) {
        RecordingSprite s;
        EXPECT_EQ(LoadBytes(s, emptyCut(c.w, c.h)), c.loads ? 1 : 0) << c.w << " x " << c.h;
        if (c.loads) {
            ExpectDrawable(s);
        } else {
            EXPECT_EQ(s.lastFormat, kSprErrDamaged) << c.w << " x " << c.h;
            EXPECT_TRUE(IsEmpty(s));
        }
    }
}

namespace {

// What a sprite's cuts hold in memory: their table, rectangle lists and pixel blocks.
uint64_t HeldBytes(const xSprite& s)
{
    // Without a table there is nothing to walk through, whatever the header's count says.
    if (!s.m_Cuts) return 0;
    uint64_t held = static_cast<uint64_t>(s.m_Header.cutCount) * sizeof(xCut);
    for (int i = 0; i < s.m_Header.cutCount; ++i) {
        const xCut& c = s.m_Cuts[i];
        // A size counts only together with its block, since a record can be filled in before its
        // memory is there.
        if (c.m_Pixels) held += static_cast<uint64_t>(c.m_DataSize);
        if (c.m_RectsA) held += static_cast<uint64_t>(c.m_RectCountA) * sizeof(xCutRect);
        if (c.m_RectsB) held += static_cast<uint64_t>(c.m_RectCountB) * sizeof(xCutRect);
    }
    return held;
}

// A sprite that notes the failure's text and what its cuts held when it came.
class ProbingSprite : public xSprite {
public:
    void OnError(const char* format, ...) override
    {
        lastFormat = format;
        // Measured inside the hook because a failed load empties the sprite before it returns;
        // afterwards there would be nothing left to count.
        held = HeldBytes(*this);
        ++errors;
    }
    const char* lastFormat = nullptr;
    uint64_t held = 0;
    int errors = 0;
};

constexpr int kLargest = 4096;  // the largest picture a JPEG cut may be, on each side
// 33,554,432 bytes, two for each pixel.
constexpr uint64_t kLargestBytes = uint64_t{kLargest} * kLargest * 2;

}  // namespace

// A sprite file of many JPEG cuts of the largest size, each a stream of a few hundred bytes that ends
// before its picture does: the first is refused as a damaged picture, and no picture is ever held.
TEST(SpriteLoad, ManyTruncatedJpegCutsAreRefusedHoldingNothing)
{
    std::vector<BYTE> small = Jpeg(16, 16);
    // Changes only the size in the frame header: the stream now promises 4096 x 4096 pixels but
    // still has the data of 16 x 16.
    ASSERT_TRUE(fixtures::PatchJpegSize(small, kLargest, kLargest));
    const size_t scan = fixtures::JpegScanData(small);
    ASSERT_GT(scan, 0u);
    // Keeps the headers whole and 40 bytes of picture data, so the fault shows only once decoding
    // is under way.
    std::vector<BYTE> dry(small.begin(), small.begin() + static_cast<std::ptrdiff_t>(scan + 40));
    std::vector<BYTE> ended = dry;
    // The end-of-image marker, so the stream ends in due form but too early.
    ended.insert(ended.end(), {0xFF, 0xD9});
    struct Case {
        const char* what;
        const std::vector<BYTE>* stream;
        bool dither, rle;
    } cases[] = {
        {"the data runs out", &dry, false, false},
        {"the data runs out, dithered and run-length", &dry, true, true},
        {"an end marker early", &ended, false, false},
        {"an end marker early, dithered and run-length", &ended, true, true},
    };
    for (const Case& c : cases) {
        SpriteFileWriter wr(31);
        const int cuts = 16;
        for (int i = 0; i < cuts; ++i) wr.AddJpegStreamCut(c.stream->data(), c.stream->size(), kLargest, kLargest, c.dither, c.rle);
        const std::vector<BYTE> file = wr.Build();
        // Under 64 KB of file claims 16 pictures, 536,870,912 bytes of pixels in all.
        ASSERT_LT(file.size(), 64u * 1024) << c.what;
        ProbingSprite s;
        EXPECT_EQ(LoadBytes(s, file), 0) << c.what;
        EXPECT_EQ(s.lastFormat, kSprErrJpegRead) << c.what;
        EXPECT_EQ(s.errors, 1) << c.what;
        // The table has room for all 16 cuts from the start, so it is held even when the first cut
        // fails; that cut's pixels are not.
        EXPECT_EQ(s.held, cuts * sizeof(xCut)) << c.what << ": only the cut table was held";
        EXPECT_TRUE(IsEmpty(s)) << c.what;
    }
}

// Sound pictures of the largest size, each a small stream: the cuts hold them one after the other
// until the next would take the file past its budget, and that one fails the load as a cut whose
// memory cannot be had. The cuts never held more than the budget.
TEST(SpriteLoad, AFilesPicturesTogetherStayWithinItsBudget)
{
    // One even grey compresses to very little, while the pixels it stands for need the full
    // 33,554,432 bytes once decoded.
    const std::vector<BYTE> flat(static_cast<size_t>(kLargest) * kLargest * 3, 0x60);
    BYTE* out = nullptr;
    size_t size = 0;
    ASSERT_EQ(JpegEncodeMemory(flat.data(), kLargest, kLargest, 0, 50, &out, &size), 1);
    const std::vector<BYTE> stream(out, out + size);
    std::free(out);
    // The division rounds down to the pictures that could fit at most; two more make sure that the
    // budget is passed.
    const int cuts = static_cast<int>(kSpriteFileBudget / kLargestBytes) + 2;
    SpriteFileWriter wr(31);
    for (int i = 0; i < cuts; ++i) wr.AddJpegStreamCut(stream.data(), stream.size(), kLargest, kLargest, false, false);
    ProbingSprite s;
    EXPECT_EQ(LoadBytes(s, wr.Build()), 0);
    EXPECT_EQ(s.lastFormat, kSprErrImageAlloc);
    EXPECT_EQ(s.errors, 1);
    EXPECT_LE(s.held, kSpriteFileBudget);
    // With the check above this pins the point of refusal: what was held fits the budget, and one
    // more picture would not.
    EXPECT_GT(s.held + kLargestBytes, kSpriteFileBudget) << "refused only once the next picture did not fit";
    EXPECT_TRUE(IsEmpty(s));
}

TEST(SpriteLoad, TruncatedFilesAreRefused)
{
    EveryKind f(31);
    const size_t blocks = f.writer.BlocksOffset();
    // A set, because the three ways of choosing lengths below overlap.
    std::set<size_t> cuts;
    for (size_t i = 0; i < 300 && i < blocks; ++i) cuts.insert(i);
    for (const auto& l : f.writer.Layout()) {
        // Where one part ends and the next begins: each record, the start of its data and its end,
        // two bytes to either side. The test for d > 2 keeps the unsigned subtraction from
        // wrapping round.
        for (size_t d : {l.record, l.data, l.data + l.size})
            for (size_t k = d > 2 ? d - 2 : 0; k <= d + 2; ++k) cuts.insert(k);
    }
    for (size_t i = 0; i < blocks; i += 11) cuts.insert(i);
    for (size_t n : cuts) {
        // Lengths that reach the blocks behind the cuts have other rules and are tried below.
        if (n >= blocks) continue;
        RecordingSprite s;
        std::vector<BYTE> part(f.bytes.begin(), f.bytes.begin() + n);
        ASSERT_EQ(LoadBytes(s, part), 0) << "cut off at " << n;
        ASSERT_TRUE(IsEmpty(s)) << "cut off at " << n;
    }
    // Cut off inside the blocks: the cuts are all there and the sets hold what could be read.
    for (size_t n = blocks; n < f.bytes.size(); ++n) {
        xSprite s;
        std::vector<BYTE> part(f.bytes.begin(), f.bytes.begin() + n);
        ASSERT_EQ(LoadBytes(s, part), 1) << "cut off at " << n;
        ASSERT_EQ(s.m_Header.cutCount, 8);
        // The scenes are the last block, so a file that lacks even one byte has no complete scene
        // set, and none is kept.
        ASSERT_EQ(s.m_SceneData.m_Count, 0);
    }
}

TEST(SpriteLoad, CorruptedRecordsNeverYieldAnUndrawableCut)
{
    EveryKind f(30);
    for (const auto& l : f.writer.Layout()) {
        for (size_t at = l.record; at < l.record + sizeof(xCutRecord); ++at) {
            // Zero, one and the ends of the signed and unsigned byte ranges. In the high byte of a
            // 16-bit field 0x80 makes the value negative: a width of 13 becomes -32755.
            for (BYTE v : {BYTE{0x00}, BYTE{0x01}, BYTE{0x7F}, BYTE{0x80}, BYTE{0xFF}}) {
                // A fresh copy each time, so one byte at most differs from the sound file.
                std::vector<BYTE> bad = f.bytes;
                bad[at] = v;
                xSprite s;
                // Some changes do no harm, such as another pivot, so both results are allowed;
                // what is ruled out is a state between them.
                if (LoadBytes(s, bad))
                    ExpectDrawable(s);
                else
                    ASSERT_TRUE(IsEmpty(s));
            }
        }
    }
}
