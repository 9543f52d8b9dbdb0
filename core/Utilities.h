// Small operations the client offers beside its configuration file, which no screen calls: a text
// handed to the service's messenger window, a screenshot into the user's documents folder, a window
// sized to a bitmap, and a function that only returns 0.
#pragma once

#include <cstddef>

#include "platform/Platform.h"

// The messenger window's record: what WM_COPYDATA hands it.
namespace messenger {
constexpr size_t kRecordSize = 776;
constexpr size_t kSenderAt = 48, kSenderMax = 12;
constexpr size_t kTokenAt = 61;
constexpr size_t kTextAt = 161, kTextMax = 614;
// The title the messenger window bears, and the token that tells it the record comes from this client.
extern const char kWindowTitle[];
extern const char kToken[];
}  // namespace messenger

// Hands a text from `sender` to the messenger window: both must be non-empty, the program must have a
// main window, and a top-level window must bear the messenger's title. The main window is then
// minimised. True when the record was handed over.
bool HandToMessenger(const char* sender, const char* text);

// Saves what the screen shows under the window as a JPEG (quality 88) named `fileName` in the user's
// documents folder; at most one every 50 ms. True only when the file was written.
bool SaveScreenshot(HWND window, const char* fileName);

// Resizes the window to the bitmap's size without moving it or changing its place in the stacking
// order; false for a null window or bitmap or an empty bitmap. The second form loads a .bmp file.
bool FitWindowToBitmap(HWND window, HBITMAP bitmap);
bool FitWindowToBitmapFile(HWND window, const char* bmpPath);

// Does nothing and returns 0.
int ReturnZero();
