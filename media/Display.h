// The switch of the whole display to exclusive full screen and back, and hit tests against the opaque
// pixels of a sprite's cut as the cut draws would show it.
#pragma once

#include "platform/base/Types.h"

namespace platform {
class Presenter;
}
class xSprite;

class xDisplay {
public:
    xDisplay();
    ~xDisplay();
    xDisplay(const xDisplay&) = delete;
    xDisplay& operator=(const xDisplay&) = delete;

    // 1 when the display now runs at width x height x bpp with the window as its exclusive owner. The
    // presenter has one full-screen mode, the screen's size at 16 bits per pixel.
    int EnterFullScreen(HWND window, int width, int height, int bpp);
    void LeaveFullScreen();
    // The display's own surface; no surface is ever made (all drawing goes through pages), so null.
    void* Lock(int* pitch);
    void Unlock();

    platform::Presenter* m_DirectDraw;  // the presenter that holds the full screen, while it is on
    void* m_Surface;
    HWND m_Window;
    int32_t m_Active;
};

extern xDisplay g_Display;

// Points are relative to the drawing position; flags use 0x0001, 0x0002 and 0x0400 of the blit flags.
int HitTestCut(const xSprite* sprite, int index, int x, int y, DWORD flags);
int HitTestCutScaled(const xSprite* sprite, int index, int x, int y, int width, int height, DWORD flags);
int HitTestCutRotated(const xSprite* sprite, int index, int x, int y, int width, int height, float angle,
                      DWORD flags);
