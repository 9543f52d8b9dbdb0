// The libjpeg calls live in small C-style functions: the error exit leaves them by longjmp, so nothing
// with a destructor may be alive between setjmp and the jump, and what is freed after the jump is held
// in volatile locals.
#include "media/Jpeg.h"

#include <climits>
#include <csetjmp>
#include <cstdlib>
#include <cstring>

#include <jpeglib.h>
#include <jerror.h>

#include "media/MediaFile.h"

namespace {

// pub has to stay the first member: the library hands back a pointer to it, and JpegErrorExit and
// JpegEmitMessage cast that to the whole record. standardEmit keeps the library's own handler, to
// which JpegEmitMessage passes what it does not act on.
struct JpegErrorRecord {
    jpeg_error_mgr pub;
    jmp_buf jump;
    void (*standardEmit)(j_common_ptr, int);
};

JpegMessageHook g_JpegMessageHook = nullptr;

// Streams with more scans than this are refused: a progressive stream of thousands of tiny scans costs
// a whole image pass each.
constexpr int kMaxScans = 500;

void JpegOutputMessage(j_common_ptr cinfo)
{
    char text[JMSG_LENGTH_MAX];
    (*cinfo->err->format_message)(cinfo, text);
    if (g_JpegMessageHook) g_JpegMessageHook("JPEG Error", text);
}

void JpegProgress(j_common_ptr cinfo)
{
    if (cinfo->is_decompressor) {
        auto* d = reinterpret_cast<j_decompress_ptr>(cinfo);
        if (d->input_scan_number > kMaxScans) {
            // error_exit formats a message from msg_code, so some code has to be in place. The
            // call does not return: it ends in the longjmp of JpegErrorExit.
            cinfo->err->msg_code = JERR_NOT_COMPILED;
            (*cinfo->err->error_exit)(cinfo);
        }
    }
}

// A stream whose data ends before its picture does is a damaged picture. The library would only warn
// (the source running dry, or the scan's data ending at a marker) and make up the rest, so that a few
// hundred bytes could stand for the largest picture: those two warnings end the decode as errors do.
void JpegEmitMessage(j_common_ptr cinfo, int level)
{
    // A negative level is a warning. The record serves Encode as well, hence the test for a
    // decompressor.
    const int code = cinfo->err->msg_code;
    if (level < 0 && cinfo->is_decompressor && (code == JWRN_JPEG_EOF || code == JWRN_HIT_MARKER))
        (*cinfo->err->error_exit)(cinfo);
    reinterpret_cast<JpegErrorRecord*>(cinfo->err)->standardEmit(cinfo, level);
}

jpeg_error_mgr* InitErrors(JpegErrorRecord* rec)
{
    jpeg_std_error(&rec->pub);
    // Has to be read after jpeg_std_error has filled the record and before emit_message is
    // replaced; taken later, it would be JpegEmitMessage itself, calling itself without end.
    rec->standardEmit = rec->pub.emit_message;
    rec->pub.error_exit = JpegErrorExit;
    rec->pub.output_message = JpegOutputMessage;
    rec->pub.emit_message = JpegEmitMessage;
    return &rec->pub;
}

inline void StoreSize(int* w, int* h, int vw, int vh)
{
    if (w) *w = vw;
    if (h) *h = vh;
}

// A set file wins over data and size. The job owns none of it: the stream must stay open and the
// bytes alive for the whole decode.
struct DecodeJob {
    FILE* file;
    const BYTE* data;
    size_t size;
};

// One decode on a decompressor that exists: the source attached, the header read and checked, the
// rows handed to the sink as they come. On an error the object is aborted, which leaves it ready for
// the next stream. Returns 1 when every row was delivered and the stream finished.
int DecodeInto(j_decompress_ptr cinfo, JpegErrorRecord* err, const DecodeJob& job, JpegRowSink* sink, int expectW,
               int expectH, JpegStatus* status)
{
    // Library errors further down come back to this line. The object is aborted rather than
    // destroyed, as destroying is its owner's part and the shared decoder goes on to the next
    // stream.
    if (setjmp(err->jump)) {
        jpeg_abort_decompress(cinfo);
        if (status) *status = JpegStatus::Undecodable;
        return 0;
    }
    if (job.file)
        jpeg_stdio_src(cinfo, job.file);
    else
        jpeg_mem_src(cinfo, job.data, static_cast<unsigned long>(job.size));
    jpeg_read_header(cinfo, TRUE);
    bool refused = false;
    // Zero in either expected size means no check. A mismatch has its own status; the refusals
    // after it do not write status, so the Undecodable set by Decode stands unless the size
    // differed too.
    if (expectW > 0 && expectH > 0 &&
        (cinfo->image_width != static_cast<JDIMENSION>(expectW) || cinfo->image_height != static_cast<JDIMENSION>(expectH))) {
        if (status) *status = JpegStatus::SizeMismatch;
        refused = true;
    }
    if (static_cast<size_t>(cinfo->image_width) * cinfo->image_height > kJpegMaxPixels) refused = true;
    // After the header the library has proposed an output space: RGB for ordinary colour,
    // greyscale for grey. CMYK streams propose CMYK and are refused here.
    if (cinfo->out_color_space != JCS_RGB && cinfo->out_color_space != JCS_GRAYSCALE) refused = true;
    if (refused) {
        jpeg_abort_decompress(cinfo);
        return 0;
    }
    // Grey streams are widened by the library itself: every channel takes the grey value.
    cinfo->out_color_space = sink->BytesPerPixel() == 4 ? JCS_EXT_RGBX : JCS_RGB;
    jpeg_start_decompress(cinfo);
    // The output size is settled once the decompressor has started, so the sink hears of it here.
    // The component test keeps the library from writing rows of another width than the sink
    // reckons with.
    if (cinfo->output_components != sink->BytesPerPixel() ||
        !sink->Begin(static_cast<int>(cinfo->output_width), static_cast<int>(cinfo->output_height))) {
        jpeg_abort_decompress(cinfo);
        return 0;
    }
    while (cinfo->output_scanline < cinfo->output_height) {
        JSAMPROW row = sink->NextRow();
        if (jpeg_read_scanlines(cinfo, &row, 1) != 1) {
            jpeg_abort_decompress(cinfo);
            return 0;
        }
        sink->RowDone();
    }
    // Can still fail by the jump, after the rows have been delivered. End is then not called, so a
    // sink must not take its rows as final before End.
    jpeg_finish_decompress(cinfo);
    sink->End();
    if (status) *status = JpegStatus::Ok;
    return 1;
}

// Has to follow jpeg_create_decompress, which clears the structure and would wipe the pointer.
// progress must live as long as cinfo does.
void AttachProgress(j_decompress_ptr cinfo, jpeg_progress_mgr* progress)
{
    progress->progress_monitor = JpegProgress;
    cinfo->progress = progress;
}

// A decompressor made for one stream and destroyed after it.
int DecodeFresh(const DecodeJob& job, JpegRowSink* sink, int expectW, int expectH, JpegStatus* status)
{
    jpeg_decompress_struct cinfo;
    JpegErrorRecord err;
    jpeg_progress_mgr progress;
    cinfo.err = InitErrors(&err);
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&cinfo);
        return 0;
    }
    jpeg_create_decompress(&cinfo);
    AttachProgress(&cinfo, &progress);
    const int ok = DecodeInto(&cinfo, &err, job, sink, expectW, expectH, status);
    jpeg_destroy_decompress(&cinfo);
    return ok;
}

