/*
 * Keeps bytes packed at the start of one heap block: they are added at the tail and removed at the
 * front. Until Allocate succeeds the capacity is zero, so nothing can be added.
 */
#include "net/SockBuffer.h"

#include <cstring>
#include <new>

bool SockBuffer::Allocate(int n)
{
    if (n <= 0) return false;
    Free();
    m_Data = new (std::nothrow) BYTE[n];
    // The old block is already gone here, so a failure leaves an empty buffer without capacity.
    if (!m_Data) return false;
    m_Capacity = n;
    return true;
}

void SockBuffer::Free()
{
    delete[] m_Data;
    m_Data = nullptr;
    m_Capacity = 0;
    m_Used = 0;
}

bool SockBuffer::Commit(int n)
{
    if (n < 0 || n > FreeSpace()) return false;
    m_Used += n;
    return true;
}

int SockBuffer::Append(const void* bytes, int n)
{
    if (!bytes || n <= 0 || n > FreeSpace()) return 0;
    std::memcpy(m_Data + m_Used, bytes, n);
    m_Used += n;
    return n;
}

bool SockBuffer::DropFront(int n)
{
    if (n < 0 || n > m_Used) return false;
    if (n == 0) return true;
    // The two ranges may overlap, which memcpy does not allow: dropping 3 of 10 bytes moves bytes
    // 3..9 to 0..6.
    std::memmove(m_Data, m_Data + n, m_Used - n);
    m_Used -= n;
    return true;
}

int SockBuffer::TakeAll(void* destination, int size)
{
    if (!destination || m_Used == 0 || size < m_Used) return 0;
    const int n = m_Used;
    std::memcpy(destination, m_Data, n);
    m_Used = 0;
    return n;
}

bool SockBuffer::PeekFront(void* destination, int n, int size) const
{
    if (!destination || n <= 0 || n > m_Used || m_Used > size) return false;
    std::memcpy(destination, m_Data, n);
    return true;
}

int SockBuffer::AppendMasked(const void* bytes, int n)
{
    // Taken before Append moves m_Used past the new bytes.
    const int start = m_Used;
    if (Append(bytes, n) == 0) return 0;
    MaskRange(start, n);
    return n;
}

bool SockBuffer::MaskRange(int start, int n)
{
    // Comparing n with the room after start avoids the overflow that start + n could have.
    if (!m_Data || start < 0 || n <= 0 || start > m_Capacity || n > m_Capacity - start) return false;
    for (BYTE* p = m_Data + start; p < m_Data + start + n; ++p) *p ^= kMask;
    return true;
}
