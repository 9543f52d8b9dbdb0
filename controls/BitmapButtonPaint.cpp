/*
 * Blits through a temporary memory DC, selecting the old bitmap back before that DC is deleted.
 */
#include "controls/BitmapButtonPaint.h"

void controls::BlitWhole(HDC dc, CMyBitmap& picture)
{
    if (!picture.IsLoaded()) return;
    HDC mem = ::CreateCompatibleDC(dc);
    HGDIOBJ old = ::SelectObject(mem, picture.m_hObject);
    ::BitBlt(dc, 0, 0, picture.GetWidth(), picture.GetHeight(), mem, 0, 0, SRCCOPY);
    ::SelectObject(mem, old);
    ::DeleteDC(mem);
}
