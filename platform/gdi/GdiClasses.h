// The framework's wrappers of device contexts and drawing objects.
#pragma once

#include "platform/gdi/Gdi.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/text/FontInternal.h"
#include "platform/text/Text.h"

class CWnd;

// Owns one GDI handle and deletes it on destruction. Copying is disabled because two owners would
// delete the same handle. The Create functions of the derived classes pass their new handle to
// Attach, so their BOOL result tells whether this object took it.
class CGdiObject {
public:
    HGDIOBJ m_hObject = nullptr;
    CGdiObject() = default;
    CGdiObject(const CGdiObject&) = delete;
    CGdiObject& operator=(const CGdiObject&) = delete;
    virtual ~CGdiObject() { DeleteObject(); }
    BOOL DeleteObject()
    {
        if (!m_hObject) return FALSE;
        BOOL r = ::DeleteObject(m_hObject);
        // Cleared even when the call fails, so the destructor does not try the handle a second
        // time.
        m_hObject = nullptr;
        return r;
    }
    BOOL Attach(HGDIOBJ h)
    {
        // A handle already held is kept and h is refused; call DeleteObject or Detach before
        // creating again in the same object. After FALSE, h is still the caller's.
        if (m_hObject || !h) return FALSE;
        m_hObject = h;
        return TRUE;
    }
    HGDIOBJ Detach()
    {
        HGDIOBJ h = m_hObject;
        m_hObject = nullptr;
        return h;
    }
    HGDIOBJ GetSafeHandle() const { return m_hObject; }
    int GetObject(int size, void* out) const { return ::GetObject(m_hObject, size, out); }
};

class CPen : public CGdiObject {
public:
    CPen() = default;
    CPen(int style, int width, COLORREF color) { CreatePen(style, width, color); }
    BOOL CreatePen(int style, int width, COLORREF color) { return Attach(::CreatePen(style, width, color)); }
    operator HPEN() const { return static_cast<HPEN>(m_hObject); }
};

class CBrush : public CGdiObject {
public:
    CBrush() = default;
    explicit CBrush(COLORREF color) { CreateSolidBrush(color); }
    BOOL CreateSolidBrush(COLORREF color) { return Attach(::CreateSolidBrush(color)); }
    BOOL CreatePatternBrush(class CBitmap* bmp);
    // Takes the colour as it is now into a brush of its own, which does not follow a later change
    // of the system colour.
    BOOL CreateSysColorBrush(int index) { return Attach(::CreateSolidBrush(::GetSysColor(index))); }
    operator HBRUSH() const { return static_cast<HBRUSH>(m_hObject); }
    static CBrush* FromHandle(HBRUSH h);
};

class CFont : public CGdiObject {
public:
    BOOL CreateFontIndirect(const LOGFONT* lf) { return Attach(reinterpret_cast<HGDIOBJ>(::CreateFontIndirect(lf))); }
    BOOL CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic, BYTE underline,
                    BYTE strikeOut, BYTE charSet, BYTE outPrecision, BYTE clipPrecision, BYTE quality,
                    BYTE pitchAndFamily, LPCSTR face)
    {
        return Attach(reinterpret_cast<HGDIOBJ>(::CreateFont(height, width, escapement, orientation, weight, italic,
                                                             underline, strikeOut, charSet, outPrecision, clipPrecision,
                                                             quality, pitchAndFamily, face)));
    }
    // Height in tenths of a point at 96 dots per inch.
    BOOL CreatePointFont(int pointTenths, LPCSTR face, class CDC* dc = nullptr);
    int GetLogFont(LOGFONT* lf) const { return ::GetObject(m_hObject, sizeof(LOGFONT), lf); }
    operator HFONT() const { return reinterpret_cast<HFONT>(m_hObject); }
    static CFont* FromHandle(HFONT h);
};

