/*
 * Measures and paints code page 949 text on a device context with the GDI text calls. Each call
 * turns its HDC into a GdiDc, gives up if there is none, and works from the font and state held
 * there. Extent and DrawRun step through characters and tabs by the same arithmetic, so measured
 * widths match what is painted; a change to one must be made in the other. TextOut goes through
 * ExtTextOut, which aligns one run and hands it to DrawRun. DrawText first builds a list of
 * measured lines, then either reports their size or sends each to DrawRun.
 */
#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/base/Encoding.h"
#include "platform/text/FontInternal.h"

using platform::gdi::ColorrefToXrgb;

namespace {

// Falls back to the default font when none is selected, so callers use the result without a null
// check.
GdiFont* FontOf(GdiDc* dc) { return dc->st.font ? dc->st.font : platform::gdi::DefaultFont(); }

// Borrows the caller's bytes without copying. A null text gives an empty view, and a negative
// length means the text ends at its NUL.
std::string_view View(LPCSTR text, int len)
{
    if (!text) return {};
    size_t n = len < 0 ? std::strlen(text) : static_cast<size_t>(len);
    return std::string_view(text, n);
}

// The width of a text in pixels; tabs expand to `tabWidth` stops when it is above zero.
int Extent(GdiFont* f, std::string_view s, int tabWidth = 0)
{
    int w = 0;
    // There is no increment here because DecodeCp949Char moves i past the one or two bytes it
    // read.
    for (size_t i = 0; i < s.size();) {
        char32_t c = platform::DecodeCp949Char(s, i);
        if (c == U'\t' && tabWidth > 0) {
            // A tab always moves forward to the next stop: with stops of 16, a width of 20 becomes
            // 32, and a width of exactly 16 also becomes 32.
            w = (w / tabWidth + 1) * tabWidth;
            continue;
        }
        w += f->GetGlyph(c).advance;
    }
    return w;
}

inline uint32_t BlendXrgb(uint32_t d, uint32_t s, unsigned a)
{
    uint32_t dr = (d >> 16) & 0xFF, dg = (d >> 8) & 0xFF, db = d & 0xFF;
    uint32_t sr = (s >> 16) & 0xFF, sg = (s >> 8) & 0xFF, sb = s & 0xFF;
    dr += ((sr - dr) * a + 127) / 255;
    dg += ((sg - dg) * a + 127) / 255;
    db += ((sb - db) * a + 127) / 255;
    return ((dr & 0xFF) << 16) | ((dg & 0xFF) << 8) | (db & 0xFF);
}

// The glyph's coverage inside `r` blended onto a 5-5-5 surface as the pixel-wise path blends it
// (through 8-bit channels), without its per-pixel look-ups: the lists' pages are drawn so on every tick.
void BlendGlyph555(GdiBitmap* surf, const RECT& r, const platform::text::Glyph& g, const RECT& gr, uint32_t fg)
{
    auto pack = [](uint32_t v) {
        return static_cast<uint16_t>(((v >> 19) & 31) << 10 | ((v >> 11) & 31) << 5 | ((v >> 3) & 31));
    };
    // Repeats the top bits in the low ones so that full scale stays full scale: 31 becomes 248 | 7
    // = 255, and 16 becomes 132. pack drops those low bits again, so an unchanged channel survives
    // the round trip.
    auto widen = [](uint32_t c5) { return (c5 << 3) | (c5 >> 2); };
    const uint16_t solid = pack(fg);
    for (int yy = r.top; yy < r.bottom; ++yy) {
        // `gr` is the whole glyph box and `r` the visible part, which must lie inside it or the
        // index leaves the coverage array. With a glyph 8 wide, the third row and a clip 3 pixels
        // in from the left, the index is 2 * 8 + 3 = 19.
        const uint8_t* cov = &g.coverage[static_cast<size_t>((yy - gr.top) * g.width) + static_cast<size_t>(r.left - gr.left)];
        uint16_t* px = reinterpret_cast<uint16_t*>(surf->Row(yy)) + r.left;
        for (int i = 0, n = r.right - r.left; i < n; ++i) {
            const unsigned a = cov[i];
            if (a == 0) continue;
            // Near-full coverage is written as the plain text colour without reading the pixel.
            // DrawRun's general path uses the same limit of 250; keep the two equal or text will
            // differ between surface formats.
            if (a >= 250) {
                px[i] = solid;
                continue;
            }
            const uint32_t v = px[i];
            const uint32_t d = widen((v >> 10) & 31) << 16 | widen((v >> 5) & 31) << 8 | widen(v & 31);
            px[i] = pack(BlendXrgb(d, fg, a));
        }
    }
}

// Draws a text with its top-left cell corner at surface point (x, y), clipped to `clip` (surface
// coordinates) and the DC's clip region. Returns the advance.
int DrawRun(GdiDc* dc, int x, int y, std::string_view s, const RECT* clip, int tabWidth = 0)
{
    GdiFont* f = FontOf(dc);
    GdiBitmap* surf = dc->surface;
    int width = Extent(f, s, tabWidth);
    // The advance does not depend on painting, so it is returned even when there is no surface or
    // everything is clipped away.
    if (!surf) return width;
    RECT box{x, y, x + width, y + f->height};
    RECT bounds = box;
    if (clip && !IntersectRect(&bounds, &bounds, clip)) return width;
    dc->Touch(bounds);
    // The background has to go down before the glyphs, since their partly covered edges are
    // blended with whatever the surface already holds.
    if (dc->st.bkMode == OPAQUE) {
        uint32_t bk = ColorrefToXrgb(dc->st.bkColor);
        dc->Clip().ForEachRectIn(bounds, [&](const RECT& r) { platform::gdi::FillSurfaceRect(surf, r, bk); });
    }
    // Without a face the background is still filled, but neither glyphs nor underline are drawn.
    if (!f->face) return width;
    uint32_t fg = ColorrefToXrgb(dc->st.textColor);
    const bool page555 = surf->bpp == 16 && !surf->is565;
    int baseline = y + f->ascent;
    int pen = x;
    const platform::Region& rgn = dc->Clip();
    for (size_t i = 0; i < s.size();) {
        char32_t c = platform::DecodeCp949Char(s, i);
        if (c == U'\t' && tabWidth > 0) {
            // Stops are counted from the start of the run, not from the surface edge, as in
            // Extent. With x = 50, pen = 70 and stops of 16, the pen moves to 50 + 2 * 16 = 82.
            pen = x + ((pen - x) / tabWidth + 1) * tabWidth;
            continue;
        }
        const platform::text::Glyph& g = f->GetGlyph(c);
        if (g.width > 0 && g.rows > 0) {
            RECT gr{pen + g.left, baseline - g.top, pen + g.left + g.width, baseline - g.top + g.rows};
            RECT gb;
            // `bounds` never exceeds the text cell, so ink that hangs out to the left of x or past
            // the advance is cut even when the caller passes no clip.
            if (IntersectRect(&gb, &gr, &bounds)) {
                rgn.ForEachRectIn(gb, [&](const RECT& r) {
                    if (page555) {
                        BlendGlyph555(surf, r, g, gr, fg);
                        return;
                    }
                    for (int yy = r.top; yy < r.bottom; ++yy) {
                        const uint8_t* cov = &g.coverage[static_cast<size_t>((yy - gr.top) * g.width)];
                        for (int xx = r.left; xx < r.right; ++xx) {
                            unsigned a = cov[xx - gr.left];
                            if (a == 0) continue;
                            if (a >= 250)
                                surf->SetXrgb(xx, yy, fg);
                            else
                                surf->SetXrgb(xx, yy, BlendXrgb(surf->GetXrgb(xx, yy), fg, a));
                        }
                    }
                });
            }
        }
        pen += g.advance;
    }
    if (f->lf.lfUnderline) {
        // The underline sits one row below the baseline, or on the last row of the cell when the
        // descent leaves no room: ascent 12 and height 12 give row 11. It is drawn once across the
        // full width, so it also runs under spaces and tabs.
        int uy = baseline + 1 < y + f->height ? baseline + 1 : y + f->height - 1;
        RECT ur{x, uy, x + width, uy + 1};
        if (IntersectRect(&ur, &ur, &bounds))
            rgn.ForEachRectIn(ur, [&](const RECT& r) { platform::gdi::FillSurfaceRect(surf, r, fg); });
    }
    return width;
}

}  // namespace

