/*
 * Checks the dithering of 24-bit images, the RGB buffer helpers and the JPEG wrappers. Local
 * helpers make streams with the wrapper's encoder or with libjpeg, and libjpeg's own decode of the
 * same stream is the yardstick, since JPEG is lossy and the source picture cannot be compared
 * directly. The dither tests feed in chosen red bytes and read the 5-bit results, from which the
 * size of each error share follows. Three pieces of state outlive a call and have to be set before
 * use: the dither masks, the seed of rand() and the message hook. Buffers from the tested
 * functions are released with std::free.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "media/Jpeg.h"
#include "media/SpriteCodec.h"
#include "tests/media/SpriteFixtures.h"

namespace {

// Copies the encoder's malloc-style buffer into a vector and frees it, so callers own nothing. A
// colour of 1 asks for a colour stream and 0 for a grey one; quality is passed through.
std::vector<BYTE> Encode(const std::vector<BYTE>& rgb, int w, int h, int colour, int quality)
{
    BYTE* out = nullptr;
    size_t size = 0;
    EXPECT_EQ(JpegEncodeMemory(rgb.data(), w, h, colour, quality, &out, &size), 1);
    std::vector<BYTE> v(out, out + size);
    std::free(out);
    return v;
}

// libjpeg's own decode of a stream to RGB, the reference the wrappers are held to.
std::vector<BYTE> ReferenceDecode(const std::vector<BYTE>& stream, int* w, int* h, int* components)
{
    jpeg_decompress_struct cinfo;
    jpeg_error_mgr err;
    // The standard error manager ends the process on a fatal error, so this helper may be given
    // only streams that libjpeg can decode.
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, stream.data(), stream.size());
    jpeg_read_header(&cinfo, TRUE);
    // Has to stand between reading the header, which picks a default output colour space, and
    // starting the decompression, which fixes it. Grey streams then come out as three equal bytes
    // a pixel too, while num_components still tells what the stream itself holds.
    cinfo.out_color_space = JCS_RGB;
    jpeg_start_decompress(&cinfo);
    *w = static_cast<int>(cinfo.output_width);
    *h = static_cast<int>(cinfo.output_height);
    *components = cinfo.num_components;
    std::vector<BYTE> rgb(static_cast<size_t>(*w) * *h * 3);
    while (cinfo.output_scanline < cinfo.output_height) {
        // The library advances output_scanline with each row it delivers, so the destination is
        // worked out afresh from it on each pass.
        JSAMPROW row = &rgb[static_cast<size_t>(cinfo.output_scanline) * *w * 3];
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return rgb;
}

// Builds a sound four-channel stream, every sample 128, with libjpeg directly. The tests use it as
// a valid JPEG that the wrappers must nevertheless turn down.
std::vector<BYTE> EncodeCmyk(int w, int h)
{
    jpeg_compress_struct cinfo;
    jpeg_error_mgr err;
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    // Starting from a null buffer makes the library allocate one itself. The pointer and length
    // are final only after jpeg_finish_compress, so they are read after that, and the caller has
    // to free the buffer.
    unsigned char* buf = nullptr;
    unsigned long len = 0;
    jpeg_mem_dest(&cinfo, &buf, &len);
    cinfo.image_width = w;
    cinfo.image_height = h;
    cinfo.input_components = 4;
    cinfo.in_color_space = JCS_CMYK;
    // The defaults are derived from in_color_space, so that field must be set first.
    jpeg_set_defaults(&cinfo);
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<BYTE> row(static_cast<size_t>(w) * 4, 128);
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&cinfo, &r, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    std::vector<BYTE> v(buf, buf + len);
    std::free(buf);
    return v;
}

std::string TempPath(const char* name) { return std::string(::testing::TempDir()) + name; }

// Red channel (5 bits) of 555 pixel i of a dithered buffer.
int Red(const BYTE* px, int i) { return ((px[i * 2] | (px[i * 2 + 1] << 8)) >> 10) & 31; }

// Dithers an image whose red bytes are given (green and blue 0) and returns the red outputs.
std::vector<int> DitherRed(const std::vector<int>& red, int w, int h, int neighbour = kDitherBelow)
{
    // The image starts out black, so a red list shorter than w x h leaves the remaining pixels at
    // 0. A longer list would write past the end.
    std::vector<BYTE> rgb(static_cast<size_t>(w) * h * 3, 0);
    for (size_t i = 0; i < red.size(); ++i) rgb[i * 3] = static_cast<BYTE>(red[i]);
    // The masks run from the lowest channel to the highest, while byte 0 of a pixel is red and
    // lands under the third mask, 0x7C00. They stay set after the call, so each test that depends
    // on them sets them again.
    SetDitherMasks(0x001F, 0x03E0, 0x7C00, 2);
    BYTE* out = nullptr;
    EXPECT_EQ(DitherRgb24With(rgb.data(), w, h, &out, neighbour), 1);
    std::vector<int> r;
    for (int i = 0; i < w * h; ++i) r.push_back(Red(out, i));
    std::free(out);
    return r;
}

// Shared by the tests that install CountWarning. Each sets it to 0 before its first decode, as it
// carries over from test to test.
int g_Warnings = 0;
void CountWarning(const char* title, const char*)
{
    // Messages under another title are left out of the count.
    if (std::strcmp(title, "JPEG Error") == 0) ++g_Warnings;
}

}  // namespace

// A shift moves the top bit of a byte, bit 7, onto the top bit of its mask: 0x001F ends at bit 4,
// so 4 - 7 = -3, and 0x7C00 ends at bit 14, giving 7. The lost bits are the low ones a mask has no
// room for: five bits keep 8 - 5 = 3 out, hence 7, and the six of 0x3F keep two out, hence 3. An
// empty mask gives a shift of -8.
TEST(Dither, MasksGiveShiftsAndLostBits)
{
    EXPECT_EQ(CountBits(0), 0);
    EXPECT_EQ(CountBits(0x7C00), 5);
    EXPECT_EQ(CountBits(0xFFFFFFFF), 32);
    SetDitherMasks(0x001F, 0x03E0, 0x7C00, 2);
    EXPECT_EQ(GetDitherShift(0), -3);
    EXPECT_EQ(GetDitherShift(1), 2);
    EXPECT_EQ(GetDitherShift(2), 7);
    for (int m = 0; m < 3; ++m) EXPECT_EQ(GetDitherLost(m), 7u);
    SetDitherMasks(0, 0xFF00, 0x3F, 2);
    EXPECT_EQ(GetDitherShift(0), -8);
    EXPECT_EQ(GetDitherLost(1), 0u);
    EXPECT_EQ(GetDitherLost(2), 3u);
}

// The second pixel packs as 8 >> 3 = 1 in red, 16 >> 3 = 2 in green and 24 >> 3 = 3 in blue:
// 0x0400 + 0x0040 + 0x0003, and bit 15 makes it 0x8443. Each of its channels is a multiple of 8,
// so even an extra 7 from its left neighbour would not alter the result.
TEST(Dither, LastRowPixelsPackWithBit15Set)
{
    std::vector<BYTE> rgb = {255, 255, 255, 8, 16, 24};
    SetDitherMasks(0x001F, 0x03E0, 0x7C00, 2);
    BYTE* out = nullptr;
    ASSERT_EQ(DitherRgb24(rgb.data(), 2, 1, &out), 1);
    EXPECT_EQ(out[0] | (out[1] << 8), 0xFFFF);
    EXPECT_EQ(out[2] | (out[3] << 8), 0x8443);
    std::free(out);
}

// The error of a pixel is what its three low bits hold. Multiples of 8 have none, so each output
// must be the plain shift, for example 88 >> 3 = 11, with nothing received from a neighbour.
TEST(Dither, MultiplesOfEightSpreadNothing)
{
    std::vector<int> red;
    for (int i = 0; i < 12; ++i) red.push_back((i * 8) % 256);
    std::vector<int> out = DitherRed(red, 4, 3, kDitherBelowRight);
    for (int i = 0; i < 12; ++i) EXPECT_EQ(out[i], red[i] >> 3);
}

// A bottom pixel set to 8 - a shows 1 exactly when it received at least a, and one set to 7 - a only
// when it received more: so each share is checked exactly.
TEST(Dither, ErrorSharesByColumn)
{
    // Indices run row by row, so in a 3 x 2 image the bottom row is 3, 4 and 5. In the
    // first-column cases the second pixel is 6 because the 2 it receives makes it exactly 8,
    // leaving no error of its own to blur the measurement.
    struct Case {
        const char* what;
        int w, h;
        std::vector<int> top;
        int target;  // index of the receiving pixel
        int share;
        int neighbour;
    } cases[] = {
        // first column, error 7: 2 right, 2 below, 3 below-right
        {"first column below", 3, 2, {7, 6, 0}, 3, 2, kDitherBelow},
        {"first column below-right", 3, 2, {7, 6, 0}, 4, 3, kDitherBelow},
        // last column, error 7: 3 below, 4 below-left
        {"last column below", 2, 2, {0, 7}, 3, 3, kDitherBelow},
        {"last column below-left", 2, 2, {0, 7}, 2, 4, kDitherBelow},
        // inner column, error 7: 2 below-left, 2 below, 3 to the chosen neighbour
        // (the right-hand pixel is set so that the share it takes leaves it without an error of its own)
        {"inner below-left", 3, 2, {0, 7, 5}, 3, 2, kDitherRight},
        {"inner below", 3, 2, {0, 7, 5}, 4, 2, kDitherRight},
        {"inner chosen below-right", 3, 2, {0, 7, 0}, 5, 3, kDitherBelowRight},
        // one pixel wide: everything goes below
        {"one column", 1, 3, {7}, 1, 7, kDitherBelow},
    };
    for (const Case& c : cases) {
        for (int over = 0; over < 2; ++over) {
            std::vector<int> red(static_cast<size_t>(c.w) * c.h, 0);
            for (size_t i = 0; i < c.top.size(); ++i) red[i] = c.top[i];
            // For a share of 2 the target starts at 6 and reaches 8, which shows as 1; with over
            // set it starts at 5 and reaches only 7, which shows as 0. A share one too small fails
            // the first pass, one too large the second.
            red[c.target] = 8 - c.share - over;
            std::vector<int> out = DitherRed(red, c.w, c.h, c.neighbour);
            EXPECT_EQ(out[c.target], over ? 0 : 1) << c.what;
        }
    }
    // The inner pixel's chosen neighbour "right" is the next pixel of its own row.
    std::vector<int> out = DitherRed({0, 7, 5, 0, 0, 0}, 3, 2, kDitherRight);
    // 5 plus the share of 3 is 8, which shows as 1; without the share, 5 would show as 0.
    EXPECT_EQ(out[2], 1);
}

TEST(Dither, CappedShareMovesToTheLastNeighbour)
{
    // Below takes only 1 of its 2 (it reaches 255), so below-right gets 4 instead of 3.
    for (int over = 0; over < 2; ++over) {
        // The pixel below-right starts at 4 and needs 4 more to reach 8; from 3 it stops at 7 and
        // shows 0. That is what proves the moved unit, since 254 and 255 both show as 31 in the
        // pixel below.
        std::vector<int> out = DitherRed({7, 6, 0, 254, 4 - over, 0}, 3, 2, kDitherBelow);
        EXPECT_EQ(out[3], 31);
        EXPECT_EQ(out[4], over ? 0 : 1);
    }
}

// The helpers for grey, flipping and swapping work in place, whereas padding and cropping return
// new buffers that the caller frees. With the usual weights of 0.299, 0.587 and 0.114 the three
// greys come to 76.2, 149.7 and 29.1, so the expected bytes are truncated, not rounded.
TEST(Rgb24, BufferUtilities)
{
    std::vector<BYTE> rgb = {255, 0, 0, 0, 255, 0, 0, 0, 255};
    ASSERT_EQ(Rgb24ToGrey(rgb.data(), 3, 1), 1);
    EXPECT_EQ((std::vector<BYTE>{76, 76, 76, 149, 149, 149, 29, 29, 29}), rgb);

    // Five pixels take 15 bytes, and a padded row takes 16. Byte 14 is therefore still the last of
    // the first row, while source byte 15 moves to offset 16. Cropping with the padded row length
    // must bring back the original bytes.
    std::vector<BYTE> five(5 * 2 * 3);
    for (size_t i = 0; i < five.size(); ++i) five[i] = static_cast<BYTE>(i);
    int rowBytes = 0;
    BYTE* padded = Rgb24PadRows(five.data(), 5, 2, &rowBytes);
    ASSERT_NE(padded, nullptr);
    EXPECT_EQ(rowBytes, 16);
    EXPECT_EQ(padded[16], 15);
    EXPECT_EQ(padded[14], 14);
    BYTE* cropped = Rgb24Crop(padded, 5, 16, 2);
    ASSERT_NE(cropped, nullptr);
    EXPECT_EQ(std::memcmp(cropped, five.data(), five.size()), 0);
    std::free(padded);
    std::free(cropped);

    std::vector<BYTE> rows = {1, 1, 2, 2, 3, 3};
    // With three rows the middle one has no partner and must stay where it is.
    ASSERT_EQ(FlipRowsVertical(rows.data(), 2, 3), 1);
    EXPECT_EQ((std::vector<BYTE>{3, 3, 2, 2, 1, 1}), rows);
    std::vector<BYTE> px = {1, 2, 3, 4, 5, 6};
    ASSERT_EQ(Rgb24SwapRedBlue(px.data(), 2, 1), 1);
    EXPECT_EQ((std::vector<BYTE>{3, 2, 1, 6, 5, 4}), px);
    EXPECT_EQ(Rgb24SwapRedBlue(nullptr, 2, 1), 0);
    EXPECT_EQ(FlipRowsVertical(nullptr, 2, 1), 0);
    EXPECT_EQ(Rgb24Crop(nullptr, 1, 3, 1), nullptr);
}

TEST(Jpeg, DecodesExactlyAsTheLibraryDoes)
{
    // Neither side is a multiple of 8, so the picture ends inside a block on the right and at the
    // bottom, and the decoder has to drop the surplus samples.
    const int w = 45, h = 29;
    std::vector<BYTE> stream = Encode(fixtures::Picture(w, h), w, h, 1, 90);
    int rw, rh, comps;
    std::vector<BYTE> ref = ReferenceDecode(stream, &rw, &rh, &comps);
    int dw = 0, dh = 0;
    JpegStatus status;
    BYTE* img = JpegDecodeMemory(stream.data(), stream.size(), &dw, &dh, w, h, &status);
    ASSERT_NE(img, nullptr);
    EXPECT_EQ(status, JpegStatus::Ok);
    EXPECT_EQ(dw, w);
    EXPECT_EQ(dh, h);
    EXPECT_EQ(std::memcmp(img, ref.data(), ref.size()), 0);
    std::free(img);

    // From a file, through the stream decoder and the size reader.
    std::string path = TempPath("decode.jpg");
    FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(stream.data(), 1, stream.size(), f);
    std::fclose(f);
    img = JpegLoadFile(path.c_str(), &dw, &dh);
    ASSERT_NE(img, nullptr);
    EXPECT_EQ(std::memcmp(img, ref.data(), ref.size()), 0);
    std::free(img);
    EXPECT_EQ(JpegReadFileSize(path.c_str(), &dw, &dh), 1);
    // Folds both sizes into one comparison, which is unambiguous for heights below 1000.
    EXPECT_EQ(dw * 1000 + dh, w * 1000 + h);
    EXPECT_EQ(JpegLoadFile("no/such/file.jpg", &dw, &dh), nullptr);
    EXPECT_EQ(JpegReadFileSize("no/such/file.jpg", &dw, &dh), 0);
}

TEST(Jpeg, GreyFileHasOneComponentAndDecodesToEqualBytes)
{
    const int w = 16, h = 8;
    std::string path = TempPath("grey.jpg");
    ASSERT_EQ(JpegSaveFile(path.c_str(), fixtures::Picture(w, h).data(), w, h, 0, 75), 1);
    FILE* f = std::fopen(path.c_str(), "rb");
    std::vector<BYTE> stream;
    // c is an int so that a data byte of 0xFF, common in JPEG streams, is not taken for EOF.
    for (int c; (c = std::fgetc(f)) != EOF;) stream.push_back(static_cast<BYTE>(c));
    std::fclose(f);
    int rw, rh, comps;
    // Called for the component count alone; the decoded pixels are dropped.
    ReferenceDecode(stream, &rw, &rh, &comps);
    EXPECT_EQ(comps, 1);
    int dw, dh;
    BYTE* img = JpegLoadFile(path.c_str(), &dw, &dh);
    ASSERT_NE(img, nullptr);
    for (int i = 0; i < w * h; ++i) {
        ASSERT_EQ(img[i * 3], img[i * 3 + 1]);
        ASSERT_EQ(img[i * 3], img[i * 3 + 2]);
    }
    std::free(img);
    EXPECT_EQ(JpegSaveFile(path.c_str(), nullptr, w, h, 1, 75), 0);
    EXPECT_EQ(JpegSaveFile("/nonexistent-dir/x.jpg", fixtures::Picture(w, h).data(), w, h, 1, 75), 0);
}

TEST(Jpeg, RefusesWhatItCannotDecodeSafely)
{
    const int w = 24, h = 16;
    std::vector<BYTE> good = Encode(fixtures::Picture(w, h), w, h, 1, 80);
    // Start at a value other than 0, so that the check on dw below shows that a refusal clears it.
    int dw = 7, dh = 7;
    JpegStatus status;

    std::vector<BYTE> notJpeg(200, 0x55);
    EXPECT_EQ(JpegDecodeMemory(notJpeg.data(), notJpeg.size(), &dw, &dh, 0, 0, &status), nullptr);
    EXPECT_EQ(status, JpegStatus::Undecodable);
    EXPECT_EQ(dw, 0);

    std::vector<BYTE> cmyk = EncodeCmyk(w, h);
    EXPECT_EQ(JpegDecodeMemory(cmyk.data(), cmyk.size(), &dw, &dh, w, h, &status), nullptr);
    EXPECT_EQ(status, JpegStatus::Undecodable);

    // The stream itself is sound and only the expected width is wrong, which must be reported
    // apart from damage.
    EXPECT_EQ(JpegDecodeMemory(good.data(), good.size(), &dw, &dh, w + 1, h, &status), nullptr);
    EXPECT_EQ(status, JpegStatus::SizeMismatch);

    // Only the size in the header is changed; the data is still that of a 24 x 16 picture. The
    // second call names the patched size as the expected one, so its refusal cannot come from a
    // size mismatch.
    std::vector<BYTE> huge = good;
    ASSERT_TRUE(fixtures::PatchJpegSize(huge, 5000, 5000));
    EXPECT_EQ(JpegDecodeMemory(huge.data(), huge.size(), &dw, &dh, 0, 0, &status), nullptr);
    EXPECT_EQ(JpegDecodeMemory(huge.data(), huge.size(), &dw, &dh, 5000, 5000, &status), nullptr);

    EXPECT_EQ(JpegDecodeMemory(nullptr, 10, &dw, &dh), nullptr);
    EXPECT_EQ(JpegDecodeStream(nullptr, &dw, &dh), nullptr);
}

// Bytes that do not belong between the picture's data and its end marker: the library steps over them
// and warns, and the picture decodes whole.
std::vector<BYTE> WithStrayBytes(std::vector<BYTE> stream)
{
    // The last two bytes are the end marker FF D9, so the stray bytes go in just ahead of it. A
    // marker begins with FF, so 0x55 cannot be read as one.
    stream.insert(stream.end() - 2, 64, 0x55);
    return stream;
}

// The library shows the first warning of each image, from memory as from a file.
TEST(Jpeg, WarningsGoToTheHook)
{
    const int w = 128, h = 128;
    std::vector<BYTE> cut = WithStrayBytes(Encode(fixtures::Picture(w, h), w, h, 1, 90));
    // The hook outlives the test, so the previous one is kept and put back at the end. The checks
    // in between are EXPECTs, which carry on after a failure, so the restoring line is still
    // reached.
    JpegMessageHook old = SetJpegMessageHook(CountWarning);
    g_Warnings = 0;
    int dw, dh;
    BYTE* img = JpegDecodeMemory(cut.data(), cut.size(), &dw, &dh, w, h);
    EXPECT_NE(img, nullptr) << "a warning does not stop the decode";
    std::free(img);
    EXPECT_EQ(g_Warnings, 1);

    // fmemopen presents the bytes as a FILE, which takes the stream decoder through the same data
    // without a file on disk.
    FILE* f = fmemopen(cut.data(), cut.size(), "rb");
    img = JpegDecodeStream(f, &dw, &dh);
    std::fclose(f);
    EXPECT_NE(img, nullptr);
    std::free(img);
    EXPECT_EQ(g_Warnings, 2);

    // A sprite's cut, on the decompressor the memory decodes share: each image warns again.
    for (int dither : {0, 1}) {
        BYTE* px = JpegMemoryToPixels(cut.data(), cut.size(), &dw, &dh, dither, w, h);
        EXPECT_NE(px, nullptr);
        std::free(px);
    }
    // One warning from the memory decode, one from the stream decode and one for each of the two
    // dither settings. A shared decompressor that did not start its warning count again for each
    // image would leave the total short.
    EXPECT_EQ(g_Warnings, 4);
    SetJpegMessageHook(old);
}

// A stream whose data ends before its picture does is damaged, however it ends: the library would make
// up the missing rows (the largest picture from a few hundred bytes). Every decoder refuses it, and the
// shared decompressor decodes a sound stream after it.
TEST(Jpeg, StreamsThatEndBeforeTheirPictureAreRefused)
{
    const int w = 128, h = 128;
    const std::vector<BYTE> good = Encode(fixtures::Picture(w, h), w, h, 1, 90);
    // Keeps the first n bytes and, if asked, closes them with the end marker FF D9, so that a
    // stream can look properly finished and still lack data.
    auto cutAt = [&](size_t n, bool endMarker) {
        std::vector<BYTE> s(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(n));
        if (endMarker) s.insert(s.end(), {0xFF, 0xD9});
        return s;
    };
    // Offset at which the compressed data begins, after the headers. The cuts are measured from it
    // so that the headers stay whole and only picture data is missing.
    const size_t scan = fixtures::JpegScanData(good);
    ASSERT_GT(scan, 0u);
    struct Case {
        const char* what;
        std::vector<BYTE> stream;
    } cases[] = {
        {"three quarters of the stream", cutAt(good.size() * 3 / 4, false)},
        {"the headers and a few bytes of data", cutAt(scan + 40, false)},
        {"no end marker, one byte of data short", cutAt(good.size() - 3, false)},
        {"an end marker halfway through the data", cutAt(scan + (good.size() - scan) / 2, true)},
        {"an end marker right after the headers", cutAt(scan, true)},
    };
    JpegMessageHook old = SetJpegMessageHook(CountWarning);
    g_Warnings = 0;
    for (const Case& c : cases) {
        int dw = 7, dh = 7;
        // Set to Ok before the call, and again before each pixel decode below, so that the
        // Undecodable expected afterwards must have been written by that call.
        JpegStatus status = JpegStatus::Ok;
        EXPECT_EQ(JpegDecodeMemory(c.stream.data(), c.stream.size(), &dw, &dh, w, h, &status), nullptr) << c.what;
        EXPECT_EQ(status, JpegStatus::Undecodable) << c.what;
        EXPECT_EQ(dw, 0) << c.what;
        // fmemopen takes a non-const pointer, hence the cast; the mode only reads, so the case's
        // bytes are not changed.
        FILE* f = fmemopen(const_cast<BYTE*>(c.stream.data()), c.stream.size(), "rb");
        EXPECT_EQ(JpegDecodeStream(f, &dw, &dh), nullptr) << c.what;
        std::fclose(f);
        for (int dither : {0, 1}) {
            status = JpegStatus::Ok;
            EXPECT_EQ(JpegMemoryToPixels(c.stream.data(), c.stream.size(), &dw, &dh, dither, w, h, &status), nullptr)
                << c.what << ", dither " << dither;
            EXPECT_EQ(status, JpegStatus::Undecodable) << c.what;
        }
        // Runs after each refused stream, to show that no leftover of the failure spoils the next
        // decode.
        BYTE* px = JpegMemoryToPixels(good.data(), good.size(), &dw, &dh, 0, w, h);
        EXPECT_NE(px, nullptr) << "after " << c.what;
        std::free(px);
    }
    // libjpeg by itself only warns when the data runs out and then supplies an end marker of its
    // own, so a count above 0 would mean that its usual handling had come through.
    EXPECT_EQ(g_Warnings, 0) << "the end of the data is an error, not a warning";
    SetJpegMessageHook(old);
}

TEST(Jpeg, CutDecoderGives555Pixels)
{
    const int w = 20, h = 12;
    std::vector<BYTE> stream = Encode(fixtures::Picture(w, h), w, h, 1, 85);
    int rw, rh, comps;
    std::vector<BYTE> ref = ReferenceDecode(stream, &rw, &rh, &comps);
    std::string path = TempPath("cut.jpg");
    FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(stream.data(), 1, stream.size(), f);
    std::fclose(f);
    int dw = -1, dh = -1;
    BYTE* px = JpegFileToPixels(path.c_str(), &dw, &dh, 0);
    ASSERT_NE(px, nullptr);
    EXPECT_EQ(dw * 100 + dh, w * 100 + h);
    const WORD* p = reinterpret_cast<const WORD*>(px);
    // Without dithering each pixel must be the direct conversion of the reference pixel, with no
    // tolerance.
    for (int i = 0; i < w * h; ++i) ASSERT_EQ(p[i], Rgb24To555(ref[i * 3], ref[i * 3 + 1], ref[i * 3 + 2]));
    std::free(px);
    px = JpegMemoryToPixels(stream.data(), stream.size(), &dw, &dh, 1);
    ASSERT_NE(px, nullptr);
    p = reinterpret_cast<const WORD*>(px);
    // The dithered pixels depend on a random neighbour, so only bit 15, which dithering sets in
    // each pixel, is checked here.
    for (int i = 0; i < w * h; ++i) ASSERT_TRUE(p[i] & 0x8000);
    std::free(px);
    EXPECT_EQ(JpegFileToPixels("missing.jpg", &dw, &dh, 0), nullptr);
    EXPECT_EQ(dw + dh, 0);
}

namespace {

// Noise with runs of saturated bytes, so that shares are capped at 255 and move on.
std::vector<BYTE> Noise(int w, int h, unsigned seed)
{
    std::vector<BYTE> rgb(static_cast<size_t>(w) * h * 3);
    for (size_t i = 0; i < rgb.size(); ++i) {
        // The unsigned arithmetic wraps, so a seed gives the same picture on each run, which lets
        // a failure be repeated.
        seed = seed * 1103515245u + 12345u;
        const unsigned v = (seed >> 16) & 0xFF;
        // i / 3 is the pixel number, so pixels 3, 10, 17 and so on get bytes from 250 to 255 in
        // their three channels, close enough to the limit for a share to be cut.
        rgb[i] = static_cast<BYTE>((i / 3) % 7 == 3 ? 250 + v % 6 : v);
    }
    return rgb;
}

// Seeds of rand() after which the dithering draws each of the four neighbours.
std::vector<unsigned> SeedsForEachNeighbour()
{
    // The sequence behind rand() differs between C libraries, so the seeds are searched for
    // instead of written down. Only the first draw after srand counts, and the result is indexed
    // by neighbour, 0 to 3. The search stops at 1000, and a neighbour not found by then keeps seed
    // 0.
    std::vector<unsigned> seeds(4, 0);
    std::vector<bool> seen(4, false);
    for (unsigned s = 1, found = 0; found < 4 && s < 1000; ++s) {
        std::srand(s);
        const int n = DrawDitherNeighbour();
        if (!seen[static_cast<size_t>(n)]) {
            seen[static_cast<size_t>(n)] = true;
            seeds[static_cast<size_t>(n)] = s;
            ++found;
        }
    }
    return seeds;
}

// Takes over px and frees it, so the caller must not use the pointer again. A null px gives an
// empty vector, which makes a failed decode show up as a mismatch instead of a crash. Otherwise px
// must hold at least n pixels.
std::vector<WORD> Words(BYTE* px, int n)
{
    std::vector<WORD> v;
    if (px) v.assign(reinterpret_cast<const WORD*>(px), reinterpret_cast<const WORD*>(px) + n);
    std::free(px);
    return v;
}

}  // namespace

// The cut paths dither as the rows arrive, two rows at a time; the whole-image dithering with the 555
// masks is what they must give, for every neighbour, narrow and short images and odd and even row
// counts included.
TEST(Jpeg, CutDitheringMatchesTheWholeImageDithering)
{
    const std::vector<unsigned> seeds = SeedsForEachNeighbour();
    const struct {
        int w, h;
    } sizes[] = {{1, 1}, {1, 5}, {5, 1}, {2, 2}, {3, 4}, {5, 6}, {6, 2}, {6, 7}, {37, 21}, {40, 10}};
    for (auto sz : sizes)
        for (int n = 0; n < 4; ++n) {
            SCOPED_TRACE(testing::Message() << sz.w << "x" << sz.h << " neighbour " << n);
            const int count = sz.w * sz.h;
            const std::vector<BYTE> noise = Noise(sz.w, sz.h, seeds[static_cast<size_t>(n)]);
            // The masks are global and another test leaves different ones behind, so the
            // whole-image dithering needs them set here.
            SetDitherMasks(0x001F, 0x03E0, 0x7C00, 2);
            std::srand(seeds[static_cast<size_t>(n)]);
            BYTE* whole = nullptr;
            ASSERT_EQ(DitherRgb24(noise.data(), sz.w, sz.h, &whole), 1);
            const std::vector<WORD> expect = Words(whole, count);
            // Seeded again with the same value, so that this path draws the same neighbour as the
            // whole-image run. Without it the two outputs could differ although both were right.
            std::srand(seeds[static_cast<size_t>(n)]);
            EXPECT_EQ(Words(JpegRgbTo555(noise.data(), sz.w, sz.h, 1), count), expect);

            // Through the decoder, colour and grey streams.
            for (int colour : {1, 0}) {
                std::vector<BYTE> stream = Encode(noise, sz.w, sz.h, colour, 95);
                int rw, rh, comps;
                // The encoding alters the noise, so the expected pixels are dithered from the
                // decoded stream and not from the noise itself.
                std::vector<BYTE> ref = ReferenceDecode(stream, &rw, &rh, &comps);
                std::srand(seeds[static_cast<size_t>(n)]);
                // Words has already freed the buffer whole pointed to, so the variable can take
                // the new one without a leak.
                ASSERT_EQ(DitherRgb24(ref.data(), sz.w, sz.h, &whole), 1);
                const std::vector<WORD> decoded = Words(whole, count);
                std::srand(seeds[static_cast<size_t>(n)]);
                int dw = 0, dh = 0;
                EXPECT_EQ(Words(JpegMemoryToPixels(stream.data(), stream.size(), &dw, &dh, 1, sz.w, sz.h), count), decoded)
                    << "colour " << colour;
                EXPECT_EQ(dw * 100 + dh, sz.w * 100 + sz.h);
            }
        }
}

// Memory decodes share one decompressor: a stream it refuses or breaks off leaves it as good as new.
TEST(Jpeg, SharedDecoderRecoversFromEveryFailure)
{
    const int w = 33, h = 17;
    const std::vector<BYTE> good = Encode(Noise(w, h, 9), w, h, 1, 90);
    int rw, rh, comps;
    const std::vector<BYTE> ref = ReferenceDecode(good, &rw, &rh, &comps);
    std::vector<WORD> expect;
    for (int i = 0; i < w * h; ++i) expect.push_back(Rgb24To555(ref[i * 3], ref[i * 3 + 1], ref[i * 3 + 2]));

    // Forty bytes end inside the headers: a quantisation table alone has 64 entries, so not even
    // the first is complete.
    std::vector<BYTE> headerOnly(good.begin(), good.begin() + 40);
    // The first half stays intact and the end marker is kept, so decoding gets under way before it
    // meets the overwritten data.
    std::vector<BYTE> badScan = good;
    for (size_t i = badScan.size() / 2; i < badScan.size() - 2; ++i) badScan[i] = 0xFF;
    const struct {
        const char* what;
        std::vector<BYTE> stream;
        int expectW, expectH;
        JpegStatus status;
    } failures[] = {
        {"not a stream", std::vector<BYTE>(300, 0x55), 0, 0, JpegStatus::Undecodable},
        {"cut in its header", headerOnly, 0, 0, JpegStatus::Undecodable},
        {"another size", good, w, h + 1, JpegStatus::SizeMismatch},
        {"four channels", EncodeCmyk(w, h), 0, 0, JpegStatus::Undecodable},
    };
    for (const auto& f : failures) {
        SCOPED_TRACE(f.what);
        int dw = 5, dh = 5;
        JpegStatus status = JpegStatus::Ok;
        EXPECT_EQ(JpegMemoryToPixels(f.stream.data(), f.stream.size(), &dw, &dh, 0, f.expectW, f.expectH, &status), nullptr);
        EXPECT_EQ(status, f.status);
        EXPECT_EQ(dw + dh, 0);
        // Nothing is asserted about the damaged stream, whether it yields pixels or not; Words
        // frees whatever comes back. Its purpose is to disturb the shared decompressor once more
        // before the sound decodes.
        Words(JpegMemoryToPixels(badScan.data(), badScan.size(), &dw, &dh, 1, w, h, &status), w * h);
        for (int dither : {0, 1}) {
            BYTE* px = JpegMemoryToPixels(good.data(), good.size(), &dw, &dh, dither, w, h, &status);
            EXPECT_EQ(status, JpegStatus::Ok);
            // The undithered pixels can be compared exactly. The dithered ones depend on a random
            // neighbour, so only their count is checked, which fails if the decode returned null.
            if (dither == 0)
                EXPECT_EQ(Words(px, w * h), expect);
            else
                EXPECT_EQ(Words(px, w * h).size(), expect.size());
        }
    }
}