class CBitmap : public CGdiObject {
public:
    BOOL LoadBitmap(UINT id) { return Attach(::LoadBitmap(nullptr, MAKEINTRESOURCE(id))); }
    BOOL CreateBitmap(int w, int h, UINT planes, UINT bpp, const void* bits)
    {
        return Attach(::CreateBitmap(w, h, planes, bpp, bits));
    }
    // A new memory DC holds a 1x1 monochrome bitmap, and a bitmap compatible with it is monochrome
    // too, so pass the DC that the picture will end up on.
    BOOL CreateCompatibleBitmap(class CDC* dc, int w, int h);
    int GetBitmap(BITMAP* bm) const { return ::GetObject(m_hObject, sizeof(BITMAP), bm); }
    operator HBITMAP() const { return static_cast<HBITMAP>(m_hObject); }
    static CBitmap* FromHandle(HBITMAP h);
};

class CRgn : public CGdiObject {
public:
    BOOL CreateRectRgn(int l, int t, int r, int b) { return Attach(::CreateRectRgn(l, t, r, b)); }
    BOOL CreateRectRgnIndirect(const RECT* r) { return Attach(::CreateRectRgnIndirect(r)); }
    BOOL CreateEllipticRgn(int l, int t, int r, int b) { return Attach(::CreateEllipticRgn(l, t, r, b)); }
    BOOL CreateRoundRectRgn(int l, int t, int r, int b, int w, int h) { return Attach(::CreateRoundRectRgn(l, t, r, b, w, h)); }
    int CombineRgn(const CRgn* a, const CRgn* b, int mode)
    {
        // The result replaces the contents of this region, whose handle must already exist; create
        // it first, for example as an empty rectangle. Either source may be this region itself.
        return ::CombineRgn(*this, a ? static_cast<HRGN>(*a) : nullptr, b ? static_cast<HRGN>(*b) : nullptr, mode);
    }
    int CopyRgn(const CRgn* src) { return ::CombineRgn(*this, *src, nullptr, RGN_COPY); }
    int OffsetRgn(int dx, int dy) { return ::OffsetRgn(*this, dx, dy); }
    // Right and bottom edges lie outside: a region made with CreateRectRgn(0, 0, 10, 10) contains
    // (9, 9) but not (10, 10).
    BOOL PtInRegion(int x, int y) const { return ::PtInRegion(*this, x, y); }
    BOOL PtInRegion(POINT p) const { return ::PtInRegion(*this, p.x, p.y); }
    int GetRgnBox(RECT* r) const { return ::GetRgnBox(*this, r); }
    BOOL SetRectRgn(int l, int t, int r, int b) { return ::SetRectRgn(*this, l, t, r, b); }
    operator HRGN() const { return static_cast<HRGN>(m_hObject); }
};

// Holds a device context together with a flag for who disposes of it. Only CreateCompatibleDC
// marks the handle as owned, so the destructor deletes memory DCs and leaves borrowed ones, and
// those of the window classes below, to their own release.
class CDC {
public:
    HDC m_hDC = nullptr;
    CDC() = default;
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;
    virtual ~CDC()
    {
        if (m_hDC && m_owned) ::DeleteDC(m_hDC);
    }
    static CDC* FromHandle(HDC h);
    BOOL CreateCompatibleDC(CDC* dc)
    {
        m_hDC = ::CreateCompatibleDC(dc ? dc->m_hDC : nullptr);
        // Set without looking at the result; the destructor tests m_hDC first, so a failed call
        // leaves nothing to delete.
        m_owned = true;
        return m_hDC != nullptr;
    }
    BOOL DeleteDC()
    {
        if (!m_hDC) return FALSE;
        // m_owned is not consulted, so this is for memory DCs; a DC from GetDC or BeginPaint has
        // its own release call.
        BOOL r = ::DeleteDC(m_hDC);
        m_hDC = nullptr;
        return r;
    }
    BOOL Attach(HDC h)
    {
        // Unlike CGdiObject::Attach this only borrows: the caller still disposes of h. Null
        // empties the object and returns FALSE.
        m_hDC = h;
        m_owned = false;
        return h != nullptr;
    }
    HDC Detach()
    {
        HDC h = m_hDC;
        m_hDC = nullptr;
        return h;
    }
    HDC GetSafeHdc() const { return m_hDC; }
    operator HDC() const { return m_hDC; }