BOOL GetTextMetrics(HDC hdc, TEXTMETRIC* tm)
{
    GdiDc* dc = platform::gdi::ToDc(hdc);
    if (!dc || !tm) return FALSE;
    GdiFont* f = FontOf(dc);
    *tm = TEXTMETRIC{};
    tm->tmHeight = f->height;
    tm->tmAscent = f->ascent;
    tm->tmDescent = f->descent;
    tm->tmInternalLeading = f->internalLeading;
    tm->tmExternalLeading = f->externalLeading;
    tm->tmAveCharWidth = f->aveCharWidth;
    tm->tmMaxCharWidth = f->maxCharWidth;
    // A weight of 0 means "don't care" in a LOGFONT, so it is reported as normal.
    tm->tmWeight = f->lf.lfWeight ? f->lf.lfWeight : FW_NORMAL;
    tm->tmDigitizedAspectX = 96;
    tm->tmDigitizedAspectY = 96;
    tm->tmFirstChar = 0x20;
    tm->tmLastChar = 0xFF;
    tm->tmDefaultChar = '?';
    tm->tmBreakChar = ' ';
    tm->tmItalic = f->lf.lfItalic;
    tm->tmUnderlined = f->lf.lfUnderline;
    tm->tmCharSet = f->lf.lfCharSet;
    tm->tmPitchAndFamily = f->lf.lfPitchAndFamily;
    return TRUE;
}

