// Writing .bmp files: what LoadImage reads back pixel for pixel (24 bits per pixel, bottom-up).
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

}  // namespace platform::gdi