// The decompressor that memory decodes share: made at the first one and kept, so that a sprite
// of many cuts sets the library up once. A decode that starts while another is running (through a
// sink calling back into the decoder) gets a fresh one.
struct SharedDecoder {
    jpeg_decompress_struct cinfo;
    JpegErrorRecord err;
    jpeg_progress_mgr progress;
    bool made = false;
    bool busy = false;
    ~SharedDecoder()
    {
        if (made) jpeg_destroy_decompress(&cinfo);
    }
};

SharedDecoder& TheSharedDecoder()
{
    // One for each thread, so busy needs no lock: a decode that finds it set is nested in another
    // on the same thread.
    thread_local SharedDecoder d;
    return d;
}

bool MakeShared(SharedDecoder& d)
{
    d.cinfo.err = InitErrors(&d.err);
    if (setjmp(d.err.jump)) {
        jpeg_destroy_decompress(&d.cinfo);
        return false;
    }
    jpeg_create_decompress(&d.cinfo);
    AttachProgress(&d.cinfo, &d.progress);
    d.made = true;
    return true;
}

int Decode(const DecodeJob& job, JpegRowSink* sink, int expectW, int expectH, JpegStatus* status)
{
    if (status) *status = JpegStatus::Undecodable;
    SharedDecoder& shared = TheSharedDecoder();
    // The order of the tests matters: a file job does not create the shared object, and a busy one
    // is left alone. Keeping files out also means that the shared object meets one kind of source,
    // as libjpeg wants of a decompressor that is reused.
    if (job.file || shared.busy || (!shared.made && !MakeShared(shared)))
        return DecodeFresh(job, sink, expectW, expectH, status);
    shared.busy = true;
    const int ok = DecodeInto(&shared.cinfo, &shared.err, job, sink, expectW, expectH, status);
    // Reached after a damaged stream too, since DecodeInto turns the library's jump into a return
    // of 0.
    shared.busy = false;
    return ok;
}