    CGdiObject* SelectObject(CGdiObject* obj);
    // The inner cast picks the CGdiObject overload; without it the call would recurse without end.
    // The outer cast holds because selecting a pen returns the previous pen, and likewise for the
    // other typed overloads. Keep the returned pointer and select it again before the new object
    // is destroyed.
    CPen* SelectObject(CPen* pen) { return static_cast<CPen*>(SelectObject(static_cast<CGdiObject*>(pen))); }
    CBrush* SelectObject(CBrush* b) { return static_cast<CBrush*>(SelectObject(static_cast<CGdiObject*>(b))); }
    CFont* SelectObject(CFont* f) { return static_cast<CFont*>(SelectObject(static_cast<CGdiObject*>(f))); }
    CBitmap* SelectObject(CBitmap* b) { return static_cast<CBitmap*>(SelectObject(static_cast<CGdiObject*>(b))); }
    HGDIOBJ SelectObject(HGDIOBJ h) { return ::SelectObject(m_hDC, h); }
    CGdiObject* SelectStockObject(int index);
    CFont* GetCurrentFont() const;
    int SaveDC() { return ::SaveDC(m_hDC); }
    // n is a value from SaveDC, or -1 for the latest save; saves made after that level are dropped
    // as well.
    BOOL RestoreDC(int n) { return ::RestoreDC(m_hDC, n); }
    int GetDeviceCaps(int i) const { return ::GetDeviceCaps(m_hDC, i); }

    COLORREF SetBkColor(COLORREF c) { return ::SetBkColor(m_hDC, c); }
    COLORREF GetBkColor() const { return ::GetBkColor(m_hDC); }
    COLORREF SetTextColor(COLORREF c) { return ::SetTextColor(m_hDC, c); }
    COLORREF GetTextColor() const { return ::GetTextColor(m_hDC); }
    int SetBkMode(int m) { return ::SetBkMode(m_hDC, m); }
    int GetBkMode() const { return ::GetBkMode(m_hDC); }
    int SetROP2(int m) { return ::SetROP2(m_hDC, m); }
    UINT SetTextAlign(UINT a) { return ::SetTextAlign(m_hDC, a); }
    CPoint SetViewportOrg(int x, int y)
    {
        POINT o;
        ::SetViewportOrgEx(m_hDC, x, y, &o);
        return o;
    }
    CPoint GetViewportOrg() const
    {
        POINT o;
        ::GetViewportOrgEx(m_hDC, &o);
        return o;
    }

    BOOL BitBlt(int x, int y, int w, int h, CDC* src, int sx, int sy, DWORD rop)
    {
        return ::BitBlt(m_hDC, x, y, w, h, src ? src->m_hDC : nullptr, sx, sy, rop);
    }
    BOOL StretchBlt(int x, int y, int w, int h, CDC* src, int sx, int sy, int sw, int sh, DWORD rop)
    {
        return ::StretchBlt(m_hDC, x, y, w, h, src ? src->m_hDC : nullptr, sx, sy, sw, sh, rop);
    }
    BOOL PatBlt(int x, int y, int w, int h, DWORD rop) { return ::PatBlt(m_hDC, x, y, w, h, rop); }
    void FillRect(const RECT* r, CBrush* b) { ::FillRect(m_hDC, r, b ? static_cast<HBRUSH>(*b) : nullptr); }
    void FillSolidRect(const RECT* r, COLORREF c);
    void FillSolidRect(int x, int y, int w, int h, COLORREF c);
    void FrameRect(const RECT* r, CBrush* b) { ::FrameRect(m_hDC, r, b ? static_cast<HBRUSH>(*b) : nullptr); }
    void Draw3dRect(const RECT* r, COLORREF topLeft, COLORREF bottomRight);
    void Draw3dRect(int x, int y, int w, int h, COLORREF topLeft, COLORREF bottomRight);
    void InvertRect(const RECT* r) { ::InvertRect(m_hDC, r); }
    void DrawFocusRect(const RECT* r) { ::DrawFocusRect(m_hDC, r); }
    BOOL Rectangle(int l, int t, int r, int b) { return ::Rectangle(m_hDC, l, t, r, b); }
    BOOL Rectangle(const RECT* r) { return ::Rectangle(m_hDC, r->left, r->top, r->right, r->bottom); }
    CPoint MoveTo(int x, int y)
    {
        POINT o;
        ::MoveToEx(m_hDC, x, y, &o);
        return o;
    }
    CPoint MoveTo(POINT p) { return MoveTo(p.x, p.y); }
    // Stops before the end point but makes it the current position: from (0, 0), LineTo(5, 0)
    // paints x 0 to 4.
    BOOL LineTo(int x, int y) { return ::LineTo(m_hDC, x, y); }
    BOOL LineTo(POINT p) { return ::LineTo(m_hDC, p.x, p.y); }
    COLORREF GetPixel(int x, int y) const { return ::GetPixel(m_hDC, x, y); }
    COLORREF GetPixel(POINT p) const { return ::GetPixel(m_hDC, p.x, p.y); }
    COLORREF SetPixel(int x, int y, COLORREF c) { return ::SetPixel(m_hDC, x, y, c); }
    COLORREF SetPixel(POINT p, COLORREF c) { return ::SetPixel(m_hDC, p.x, p.y, c); }
    BOOL SetPixelV(int x, int y, COLORREF c) { return ::SetPixelV(m_hDC, x, y, c); }

