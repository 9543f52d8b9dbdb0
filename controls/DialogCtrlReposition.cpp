/*
 * Works out how far the dialog's present unit conversion is from the design one and scales the
 * window and its descendants by the difference. Reposition stores the two factors in the object
 * first, because the enumeration callback gets only the object's pointer and reads them from
 * there.
 */
#include "controls/DialogCtrlReposition.h"

namespace {

float Ratio(LONG reference, LONG design)
{
    return static_cast<float>(reference) / static_cast<float>(design > 0 ? design : 1);
}

}  // namespace

CDialogCtrlReposition::CDialogCtrlReposition() = default;

void CDialogCtrlReposition::ScaleRect(RECT* r) const
{
    // Each edge is truncated by itself, so two controls sharing an edge still share it after
    // scaling.
    r->left = static_cast<LONG>(static_cast<float>(r->left) * m_ScaleX);
    r->right = static_cast<LONG>(static_cast<float>(r->right) * m_ScaleX);
    r->top = static_cast<LONG>(static_cast<float>(r->top) * m_ScaleY);
    r->bottom = static_cast<LONG>(static_cast<float>(r->bottom) * m_ScaleY);
}

void CDialogCtrlReposition::Reposition(HWND hwnd, int resizeDialog)
{
    if (!hwnd) return;
    RECT mapped = m_Design;
    if (!MapDesignRect(hwnd, &mapped)) return;

    const LONG designW = m_Design.right - m_Design.left, designH = m_Design.bottom - m_Design.top;
    float rx = Ratio(m_Reference.right - m_Reference.left, designW);
    float ry = Ratio(m_Reference.bottom - m_Reference.top, designH);
    LONG mappedW = mapped.right - mapped.left, mappedH = mapped.bottom - mapped.top;
    float mx = Ratio(mappedW ? mappedW : 1, designW);
    float my = Ratio(mappedH ? mappedH : 1, designH);
    if (mx == 0.0f) mx = 1.0f;
    if (my == 0.0f) my = 1.0f;
    // If 1000 units now map to 2000 x 1500 pixels, the factors are 1.75 / 2.0 = 0.875 and 1.5 /
    // 1.5 = 1, and a control at x = 80 moves to 70.
    m_ScaleX = rx / mx;
    m_ScaleY = ry / my;
    if (m_ScaleX == 1.0f && m_ScaleY == 1.0f) return;

    if (resizeDialog) {
        RECT wr, cr;
        ::GetWindowRect(hwnd, &wr);
        ::GetClientRect(hwnd, &cr);
        RECT scaled = cr;
        ScaleRect(&scaled);
        // Only the client area scales; the frame is added back unchanged. Client 400 in a window
        // of 406 at 0.875 gives 350 + 6 = 356.
        int w = (scaled.right - scaled.left) + ((wr.right - wr.left) - (cr.right - cr.left));
        int h = (scaled.bottom - scaled.top) + ((wr.bottom - wr.top) - (cr.bottom - cr.top));
        ::SetWindowPos(hwnd, nullptr, 0, 0, w, h, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    EnumChildWindows(hwnd, &CDialogCtrlReposition::CALLBACK_Child, reinterpret_cast<LPARAM>(this));
}

BOOL CDialogCtrlReposition::CALLBACK_Child(HWND child, LPARAM self)
{
    auto* me = reinterpret_cast<CDialogCtrlReposition*>(self);
    // The enumeration also reaches nested children, so the position is taken relative to the
    // direct parent, as SetWindowPos expects.
    HWND parent = ::GetParent(child);
    RECT r;
    if (!parent || !::GetWindowRect(child, &r)) return TRUE;
    ::ScreenToClient(parent, reinterpret_cast<POINT*>(&r.left));
    ::ScreenToClient(parent, reinterpret_cast<POINT*>(&r.right));
    me->ScaleRect(&r);
    ::SetWindowPos(child, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
    return TRUE;
}