// The whole image as RGB rows, top first.
class RgbImageSink final : public JpegRowSink {
public:
    RgbImageSink() : JpegRowSink(3) {}
    ~RgbImageSink() override { std::free(m_image); }
    bool Begin(int width, int height) override
    {
        m_width = width;
        m_height = height;
        m_rowBytes = static_cast<size_t>(width) * 3;
        m_image = static_cast<BYTE*>(std::malloc(m_rowBytes * static_cast<size_t>(height)));
        return m_image != nullptr;
    }
    BYTE* NextRow() override { return m_image + m_rowBytes * m_row; }
    void RowDone() override { ++m_row; }
    BYTE* Take(int* width, int* height)
    {
        StoreSize(width, height, m_width, m_height);
        // Ownership passes to the caller, who frees with std::free; the null keeps the destructor
        // from freeing the image as well.
        BYTE* image = m_image;
        m_image = nullptr;
        return image;
    }

private:
    BYTE* m_image = nullptr;
    size_t m_rowBytes = 0;
    size_t m_row = 0;
    int m_width = 0, m_height = 0;
};

BYTE* DecodeImage(const DecodeJob& job, int* width, int* height, int expectW, int expectH, JpegStatus* status)
{
    StoreSize(width, height, 0, 0);
    // The sink lives outside the functions that call setjmp, so its destructor runs normally after
    // a failed decode and frees the half-filled image.
    RgbImageSink sink;
    if (!Decode(job, &sink, expectW, expectH, status)) return nullptr;
    return sink.Take(width, height);
}

int ReadSize(FILE* file, int* width, int* height)
{
    jpeg_decompress_struct cinfo;
    JpegErrorRecord err;
    cinfo.err = InitErrors(&err);
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&cinfo);
        return 0;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_stdio_src(&cinfo, file);
    // Stops at the header, but the library reads the file in blocks, so a caller that goes on to
    // decode must seek back first. The limits of DecodeInto are not applied: a size from here is
    // no promise that the picture decodes.
    jpeg_read_header(&cinfo, TRUE);
    StoreSize(width, height, static_cast<int>(cinfo.image_width), static_cast<int>(cinfo.image_height));
    jpeg_destroy_decompress(&cinfo);
    return 1;
}

BYTE* MakeGrey(const BYTE* rgb, int width, int height)
{
    size_t n = static_cast<size_t>(width) * height;
    BYTE* grey = static_cast<BYTE*>(std::malloc(n));
    if (!grey) return nullptr;
    for (size_t i = 0; i < n; ++i) {
        const BYTE* p = rgb + i * 3;
        // The cast cuts the fraction off: pure red gives 76.245, stored as 76.
        grey[i] = static_cast<BYTE>(0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2]);
    }
    return grey;
}

// Compresses to a stdio file or to memory. Returns 1 or 0.
struct MemDest {
    unsigned char* buf;
    unsigned long len;
};