    // Null lifts the clip region. The region is taken in device units, so the viewport origin does
    // not shift it, whereas IntersectClipRect and ExcludeClipRect take logical coordinates.
    int SelectClipRgn(CRgn* r) { return ::SelectClipRgn(m_hDC, r ? static_cast<HRGN>(*r) : nullptr); }
    int IntersectClipRect(int l, int t, int r, int b) { return ::IntersectClipRect(m_hDC, l, t, r, b); }
    int IntersectClipRect(const RECT* r) { return ::IntersectClipRect(m_hDC, r->left, r->top, r->right, r->bottom); }
    int ExcludeClipRect(int l, int t, int r, int b) { return ::ExcludeClipRect(m_hDC, l, t, r, b); }
    int GetClipBox(RECT* r) const { return ::GetClipBox(m_hDC, r); }

    BOOL TextOut(int x, int y, LPCSTR text, int len) { return ::TextOut(m_hDC, x, y, text, len); }
    BOOL TextOut(int x, int y, LPCSTR text);
    BOOL ExtTextOut(int x, int y, UINT opts, const RECT* r, LPCSTR text, UINT len, const int* dx)
    {
        return ::ExtTextOut(m_hDC, x, y, opts, r, text, len, dx);
    }
    int DrawText(LPCSTR text, int len, RECT* r, UINT fmt) { return ::DrawText(m_hDC, text, len, r, fmt); }
    // -1 makes the call measure up to the terminating zero. With DT_CALCRECT in fmt nothing is
    // drawn and r receives the size needed.
    int DrawText(LPCSTR text, RECT* r, UINT fmt) { return ::DrawText(m_hDC, text, -1, r, fmt); }
    CSize GetTextExtent(LPCSTR text, int len) const
    {
        SIZE s{0, 0};
        ::GetTextExtentPoint32(m_hDC, text, len, &s);
        return s;
    }
    CSize GetTextExtent(LPCSTR text) const;
    BOOL GetTextMetrics(TEXTMETRIC* tm) const { return ::GetTextMetrics(m_hDC, tm); }

protected:
    bool m_owned = false;
};

// Create it only while handling WM_PAINT, and once per message: BeginPaint validates the update
// region, so a second one would find nothing left to paint.
class CPaintDC : public CDC {
public:
    explicit CPaintDC(CWnd* wnd);
    ~CPaintDC() override;
    // Filled by BeginPaint and handed back to EndPaint; rcPaint tells a painter which part needs
    // drawing.
    PAINTSTRUCT m_ps{};

protected:
    HWND m_hWnd = nullptr;
};

class CClientDC : public CDC {
public:
    explicit CClientDC(CWnd* wnd);
    ~CClientDC() override;

protected:
    // The handle is copied at construction, so the release does not go through the CWnd object.
    HWND m_hWnd = nullptr;
};

// Covers the whole window, frame and caption included, with (0, 0) at the window's top left corner
// rather than the client area's.
class CWindowDC : public CDC {
public:
    explicit CWindowDC(CWnd* wnd);
    ~CWindowDC() override;

protected:
    HWND m_hWnd = nullptr;
};
