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
    // Moves every byte in use to the destination and empties the buffer: their count, or 0 (nothing
    // changes) when nothing is in use or they do not fit its size.
    int TakeAll(void* destination, int size);
    // Copies the first n bytes without removing them; false (nothing copied) unless
    // 0 < n <= used <= size.
    bool PeekFront(void* destination, int n, int size) const;

    // The masked forms: every byte exclusive-or kMask. AppendMasked is Append with the bytes masked on
    // the way in; MaskRange masks [start, start + n) in place, anywhere inside the capacity (false,
    // nothing changed, for a range that is empty or leaves it).
    static constexpr BYTE kMask = 0xA5;
    int AppendMasked(const void* bytes, int n);
    bool MaskRange(int start, int n);

private:
    BYTE* m_Data = nullptr;
    int m_Capacity = 0;
    int m_Used = 0;
};