// A null file selects memory, and memOut and memSize are then required; they are written on
// success alone. A stream passed in stays open for the caller to close.
int Encode(FILE* file, BYTE** memOut, size_t* memSize, const BYTE* rgb, int width, int height, int colour, int quality)
{
    BYTE* volatile grey = nullptr;
    // The memory destination moves its buffer as it grows; it lives on the heap so that it can still be
    // freed after a jump back from the error exit.
    MemDest* volatile mem = nullptr;
    jpeg_compress_struct cinfo;
    JpegErrorRecord err;
    if (!colour) {
        grey = MakeGrey(rgb, width, height);
        if (!grey) return 0;
    }
    if (!file) {
        // Zeroed because jpeg_mem_dest takes a null buffer as a request to allocate one, and
        // because the error path frees buf whether or not it was set.
        mem = static_cast<MemDest*>(std::calloc(1, sizeof(MemDest)));
        if (!mem) {
            std::free(grey);
            return 0;
        }
    }
    cinfo.err = InitErrors(&err);
    if (setjmp(err.jump)) {
        jpeg_destroy_compress(&cinfo);
        std::free(grey);
        if (mem) {
            std::free(mem->buf);
            std::free(mem);
        }
        return 0;
    }
    jpeg_create_compress(&cinfo);
    if (file)
        jpeg_stdio_dest(&cinfo, file);
    else
        jpeg_mem_dest(&cinfo, &mem->buf, &mem->len);
    cinfo.image_width = static_cast<JDIMENSION>(width);
    cinfo.image_height = static_cast<JDIMENSION>(height);
    cinfo.input_components = colour ? 3 : 1;
    cinfo.in_color_space = colour ? JCS_RGB : JCS_GRAYSCALE;
    // Needs in_color_space set first, and resets the quality tables, so jpeg_set_quality comes
    // after it.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    const size_t stride = colour ? static_cast<size_t>(width) * 3 : static_cast<size_t>(width);
    const BYTE* base = colour ? rgb : grey;
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(base + stride * cinfo.next_scanline);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    // Writes out the last coded data; buf and len are right only after it.
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    std::free(grey);
    if (mem) {
        *memOut = mem->buf;
        *memSize = mem->len;
        std::free(mem);
    }
    return 1;
}

// Filled by SetDitherMasks and read by DitherRgb24With. Index 0, 1 and 2 stand for masks A, B and
// C; lost holds the low bits of a byte that its mask has no room for.
struct DitherState {
    DWORD mask[3];  // A, B, C
    DWORD all;
    int bytesPerPixel;
    int shift[3];
    DWORD lost[3];
};

// bytesPerPixel starts at 0, which makes DitherRgb24With return 0 until the masks have been set.
DitherState g_Dither = {};

inline DWORD ShiftChannel(DWORD v, int shift) { return shift >= 0 ? (v << shift) : (v >> -shift); }

}  // namespace

JpegMessageHook SetJpegMessageHook(JpegMessageHook hook)
{
    JpegMessageHook old = g_JpegMessageHook;
    g_JpegMessageHook = hook;
    return old;
}

// libjpeg does not expect this to return. cinfo->err must be the pub of a JpegErrorRecord whose
// jump was set by a function that is still running.
void JpegErrorExit(jpeg_common_struct* cinfo)
{
    char text[JMSG_LENGTH_MAX];
    (*cinfo->err->format_message)(cinfo, text);
    auto* rec = reinterpret_cast<JpegErrorRecord*>(cinfo->err);
    longjmp(rec->jump, 1);
}

BYTE* JpegDecodeStream(FILE* file, int* width, int* height)
{
    if (!file) return nullptr;
    return DecodeImage(DecodeJob{file, nullptr, 0}, width, height, 0, 0, nullptr);
}

BYTE* JpegDecodeMemory(const BYTE* data, size_t size, int* width, int* height, int expectWidth, int expectHeight,
                       JpegStatus* status)
{
    if (status) *status = JpegStatus::Undecodable;
    StoreSize(width, height, 0, 0);
    // jpeg_mem_src takes an unsigned long, which has 32 bits on 64-bit Windows, where a larger
    // size_t would be cut short.
    if (!data || size == 0 || size > ULONG_MAX) return nullptr;
    return DecodeImage(DecodeJob{nullptr, data, size}, width, height, expectWidth, expectHeight, status);
}

int JpegDecodeStreamRows(FILE* file, JpegRowSink* sink)
{
    if (!file || !sink) return 0;
    return Decode(DecodeJob{file, nullptr, 0}, sink, 0, 0, nullptr);
}

