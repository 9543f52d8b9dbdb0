// The framework's 8-bit string class. Text is code page 949 bytes; lengths and positions are bytes,
// and no cut, trim or removal splits a double-byte character.
#pragma once

#include <cstdarg>
#include <string>
#include <string_view>

#include "platform/base/Types.h"

// Keeps its text in one std::string, so every object owns its bytes and copying, moving and
// destruction need no code of their own. The inline constructors and operators that take a char
// pointer treat null as an empty text, because std::string must not be given null. Indexed access
// passes through InRange: a bad position reads as '\0' and a write to it does nothing. GetString
// and the const char* conversion point into the storage, so their result lasts only until the
// string changes or is destroyed.
class CString {
public:
    CString() = default;
    CString(const char* s) : m_s(s ? s : "") {}
    // Copies exactly len bytes, zero bytes included, so s must hold that many; a len of 0 or less
    // gives an empty text.
    CString(const char* s, int len) : m_s(s ? std::string(s, s + (len > 0 ? len : 0)) : std::string()) {}
    // CString('x', 3) is "xxx"; a repeat of 0 or less gives an empty text.
    CString(char c, int repeat = 1) : m_s(repeat > 0 ? static_cast<size_t>(repeat) : 0, c) {}
    CString(std::string s) : m_s(std::move(s)) {}
    CString(std::string_view s) : m_s(s) {}

    int GetLength() const { return static_cast<int>(m_s.size()); }
    bool IsEmpty() const { return m_s.empty(); }
    void Empty() { m_s.clear(); }
    char GetAt(int i) const { return InRange(i) ? m_s[static_cast<size_t>(i)] : '\0'; }
    void SetAt(int i, char c)
    {
        if (InRange(i)) m_s[static_cast<size_t>(i)] = c;
    }
    char operator[](int i) const { return GetAt(i); }
    operator const char*() const { return m_s.c_str(); }
    // Use this for a %s argument of Format: arguments passed through an ellipsis do not get the
    // implicit conversion.
    const char* GetString() const { return m_s.c_str(); }
    const std::string& str() const { return m_s; }

    CString& operator=(const char* s)
    {
        m_s = s ? s : "";
        return *this;
    }
    CString& operator=(char c)
    {
        m_s.assign(1, c);
        return *this;
    }
    CString& operator+=(const char* s)
    {
        if (s) m_s += s;
        return *this;
    }
    CString& operator+=(const CString& s)
    {
        m_s += s.m_s;
        return *this;
    }
    CString& operator+=(char c)
    {
        m_s += c;
        return *this;
    }
    friend CString operator+(const CString& a, const CString& b) { return CString(a.m_s + b.m_s); }
    friend CString operator+(const CString& a, const char* b) { return CString(a.m_s + (b ? b : "")); }
    friend CString operator+(const char* a, const CString& b) { return CString((a ? a : "") + b.m_s); }
    friend CString operator+(const CString& a, char b) { return CString(a.m_s + b); }

    friend bool operator==(const CString& a, const CString& b) { return a.m_s == b.m_s; }
    friend bool operator==(const CString& a, const char* b) { return a.m_s == (b ? b : ""); }
    friend bool operator!=(const CString& a, const CString& b) { return a.m_s != b.m_s; }
    friend bool operator!=(const CString& a, const char* b) { return !(a == b); }
    // Orders by unsigned byte value, so bytes from 0x80 up sort after all ASCII, whatever the
    // locale.
    friend bool operator<(const CString& a, const CString& b) { return a.m_s < b.m_s; }

    int Compare(const char* s) const;
    int CompareNoCase(const char* s) const;

    // The attribute counts the hidden this as parameter 1, which makes fmt 2 and the first
    // variadic argument 3.
    void Format(const char* fmt, ...) __attribute__((format(printf, 2, 3)));
    void FormatV(const char* fmt, va_list args);
    void AppendFormat(const char* fmt, ...) __attribute__((format(printf, 2, 3)));

    CString Left(int n) const;
    CString Right(int n) const;
    CString Mid(int first) const;
    CString Mid(int first, int n) const;
    int Find(char c, int start = 0) const;
    int Find(const char* s, int start = 0) const;
    int ReverseFind(char c) const;
    int FindOneOf(const char* set) const;
    int Replace(char from, char to);
    int Replace(const char* from, const char* to);
    int Remove(char c);
    int Insert(int index, char c);
    int Insert(int index, const char* s);
    int Delete(int index, int count = 1);
    CString& TrimLeft();
    CString& TrimLeft(char c);
    CString& TrimLeft(const char* set);
    CString& TrimRight();
    CString& TrimRight(char c);
    CString& TrimRight(const char* set);
    CString& Trim();
    CString& MakeUpper();
    CString& MakeLower();
    CString SpanIncluding(const char* set) const;
    CString SpanExcluding(const char* set) const;
    CString Tokenize(const char* delims, int& start) const;

    // Direct access to the storage: at least n bytes plus a terminator, then ReleaseBuffer.
    char* GetBuffer(int minLength = 0);
    char* GetBufferSetLength(int length);
    void ReleaseBuffer(int newLength = -1);
    void Preallocate(int n) { m_s.reserve(static_cast<size_t>(n > 0 ? n : 0)); }

    // Loads a text of the string table (resources/); false when the id has none.
    BOOL LoadString(UINT id);

private:
    // The sign is tested before the cast, so only non-negative values are converted; a position
    // equal to the length is already out of range.
    bool InRange(int i) const { return i >= 0 && static_cast<size_t>(i) < m_s.size(); }
    std::string m_s;
};
