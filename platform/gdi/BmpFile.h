// Writing .bmp files: what LoadImage reads back pixel for pixel (24 bits per pixel, bottom-up); and
// reading one from memory as LoadImage reads a file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/base/Types.h"

namespace platform::gdi {

// The bitmap's pixels as a 24-bit .bmp file; empty for a null or empty bitmap.
std::vector<uint8_t> EncodeBmp24(HBITMAP bitmap);
// Writes it; false when the bitmap is empty or the file cannot be written.
bool SaveBitmapBmp(HBITMAP bitmap, const std::string& path);
// The bitmap of a .bmp file's bytes (a DIB section with asDib), or null when they are no bitmap
// this layer reads; the caller deletes it.
HBITMAP DecodeBmp(const uint8_t* data, size_t size, bool asDib);

}  // namespace platform::gdi
