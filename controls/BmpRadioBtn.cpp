#include "controls/BmpRadioBtn.h"

#include "controls/BitmapButtonPaint.h"

namespace {
constexpr int kMaxGroupSteps = 1000;
}

CBmpRadioBtn::~CBmpRadioBtn()
{
    // Out of the chain, so no member of the group is left pointing at this one.
    if (m_pPrev) m_pPrev->m_pNext = m_pNext;
    if (m_pNext) m_pNext->m_pPrev = m_pPrev;
    m_pPrev = m_pNext = nullptr;
}

CBmpRadioBtn* CBmpRadioBtn::Init(int x, int y, const char* checkedFile, const char* uncheckedFile, CWnd* notifyWnd)
{
    if (!notifyWnd) return nullptr;
    m_Bitmaps[0].LoadFromFile(uncheckedFile);
    m_Bitmaps[1].LoadFromFile(checkedFile);
    m_Checked = 0;
    m_X = x;
    m_Y = y;
    if (m_hWnd) ::SetWindowPos(m_hWnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    m_pNotify = notifyWnd;
    return this;
}

void CBmpRadioBtn::AddToGroup(CBmpRadioBtn* other)
{
    if (!other || other == this) return;
    other->m_pPrev = this;
    other->m_pNext = m_pNext;
    if (m_pNext) m_pNext->m_pPrev = other;
    m_pNext = other;
}

void CBmpRadioBtn::SetCheck(int state)
{
    m_Checked = state;
    if (m_hWnd && m_pNotify && m_pNotify->m_hWnd) {
        CRect r;
        GetWindowRect(&r);
        m_pNotify->ScreenToClient(&r);
        CRect area(r.left - 5, r.top - 5, r.left + m_Bitmaps[1].GetWidth(), r.top + m_Bitmaps[1].GetHeight());
        m_pNotify->InvalidateRect(&area, FALSE);
    }
    if (m_hWnd) ::SendMessage(m_hWnd, BM_SETCHECK, static_cast<WPARAM>(state), 0);
}

void CBmpRadioBtn::OnClicked()
{
    int steps = 0;
    for (CBmpRadioBtn* b = m_pPrev; b && steps < kMaxGroupSteps; b = b->m_pPrev, ++steps) b->SetCheck(0);
    steps = 0;
    for (CBmpRadioBtn* b = m_pNext; b && steps < kMaxGroupSteps; b = b->m_pNext, ++steps) b->SetCheck(0);
    SetCheck(1);
    if (m_pNotify && m_pNotify->m_hWnd)
        ::SendMessage(m_pNotify->m_hWnd, WM_COMMAND, static_cast<WPARAM>(GetDlgCtrlID()), 0);
}

void CBmpRadioBtn::DrawState(HDC dc) { controls::BlitWhole(dc, m_Bitmaps[m_Checked ? 1 : 0]); }

void CBmpRadioBtn::DrawItem(LPDRAWITEMSTRUCT dis)
{
    if (dis) DrawState(dis->hDC);
}

BOOL CBmpRadioBtn::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
        OnClicked();
        return TRUE;
    }
    if (message == WM_CTLCOLORBTN || message == WM_CTLCOLORSTATIC) {
        DrawState(reinterpret_cast<HDC>(wParam));
        if (result) *result = 0;
        return TRUE;
    }
    return CButton::OnChildNotify(message, wParam, lParam, result);
}

LRESULT CBmpRadioBtn::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT r = 0;
    if (controls::HandleStateButtonMessage(*this, message, wParam, lParam, &r)) return r;
    return CButton::WindowProc(message, wParam, lParam);
}
