// An 8-bit string that owns one heap text (malloc) and rebuilds it through the formatter on every
// change. No text and an empty text both count as empty. Trimming and removing take single-byte
// characters only, never the trail byte of a double-byte one.
#pragma once

#include "service/TextOps.h"

class CTextString : public CTextOps<CTextString> {
public:
    CTextString() = default;
    explicit CTextString(const char* text);
    CTextString(const CTextString& other);
    CTextString& operator=(const CTextString& other);
    ~CTextString();

    void Clear();
    bool IsEmpty() const { return !m_pText || !*m_pText; }
    const char* GetText() const { return m_pText; }
    operator const char*() const { return m_pText; }

    // A new block of n bytes whose first byte is zero; false for n of 0 or no memory.
    bool Alloc(unsigned n);
    // Hands the text to the caller (who frees it with free) and keeps none.
    char* Detach();
    int GetLength() const;
    // Room for n characters and a terminating zero; the old text is gone. None on failure.
    char* GetBuffer(unsigned n);
    void ReleaseBuffer() {}

    // Format, AppendFormat, Set and SetChar (CTextOps) build on these. Set with an empty text leaves
    // an allocated empty text.
    bool FormatV(const char* format, TextArgList args);
    bool Append(const char* text);
    bool AppendChar(char c);
    void TrimRight(char c);
    void TrimLeft(char c);
    void CollapseRuns(char c);
    void Remove(char c);
    void RemoveString(const char* s);

private:
    char* m_pText = nullptr;
};
