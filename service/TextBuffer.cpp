/*
 * Keeps a growable, zero-terminated CP949 text in one malloc block. The text starts m_nStart bytes
 * into the block, so dropping leading characters only moves that offset, while m_nCapacity counts
 * the whole block, skipped bytes included. The length is cached: m_nLength holds only while
 * m_bLengthValid is set, and GetLength measures again otherwise. GetBuffer and the appends grow
 * the block through Reserve, which may move it, so pointers into the text taken earlier must not
 * be used afterwards.
 */
#include "service/TextBuffer.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/base/Encoding.h"

CTextBuffer::CTextBuffer(const char* text)
{
    if (text) Set(text);
}

CTextBuffer::CTextBuffer(const CTextBuffer& other) { Set(other.GetText()); }

CTextBuffer::~CTextBuffer() { Clear(); }

CTextBuffer& CTextBuffer::operator=(const char* text)
{
    Set(text);
    return *this;
}

CTextBuffer& CTextBuffer::operator=(const CTextBuffer& other)
{
    if (this != &other) Set(other.GetText());
    return *this;
}

CTextBuffer& CTextBuffer::operator=(char c)
{
    SetChar(c);
    return *this;
}

CTextBuffer& CTextBuffer::operator+=(const char* text)
{
    // The result is dropped here: if the block cannot grow, the text stays as it was. A caller
    // that must know uses Append.
    Append(text);
    return *this;
}

CTextBuffer& CTextBuffer::operator+=(char c)
{
    AppendChar(c);
    return *this;
}

void CTextBuffer::Clear()
{
    std::free(m_pBuffer);
    m_pBuffer = nullptr;
    m_nCapacity = 0;
    m_nStart = 0;
    m_nLength = 0;
    m_bLengthValid = 0;
}

char* CTextBuffer::CharAt(unsigned i) const
{
    // Compares by subtraction so that start plus i cannot overflow. With a capacity of 8 and a
    // start of 3, i of 4 is the last byte and i of 5 gives null.
    if (!m_pBuffer || i >= m_nCapacity || m_nStart >= m_nCapacity - i) return nullptr;
    return m_pBuffer + m_nStart + i;
}

bool CTextBuffer::IsEmpty() const
{
    const char* t = GetText();
    return !t || !*t;
}

unsigned CTextBuffer::GetLength() const
{
    if (!m_bLengthValid) {
        const char* t = GetText();
        // Bounded by the block: a text written through GetBuffer without its zero ends there.
        m_nLength = t ? static_cast<unsigned>(strnlen(t, m_nCapacity - m_nStart)) : 0;
        m_bLengthValid = 1;
    }
    return m_nLength;
}

// n counts bytes from the start of the text, the zero included. With a start of 3 and a capacity
// of 10, n of 7 fits, while n of 12 reallocates the block to 15. With n of 0 nothing is allocated.
char* CTextBuffer::Reserve(unsigned n)
{
    if (n == 0) return GetText() ? m_pBuffer + m_nStart : nullptr;
    if (!m_pBuffer) {
        m_nStart = 0;
        m_pBuffer = static_cast<char*>(std::malloc(n));
        if (!m_pBuffer) return nullptr;
        m_pBuffer[0] = '\0';
        m_nCapacity = n;
        m_nLength = 0;
        m_bLengthValid = 0;
        return m_pBuffer;
    }
    if (n > 0xFFFFFFFFu - m_nStart) return nullptr;
    // The caller may write through the returned pointer, so the cached length no longer holds.
    m_bLengthValid = 0;
    if (m_nCapacity >= m_nStart + n) return m_pBuffer + m_nStart;
    char* grown = static_cast<char*>(std::realloc(m_pBuffer, m_nStart + n));
    // A failed realloc leaves the old block as it was, so the text survives.
    if (!grown) return nullptr;
    m_pBuffer = grown;
    m_nCapacity = m_nStart + n;
    return m_pBuffer + m_nStart;
}

// Cuts a longer text at n: "abcdef" is "abc" after GetBuffer(3).
char* CTextBuffer::GetBuffer(unsigned n)
{
    // n + 1 would wrap to 0, which Reserve takes as a request for no room.
    if (n == 0xFFFFFFFFu) return nullptr;
    char* p = Reserve(n + 1);
    if (p) p[n] = '\0';  // a caller that fills all n characters still leaves a terminated text
    return p;
}

