/*
 * Implements a string class over code page 949 bytes, with lengths and positions counted in bytes.
 * Left, Right and Mid shift their cuts to character boundaries through the helpers of Encoding.h,
 * while the single-character searches and the case changes step over trail bytes. Formatting runs
 * through FormatV, which measures before it writes. A caller that fills the text through GetBuffer
 * sets the real length afterwards with ReleaseBuffer.
 */
#include "platform/base/String.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/base/Encoding.h"
#include "platform/base/Resources.h"

namespace {

// strchr also finds the terminator of set, so without the test for '\0' a zero byte would belong
// to every set. A null set holds nothing.
bool InSet(char c, const char* set) { return set && c != '\0' && std::strchr(set, c) != nullptr; }
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

}  // namespace

int CString::Compare(const char* s) const { return std::strcmp(m_s.c_str(), s ? s : ""); }

int CString::CompareNoCase(const char* s) const
{
    const unsigned char* a = reinterpret_cast<const unsigned char*>(m_s.c_str());
    const unsigned char* b = reinterpret_cast<const unsigned char*>(s ? s : "");
    for (;; ++a, ++b) {
        int ca = (*a >= 'A' && *a <= 'Z') ? *a + 32 : *a;
        int cb = (*b >= 'A' && *b <= 'Z') ? *b + 32 : *b;
        // The first unlike pair decides, after folding ASCII letters: "ab" against "AC" gives 98 -
        // 99 = -1. Equal bytes that are 0 mean both texts ended together.
        if (ca != cb || ca == 0) return ca - cb;
    }
}

void CString::FormatV(const char* fmt, va_list args)
{
    if (!fmt) {
        m_s.clear();
        return;
    }
    // Measuring uses up an argument list, so it works on a copy and leaves args for the second
    // pass.
    va_list copy;
    va_copy(copy, args);
    int n = std::vsnprintf(nullptr, 0, fmt, copy);
    va_end(copy);
    if (n < 0) {
        m_s.clear();
        return;
    }
    // The extra byte is room for the terminator, cut off again below. Writing into a separate
    // string lets an argument point into this object's own text, which stays intact until the
    // move.
    std::string out(static_cast<size_t>(n) + 1, '\0');
    std::vsnprintf(out.data(), out.size(), fmt, args);
    out.resize(static_cast<size_t>(n));
    m_s = std::move(out);
}

void CString::Format(const char* fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    FormatV(fmt, args);
    va_end(args);
}

void CString::AppendFormat(const char* fmt, ...)
{
    CString tail;
    va_list args;
    va_start(args, fmt);
    tail.FormatV(fmt, args);
    va_end(args);
    m_s += tail.m_s;
}

// The cuts count in bytes and never split a double-byte character: the part of the text asked for
// leaves out a character that it would hold only half of.
CString CString::Left(int n) const
{
    if (n <= 0) return CString();
    return CString(m_s.substr(0, platform::Cp949SafeCut(m_s, static_cast<size_t>(n))));
}

CString CString::Right(int n) const
{
    if (n <= 0) return CString();
    size_t k = static_cast<size_t>(n);
    if (k >= m_s.size()) return *this;
    // With two double-byte characters, Right(3) would start at byte 1, inside the first; the start
    // moves to 2 and only the second character is returned.
    return CString(m_s.substr(platform::Cp949SafeStart(m_s, m_s.size() - k)));
}

CString CString::Mid(int first) const { return Mid(first, GetLength()); }

CString CString::Mid(int first, int n) const
{
    if (first < 0) first = 0;
    if (n <= 0 || static_cast<size_t>(first) >= m_s.size()) return CString();
    const size_t end = platform::Cp949SafeCut(m_s, static_cast<size_t>(first) + static_cast<size_t>(n));
    // Both ends are adjusted: in a double-byte character followed by "ab", Mid(1, 2) ends at 3 and
    // its start moves from 1 to 2, giving "a". The min guards the unsigned subtraction below.
    const size_t start = std::min(platform::Cp949SafeStart(m_s, static_cast<size_t>(first)), end);
    return CString(m_s.substr(start, end - start));
}

