/*
 * Loads a bitmap from a file or a program resource, keeps its size next to the handle and draws it
 * whole or without its key colour. Both loaders drop the old picture and zero the size before they
 * try the new one, and the drawing and window-fitting code does nothing without a handle. The
 * other controls read the size to cut frames and to judge whether a picture is fit to show.
 */
#include "controls/MyBitmap.h"

CMyBitmap::~CMyBitmap() { DeleteObject(); }

int CMyBitmap::LoadFromFile(const char* path)
{
    if (!path || !*path) return 0;
    DeleteObject();
    // The size always describes the bitmap held: none after a failed load.
    m_Width = 0;
    m_Height = 0;
    HANDLE h = LoadImage(nullptr, path, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION | LR_DEFAULTSIZE);
    if (!h) return 0;
    // From here the object owns the handle, and the next DeleteObject frees it.
    Attach(static_cast<HGDIOBJ>(h));
    BITMAP bm{};
    if (!GetBitmap(&bm)) return 0;
    m_Width = bm.bmWidth;
    m_Height = bm.bmHeight;
    return 1;
}

// For a design of 80 x 24 a picture of 40 x 12 stays, since twice its size reaches the design,
// while one of 39 x 12 is dropped because 78 is less than 80.
bool CMyBitmap::KeepIfFaceOf(SIZE designed)
{
    if (IsLoaded() && !CanFace(designed)) {
        DeleteObject();
        m_Width = 0;
        m_Height = 0;
    }
    return IsLoaded();
}

int CMyBitmap::LoadFromResource(UINT id)
{
    DeleteObject();
    m_Width = 0;
    m_Height = 0;
    if (!LoadBitmap(id)) return 0;
    BITMAP bm{};
    if (!GetBitmap(&bm)) return 0;
    m_Width = bm.bmWidth;
    m_Height = bm.bmHeight;
    return 1;
}

int CMyBitmap::DrawTransparent(HDC hdc, int x, int y, int w, int h, int srcX, int srcY, COLORREF keyColour)
{
    if (!m_hObject) return 0;
    // Only the size is replaced: srcX and srcY still apply.
    if (w == 0 || h == 0) {
        BITMAP bm{};
        GetBitmap(&bm);
        w = bm.bmWidth;
        h = bm.bmHeight;
    }
    HDC srcDc = ::CreateCompatibleDC(hdc);
    HGDIOBJ srcOld = ::SelectObject(srcDc, m_hObject);

    // The picture's part, in the target's own format.
    HDC imageDc = ::CreateCompatibleDC(hdc);
    // Made from hdc, not imageDc: a new memory DC holds a monochrome bitmap, so a bitmap
    // compatible with it would lose the colours.
    HBITMAP image = ::CreateCompatibleBitmap(hdc, w, h);
    HGDIOBJ imageOld = ::SelectObject(imageDc, image);
    ::BitBlt(imageDc, 0, 0, w, h, srcDc, srcX, srcY, SRCCOPY);

    // The mask: 1 where the key is.
    HDC maskDc = ::CreateCompatibleDC(hdc);
    // Copying colour to one bit gives 1 where a pixel equals the source DC's background colour and
    // 0 elsewhere, which is why keyColour is set as the background before the copy.
    HBITMAP mask = ::CreateBitmap(w, h, 1, 1, nullptr);
    HGDIOBJ maskOld = ::SelectObject(maskDc, mask);
    ::SetBkColor(imageDc, keyColour);
    ::BitBlt(maskDc, 0, 0, w, h, imageDc, 0, 0, SRCCOPY);

    // Key pixels of the image become black...
    ::SetBkColor(imageDc, RGB(0, 0, 0));
    ::SetTextColor(imageDc, RGB(255, 255, 255));
    ::BitBlt(imageDc, 0, 0, w, h, maskDc, 0, 0, SRCAND);
    // ...the target turns black where the picture is opaque, then takes the picture there.
    ::SetBkColor(hdc, RGB(255, 255, 255));
    ::SetTextColor(hdc, RGB(0, 0, 0));
    ::BitBlt(hdc, x, y, w, h, maskDc, 0, 0, SRCAND);
    ::BitBlt(hdc, x, y, w, h, imageDc, 0, 0, SRCPAINT);

    ::SelectObject(maskDc, maskOld);
    ::SelectObject(imageDc, imageOld);
    ::SelectObject(srcDc, srcOld);
    ::DeleteObject(mask);
    ::DeleteObject(image);
    ::DeleteDC(maskDc);
    ::DeleteDC(imageDc);
    ::DeleteDC(srcDc);
    return 1;
}

void CMyBitmap::FitWindow(CWnd* wnd, int dx, int dy, BOOL centre, CWnd* relativeTo)
{
    if (!wnd || !wnd->m_hWnd || !m_hObject) return;
    CRect r;
    // The client rectangle starts at (0, 0), so its corner becomes (dx, dy): with (10, 20) and
    // relativeTo at (300, 200) the window goes to (310, 220).
    wnd->GetClientRect(&r);
    r.OffsetRect(dx, dy);
    if (relativeTo && relativeTo->m_hWnd) {
        CRect rel;
        relativeTo->GetWindowRect(&rel);
        r.OffsetRect(rel.left, rel.top);
    }
    wnd->MoveWindow(r.left, r.top, m_Width, m_Height, FALSE);
    // Centring uses the window's current size, so it has to follow the move.
    if (centre) wnd->CenterWindow(relativeTo);
}

void CMyBitmap::Draw(CDC* dc)
{
    if (!dc || !m_hObject) return;
    HDC mem = ::CreateCompatibleDC(dc->m_hDC);
    HGDIOBJ old = ::SelectObject(mem, m_hObject);
    ::BitBlt(dc->m_hDC, 0, 0, m_Width, m_Height, mem, 0, 0, SRCCOPY);
    ::SelectObject(mem, old);
    ::DeleteDC(mem);
}