void CTextBuffer::Truncate(unsigned n)
{
    // Only shortens: n may run from 0 to the length. The CharAt test also turns away an object
    // without a block.
    if (!CharAt(n) || n > GetLength()) return;
    // A cut inside a double-byte character leaves the whole character out.
    n = static_cast<unsigned>(platform::Cp949SafeCut(std::string_view(GetText(), GetLength()), n));
    *CharAt(n) = '\0';
    m_nLength = n;
    m_bLengthValid = 1;
}

bool CTextBuffer::FormatV(const char* format, TextArgList args)
{
    if (!format) return false;
    int n = TextVFormatLength(format, args);
    if (n <= 0) return false;
    // The result is built apart from this buffer, so arguments may point into the current text,
    // and a failure leaves that text unchanged.
    CTextBuffer temp;
    char* p = temp.Reserve(static_cast<unsigned>(n) + 1);
    if (!p || TextVFormat(p, n, format, args) > n) return false;
    std::free(m_pBuffer);
    m_pBuffer = temp.m_pBuffer;
    m_nCapacity = temp.m_nCapacity;
    m_nStart = temp.m_nStart;
    m_bLengthValid = 0;
    // The block now belongs to this object; without this the destructor of temp would free it.
    temp.m_pBuffer = nullptr;
    temp.m_nCapacity = 0;
    return true;
}

bool CTextBuffer::Append(const char* text)
{
    if (!text || !*text) return true;
    const unsigned n = GetLength();
    const size_t add = std::strlen(text);
    // Keeps the sum of both lengths and the zero within an unsigned.
    if (add >= 0xFFFFFFFFu - n - 1) return false;
    // The text may be (part of) this buffer's own, which Reserve can move.
    const bool inside = m_pBuffer && text >= m_pBuffer && text < m_pBuffer + m_nCapacity;
    const size_t offset = inside ? static_cast<size_t>(text - m_pBuffer) : 0;
    char* p = Reserve(n + static_cast<unsigned>(add) + 1);
    if (!p) {
        // Reserve has dropped the cached length, but the text is unchanged, so n still holds.
        m_nLength = n;
        m_bLengthValid = 1;
        return false;
    }
    // The source is found again by its offset in the block, which may have moved. Appending "abc"
    // from its own second character has offset 1 and add 2, and gives "abcbc".
    std::memmove(p + n, inside ? m_pBuffer + offset : text, add);
    p[n + add] = '\0';
    m_nLength = n + static_cast<unsigned>(add);
    m_bLengthValid = 1;
    return true;
}

bool CTextBuffer::AppendChar(char c)
{
    // A zero would end the text, so it is ignored and counts as success.
    if (c == '\0') return true;
    const unsigned n = GetLength();
    char* p = Reserve(n + 2);
    if (!p) {
        m_nLength = n;
        m_bLengthValid = 1;
        return false;
    }
    p[n] = c;
    p[n + 1] = '\0';
    m_nLength = n + 1;
    m_bLengthValid = 1;
    return true;
}

void CTextBuffer::TrimRight(char c)
{
    char* t = CharAt(0);
    if (c == '\0' || !t) return;
    const unsigned length = GetLength();
    const auto n = static_cast<unsigned>(platform::Cp949TrimmedLength(std::string_view(t, length), c));
    // Clears the whole cut tail, not just its first byte.
    std::memset(t + n, 0, length - n);
    m_nLength = n;
    m_bLengthValid = 1;
}

bool CTextBuffer::SkipLeading(unsigned n)
{
    if (!m_pBuffer || n == 0) return false;
    const unsigned len = GetLength();
    const unsigned step = n < len ? n : len;
    if (step == 0) return false;
    // No byte moves: for "  ab" a step of 2 takes the start from 0 to 2 and the length from 4 to
    // 2. The step is at most the length, so the start never passes the terminating zero.
    m_nStart += step;
    m_nLength = len - step;
    m_bLengthValid = 1;
    return true;
}

