/*
 * Paints a header control through the custom draw notices it gets back from its parent. The
 * prepaint stage fills the strip and asks for a notice per item; DrawTitle then draws each title
 * as a bitmap piece or as text and tells the control to skip its own drawing. Init has to come
 * before either bitmap loader, because TakeBitmap refuses a bitmap while there are no pieces. The
 * mouse handlers keep the pressed flag that DrawTitle combines with the item's own state.
 */
#include "controls/HeaderCtrlEx.h"

#include <algorithm>
#include <cstdio>

#include "service/FontSubstManager.h"

namespace {

constexpr COLORREF kStrip = RGB(64, 64, 64);

}  // namespace

CHeaderCtrlEx::CHeaderCtrlEx()
    : m_clrText(::GetSysColor(COLOR_WINDOWTEXT)), m_clrBack(::GetSysColor(COLOR_WINDOW)), m_clrFrame(Darken(m_clrBack, 50))
{
}

COLORREF CHeaderCtrlEx::Darken(COLORREF c, int by)
{
    // Each channel stops at 0 instead of wrapping: darkened by 50, 255 becomes 205 and 30 becomes
    // 0.
    auto ch = [by](int v) { return v < by ? 0 : v - by; };
    return RGB(ch(GetRValue(c)), ch(GetGValue(c)), ch(GetBValue(c)));
}

void CHeaderCtrlEx::SetColors(COLORREF back, COLORREF text)
{
    m_clrBack = back;
    m_clrText = text;
    m_clrFrame = Darken(back, 50);
    if (m_hWnd) Invalidate();
}

BOOL CHeaderCtrlEx::Init(const std::vector<std::pair<int, int>>& pieces, COLORREF key)
{
    if (pieces.empty()) {
        ::MessageBox(m_hWnd, "pImageRect가 세팅이 안됐어여.. iImageCnt 만큼 세팅하세요", "Info", MB_OK);
        return FALSE;
    }
    m_ImagePieces = pieces;
    // The count must stay equal to the vector's size, since DrawTitle uses it as the bound when it
    // indexes the pieces.
    m_nImageCount = static_cast<int>(pieces.size());
    m_clrKey = key;
    return TRUE;
}

BOOL CHeaderCtrlEx::TakeBitmap(HBITMAP bitmap)
{
    if (!m_nImageCount) {
        // The handle belongs to this method from the call on, so a refused bitmap is deleted here.
        if (bitmap) ::DeleteObject(reinterpret_cast<HGDIOBJ>(bitmap));
        ::MessageBox(m_hWnd, "Init() 로 초기화를 먼저 하세요", "Info", MB_OK);
        return FALSE;
    }
    // A failed load leaves the previous bitmap in use.
    if (!bitmap) return FALSE;
    m_Bitmap.DeleteObject();
    m_Bitmap.Attach(reinterpret_cast<HGDIOBJ>(bitmap));
    BITMAP bm{};
    m_Bitmap.GetBitmap(&bm);
    m_nBitmapWidth = bm.bmWidth;
    m_nBitmapHeight = bm.bmHeight;
    // A new bitmap may be reported once again if it does not fit.
    m_BitmapComplained = false;
    if (m_hWnd) Invalidate();
    return TRUE;
}

BOOL CHeaderCtrlEx::LoadBitmap(UINT id) { return TakeBitmap(::LoadBitmap(AfxGetResourceHandle(), MAKEINTRESOURCE(id))); }

BOOL CHeaderCtrlEx::LoadBitmapFile(const char* path)
{
    return TakeBitmap(static_cast<HBITMAP>(::LoadImage(nullptr, path, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE)));
}

BOOL CHeaderCtrlEx::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    if (message != WM_NOTIFY) return CHeaderCtrl::OnChildNotify(message, wParam, lParam, result);
    auto* cd = reinterpret_cast<NMCUSTOMDRAW*>(lParam);
    if (!cd || cd->hdr.code != NM_CUSTOMDRAW) return FALSE;
    LRESULT r = CDRF_DODEFAULT;
    if (cd->dwDrawStage == CDDS_PREPAINT) {
        CDC::FromHandle(cd->hdc)->FillSolidRect(&cd->rc, kStrip);
        // Without this answer the control sends no item stage and DrawTitle would not run.
        r = CDRF_NOTIFYITEMDRAW;
    } else if (cd->dwDrawStage == CDDS_ITEMPREPAINT) {
        r = DrawTitle(*cd);
    }
    if (result) *result = r;
    return TRUE;
}

