// An 8-bit string in a growable heap buffer (malloc/realloc) with a start offset (leading
// characters skipped without moving the text) and a cached length.
#pragma once

#include "service/TextOps.h"

class CTextBuffer : public CTextOps<CTextBuffer> {
public:
    CTextBuffer() = default;
    explicit CTextBuffer(const char* text);
    CTextBuffer(const CTextBuffer& other);
    ~CTextBuffer();

    CTextBuffer& operator=(const char* text);
    CTextBuffer& operator=(const CTextBuffer& other);
    CTextBuffer& operator=(char c);
    CTextBuffer& operator+=(const char* text);
    CTextBuffer& operator+=(char c);

    void Clear();
    // The character at start + i while that lies inside the block; none otherwise.
    char* CharAt(unsigned i) const;
    const char* GetText() const { return CharAt(0); }
    bool IsEmpty() const;
    unsigned GetLength() const;
    unsigned GetCapacity() const { return m_nCapacity; }

    // Room for n bytes from the start, enlarging the block to exactly start + n when needed; none
    // when that fails (the old text is kept). The caller may write there, so the cached length is
    // dropped.
    char* Reserve(unsigned n);
    // Room for a text of n characters and its terminating zero.
    char* GetBuffer(unsigned n);
    void ReleaseBuffer() {}
    // Cuts the text to n bytes (nothing when it is not longer); a double-byte character that the cut
    // would split goes whole.
    void Truncate(unsigned n);

    // Format, AppendFormat, Set and SetChar (CTextOps) build on these.
    bool FormatV(const char* format, TextArgList args);
    bool Append(const char* text);
    bool AppendChar(char c);
    void TrimRight(char c);
    // Moves the start by n characters, never past the end of the text; whether it moved.
    bool SkipLeading(unsigned n);
    void TrimLeft(char c);
    void Trim(char c);
    void CollapseRuns(char c);
    void Remove(char c);
    void RemoveString(const char* s);

    int Find(char c, int from = 0) const;
    int Find(const char* s, int from = 0) const;
    int ReverseFind(char c) const;
    // Parts by byte positions and lengths; a double-byte character that a part would hold only half
    // of is left out. Trimming and removing take single-byte characters only.
    CTextBuffer Left(int n) const;
    CTextBuffer Mid(int position, int n) const;
    CTextBuffer Right(int n) const;

private:
    char* m_pBuffer = nullptr;
    unsigned m_nCapacity = 0;
    unsigned m_nStart = 0;
    mutable unsigned m_nLength = 0;
    mutable int m_bLengthValid = 0;
};