// start should lie on a character boundary; from inside a double-byte character, its trail byte
// would be read as a character of its own.
int CString::Find(char c, int start) const
{
    if (start < 0 || static_cast<size_t>(start) >= m_s.size()) return -1;
    // Skip trail bytes of double-byte characters: a search for an ASCII byte must not match inside one.
    for (size_t i = static_cast<size_t>(start); i < m_s.size(); ++i) {
        if (m_s[i] == c) return static_cast<int>(i);
        if (platform::IsCp949LeadByte(static_cast<unsigned char>(m_s[i])) && i + 1 < m_s.size()) ++i;
    }
    return -1;
}

int CString::Find(const char* s, int start) const
{
    // Unlike the single-character search, a start equal to the length is accepted, and an empty s
    // is found there.
    if (!s || start < 0 || static_cast<size_t>(start) > m_s.size()) return -1;
    size_t p = m_s.find(s, static_cast<size_t>(start));
    return p == std::string::npos ? -1 : static_cast<int>(p);
}

int CString::ReverseFind(char c) const
{
    int last = -1;
    // The walk goes forward and keeps the last match, because a byte met from the end does not
    // show whether it is a lead or a trail byte.
    for (size_t i = 0; i < m_s.size(); ++i) {
        if (m_s[i] == c) last = static_cast<int>(i);
        if (platform::IsCp949LeadByte(static_cast<unsigned char>(m_s[i])) && i + 1 < m_s.size()) ++i;
    }
    return last;
}

int CString::FindOneOf(const char* set) const
{
    for (size_t i = 0; i < m_s.size(); ++i)
        if (InSet(m_s[i], set)) return static_cast<int>(i);
    return -1;
}

int CString::Replace(char from, char to)
{
    int n = 0;
    for (char& c : m_s)
        if (c == from) {
            c = to;
            ++n;
        }
    return n;
}

int CString::Replace(const char* from, const char* to)
{
    // An empty pattern matches at every position and would keep the loop from ending.
    if (!from || !*from) return 0;
    std::string f(from), t(to ? to : "");
    int n = 0;
    size_t p = 0;
    while ((p = m_s.find(f, p)) != std::string::npos) {
        m_s.replace(p, f.size(), t);
        // Goes past the inserted text so that it is not searched again: replacing "a" by "aa" in
        // "aba" gives "aabaa" and returns 2.
        p += t.size();
        ++n;
    }
    return n;
}

int CString::Remove(char c)
{
    const size_t before = m_s.size();
    m_s.resize(platform::Cp949RemoveChar(m_s.data(), m_s.size(), c));
    return static_cast<int>(before - m_s.size());
}

int CString::Insert(int index, char c)
{
    if (index < 0) index = 0;
    // An index past the end appends; the return value is the new length.
    if (static_cast<size_t>(index) > m_s.size()) index = GetLength();
    m_s.insert(static_cast<size_t>(index), 1, c);
    return GetLength();
}

int CString::Insert(int index, const char* s)
{
    if (index < 0) index = 0;
    if (static_cast<size_t>(index) > m_s.size()) index = GetLength();
    if (s) m_s.insert(static_cast<size_t>(index), s);
    return GetLength();
}

int CString::Delete(int index, int count)
{
    if (index < 0) index = 0;
    // A count that runs past the end removes just what is there. A negative index becomes 0 with
    // the count unchanged, so Delete(-2, 3) removes the first three bytes.
    if (count > 0 && static_cast<size_t>(index) < m_s.size()) m_s.erase(static_cast<size_t>(index), static_cast<size_t>(count));
    return GetLength();
}

CString& CString::TrimLeft()
{
    size_t i = 0;
    while (i < m_s.size() && IsSpace(m_s[i])) ++i;
    m_s.erase(0, i);
    return *this;
}

CString& CString::TrimLeft(char c)
{
    size_t i = 0;
    while (i < m_s.size() && m_s[i] == c) ++i;
    m_s.erase(0, i);
    return *this;
}