int JpegDecodeMemoryRows(const BYTE* data, size_t size, JpegRowSink* sink, int expectWidth, int expectHeight,
                         JpegStatus* status)
{
    if (status) *status = JpegStatus::Undecodable;
    if (!data || !sink || size == 0 || size > ULONG_MAX) return 0;
    return Decode(DecodeJob{nullptr, data, size}, sink, expectWidth, expectHeight, status);
}

BYTE* JpegLoadFile(const char* path, int* width, int* height)
{
    FILE* f = MediaOpenFile(path, "rb");
    if (!f) return nullptr;
    BYTE* img = JpegDecodeStream(f, width, height);
    std::fclose(f);
    return img;
}

int JpegReadStreamSize(FILE* file, int* width, int* height)
{
    if (!file) return 0;
    return ReadSize(file, width, height);
}

int JpegReadFileSize(const char* path, int* width, int* height)
{
    FILE* f = MediaOpenFile(path, "rb");
    if (!f) return 0;
    int r = ReadSize(f, width, height);
    std::fclose(f);
    return r;
}

int JpegSaveFile(const char* path, const BYTE* rgb, int width, int height, int colour, int quality)
{
    if (!rgb || width <= 0 || height <= 0) return 0;
    FILE* f = MediaOpenFile(path, "wb");
    if (!f) return 0;
    int ok = Encode(f, nullptr, nullptr, rgb, width, height, colour, quality);
    // Closing writes out the last buffered bytes, so a full disk may show up here first.
    if (std::fclose(f) != 0) ok = 0;
    return ok;
}

int JpegEncodeMemory(const BYTE* rgb, int width, int height, int colour, int quality, BYTE** out, size_t* outSize)
{
    if (out) *out = nullptr;
    if (outSize) *outSize = 0;
    if (!rgb || !out || !outSize || width <= 0 || height <= 0) return 0;
    return Encode(nullptr, out, outSize, rgb, width, height, colour, quality);
}

BYTE* Rgb24Crop(const BYTE* src, int width, int srcRowBytes, int rows)
{
    if (!src || width <= 0 || rows <= 0 || srcRowBytes < width * 3) return nullptr;
    size_t rowBytes = static_cast<size_t>(width) * 3;
    BYTE* out = static_cast<BYTE*>(std::malloc(rowBytes * rows));
    if (!out) return nullptr;
    for (int y = 0; y < rows; ++y) std::memcpy(out + rowBytes * y, src + static_cast<size_t>(srcRowBytes) * y, rowBytes);
    return out;
}

BYTE* Rgb24PadRows(const BYTE* src, int width, int rows, int* rowBytes)
{
    if (!src || width <= 0 || rows <= 0) return nullptr;
    // Rounds a row up to a multiple of four bytes: width 10 is 240 bits, (240 + 31) / 32 = 8, so
    // 32 bytes, the last 2 left zero by calloc.
    size_t padded = ((static_cast<size_t>(width) * 24 + 31) / 32) * 4;
    size_t pixelBytes = static_cast<size_t>(width) * 3;
    BYTE* out = static_cast<BYTE*>(std::calloc(padded, rows));
    if (!out) return nullptr;
    for (int y = 0; y < rows; ++y) std::memcpy(out + padded * y, src + pixelBytes * y, pixelBytes);
    if (rowBytes) *rowBytes = static_cast<int>(padded);
    return out;
}

int FlipRowsVertical(BYTE* buffer, int rowBytes, int rows)
{
    if (!buffer || rowBytes <= 0 || rows < 0) return 0;
    BYTE* tmp = static_cast<BYTE*>(std::malloc(static_cast<size_t>(rowBytes)));
    if (!tmp) return 0;
    for (int i = 0; i < (rows + 1) / 2; ++i) {
        BYTE* a = buffer + static_cast<size_t>(rowBytes) * i;
        BYTE* b = buffer + static_cast<size_t>(rowBytes) * (rows - 1 - i);
        // With an odd count the middle row meets itself: of 5 rows, i = 2 pairs with row 2. memcpy
        // may not be given overlapping ranges.
        if (a == b) continue;
        std::memcpy(tmp, a, rowBytes);
        std::memcpy(a, b, rowBytes);
        std::memcpy(b, tmp, rowBytes);
    }
    std::free(tmp);
    return 1;
}

