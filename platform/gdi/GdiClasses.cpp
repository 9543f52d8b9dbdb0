/*
 * Turns raw GDI handles into reusable wrapper objects and carries out the drawing and window DC
 * work that takes more than one call. A selection passes the new object's handle to the platform
 * and looks up a wrapper for the handle that comes back, so callers get a borrowed object, not
 * necessarily the one they selected earlier. Rectangle drawing goes through one fill routine that
 * also changes the background colour. The window DC classes acquire their DC in the constructor
 * and return it in the destructor, clearing the handle before the base destructor runs.
 */
#include "platform/gdi/GdiClasses.h"

#include <cstring>
#include <unordered_map>

#include "platform/windows/Wnd.h"

namespace {

// The framework hands out wrapper objects for handles it did not make; they live as long as the
// program and never delete the handle they wrap.
template <typename T, typename H>
T* Wrapper(H h)
{
    if (!h) return nullptr;
    static auto* map = new std::unordered_map<const void*, T*>;
    T*& w = (*map)[reinterpret_cast<const void*>(h)];
    if (!w) w = new T;
    // Set on every lookup, so a wrapper emptied by Detach or DeleteObject works again when its
    // handle value comes back.
    w->m_hObject = reinterpret_cast<HGDIOBJ>(h);
    return w;
}

CGdiObject* WrapAny(HGDIOBJ h)
{
    if (!h) return nullptr;
    // The wrapper's class has to match the real object type, because the typed SelectObject
    // overloads downcast the result without a check.
    switch (GetObjectType(h)) {
    case OBJ_PEN: return Wrapper<CPen>(h);
    case OBJ_BRUSH: return Wrapper<CBrush>(h);
    case OBJ_FONT: return Wrapper<CFont>(h);
    case OBJ_BITMAP: return Wrapper<CBitmap>(h);
    case OBJ_REGION: return Wrapper<CRgn>(h);
    }
    return nullptr;
}

}  // namespace

CBrush* CBrush::FromHandle(HBRUSH h) { return Wrapper<CBrush>(h); }
CFont* CFont::FromHandle(HFONT h) { return Wrapper<CFont>(h); }
CBitmap* CBitmap::FromHandle(HBITMAP h) { return Wrapper<CBitmap>(h); }

BOOL CBrush::CreatePatternBrush(CBitmap* bmp)
{
    return bmp ? Attach(::CreatePatternBrush(static_cast<HBITMAP>(bmp->m_hObject))) : FALSE;
}

BOOL CFont::CreatePointFont(int pointTenths, LPCSTR face, CDC*)
{
    LOGFONT lf{};
    // The negative value asks for character height without internal leading; 90 tenths of a point
    // give -MulDiv(90, 96, 720) = -12.
    lf.lfHeight = -MulDiv(pointTenths, 96, 720);
    lf.lfWeight = FW_NORMAL;
    lf.lfCharSet = DEFAULT_CHARSET;
    // lf starts zeroed and the last byte is not written, so a longer name is cut but stays
    // terminated.
    if (face) std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
    return CreateFontIndirect(&lf);
}

BOOL CBitmap::CreateCompatibleBitmap(CDC* dc, int w, int h)
{
    return Attach(::CreateCompatibleBitmap(dc ? dc->m_hDC : nullptr, w, h));
}

CDC* CDC::FromHandle(HDC h)
{
    if (!h) return nullptr;
    static auto* map = new std::unordered_map<HDC, CDC*>;
    CDC*& w = (*map)[h];
    if (!w) w = new CDC;
    w->m_hDC = h;
    w->m_owned = false;
    return w;
}

CGdiObject* CDC::SelectObject(CGdiObject* obj)
{
    if (!obj) return nullptr;
    return WrapAny(::SelectObject(m_hDC, obj->m_hObject));
}

CGdiObject* CDC::SelectStockObject(int index) { return WrapAny(::SelectObject(m_hDC, ::GetStockObject(index))); }

CFont* CDC::GetCurrentFont() const { return CFont::FromHandle(reinterpret_cast<HFONT>(::GetCurrentObject(m_hDC, OBJ_FONT))); }

void CDC::FillSolidRect(const RECT* r, COLORREF c)
{
    HBRUSH b = ::CreateSolidBrush(c);
    ::FillRect(m_hDC, r, b);
    ::DeleteObject(b);
    // As on the platform, the background colour is left at the colour used.
    ::SetBkColor(m_hDC, c);
}

void CDC::FillSolidRect(int x, int y, int w, int h, COLORREF c)
{
    RECT r{x, y, x + w, y + h};
    FillSolidRect(&r, c);
}

void CDC::Draw3dRect(const RECT* r, COLORREF tl, COLORREF br)
{
    Draw3dRect(r->left, r->top, r->right - r->left, r->bottom - r->top, tl, br);
}

void CDC::Draw3dRect(int x, int y, int w, int h, COLORREF tl, COLORREF br)
{
    // The first two strips stop one pixel short, leaving the top right and bottom left corners to
    // br.
    FillSolidRect(x, y, w - 1, 1, tl);
    FillSolidRect(x, y, 1, h - 1, tl);
    FillSolidRect(x + w, y, -1, h, br);
    FillSolidRect(x, y + h, w, -1, br);
}

BOOL CDC::TextOut(int x, int y, LPCSTR text) { return ::TextOut(m_hDC, x, y, text, text ? static_cast<int>(std::strlen(text)) : 0); }

CSize CDC::GetTextExtent(LPCSTR text) const { return GetTextExtent(text, text ? static_cast<int>(std::strlen(text)) : 0); }

CPaintDC::CPaintDC(CWnd* wnd) : m_hWnd(wnd ? wnd->m_hWnd : nullptr)
{
    m_hDC = ::BeginPaint(m_hWnd, &m_ps);
    m_owned = false;
}

CPaintDC::~CPaintDC()
{
    if (m_hDC) ::EndPaint(m_hWnd, &m_ps);
    m_hDC = nullptr;
}

CClientDC::CClientDC(CWnd* wnd) : m_hWnd(wnd ? wnd->m_hWnd : nullptr)
{
    m_hDC = ::GetDC(m_hWnd);
    m_owned = false;
}

CClientDC::~CClientDC()
{
    if (m_hDC) ::ReleaseDC(m_hWnd, m_hDC);
    m_hDC = nullptr;
}

CWindowDC::CWindowDC(CWnd* wnd) : m_hWnd(wnd ? wnd->m_hWnd : nullptr)
{
    m_hDC = ::GetWindowDC(m_hWnd);
    m_owned = false;
}

CWindowDC::~CWindowDC()
{
    if (m_hDC) ::ReleaseDC(m_hWnd, m_hDC);
    m_hDC = nullptr;
}
