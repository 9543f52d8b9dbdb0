// Window outlines cut out of a picture: the opaque pixels become the window's region.
#pragma once

#include "platform/Platform.h"

// The region of the picture's opaque pixels, in picture coordinates; null for a null picture or when
// the working DCs cannot be had. The key is the picture's own top-left pixel, and a pixel is
// transparent when each channel lies between the key's channel and twice it (capped at 255): magenta
// or black keys match exactly, a grey key of 10 takes every grey up to 20. The two colour arguments
// are accepted for the callers' sake and not used.
HRGN CreateRegionFromBitmap(HBITMAP hbitmap, COLORREF key, COLORREF tolerance);

class CWindowShape {
public:
    // Builds the region of hbitmap and gives it to the window (which owns it from then on); the
    // result is SetWindowRgn's, 0 for a null window or when no region could be built.
    int SetFromBitmap(HWND hwnd, HBITMAP hbitmap, COLORREF keyColour, COLORREF tolerance);

    HRGN m_Region = nullptr;  // the region built last; the window owns it
};