void CTextBuffer::TrimLeft(char c)
{
    if (c == '\0') return;
    // Ends at the first other character or at the terminating zero, which cannot equal c.
    while (const char* t = GetText()) {
        if (*t != c || !SkipLeading(1)) break;
    }
}

void CTextBuffer::Trim(char c)
{
    TrimLeft(c);
    TrimRight(c);
}

void CTextBuffer::CollapseRuns(char c)
{
    char* t = CharAt(0);
    if (!t || c == '\0') return;
    // The helper edits the text in place and returns its new length, so the zero and the cached
    // length are set here; Remove and RemoveString work the same way.
    const auto w = static_cast<unsigned>(TextCollapseRuns(t, GetLength(), c));
    t[w] = '\0';
    m_nLength = w;
    m_bLengthValid = 1;
}

void CTextBuffer::Remove(char c)
{
    char* t = CharAt(0);
    if (!t || c == '\0') return;
    const auto w = static_cast<unsigned>(platform::Cp949RemoveChar(t, GetLength(), c));
    t[w] = '\0';
    m_nLength = w;
    m_bLengthValid = 1;
}

void CTextBuffer::RemoveString(const char* s)
{
    char* t = CharAt(0);
    if (!t || !s || !*s) return;
    const auto w = static_cast<unsigned>(TextRemoveString(t, GetLength(), s));
    t[w] = '\0';
    m_nLength = w;
    m_bLengthValid = 1;
}

int CTextBuffer::Find(char c, int from) const
{
    const char* t = GetText();
    const unsigned len = GetLength();
    // The terminating zero lies outside the search, so looking for '\0' gives -1.
    if (!t || from < 0 || static_cast<unsigned>(from) >= len) return -1;
    const void* hit = std::memchr(t + from, c, len - static_cast<unsigned>(from));
    return hit ? static_cast<int>(static_cast<const char*>(hit) - t) : -1;
}

int CTextBuffer::Find(const char* s, int from) const
{
    const char* t = GetText();
    const unsigned len = GetLength();
    // Here from may equal the length, so an empty s is found at the very end: in "abc" from 3
    // gives 3.
    if (!t || !s || from < 0 || static_cast<unsigned>(from) > len) return -1;
    const char* hit = std::strstr(t + from, s);
    return hit ? static_cast<int>(hit - t) : -1;
}

int CTextBuffer::ReverseFind(char c) const
{
    const char* t = GetText();
    for (unsigned i = t ? GetLength() : 0; i > 0; --i)
        if (t[i - 1] == c) return static_cast<int>(i - 1);
    return -1;
}

CTextBuffer CTextBuffer::Mid(int position, int n) const
{
    CTextBuffer out;
    const char* t = GetText();
    const int len = static_cast<int>(GetLength());
    if (!t || position < 0 || position >= len || n <= 0) return out;
    // Limiting n before the addition below keeps position + n from overflowing when a caller
    // passes a huge n for the rest of the text.
    if (n > len - position) n = len - position;
    // The part never holds half of a double-byte character: one cut at either end is left out.
    const std::string_view text(t, static_cast<size_t>(len));
    const auto end = static_cast<int>(platform::Cp949SafeCut(text, static_cast<size_t>(position + n)));
    // The start moves forward past a cut character, and min holds it at end so that n cannot
    // become negative.
    position = std::min(static_cast<int>(platform::Cp949SafeStart(text, static_cast<size_t>(position))), end);
    n = end - position;
    if (char* p = out.GetBuffer(static_cast<unsigned>(n))) {
        std::memcpy(p, t + position, static_cast<size_t>(n));
        p[n] = '\0';
        out.m_nLength = static_cast<unsigned>(n);
        out.m_bLengthValid = 1;
    }
    return out;
}

CTextBuffer CTextBuffer::Left(int n) const { return Mid(0, n); }

CTextBuffer CTextBuffer::Right(int n) const
{
    const int len = static_cast<int>(GetLength());
    // Asking for more than there is gives the whole text. For "abcdef" n of 2 becomes Mid(4, 2),
    // "ef"; n of 0 starts at the end, which Mid answers with an empty text.
    if (n > len) n = len;
    return Mid(len - n, n);
}
