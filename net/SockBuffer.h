// A connection's linear byte buffer: bytes in use are always data[0 .. used-1].
#pragma once

#include "platform/base/Types.h"

class SockBuffer {
public:
    SockBuffer() = default;
    SockBuffer(const SockBuffer&) = delete;
    SockBuffer& operator=(const SockBuffer&) = delete;
    ~SockBuffer() { Free(); }

    // Frees any old block and allocates n bytes; false for n <= 0 or when the memory cannot be had.
    bool Allocate(int n);
    void Free();

    BYTE* GetData() const { return m_Data; }
    int GetUsed() const { return m_Used; }
    int GetCapacity() const { return m_Capacity; }
    int FreeSpace() const { return m_Capacity - m_Used; }
    // Where received bytes are written.
    BYTE* Tail() const { return m_Data ? m_Data + m_Used : nullptr; }
    // Counts n more bytes as used; false (nothing changes) when that passes the capacity.
    bool Commit(int n);
    // Copies n bytes to the tail; 0 (nothing changes) for no bytes, n <= 0 or too little room, else n.
    int Append(const void* bytes, int n);
    // Removes n bytes from the front; false for n < 0 or n > used.
    bool DropFront(int n);

private:
    BYTE* m_Data = nullptr;
    int m_Capacity = 0;
    int m_Used = 0;
};