int GetTextFace(HDC hdc, int count, LPSTR out)
{
    GdiDc* dc = platform::gdi::ToDc(hdc);
    if (!dc || !out || count <= 0) return 0;
    const char* face = FontOf(dc)->lf.lfFaceName;
    // The length is bounded because a name that fills all LF_FACESIZE bytes has no NUL.
    std::string_view s(face, strnlen(face, LF_FACESIZE));
    // One byte is kept back for the NUL, and the cut falls between characters so that a
    // double-byte one is not halved. The returned count leaves out the NUL.
    size_t n = platform::Cp949SafeCut(s, static_cast<size_t>(count - 1));
    std::memcpy(out, s.data(), n);
    out[n] = '\0';
    return static_cast<int>(n);
}

BOOL GetTextExtentPoint32(HDC hdc, LPCSTR text, int len, SIZE* size)
{
    GdiDc* dc = platform::gdi::ToDc(hdc);
    if (!dc || !size) return FALSE;
    GdiFont* f = FontOf(dc);
    size->cx = Extent(f, View(text, len));
    size->cy = f->height;
    return TRUE;
}

// `dx` is filled for the whole text, not just the part that fits, so it needs room for every byte;
// `size` covers the whole text too. For advances 8, 16 (a double-byte character) and 8 with
// maxExtent 25, dx is 8, 24, 24, 32 and fit is 3. A negative maxExtent means no limit.
BOOL GetTextExtentExPoint(HDC hdc, LPCSTR text, int len, int maxExtent, int* fit, int* dx, SIZE* size)
{
    GdiDc* dc = platform::gdi::ToDc(hdc);
    if (!dc) return FALSE;
    GdiFont* f = FontOf(dc);
    std::string_view s = View(text, len);
    int w = 0, fitted = 0;
    bool stop = false;
    for (size_t i = 0; i < s.size();) {
        size_t start = i;
        char32_t c = platform::DecodeCp949Char(s, i);
        w += f->GetGlyph(c).advance;
        for (size_t k = start; k < i; ++k)
            if (dx) dx[k] = w;
        // Once a character fails to fit, `stop` stays set, so the fitted part is always an
        // unbroken prefix.
        if (!stop && (maxExtent < 0 || w <= maxExtent))
            fitted = static_cast<int>(i);
        else
            stop = true;
    }
    if (fit) *fit = fitted;
    if (size) {
        size->cx = w;
        size->cy = f->height;
    }
    return TRUE;
}

