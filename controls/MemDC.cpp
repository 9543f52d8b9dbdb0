/*
 * The constructor selects a bitmap into the memory context; the destructor copies the rectangle
 * out, so the target must outlive this object.
 */
#include "controls/MemDC.h"

CMemDC::CMemDC(CDC* target, const RECT& rect) : m_Target(target), m_Rect(rect)
{
    CreateCompatibleDC(target);
    m_Bitmap = std::make_unique<CBitmap>();
    // Sized to the right and bottom edges, so target coordinates need no shift.
    m_Bitmap->Attach(::CreateCompatibleBitmap(target ? target->m_hDC : nullptr, m_Rect.right, m_Rect.bottom));
    m_OldBitmap = ::SelectObject(m_hDC, m_Bitmap->m_hObject);
}

CMemDC::~CMemDC()
{
    if (m_Target && m_hDC)
        ::BitBlt(m_Target->m_hDC, m_Rect.left, m_Rect.top, m_Rect.Width(), m_Rect.Height(), m_hDC, m_Rect.left,
                 m_Rect.top, SRCCOPY);
    if (m_hDC) ::SelectObject(m_hDC, m_OldBitmap);
    m_Bitmap.reset();
    DeleteDC();
}