int Rgb24SwapRedBlue(BYTE* buffer, int width, int rows)
{
    if (!buffer) return 0;
    size_t n = static_cast<size_t>(width < 0 ? 0 : width) * (rows < 0 ? 0 : rows);
    for (size_t i = 0; i < n; ++i) {
        BYTE t = buffer[i * 3];
        buffer[i * 3] = buffer[i * 3 + 2];
        buffer[i * 3 + 2] = t;
    }
    return 1;
}

int Rgb24ToGrey(BYTE* buffer, int width, int rows)
{
    if (!buffer) return 0;
    size_t n = static_cast<size_t>(width < 0 ? 0 : width) * (rows < 0 ? 0 : rows);
    for (size_t i = 0; i < n; ++i) {
        BYTE* p = buffer + i * 3;
        BYTE g = static_cast<BYTE>(0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2]);
        p[0] = p[1] = p[2] = g;
    }
    return 1;
}

void JpegCopyRgbRow(const BYTE* row, int width, BYTE* rgb, int rowIndex)
{
    std::memcpy(rgb + static_cast<size_t>(width) * 3 * rowIndex, row, static_cast<size_t>(width) * 3);
}

void JpegCopyGreyRow(const BYTE* row, int width, BYTE* rgb, int rowIndex)
{
    BYTE* dst = rgb + static_cast<size_t>(width) * 3 * rowIndex;
    for (int x = 0; x < width; ++x) dst[x * 3] = dst[x * 3 + 1] = dst[x * 3 + 2] = row[x];
}

int CountBits(DWORD value) { return __builtin_popcount(value); }

void SetDitherMasks(DWORD maskA, DWORD maskB, DWORD maskC, int bytesPerPixel)
{
    const DWORD masks[3] = {maskA, maskB, maskC};
    for (int i = 0; i < 3; ++i) {
        DWORD m = masks[i];
        // __builtin_clz is undefined for 0, hence the test. The shift brings bit 7 of a byte to
        // the mask's top bit, and lost covers the bits that drop off: 0xF800 gives shift 8 and
        // lost 7, 0x07E0 gives 3 and 3, 0x001F gives -3 and 7. lost counts on the mask's bits
        // being contiguous.
        int top = m ? 31 - __builtin_clz(m) : -1;
        g_Dither.mask[i] = m;
        g_Dither.shift[i] = top - 7;
        int bits = CountBits(m);
        g_Dither.lost[i] = bits < 8 ? (DWORD{1} << (8 - bits)) - 1 : 0;
    }
    g_Dither.all = maskA | maskB | maskC;
    g_Dither.bytesPerPixel = bytesPerPixel;
}

int GetDitherShift(int mask) { return mask >= 0 && mask < 3 ? g_Dither.shift[mask] : 0; }
DWORD GetDitherLost(int mask) { return mask >= 0 && mask < 3 ? g_Dither.lost[mask] : 0; }

int DrawDitherNeighbour()
{
    // Ten random swaps shuffle the four numbers and the third is taken, so the result is 0..3. A
    // call uses up twenty values of std::rand.
    int order[4] = {0, 1, 2, 3};
    for (int i = 0; i < 10; ++i) {
        int a = std::rand() % 4, b = std::rand() % 4;
        int t = order[a];
        order[a] = order[b];
        order[b] = t;
    }
    return order[2];
}

int DitherRgb24(const BYTE* src, int width, int height, BYTE** out)
{
    // One neighbour is drawn for the whole image, so two calls on the same picture may differ;
    // DitherRgb24With gives a repeatable result.
    return DitherRgb24With(src, width, height, out, DrawDitherNeighbour());
}