UINT SetTextAlign(HDC hdc, UINT align)
{
    GdiDc* dc = platform::gdi::ToDc(hdc);
    // All bits set marks a bad DC, because 0 is a valid alignment (left, top).
    if (!dc) return 0xFFFFFFFF;
    UINT o = dc->st.textAlign;
    dc->st.textAlign = align;
    return o;
}

UINT GetTextAlign(HDC hdc)
{
    GdiDc* dc = platform::gdi::ToDc(hdc);
    return dc ? dc->st.textAlign : 0xFFFFFFFF;
}

BOOL ExtTextOut(HDC hdc, int x, int y, UINT options, const RECT* rect, LPCSTR text, UINT len, const int*)
{
    GdiDc* dc = platform::gdi::ToDc(hdc);
    if (!dc) return FALSE;
    GdiFont* f = FontOf(dc);
    std::string_view s = View(text, static_cast<int>(len));
    // With TA_UPDATECP the caller's x and y are ignored in favour of the DC's current position.
    if (dc->st.textAlign & TA_UPDATECP) {
        x = dc->st.cur.x;
        y = dc->st.cur.y;
    }
    int width = Extent(f, s);
    // TA_CENTER (6) contains the TA_RIGHT bit (2), and TA_BASELINE (24) contains TA_BOTTOM (8).
    // The field is therefore masked out and compared whole; testing single bits would take centred
    // text for right-aligned.
    UINT h = dc->st.textAlign & TA_CENTER;
    if (h == TA_CENTER) x -= width / 2;
    else if (h == TA_RIGHT) x -= width;
    UINT v = dc->st.textAlign & TA_BASELINE;
    if (v == TA_BASELINE) y -= f->ascent;
    else if (v == TA_BOTTOM) y -= f->height;
    RECT clip;
    const RECT* clipPtr = nullptr;
    if (rect) {
        // DrawRun expects surface coordinates, so the rectangle is converted here, as x and y are
        // in the call below.
        clip = RECT{dc->DX(rect->left), dc->DY(rect->top), dc->DX(rect->right), dc->DY(rect->bottom)};
        if (options & ETO_OPAQUE) {
            uint32_t bk = ColorrefToXrgb(dc->st.bkColor);
            dc->Touch(clip);
            if (dc->surface)
                dc->Clip().ForEachRectIn(clip, [&](const RECT& r) { platform::gdi::FillSurfaceRect(dc->surface, r, bk); });
        }
        if (options & ETO_CLIPPED) clipPtr = &clip;
    }
    int saveMode = dc->st.bkMode;
    // The rectangle is already filled, so DrawRun must not paint its own background over it,
    // perhaps beyond its edges. The DC's mode is put back right after the run.
    if (rect && (options & ETO_OPAQUE)) dc->st.bkMode = TRANSPARENT;
    DrawRun(dc, dc->DX(x), dc->DY(y), s, clipPtr);
    dc->st.bkMode = saveMode;
    // Only x is stored; y has been shifted by the vertical alignment above and would drift from
    // call to call.
    if (dc->st.textAlign & TA_UPDATECP) dc->st.cur.x = x + width;
    // FALSE here means the font has no face, although backgrounds may have been painted.
    return f->face != nullptr;
}

BOOL TextOut(HDC hdc, int x, int y, LPCSTR text, int len)
{
    // View would read a negative length as "up to the NUL", so it is refused before the cast.
    if (len < 0) return FALSE;
    return ExtTextOut(hdc, x, y, 0, nullptr, text, static_cast<UINT>(len), nullptr);
}

// ---------------------------------------------------------------------------------------------
// DrawText

namespace {

// Owns its bytes because wrapping and ellipsizing rebuild them. `width` must be measured again
// with Extent whenever `text` changes, as DrawText aligns by it.
struct Line {
    std::string text;
    int width = 0;
};

// Removes the '&' prefixes: "&&" is one ampersand, "&x" is x.
std::string StripPrefixes(std::string_view s)
{
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '&') {
            if (i + 1 < s.size() && s[i + 1] == '&') {
                out += '&';
                ++i;
            }
            // A single '&' is dropped, even at the end of the text: "A&&B&C" becomes "A&BC". Its
            // position is not kept.
            continue;
        }
        size_t len = platform::Cp949CharLength(s, i);
        out.append(s.substr(i, len));
        // The loop adds the last step itself.
        i += len - 1;
    }
    return out;
}