CString& CString::TrimLeft(const char* set)
{
    size_t i = 0;
    while (i < m_s.size() && InSet(m_s[i], set)) ++i;
    m_s.erase(0, i);
    return *this;
}

CString& CString::TrimRight()
{
    m_s.resize(platform::Cp949TrimmedLength(m_s, IsSpace));
    return *this;
}

CString& CString::TrimRight(char c)
{
    m_s.resize(platform::Cp949TrimmedLength(m_s, c));
    return *this;
}

CString& CString::TrimRight(const char* set)
{
    // The set may hold letters, whose values also occur as trail bytes; the helper steps by whole
    // characters, so such a byte is not trimmed.
    m_s.resize(platform::Cp949TrimmedLength(m_s, [set](char x) { return InSet(x, set); }));
    return *this;
}

CString& CString::Trim() { return TrimLeft().TrimRight(); }

CString& CString::MakeUpper()
{
    for (size_t i = 0; i < m_s.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(m_s[i]);
        // A trail byte may have the value of an ASCII letter, and shifting it by 32 would turn the
        // character into another one.
        if (platform::IsCp949LeadByte(c)) {
            ++i;
            continue;
        }
        if (c >= 'a' && c <= 'z') m_s[i] = static_cast<char>(c - 32);
    }
    return *this;
}

CString& CString::MakeLower()
{
    for (size_t i = 0; i < m_s.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(m_s[i]);
        if (platform::IsCp949LeadByte(c)) {
            ++i;
            continue;
        }
        if (c >= 'A' && c <= 'Z') m_s[i] = static_cast<char>(c + 32);
    }
    return *this;
}

CString CString::SpanIncluding(const char* set) const
{
    size_t i = 0;
    while (i < m_s.size() && InSet(m_s[i], set)) ++i;
    return CString(m_s.substr(0, i));
}

// A null set stops nothing, so the whole text comes back, whereas SpanIncluding then returns an
// empty one.
CString CString::SpanExcluding(const char* set) const
{
    size_t i = 0;
    while (i < m_s.size() && !InSet(m_s[i], set)) ++i;
    return CString(m_s.substr(0, i));
}

// Call it with start at 0 until start turns negative. For "a,,b" and ",", it returns "a" with
// start 2, then "b" with start 4, then an empty string with start -1; runs of delimiters yield no
// empty tokens.
CString CString::Tokenize(const char* delims, int& start) const
{
    if (start < 0) return CString();
    size_t i = static_cast<size_t>(start);
    while (i < m_s.size() && InSet(m_s[i], delims)) ++i;
    if (i >= m_s.size()) {
        start = -1;
        return CString();
    }
    size_t e = i;
    while (e < m_s.size() && !InSet(m_s[e], delims)) ++e;
    start = static_cast<int>(e < m_s.size() ? e + 1 : e);
    return CString(m_s.substr(i, e - i));
}

char* CString::GetBuffer(int minLength)
{
    // Only grows the text, padding it with zero bytes that count toward the length until
    // ReleaseBuffer. The pointer holds only until the string is next resized or modified.
    if (minLength > GetLength()) m_s.resize(static_cast<size_t>(minLength), '\0');
    return m_s.data();
}

char* CString::GetBufferSetLength(int length)
{
    m_s.resize(static_cast<size_t>(length > 0 ? length : 0), '\0');
    return m_s.data();
}

void CString::ReleaseBuffer(int newLength)
{
    if (newLength < 0) {
        // A negative length means the text ends at its first zero byte, which drops the padding
        // from GetBuffer.
        m_s.resize(std::strlen(m_s.c_str()));
    } else if (static_cast<size_t>(newLength) <= m_s.size()) {
        m_s.resize(static_cast<size_t>(newLength));
    }
}

BOOL CString::LoadString(UINT id)
{
    const char* s = platform::LoadResourceString(id);
    // An unknown id leaves the current text as it was.
    if (!s) return FALSE;
    m_s = s;
    return TRUE;
}
