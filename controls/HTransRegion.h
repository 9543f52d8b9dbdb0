// The exact-key window shape: every pixel of the picture that differs from the key colour belongs
// to the window.
#pragma once

#include "platform/Platform.h"

class CHTransRegion {
public:
    virtual ~CHTransRegion() = default;

    // Shapes wnd from hbitmap (whose object gives the size); 1 when the region was set, 0 when the
    // bitmap cannot be read or is too small (a picture one pixel wide is refused).
    int SetWindowRegion(HBITMAP hbitmap, CWnd* wnd, COLORREF keyColour, CBitmap* bitmapObject);
    // A rectangle of w + 1 x h + 1 with round corners of 16 x 16.
    int SetRoundRegion(CWnd* wnd, int w, int h);

private:
    int BuildAndSet(HBITMAP hbitmap, CWnd* wnd, int height, int lastColumn, COLORREF keyColour);

    HBITMAP m_Bitmap = nullptr;  // the picture of the last shaping, not owned
};