// Breaks one paragraph into lines no wider than `width`: between words, and between double-byte
// characters; a word wider than the line is broken between its characters so nothing is lost.
void WrapParagraph(GdiFont* f, std::string_view para, int width, int tab, std::vector<Line>& out)
{
    struct Token {
        std::string_view text;
        bool space;
    };
    // Tokens are runs of blanks, single double-byte characters, or runs of other single-byte
    // characters. A line may break before any non-blank token, so Hangul next to Latin text can be
    // parted without a space.
    std::vector<Token> tokens;
    for (size_t i = 0; i < para.size();) {
        size_t start = i;
        unsigned char c = static_cast<unsigned char>(para[i]);
        if (c == ' ' || c == '\t') {
            while (i < para.size() && (para[i] == ' ' || para[i] == '\t')) ++i;
            tokens.push_back({para.substr(start, i - start), true});
        } else if (platform::Cp949CharLength(para, i) == 2) {
            i += 2;
            tokens.push_back({para.substr(start, 2), false});
        } else {
            while (i < para.size() && para[i] != ' ' && para[i] != '\t' && platform::Cp949CharLength(para, i) == 1) ++i;
            tokens.push_back({para.substr(start, i - start), false});
        }
    }
    Line cur;
    // Blanks at the break are trimmed before measuring so that they don't push centred or
    // right-aligned lines sideways.
    auto flush = [&] {
        while (!cur.text.empty() && (cur.text.back() == ' ' || cur.text.back() == '\t')) cur.text.pop_back();
        cur.width = Extent(f, cur.text, tab);
        out.push_back(cur);
        cur = Line{};
    };
    for (const Token& t : tokens) {
        if (t.space) {
            // Blanks at the start of a line are dropped, including the paragraph's own
            // indentation. Others are added without a width check, since flush removes them if the
            // line ends there.
            if (!cur.text.empty()) cur.text.append(t.text);
            continue;
        }
        // At 8 pixels a character and a width of 50, "abc defg" would need 64, so "abc" is flushed
        // and "defg" starts the next line.
        std::string trial = cur.text + std::string(t.text);
        if (Extent(f, trial, tab) <= width || cur.text.empty()) {
            if (cur.text.empty() && Extent(f, t.text, tab) > width) {
                // A word wider than the line: cut it between characters.
                for (size_t i = 0; i < t.text.size();) {
                    size_t len = platform::Cp949CharLength(t.text, i);
                    std::string next = cur.text + std::string(t.text.substr(i, len));
                    // The check for an empty line puts at least one character on each line,
                    // however narrow the width. The last piece stays in `cur`, so the next token
                    // can follow it.
                    if (!cur.text.empty() && Extent(f, next, tab) > width) flush();
                    cur.text.append(t.text.substr(i, len));
                    i += len;
                }
            } else {
                cur.text = trial;
            }
            continue;
        }
        flush();
        cur.text.assign(t.text);
        if (Extent(f, cur.text, tab) > width) {
            // The word is copied because `cur.text` is cleared and refilled while it is being cut.
            std::string word = cur.text;
            cur.text.clear();
            for (size_t i = 0; i < word.size();) {
                size_t len = platform::Cp949CharLength(word, i);
                std::string next = cur.text + word.substr(i, len);
                if (!cur.text.empty() && Extent(f, next, tab) > width) flush();
                cur.text.append(word.substr(i, len));
                i += len;
            }
        }
    }
    // Runs even with no tokens, so an empty paragraph still yields one blank line and keeps its
    // height.
    flush();
}

// Cuts a line so that it and an ellipsis fit `width`.
void Ellipsize(GdiFont* f, Line& line, int width, int tab)
{
    if (line.width <= width) return;
    const std::string dots = "...";
    std::string s = line.text;
    // Drops whole characters from the end: at 8 pixels each and a width of 50, "abcdefgh" becomes
    // "abc..." (48). If the dots alone are too wide, they are kept anyway and the line exceeds
    // `width`.
    while (!s.empty() && Extent(f, s + dots, tab) > width) {
        size_t cut = platform::Cp949SafeCut(s, s.size() - 1);
        s.resize(cut);
    }
    line.text = s + dots;
    line.width = Extent(f, line.text, tab);
}

}  // namespace

