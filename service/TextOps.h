// What the service libraries' two 8-bit strings (CTextBuffer, CTextString) do alike: formatting
// through the libraries' formatter and setting a text or a character, each built on the string's
// own FormatV, Append and Clear; and the in-place edits of a terminated text that both make.
#pragma once

#include <cstddef>

#include "service/TextFormat.h"

template <class Text>
class CTextOps {
public:
    template <class... A>
    bool Format(const char* format, const A&... args)
    {
        return Self().FormatV(format, TextArgs<A...>(args...));
    }
    bool AppendFormatV(const char* format, TextArgList args)
    {
        Text temp;
        if (!temp.FormatV(format, args)) return false;
        return Self().Append(temp.GetText());
    }
    template <class... A>
    bool AppendFormat(const char* format, const A&... args)
    {
        return AppendFormatV(format, TextArgs<A...>(args...));
    }
    // No text, or the zero character, leaves none. Formatting first keeps a text that points into
    // the string's own readable until it is copied.
    bool Set(const char* text)
    {
        if (!text) {
            Self().Clear();
            return true;
        }
        return Format("%s", text);
    }
    bool SetChar(char c)
    {
        if (c == '\0') {
            Self().Clear();
            return true;
        }
        return Format("%c", c);
    }

private:
    Text& Self() { return static_cast<Text&>(*this); }
};

// Folds every run of c in the n bytes at text into one c; the new length (no terminator written).
size_t TextCollapseRuns(char* text, size_t n, char c);
// Takes out every occurrence of s (not empty) in the n bytes at text, from the front and never
// overlapping; the new length (no terminator written).
size_t TextRemoveString(char* text, size_t n, const char* s);
