// What the check and radio buttons share: the copy of their state's picture and their mouse rule.
#pragma once

#include "controls/MyBitmap.h"
#include "platform/Platform.h"

namespace controls {

// Copies the picture at its own size to (0, 0) of dc; nothing when it is not loaded.
void BlitWhole(HDC dc, CMyBitmap& picture);

// The messages both buttons take themselves. Returns true when `message` was handled (with its
// result), after calling onClicked for a press or double click inside the button.
template <typename Button>
bool HandleStateButtonMessage(Button& b, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = ::BeginPaint(b.m_hWnd, &ps);
        BlitWhole(dc, b.m_Bitmaps[b.m_Checked ? 1 : 0]);
        ::EndPaint(b.m_hWnd, &ps);
        *result = 0;
        return true;
    }
    case WM_ERASEBKGND:
        *result = 1;
        return true;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        CRect r;
        b.GetClientRect(&r);
        if (r.PtInRect(CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)))) b.OnClicked();
        *result = 0;
        return true;
    }
    }
    (void)wParam;
    return false;
}

}  // namespace controls
