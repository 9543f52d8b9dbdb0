/*
 * Keeps a group of radio buttons exclusive through a doubly linked chain that the buttons hold
 * themselves. A click walks the chain both ways from the clicked button, so no head or separate
 * group object is needed, and the notify window hears of it only after the states are settled.
 */
#include "controls/BmpRadioBtn.h"

namespace {
// Bounds each walk, so a chain closed into a ring still ends.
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
    return InitState(x, y, checkedFile, uncheckedFile, notifyWnd) ? this : nullptr;
}

void CBmpRadioBtn::AddToGroup(CBmpRadioBtn* other)
{
    if (!other || other == this) return;
    other->m_pPrev = this;
    other->m_pNext = m_pNext;
    // Must come before m_pNext is overwritten. Adding B and then C to A gives A, C, B.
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
        // Sized by the checked picture, not by the control.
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
    Notify();
}
