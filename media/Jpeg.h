// JPEG frames: decoding through libjpeg (version 6 interface) into 24-bit RGB, the offered encoder,
// 24-bit buffer utilities and the error-diffusing conversion of RGB to 16-bit pixels.
//
// Buffers are RGB, 3 bytes per pixel, rows top first without a gap; every buffer these routines return
// is allocated with malloc and freed by the caller. Nothing here raises or shows anything: a failure is
// the result, and the library's warnings go to the message hook (none by default). A stream whose data
// ends before its picture does is damaged: it fails as an undecodable stream does.
#pragma once

#include <cstddef>
#include <cstdio>

#include "platform/base/Types.h"

struct jpeg_common_struct;

// The largest image, in pixels, that a decode accepts (4096 x 4096). Larger streams fail like any
// other undecodable stream instead of asking for gigabytes.
constexpr size_t kJpegMaxPixels = size_t{1} << 24;

// Where the library's warnings go (the first of each image): the application points it at a message
// box titled "JPEG Error". Returns the previous hook.
using JpegMessageHook = void (*)(const char* title, const char* text);
JpegMessageHook SetJpegMessageHook(JpegMessageHook hook);

// The error exit installed in every library object: jumps back to the routine that started the work.
[[noreturn]] void JpegErrorExit(jpeg_common_struct* cinfo);

BYTE* JpegDecodeStream(FILE* file, int* width, int* height);
BYTE* JpegLoadFile(const char* path, int* width, int* height);
int JpegReadStreamSize(FILE* file, int* width, int* height);
int JpegReadFileSize(const char* path, int* width, int* height);

enum class JpegStatus { Ok, Undecodable, SizeMismatch };

// Decodes a JPEG stream held in exactly size bytes of memory (the decoder never reads past them). When
// expectWidth and expectHeight are greater than 0, a stream of another size is refused from its header,
// before anything is allocated for it. Warnings go to the message hook. Result: the RGB buffer, or null.
BYTE* JpegDecodeMemory(const BYTE* data, size_t size, int* width, int* height, int expectWidth = 0,
                       int expectHeight = 0, JpegStatus* status = nullptr);

// Where a row-by-row decode puts its rows: each output row is decoded straight into the memory that
// NextRow gives, then RowDone tells that it is complete. Rows are RGB (3 bytes a pixel) or, for a sink
// of 4 bytes a pixel, RGB and one byte of no meaning. Grey streams arrive widened to RGB.
class JpegRowSink {
public:
    explicit JpegRowSink(int bytesPerPixel) : m_bytesPerPixel(bytesPerPixel) {}
    virtual ~JpegRowSink() = default;
    int BytesPerPixel() const { return m_bytesPerPixel; }
    // The image's size, before its first row; false when the sink cannot take it (nothing is decoded).
    virtual bool Begin(int width, int height) = 0;
    virtual BYTE* NextRow() = 0;
    virtual void RowDone() = 0;
    // Every row was delivered and the stream ended cleanly.
    virtual void End() {}

private:
    int m_bytesPerPixel;
};

// The decodes above, row by row into a sink; 1 when the whole image went to it. A memory decode shares
// one decompressor with the decodes before it.
int JpegDecodeStreamRows(FILE* file, JpegRowSink* sink);
int JpegDecodeMemoryRows(const BYTE* data, size_t size, JpegRowSink* sink, int expectWidth = 0, int expectHeight = 0,
                         JpegStatus* status = nullptr);

int JpegSaveFile(const char* path, const BYTE* rgb, int width, int height, int colour, int quality);
// The same encoder into memory: a malloc'd block and its size through the out arguments; 1 or 0.
int JpegEncodeMemory(const BYTE* rgb, int width, int height, int colour, int quality, BYTE** out, size_t* outSize);

BYTE* Rgb24Crop(const BYTE* src, int width, int srcRowBytes, int rows);
BYTE* Rgb24PadRows(const BYTE* src, int width, int rows, int* rowBytes);
int FlipRowsVertical(BYTE* buffer, int rowBytes, int rows);
int Rgb24SwapRedBlue(BYTE* buffer, int width, int rows);
int Rgb24ToGrey(BYTE* buffer, int width, int rows);
void JpegCopyRgbRow(const BYTE* row, int width, BYTE* rgb, int rowIndex);
void JpegCopyGreyRow(const BYTE* row, int width, BYTE* rgb, int rowIndex);

// Error-diffusion dithering of RGB to pixels of up to 4 bytes. The state is process-wide: mask A takes
// byte 2 of each source pixel (blue), mask B byte 1 (green), mask C byte 0 (red).
int CountBits(DWORD value);
void SetDitherMasks(DWORD maskA, DWORD maskB, DWORD maskC, int bytesPerPixel);
// Shift and lost-bits mask of mask 0 (A), 1 (B) or 2 (C), as set by SetDitherMasks.
int GetDitherShift(int mask);
DWORD GetDitherLost(int mask);

// Neighbours that may take the last share of a pixel's error: below-left, below, below-right, right.
enum DitherNeighbour { kDitherBelowLeft = 0, kDitherBelow = 1, kDitherBelowRight = 2, kDitherRight = 3 };

// The neighbour that takes the last share, drawn from rand() as every dithering call draws it.
int DrawDitherNeighbour();
// A new buffer of width x height pixels through out (the source is not changed); the neighbour for
// the last share is drawn once per call from rand(). 1, or 0 when memory runs out or nothing is set.
int DitherRgb24(const BYTE* src, int width, int height, BYTE** out);
// The same with the neighbour given.
int DitherRgb24With(const BYTE* src, int width, int height, BYTE** out, int neighbour);
