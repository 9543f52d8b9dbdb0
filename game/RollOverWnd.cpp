/*
 * Shows a name in a small half-transparent popup over another window. ShowAt measures the name,
 * places the box, keeps what the paint needs and creates the window on first use; Hide only hides
 * it, so it is reused. OnPaint then builds the picture in m_Page, from the pixels beneath up to
 * the text, and presents it.
 */
#include "game/RollOverWnd.h"

#include <algorithm>

#include "core/Globals.h"
#include "media/Sprite.h"

namespace {

constexpr int kScreenWidth = 800, kScreenHeight = 600;
constexpr COLORREF kText = RGB(72, 72, 72);
constexpr COLORREF kLight = RGB(255, 255, 255);

// DT_CALCRECT draws nothing and only widens the rectangle to fit the text; with a null font the
// DC's default font is measured.
int TextWidth(const std::string& text, HFONT font)
{
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    const HGDIOBJ old = font ? ::SelectObject(dc.GetSafeHdc(), font) : nullptr;
    RECT r{0, 0, 0, 0};
    ::DrawText(dc.GetSafeHdc(), text.c_str(), -1, &r, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    if (old) ::SelectObject(dc.GetSafeHdc(), old);
    return r.right - r.left;
}

}  // namespace

CRollOverWnd::~CRollOverWnd()
{
    if (m_hWnd) DestroyWindow();
}

int CRollOverWnd::BoxWidth(int textWidth) { return std::max(kBoxWidth, textWidth + 2 * kTextMargin); }

// The right and bottom edges are pulled in first, then negatives are raised to 0, so a box too
// large for the screen keeps its left edge visible. With a width of 120, x = 750 becomes 680.
POINT CRollOverWnd::PlaceOnScreen(POINT at, int width)
{
    if (at.x + width > kScreenWidth) at.x = kScreenWidth - width;
    if (at.y + kBoxHeight > kScreenHeight) at.y = kScreenHeight - kBoxHeight;
    return POINT{std::max<LONG>(0, at.x), std::max<LONG>(0, at.y)};
}

void CRollOverWnd::ShowAt(CWnd* over, POINT wanted, const std::string& name, HFONT font, Fit fit)
{
    if (!over || !over->GetSafeHwnd()) return;
    HWND root = ::GetAncestor(over->GetSafeHwnd(), GA_ROOT);
    const int width = fit == Fit::Cut ? kBoxWidth : BoxWidth(TextWidth(name, font));
    const POINT topLeft = PlaceOnScreen(wanted, width);
    m_Name = name;
    m_Font = font;
    m_Fit = fit;
    m_Beneath = root;
    if (!m_hWnd) {
        const RECT r{topLeft.x, topLeft.y, topLeft.x + width, topLeft.y + kBoxHeight};
        if (!CreateEx(WS_EX_TOOLWINDOW, nullptr, "", WS_POPUP, r, CWnd::FromHandle(root), 0)) return;
    }
    // The page is remade only when the width changes, since OnPaint takes its drawing size from
    // it.
    if (m_Page.m_Width != width || !m_Page.m_Bits) m_Page.Create(width, kBoxHeight, 16);
    const bool shown = IsWindowVisible();
    // Raised once when it appears; a box that opens later over the room stays above it.
    ::SetWindowPos(m_hWnd, shown ? nullptr : HWND_TOP, topLeft.x, topLeft.y, width, kBoxHeight,
                   SWP_NOACTIVATE | SWP_SHOWWINDOW | (shown ? SWP_NOZORDER : 0));
    // What lies beneath changes with every paint of the window it rolls over.
    Invalidate(FALSE);
}

void CRollOverWnd::Hide()
{
    if (IsShown()) ShowWindow(SW_HIDE);
}

void CRollOverWnd::OnPaint()
{
    CPaintDC paint(this);
    if (!m_Page.m_Bits) return;
    const int w = m_Page.m_Width, h = m_Page.m_Height;
    CDC mem;
    mem.CreateCompatibleDC(nullptr);
    const HGDIOBJ oldBitmap = mem.SelectObject(m_Page.m_Dib);
    // The box is half-transparent: first what lies beneath it, as the window under it last painted it.
    RECT mine;
    GetWindowRect(&mine);
    POINT origin{0, 0};
    // The box's screen position less the client origin of the window beneath gives the source
    // point: a box at x = 300 over an origin of 100 copies from 200. If the conversion fails, the
    // copy is skipped.
    if (m_Beneath && ::ClientToScreen(m_Beneath, &origin)) {
        HDC beneath = ::GetDC(m_Beneath);
        ::BitBlt(mem.GetSafeHdc(), 0, 0, w, h, beneath, mine.left - origin.x, mine.top - origin.y, SRCCOPY);
        ::ReleaseDC(m_Beneath, beneath);
    }
    if (w == kBoxWidth)
        m_Page.DrawSpriteCut(0, 0, &g_SprNickNameRollOver, 0, BLIT_HALF, 31, 0);
    else
        m_Page.DrawSpriteCutScaled(0, 0, &g_SprNickNameRollOver, 0, w, h, BLIT_HALF, 31, 0);

    mem.SetBkMode(TRANSPARENT);
    const HGDIOBJ oldFont = m_Font ? ::SelectObject(mem.GetSafeHdc(), m_Font) : nullptr;
    // Only a Cut box shortens a long name with an ellipsis; the other fit was widened to the text,
    // so it can centre it.
    const UINT format = m_Fit == Fit::Cut ? DT_END_ELLIPSIS : DT_CENTER | DT_SINGLELINE | DT_NOPREFIX;
    RECT r{0, kTextTop, w, kTextTop + kTextHeight};
    mem.SetTextColor(kText);
    ::DrawText(mem.GetSafeHdc(), m_Name.c_str(), -1, &r, format);
    // The dark text is drawn again one pixel to the right, then the light text one pixel up, which
    // leaves a dark edge below and to the right.
    RECT right{r.left + 1, r.top, r.right + 1, r.bottom};
    ::DrawText(mem.GetSafeHdc(), m_Name.c_str(), -1, &right, format);
    RECT light{r.left, r.top - 1, r.right, r.bottom - 1};
    mem.SetTextColor(kLight);
    ::DrawText(mem.GetSafeHdc(), m_Name.c_str(), -1, &light, format);
    if (oldFont) ::SelectObject(mem.GetSafeHdc(), oldFont);
    // The page's bitmap leaves this DC before the page is presented, as a bitmap can be selected
    // into only one DC at a time.
    mem.SelectObject(oldBitmap);
    m_Page.PresentAt(paint.GetSafeHdc(), 0, 0, 1);
}