LRESULT CHeaderCtrlEx::DrawTitle(NMCUSTOMDRAW& cd)
{
    CDC& dc = *CDC::FromHandle(cd.hdc);
    const int item = static_cast<int>(cd.dwItemSpec);
    CRect r(cd.rc);
    // Both are needed: the selected state tells which title is held, and m_bPressed drops as soon
    // as the mouse leaves the header.
    const bool down = m_bPressed && (cd.uItemState & CDIS_SELECTED);
    dc.FillSolidRect(&r, m_clrBack);
    // Swapping the two edge colours makes the frame look sunken.
    if (down)
        dc.Draw3dRect(&r, m_clrFrame, m_clrBack);
    else
        dc.Draw3dRect(&r, m_clrBack, m_clrFrame);
    // Columns beyond the last piece fall through to the text drawing below.
    if (m_nImageCount > 0 && item >= 0 && item < m_nImageCount) {
        if (!m_Bitmap.GetSafeHandle()) {
            if (!m_BitmapComplained) {
                // The flag is set before the box opens, because the box runs its own message loop
                // and a repaint inside it comes back here.
                m_BitmapComplained = true;
                ::MessageBox(m_hWnd, "m_Bitmap 초기화를 먼저 하세요", "Info", MB_OK);
            }
        } else if (m_nBitmapHeight > r.Height()) {
            if (!m_BitmapComplained) {
                m_BitmapComplained = true;
                char text[160];
                std::snprintf(text, sizeof text, "ListCtrl Header 이미지의 크기가 너무 큽니다.\n\n세로가 %d 픽셀보다 작아야 합니다",
                              r.Height());
                ::MessageBox(m_hWnd, text, "Info", MB_OK);
            }
        } else {
            DrawPiece(dc, m_ImagePieces[static_cast<size_t>(item)], r);
        }
        return CDRF_SKIPDEFAULT;
    }
    HDITEM hi{};
    char text[128] = "";
    // The format is requested along with the text because the alignment is read from it.
    hi.mask = HDI_TEXT | HDI_FORMAT;
    hi.pszText = text;
    hi.cchTextMax = sizeof text;
    GetItem(item, &hi);
    UINT align = DT_LEFT;
    if ((hi.fmt & HDF_JUSTIFYMASK) == HDF_RIGHT) align = DT_RIGHT;
    if ((hi.fmt & HDF_JUSTIFYMASK) == HDF_CENTER) align = DT_CENTER;
    CRect t(r.left + 6, r.top, r.right - 6, r.bottom);
    // The text shifts with the sunken frame.
    if (down) t.OffsetRect(1, 1);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(m_clrText);
    FontSubDrawText(dc, text, &t, align | DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX);
    return CDRF_SKIPDEFAULT;
}

void CHeaderCtrlEx::DrawPiece(CDC& dc, const std::pair<int, int>& piece, const CRect& item)
{
    CDC mem;
    mem.CreateCompatibleDC(&dc);
    CBitmap* old = mem.SelectObject(&m_Bitmap);
    const int sx = std::max(0, piece.first);
    // The narrowest limit wins: a piece at 100 of width 80, from a bitmap 150 wide in a column of
    // 60, is cut to 50. A start beyond the bitmap gives a negative width and draws nothing.
    const int w = std::min({piece.second, m_nBitmapWidth - sx, item.Width()});
    // DrawTitle lets through only bitmaps no taller than the item, so the centred top never lies
    // above it; 16 rows in an item of 20 start 2 down.
    const int top = item.top + (item.Height() - m_nBitmapHeight) / 2;
    const int left = item.left;
    for (int y = 0; y < m_nBitmapHeight; ++y)
        for (int x = 0; x < w; ++x) {
            const COLORREF c = mem.GetPixel(sx + x, y);
            if (c != m_clrKey) dc.SetPixelV(left + x, top + y, c);
        }
    // The bitmap must leave the memory DC before that is destroyed, so that TakeBitmap can later
    // delete it.
    mem.SelectObject(old);
}

void CHeaderCtrlEx::OnLButtonDown(UINT flags, CPoint point)
{
    // Set before the base call, so that any repaint during it already sees the press.
    m_bPressed = TRUE;
    CHeaderCtrl::OnLButtonDown(flags, point);
}

void CHeaderCtrlEx::OnLButtonUp(UINT flags, CPoint point)
{
    m_bPressed = FALSE;
    CHeaderCtrl::OnLButtonUp(flags, point);
}

void CHeaderCtrlEx::OnMouseMove(UINT flags, CPoint point)
{
    CRect client;
    GetClientRect(&client);
    // Dragging out of the header raises the title for good: coming back with the button still down
    // does not press it again.
    if (m_bPressed && !client.PtInRect(point)) {
        m_bPressed = FALSE;
        Invalidate(FALSE);
    }
    CHeaderCtrl::OnMouseMove(flags, point);
}
