/*
 * Moves a list's top row and converts between that row and the thumb's y. Only the top row, the
 * visible rows and the track are kept here, so callers pass the current row count.
 */
#include "lobby/ListScroll.h"

#include <algorithm>

void CListScroll::Clamp(int count)
{
    if (m_Top >= count - m_Visible) m_Top = count - m_Visible;
    if (m_Top < 0) m_Top = 0;
}

void CListScroll::StepUp() { m_Top = std::max(0, m_Top - 1); }

void CListScroll::StepDown(int count)
{
    if (count <= m_Visible) return;
    m_Top = std::max(0, std::min(m_Top + 1, count - m_Visible));
}

void CListScroll::PageUp(int count)
{
    if (count <= m_Visible) return;
    m_Top = std::max(0, m_Top - m_Visible);
}

void CListScroll::PageDown(int count)
{
    if (count <= m_Visible) return;
    m_Top = std::max(0, std::min(m_Top + m_Visible, count - m_Visible));
}

int CListScroll::ThumbY(int count, int thumbHeight) const
{
    // A range of at least 1 avoids dividing by zero. With 30 rows, 10 visible and top 5, p is 25,
    // so a span of 200 puts the thumb 50 below the track's top.
    const int range = count - m_Visible > 0 ? count - m_Visible : 1;
    const int p = static_cast<int>(static_cast<float>(m_Top) / static_cast<float>(range) * 100.0f);
    const int span = std::max(0, static_cast<int>(m_Track.Height()) - thumbHeight);
    return m_Track.top + std::min(span * p / 100, span);
}

int CListScroll::DragTo(int y, int count, int thumbHeight)
{
    const int span = static_cast<int>(m_Track.Height()) - thumbHeight;
    y = std::max(static_cast<int>(m_Track.top), std::min(y, static_cast<int>(m_Track.bottom) - thumbHeight));
    const int p = span > 0 ? static_cast<int>(static_cast<float>(y - m_Track.top) / static_cast<float>(span) * 100.0f) : 0;
    // A list shorter than the page gives a negative product, raised to 0.
    m_Top = std::max(0, (count - m_Visible) * p / 100);
    return y;
}
