/*
 * Keeps one heap text and no length, which is measured again when needed. Setting and appending
 * build a new block through FormatV, which frees the held text only after the new one is written;
 * the edits that only shorten, apart from TrimLeft, work inside the block. When FormatV cannot get
 * its block, the string is left with no text.
 */
#include "service/TextString.h"

#include <cstdlib>
#include <cstring>

#include "platform/base/Encoding.h"

CTextString::CTextString(const char* text)
{
    if (text) Set(text);
}

CTextString::CTextString(const CTextString& other)
{
    // A string with no text is copied as an empty text, not as none.
    Set(other.m_pText ? other.m_pText : "");
}

CTextString& CTextString::operator=(const CTextString& other)
{
    if (this != &other) Set(other.m_pText ? other.m_pText : "");
    return *this;
}

CTextString::~CTextString() { Clear(); }

void CTextString::Clear()
{
    std::free(m_pText);
    m_pText = nullptr;
}

bool CTextString::Alloc(unsigned n)
{
    Clear();
    if (n == 0) return false;
    m_pText = static_cast<char*>(std::malloc(n));
    if (!m_pText) return false;
    m_pText[0] = '\0';
    return true;
}

char* CTextString::Detach()
{
    char* t = m_pText;
    m_pText = nullptr;
    return t;
}

int CTextString::GetLength() const { return m_pText ? static_cast<int>(std::strlen(m_pText)) : 0; }

char* CTextString::GetBuffer(unsigned n)
{
    // n + 1 would wrap to 0 for this value; it is refused before Alloc, so the old text stays.
    if (n == 0xFFFFFFFFu || !Alloc(n + 1)) return nullptr;
    // A caller that fills all n characters still leaves a terminated text.
    m_pText[n] = '\0';
    return m_pText;
}

bool CTextString::FormatV(const char* format, TextArgList args)
{
    if (!format) return false;
    int n = TextVFormatLength(format, args);
    // The count includes the zero, so an empty result is 1 and still gets a block.
    if (n <= 0) return false;
    // The arguments may point into the old text, so it is freed only after the new one is made.
    char* block = static_cast<char*>(std::malloc(static_cast<size_t>(n) + 1));
    if (!block) {
        Clear();
        return false;
    }
    // A count above n means that the second pass was cut and its zero not stored.
    if (TextVFormat(block, n, format, args) > n) {
        std::free(block);
        Clear();
        return false;
    }
    Clear();
    m_pText = block;
    return true;
}

bool CTextString::Append(const char* text)
{
    if (!text || !*text) return true;
    if (!m_pText) return Set(text);
    // Detached, the old text stays readable while it is formatted, also when text points into it;
    // FormatV then finds nothing to free.
    char* old = Detach();
    bool ok = Format("%s%s", old, text);
    std::free(old);
    return ok;
}

bool CTextString::AppendChar(char c)
{
    if (c == '\0') return true;
    if (!m_pText) return SetChar(c);
    char* old = Detach();
    bool ok = Format("%s%c", old, c);
    std::free(old);
    return ok;
}

void CTextString::TrimRight(char c)
{
    if (IsEmpty() || c == '\0') return;
    const size_t length = std::strlen(m_pText);
    const size_t n = platform::Cp949TrimmedLength(std::string_view(m_pText, length), c);
    std::memset(m_pText + n, 0, length - n);
}

void CTextString::TrimLeft(char c)
{
    if (IsEmpty() || c == '\0' || m_pText[0] != c) return;
    char* old = Detach();
    const char* rest = old;
    while (*rest == c) ++rest;
    // rest points into old, so old is freed after the copy; a text of c alone becomes an empty
    // text.
    Set(rest);
    std::free(old);
}

void CTextString::CollapseRuns(char c)
{
    if (IsEmpty() || c == '\0') return;
    m_pText[TextCollapseRuns(m_pText, std::strlen(m_pText), c)] = '\0';
}

void CTextString::Remove(char c)
{
    if (IsEmpty() || c == '\0') return;
    m_pText[platform::Cp949RemoveChar(m_pText, std::strlen(m_pText), c)] = '\0';
}

void CTextString::RemoveString(const char* s)
{
    if (IsEmpty() || !s || !*s) return;
    m_pText[TextRemoveString(m_pText, std::strlen(m_pText), s)] = '\0';
}
