#include "net/SockBuffer.h"

#include <cstring>
#include <new>

bool SockBuffer::Allocate(int n)
{
    if (n <= 0) return false;
    Free();
    m_Data = new (std::nothrow) BYTE[n];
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
    std::memmove(m_Data, m_Data + n, m_Used - n);
    m_Used -= n;
    return true;
}