int DrawText(HDC hdc, LPCSTR text, int len, RECT* rect, UINT fmt)
{
    GdiDc* dc = platform::gdi::ToDc(hdc);
    if (!dc || !rect) return 0;
    GdiFont* f = FontOf(dc);
    std::string s(View(text, len));
    if (!(fmt & DT_NOPREFIX)) s = StripPrefixes(s);
    // At least 1, because a tab width of 0 would switch expansion off in Extent and DrawRun.
    int tab = (fmt & DT_EXPANDTABS) ? 8 * std::max(1, f->aveCharWidth) : 0;
    int width = rect->right - rect->left;
    int lineHeight = f->height + ((fmt & DT_EXTERNALLEADING) ? f->externalLeading : 0);

    std::vector<Line> lines;
    if (fmt & DT_SINGLELINE) {
        std::string one;
        // Line breaks are removed, not replaced by a space, so "a\nb" becomes "ab".
        for (char c : s)
            if (c != '\r' && c != '\n') one += c;
        lines.push_back(Line{one, Extent(f, one, tab)});
    } else {
        size_t start = 0;
        // `<=` lets the empty piece after a final newline count: "a\n" gives two lines, and an
        // empty text gives one.
        while (start <= s.size()) {
            size_t e = s.find('\n', start);
            if (e == std::string::npos) e = s.size();
            std::string para = s.substr(start, e - start);
            if (!para.empty() && para.back() == '\r') para.pop_back();
            if (fmt & DT_WORDBREAK)
                WrapParagraph(f, para, width, tab, lines);
            else
                lines.push_back(Line{para, Extent(f, para, tab)});
            if (e == s.size()) break;
            start = e + 1;
        }
    }
    // Done before measuring, so DT_CALCRECT reports the shortened lines. Each of the three flags
    // cuts at the end of the line.
    if (fmt & (DT_END_ELLIPSIS | DT_WORD_ELLIPSIS | DT_PATH_ELLIPSIS))
        for (Line& l : lines) Ellipsize(f, l, width, tab);

    int total = lineHeight * static_cast<int>(lines.size());
    if (fmt & DT_CALCRECT) {
        int maxw = 0;
        for (const Line& l : lines) maxw = std::max(maxw, l.width);
        // Wrapped text can only narrow the rectangle, while unwrapped text sets its right edge to
        // the widest line, growing it if needed. Nothing is drawn in this mode.
        if (!(fmt & DT_WORDBREAK) || (fmt & DT_SINGLELINE) || maxw < width) rect->right = rect->left + maxw;
        rect->bottom = rect->top + total;
        return total;
    }
    int y = rect->top;
    // Vertical placement applies to single lines only. In a rectangle 40 high, a line of 16 is
    // centred 12 below the top.
    if (fmt & DT_SINGLELINE) {
        if (fmt & DT_VCENTER)
            y = rect->top + (rect->bottom - rect->top - lineHeight) / 2;
        else if (fmt & DT_BOTTOM)
            y = rect->bottom - lineHeight;
    }
    RECT clip{dc->DX(rect->left), dc->DY(rect->top), dc->DX(rect->right), dc->DY(rect->bottom)};
    for (const Line& l : lines) {
        int x = rect->left;
        if (fmt & DT_CENTER)
            x = rect->left + (width - l.width) / 2;
        else if (fmt & DT_RIGHT)
            x = rect->right - l.width;
        DrawRun(dc, dc->DX(x), dc->DY(y), l.text, (fmt & DT_NOCLIP) ? nullptr : &clip, tab);
        y += lineHeight;
    }
    // For a line placed by DT_VCENTER or DT_BOTTOM the result runs from the rectangle's top to the
    // line's bottom: 12 + 16 = 28 in a rectangle 40 high with a centred line of 16.
    return (fmt & (DT_VCENTER | DT_BOTTOM)) && (fmt & DT_SINGLELINE) ? y - rect->top : total;
}
