/*
 * Both edits compact the text in place: the write position never passes the read position, so
 * nothing unread is overwritten, and the caller ends the text at the returned length.
 */
#include "service/TextOps.h"

#include <cstring>

size_t TextCollapseRuns(char* text, size_t n, char c)
{
    size_t w = 0;
    for (size_t r = 0; r < n; ++r) {
        if (text[r] == c && w > 0 && text[w - 1] == c) continue;
        text[w++] = text[r];
    }
    return w;
}

size_t TextRemoveString(char* text, size_t n, const char* s)
{
    const size_t sl = std::strlen(s);
    if (sl == 0) return n;
    size_t w = 0, r = 0;
    while (r < n) {
        if (r + sl <= n && std::memcmp(text + r, s, sl) == 0) {
            r += sl;
        } else {
            text[w++] = text[r++];
        }
    }
    return w;
}