int DitherRgb24With(const BYTE* src, int width, int height, BYTE** out, int neighbour)
{
    if (out) *out = nullptr;
    const int bpp = g_Dither.bytesPerPixel;
    if (!src || !out || width <= 0 || height <= 0 || bpp <= 0 || bpp > 4) return 0;
    const size_t w = static_cast<size_t>(width), n = w * height;
    BYTE* dst = static_cast<BYTE*>(std::malloc(n * bpp));
    BYTE* work = static_cast<BYTE*>(std::malloc(n * 3));
    if (!dst || !work) {
        std::free(dst);
        std::free(work);
        return 0;
    }
    // Errors are added to pixels not yet packed, so the work is done on a copy and src stays as it
    // was.
    std::memcpy(work, src, n * 3);
    // Byte offsets from the current pixel: a row down is 3 * w, and 3 either way is one pixel. The
    // & 3 folds any int into four cases, and the default gives the pixel to the right.
    const size_t below = 3 * w;
    size_t chosen;
    switch (neighbour & 3) {
    case kDitherBelowLeft: chosen = below - 3; break;
    case kDitherBelow: chosen = below; break;
    case kDitherBelowRight: chosen = below + 3; break;
    default: chosen = 3; break;
    }
    // Byte k of a pixel takes its lost bits from the mask that maps it: byte 0 mask C, 1 B, 2 A.
    const DWORD lost[3] = {g_Dither.lost[2], g_Dither.lost[1], g_Dither.lost[0]};
    // Bits that no mask covers come out as 1: with masks 0x7C00, 0x03E0 and 0x001F, bit 0x8000 is
    // set in each pixel.
    const DWORD fill = ~g_Dither.all;
    // Gives up to amount to a byte without passing 255; returns what it took.
    auto give = [](BYTE& q, int amount) {
        int room = 255 - q;
        int a = amount < room ? amount : room;
        q = static_cast<BYTE>(q + a);
        return a;
    };
    // The error of each byte goes to two neighbours by thirds (halves in the last column), and what
    // they did not take to a third; a one-pixel-wide image gives it all to the pixel below.
    auto spread = [&](BYTE* p, size_t first, size_t second, size_t rest, bool halves) {
        for (int k = 0; k < 3; ++k) {
            int e = static_cast<int>(p[k] & lost[k]);
            if (!e) continue;
            // An error of 7 goes out as 2, 2 and 3; in the last column as 3 and 4. A neighbour
            // near 255 takes less, and the remainder grows by what it refused.
            int share = halves ? e / 2 : e / 3;
            int s = halves ? 0 : give(p[first + k], share);
            s += give(p[second + k], share);
            give(p[rest + k], e - s);
        }
    };
    auto pack = [&](const BYTE* p, BYTE*& o) {
        // With masks 0xF800, 0x07E0 and 0x001F, the bytes 0x08, 0x04, 0xF8 make 0xF821, written
        // low byte first as 0x21, 0xF8.
        DWORD v = (ShiftChannel(p[2], g_Dither.shift[0]) & g_Dither.mask[0]) |
                  (ShiftChannel(p[1], g_Dither.shift[1]) & g_Dither.mask[1]) |
                  (ShiftChannel(p[0], g_Dither.shift[2]) & g_Dither.mask[2]) | fill;
        for (int b = 0; b < bpp; ++b) *o++ = static_cast<BYTE>(v >> (8 * b));
    };
    BYTE* o = dst;
    for (int y = 0; y < height; ++y) {
        BYTE* row = work + static_cast<size_t>(y) * w * 3;
        // The last row has no row below to give to, so it is packed with the errors it has
        // received and spreads none.
        if (y < height - 1) {
            if (width == 1) {
                for (int k = 0; k < 3; ++k) give(row[below + k], static_cast<int>(row[k] & lost[k]));
                pack(row, o);
                continue;
            }
            // The first column has no pixel below left, so the right, below and below-right ones
            // are used, whatever chosen is.
            spread(row, 3, below, below + 3, false);
            pack(row, o);
            for (int x = 1; x < width - 1; ++x) {
                BYTE* p = row + static_cast<size_t>(x) * 3;
                spread(p, below - 3, below, chosen, false);
                pack(p, o);
            }
            BYTE* last = row + (w - 1) * 3;
            // The 0 is not used, as halves skips the first neighbour: there is no pixel to the
            // right.
            spread(last, 0, below, below - 3, true);
            pack(last, o);
        } else {
            for (int x = 0; x < width; ++x) pack(row + static_cast<size_t>(x) * 3, o);
        }
    }
    std::free(work);
    *out = dst;
    return 1;
}
