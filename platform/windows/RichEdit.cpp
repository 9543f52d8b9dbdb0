// The rich-edit control: the edit control's text and selection, with runs that each carry their
// own character format, a background colour of its own, an event mask, a pixel scroll position and
// a vertical bar that shows only while the text does not fit.
#include "platform/windows/RichEdit.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "platform/base/Encoding.h"
#include "platform/text/Text.h"
#include "platform/windows/EditControl.h"

namespace platform::win {

namespace {

// The effect bits that a Format may hold. Apply masks with it, so a bit outside it cannot make two
// formats differ and keep their runs from joining in Merge.
constexpr DWORD kEffectMask = CFE_BOLD | CFE_ITALIC | CFE_UNDERLINE | CFE_STRIKEOUT | CFE_AUTOCOLOR;

// What can differ from run to run. Face, size and character set are not here: the whole control
// shares them through m_base. The colour counts for drawing only while CFE_AUTOCOLOR is clear, but
// equality compares it in either case.
struct Format {
    DWORD effects = CFE_AUTOCOLOR;
    COLORREF color = 0;
    bool operator==(const Format& o) const { return effects == o.effects && color == o.color; }
};

// A stretch of text in one format. The length counts bytes of the model's text. A run does not
// know its start: that is the sum of the lengths before it, so the walks below carry a running
// position.
struct Run {
    size_t length;
    Format format;
};

// At 96 pixels and 1440 twips to the inch a pixel is 15 twips, so a height of -12 gives 180. The
// sign, which in a LOGFONT only says how the height is measured, is dropped.
int TwipsFromLogHeight(LONG h) { return MulDiv(h < 0 ? -h : h, 1440, 96); }

class RichEditControl : public EditControl {
public:
    explicit RichEditControl(HWND hwnd) : EditControl(hwnd)
    {
        m_limit = 32767;
        m_marginLeft = 1;
        m_marginRight = 1;
        // LOGFONT is a plain structure without initial values, so it is cleared before the few
        // fields that matter are set. The negative height asks for a character height of 12
        // pixels, not a cell height.
        std::memset(&m_base, 0, sizeof m_base);
        m_base.lfHeight = -12;
        m_base.lfWeight = FW_NORMAL;
        m_base.lfCharSet = HANGUL_CHARSET;
        std::strcpy(m_base.lfFaceName, "굴림");
    }
    ~RichEditControl() override { DropFonts(); }

protected:
    bool IsRich() const override { return true; }

    // Gives the cached font for a set of effects, made at the first request. Bold, italic and
    // underline form the index as bits 1, 2 and 4, so bold with underline is slot 5. The cache
    // owns the handle: it stays good until DropFonts, and callers must not delete it.
    HFONT FontFor(DWORD effects)
    {
        unsigned k = (effects & CFE_BOLD ? 1u : 0u) | (effects & CFE_ITALIC ? 2u : 0u) | (effects & CFE_UNDERLINE ? 4u : 0u);
        if (!m_fonts[k]) {
            LOGFONT lf = m_base;
            // The effects decide the weight, not the base font: a bold base is brought down to
            // normal for a run that is not bold, while a lighter base weight is kept.
            if (effects & CFE_BOLD) lf.lfWeight = FW_BOLD;
            else if (lf.lfWeight >= FW_BOLD) lf.lfWeight = FW_NORMAL;
            lf.lfItalic = (effects & CFE_ITALIC) ? 1 : 0;
            lf.lfUnderline = (effects & CFE_UNDERLINE) ? 1 : 0;
            m_fonts[k] = CreateFontIndirect(&lf);
        }
        return m_fonts[k];
    }

    // Has to follow each change of m_base, since the cached fonts were made from its old values.
    // The cleared slots make FontFor build them anew, so it must also come before the layout that
    // measures with them.
    void DropFonts()
    {
        for (HFONT& f : m_fonts) {
            if (f) DeleteObject(reinterpret_cast<HGDIOBJ>(f));
            f = nullptr;
        }
    }

    // One height serves all lines, that of the default format's font, which is why line positions
    // elsewhere are plain products of index and height. At least 1, so that a failed measurement
    // cannot give lines of no height.
    int LineHeight(HDC dc) override
    {
        SelectObject(dc, reinterpret_cast<HGDIOBJ>(FontFor(m_default.effects)));
        TEXTMETRIC tm{};
        GetTextMetrics(dc, &tm);
        return std::max(1, static_cast<int>(tm.tmHeight));
    }

    // Fills one advance per byte of text, each run measured in its own font and written at its own
    // offset. Advances start at 0, so bytes that no run covers take no width. The length is cut to
    // what is left of the text: with 10 bytes and runs of 4 and 8, the second measures 6.
    void Measure(HDC dc) override
    {
        const std::string& t = m_model.Text();
        std::vector<int>& adv = m_model.Advances();
        adv.assign(t.size(), 0);
        size_t at = 0;
        for (const Run& r : m_runs) {
            if (r.length && at < t.size()) {
                SelectObject(dc, reinterpret_cast<HGDIOBJ>(FontFor(r.format.effects)));
                MeasureAdvances(dc, std::string_view(t).substr(at, std::min(r.length, t.size() - at)), adv.data() + at);
            }
            at += r.length;
        }
    }

    // The format at a position: the character before it, as typing there would take.
    Format FormatAt(size_t pos) const
    {
        size_t at = 0;
        const Format* last = nullptr;
        for (const Run& r : m_runs) {
            // A position on a border belongs to the run on its left. With runs of 3 bold and 5
            // plain, position 3 gives bold and position 4 plain. Position 0 has nothing before it
            // and takes the first run; a position past the end takes the last one, and empty text
            // the default format.
            if (pos > at && pos <= at + r.length) return r.format;
            if (r.length) last = &r.format;
            at += r.length;
            if (at > pos) break;
        }
        if (pos == 0 && !m_runs.empty() && m_runs.front().length) return m_runs.front().format;
        return last ? *last : m_default;
    }

    // Makes a run start at the position, so that callers can then treat runs as wholly inside or
    // outside a range. A run of 10 split at 4 becomes 4 and 6 in the same format. An existing
    // border, or a position at or past the end, changes nothing, so no empty run arises. The equal
    // neighbours it leaves are for Merge to join.
    void SplitAt(size_t pos)
    {
        size_t at = 0;
        for (size_t i = 0; i < m_runs.size(); ++i) {
            if (pos == at) return;
            if (pos < at + m_runs[i].length) {
                Run tail{at + m_runs[i].length - pos, m_runs[i].format};
                m_runs[i].length = pos - at;
                m_runs.insert(m_runs.begin() + static_cast<ptrdiff_t>(i) + 1, tail);
                return;
            }
            at += m_runs[i].length;
        }
    }

    // Drops empty runs and joins neighbours of equal format, which undoes the splits that turned
    // out not to matter.
    void Merge()
    {
        std::vector<Run> out;
        for (const Run& r : m_runs) {
            if (!r.length) continue;
            if (!out.empty() && out.back().format == r.format)
                out.back().length += r.length;
            else
                out.push_back(r);
        }
        m_runs.swap(out);
    }

    // Brings the runs in line with a text change; from and removed are positions in the runs as
    // they stood before it. With 4 bold and 6 plain, replacing 4 bytes at 2 by 3 splits into 2, 2,
    // 2 and 4, drops the middle two and puts 3 bold in their place; Merge leaves 5 bold and 4
    // plain.
    void OnReplaced(size_t from, size_t removed, size_t inserted) override
    {
        // Read before the runs are cut, while the character before the change can still be looked
        // up. A pending format wins, and is used up by this one change.
        Format f = m_havePending ? m_pending : FormatAt(from);
        m_havePending = false;
        SplitAt(from);
        SplitAt(from + removed);
        size_t at = 0;
        std::vector<Run> out;
        for (const Run& r : m_runs) {
            // No run is empty, so the position equals from at the start of one run at most and the
            // insertion goes in once.
            if (at == from && inserted) out.push_back(Run{inserted, f});
            if (at < from || at >= from + removed) out.push_back(r);
            at += r.length;
        }
        // Reached when the change lies at the end of the runs, as in appending or typing into
        // empty text: no run starts there, so the loop did not insert.
        if (at <= from && inserted) out.push_back(Run{inserted, f});
        m_runs.swap(out);
        Merge();
    }

    // Text set as a whole loses its formats: it becomes one run in the default format, or no run
    // at all when empty.
    void OnTextSet() override
    {
        m_runs.clear();
        if (m_model.Size()) m_runs.push_back(Run{m_model.Size(), m_default});
        m_havePending = false;
    }

    // A pending format belongs to the caret position it was set at, so any move of the selection
    // drops it. The parent hears of the change only if it asked through the event mask.
    void OnSelectionChanged() override
    {
        m_havePending = false;
        if (m_eventMask & ENM_SELCHANGE) {
            HWND p = GetParent(m_hwnd);
            if (!p) return;
            SELCHANGE sc{};
            sc.nmhdr = NMHDR{m_hwnd, static_cast<UINT_PTR>(GetDlgCtrlID(m_hwnd)), EN_SELCHANGE};
            sc.chrg = CHARRANGE{static_cast<LONG>(m_model.SelMin()), static_cast<LONG>(m_model.SelMax())};
            sc.seltyp = m_model.HasSelection() ? SEL_TEXT : SEL_EMPTY;
            SendMessage(p, WM_NOTIFY, sc.nmhdr.idFrom, reinterpret_cast<LPARAM>(&sc));
        }
    }

    // Change, update and scroll notifications go out only when their mask bit is set. The mask
    // starts at 0, so a parent gets none of these until it sends EM_SETEVENTMASK. Other codes pass
    // straight to the base class.
    void Notify(WORD code) override
    {
        if (code == EN_CHANGE && !(m_eventMask & ENM_CHANGE)) return;
        if (code == EN_UPDATE && !(m_eventMask & ENM_UPDATE)) return;
        if ((code == EN_VSCROLL || code == EN_HSCROLL) && !(m_eventMask & ENM_SCROLL)) return;
        EditControl::Notify(code);
    }

    // Offers an input message to the parent before the control acts on it; true means that the
    // control must leave it alone. A message outside the mouse range counts as a key event. Only
    // the reply counts: changes the parent makes to the record are not read back.
    bool FilterInput(UINT msg, WPARAM wParam, LPARAM lParam) override
    {
        bool mouse = msg >= WM_MOUSEFIRST && msg <= WM_MOUSELAST;
        if (!(m_eventMask & (mouse ? ENM_MOUSEEVENTS : ENM_KEYEVENTS))) return false;
        HWND p = GetParent(m_hwnd);
        if (!p) return false;
        MSGFILTER mf{};
        mf.nmhdr = NMHDR{m_hwnd, static_cast<UINT_PTR>(GetDlgCtrlID(m_hwnd)), EN_MSGFILTER};
        mf.msg = msg;
        mf.wParam = wParam;
        mf.lParam = lParam;
        // The parent may destroy the control while it handles the notification. The handle is
        // copied first because m_hwnd cannot be read after that, and a control that is gone counts
        // as having its message taken.
        HWND self = m_hwnd;
        LRESULT r = SendMessage(p, WM_NOTIFY, mf.nmhdr.idFrom, reinterpret_cast<LPARAM>(&mf));
        return r != 0 || !Alive(self, this);
    }

    int ContentHeight() const { return static_cast<int>(m_model.Lines().size()) * m_lineHeight; }

    int ClientHeight() const
    {
        RECT r;
        GetClientRect(m_hwnd, &r);
        return static_cast<int>(r.bottom - r.top);
    }

    // The furthest pixel scroll position: 20 lines of 16 pixels in a client 200 high give 320 -
    // 200 = 120. A single-line control does not scroll vertically.
    int MaxScroll() const override
    {
        if (!Multi()) return 0;
        return std::max(0, ContentHeight() - ClientHeight());
    }

    // Sets the bar's range from the laid-out lines, then shows or hides it. Windows without
    // WS_VSCROLL are left alone.
    void UpdateScrollBar() override
    {
        Window* w = Get(m_hwnd);
        if (!w || !(w->style & WS_VSCROLL)) return;
        int content = ContentHeight(), page = ClientHeight();
        bool need = content > page;
        SCROLLINFO si{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
        if (need) {
            // The range includes its last value, hence the - 1. With 320 pixels of content and a
            // page of 200, the furthest position is 319 - 200 + 1 = 120, the same as MaxScroll.
            si.nMax = content - 1;
            si.nPage = static_cast<UINT>(std::max(0, page));
            si.nPos = m_scrollY;
        }
        SetScrollInfo(m_hwnd, SB_VERT, &si, TRUE);
        w->vscroll.enabled = need;
        w->ncDirty = true;
        ++w->paintSerial;
        // The bar shows only while the text does not fit; its width changes the layout. Showing it
        // makes lines narrower (so still too many), hiding it wider (so they still fit): one
        // change settles it.
        if (w->vscroll.visible != need && m_barDepth == 0) {
            // Set before the layout, which has to see the new width. The depth count keeps a call
            // nested in that layout from changing the bar again.
            w->vscroll.visible = need;
            ++m_barDepth;
            Relayout();
            --m_barDepth;
            InvalidateText();
        }
    }

    // Draws the visible lines piece by piece. A piece ends at the nearest of run end, line end and
    // selection edge, so each one has a single font and colour.
    void Paint(HDC dc, const RECT& client) override
    {
        COLORREF bk = m_sysBackground ? GetSysColor(COLOR_WINDOW) : m_background;
        HBRUSH b = CreateSolidBrush(bk);
        FillRect(dc, &client, b);
        DeleteObject(reinterpret_cast<HGDIOBJ>(b));
        bool enabled = IsWindowEnabled(m_hwnd) != FALSE;
        RECT fr = FormatRect();
        // Sideways the text is held to the format rectangle, so that text moved by m_scrollX does
        // not run into the margins; vertically the whole client may be drawn.
        IntersectClipRect(dc, fr.left, client.top, fr.right, client.bottom);
        bool showSel = m_model.HasSelection() && m_focus && !m_hideSelection;
        size_t s0 = m_model.SelMin(), s1 = m_model.SelMax();
        const auto& lines = m_model.Lines();
        const auto& adv = m_model.Advances();
        const std::string& t = m_model.Text();
        // Run boundaries, as a sorted list of (start, format).
        std::vector<std::pair<size_t, Format>> starts;
        size_t at = 0;
        for (const Run& r : m_runs) {
            starts.emplace_back(at, r.format);
            at += r.length;
        }
        // Finds the first run that starts after the position and steps back one. With starts 0, 4
        // and 9, position 4 finds the 9 and gives index 1.
        auto runIndexAt = [&](size_t pos) {
            auto it = std::upper_bound(starts.begin(), starts.end(), pos,
                                       [](size_t p, const std::pair<size_t, Format>& e) { return p < e.first; });
            return it == starts.begin() ? size_t{0} : static_cast<size_t>(it - starts.begin()) - 1;
        };
        int first = m_scrollY / std::max(1, m_lineHeight);
        SetBkMode(dc, TRANSPARENT);
        for (int i = first; i < static_cast<int>(lines.size()); ++i) {
            int y = fr.top + i * m_lineHeight - m_scrollY;
            if (y >= client.bottom) break;
            const EditLine& l = lines[static_cast<size_t>(i)];
            int x = fr.left + AlignOffset(i) - m_scrollX;
            size_t pos = l.start;
            while (pos < l.end) {
                size_t ri = starts.empty() ? 0 : runIndexAt(pos);
                Format f = starts.empty() ? m_default : starts[ri].second;
                size_t runEnd = ri + 1 < starts.size() ? starts[ri + 1].first : t.size();
                size_t end = std::min(runEnd, l.end);
                bool sel = showSel && pos >= s0 && pos < s1;
                if (showSel) {
                    if (pos < s0) end = std::min(end, s0);
                    else if (pos < s1) end = std::min(end, s1);
                }
                // Each pass must move forward, or the loop would not end; a piece that came out
                // empty takes the rest of the line instead.
                if (end <= pos) end = l.end;
                int w = 0;
                // The width comes from the stored advances, not from a new measurement, so the
                // pieces meet where the layout put them.
                for (size_t j = pos; j < end; ++j) w += adv[j];
                COLORREF fg = (f.effects & CFE_AUTOCOLOR) ? GetSysColor(COLOR_WINDOWTEXT) : f.color;
                if (!enabled) fg = GetSysColor(COLOR_GRAYTEXT);
                if (sel) {
                    // The highlight goes down before the text, which is drawn with a transparent
                    // background. Its colour replaces both the run's own and the grey of a
                    // disabled control.
                    RECT hr{x, y, x + w, y + m_lineHeight};
                    HBRUSH hb = CreateSolidBrush(GetSysColor(COLOR_HIGHLIGHT));
                    FillRect(dc, &hr, hb);
                    DeleteObject(reinterpret_cast<HGDIOBJ>(hb));
                    fg = GetSysColor(COLOR_HIGHLIGHTTEXT);
                }
                SelectObject(dc, reinterpret_cast<HGDIOBJ>(FontFor(f.effects)));
                SetTextColor(dc, fg);
                TextOut(dc, x, y, t.data() + pos, static_cast<int>(end - pos));
                x += w;
                pos = end;
            }
        }
    }

    // Describes a format to the caller: effects and colour from the format, the rest from the
    // shared base font. The caller's cbSize is saved across the clearing, and only the 60 bytes of
    // this record are written even if that size is larger.
    void FillCharFormat(CHARFORMAT* cf, const Format& f) const
    {
        UINT size = cf->cbSize;
        std::memset(cf, 0, sizeof(CHARFORMAT));
        cf->cbSize = size;
        cf->dwMask = CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_STRIKEOUT | CFM_COLOR | CFM_SIZE | CFM_FACE | CFM_CHARSET;
        cf->dwEffects = f.effects;
        cf->crTextColor = f.color;
        cf->yHeight = TwipsFromLogHeight(m_base.lfHeight);
        cf->bCharSet = m_base.lfCharSet;
        cf->bPitchAndFamily = m_base.lfPitchAndFamily;
        std::memcpy(cf->szFaceName, m_base.lfFaceName, sizeof cf->szFaceName);
        cf->szFaceName[sizeof cf->szFaceName - 1] = '\0';
    }

    // Changes only what the mask names. The CFM_ bits of the four effects equal their CFE_ bits,
    // so the mask selects them directly: a mask of CFM_BOLD with no effects clears bold and leaves
    // italic as it was. Under CFM_COLOR a colour sent without CFE_AUTOCOLOR also turns the
    // automatic colour off.
    static Format Apply(Format f, const CHARFORMAT& cf)
    {
        DWORD flags = cf.dwMask & (CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_STRIKEOUT);
        f.effects = (f.effects & ~flags) | (cf.dwEffects & flags);
        if (cf.dwMask & CFM_COLOR) {
            f.effects = (f.effects & ~CFE_AUTOCOLOR) | (cf.dwEffects & CFE_AUTOCOLOR);
            f.color = cf.crTextColor & 0x00FFFFFF;
        }
        f.effects &= kEffectMask;
        return f;
    }

    // The default format also sets the face and size that every run is drawn in.
    void ApplyDefault(const CHARFORMAT& cf)
    {
        // The reverse of TwipsFromLogHeight: 180 twips become -12, and 200 become -13 after
        // rounding.
        if (cf.dwMask & CFM_SIZE) m_base.lfHeight = -MulDiv(cf.yHeight, 96, 1440);
        if (cf.dwMask & CFM_FACE) {
            std::memset(m_base.lfFaceName, 0, sizeof m_base.lfFaceName);
            const size_t n = strnlen(cf.szFaceName, sizeof cf.szFaceName);
            // Copies one byte less than the field holds, so the cleared last byte ends a name that
            // fills the caller's array.
            std::memcpy(m_base.lfFaceName, cf.szFaceName, std::min(n, sizeof m_base.lfFaceName - 1));
        }
        if (cf.dwMask & CFM_CHARSET) m_base.lfCharSet = cf.bCharSet;
        // Kept to recognise the runs that were in the default format, since the next line
        // overwrites it.
        Format before = m_default;
        m_default = Apply(m_default, cf);
        // Text still in the default format follows it.
        for (Run& r : m_runs)
            if (r.format == before) r.format = m_default;
        DropFonts();
        Relayout();
        InvalidateText();
    }

    // Applies a change to the selection or to the whole text. Runs are changed one at a time, so a
    // selection of mixed formats keeps the differences that the mask does not name.
    void SetSelectionFormat(const CHARFORMAT& cf, bool all)
    {
        size_t a = all ? 0 : m_model.SelMin(), b = all ? m_model.Size() : m_model.SelMax();
        // Further changes build on the pending format: bold and then italic, sent at the same
        // caret, give text that is both.
        if (a == b) {
            // An empty selection: the format is for what is typed or inserted there next.
            m_pending = Apply(m_havePending ? m_pending : FormatAt(a), cf);
            m_havePending = true;
            return;
        }
        // With a border at both ends, each run lies wholly inside the range or wholly outside,
        // which is what the test in the loop relies on.
        SplitAt(a);
        SplitAt(b);
        size_t at = 0;
        for (Run& r : m_runs) {
            if (at >= a && at + r.length <= b) r.format = Apply(r.format, cf);
            at += r.length;
        }
        Merge();
        Relayout();
        InvalidateText();
    }

    // A negative start puts the caret at the end of the text, ready for appending; a negative end
    // reaches to the end, so 0 and -1 select all. Other values are cut to the text: 5 to 100 in 20
    // bytes selects 5 to 20.
    void SetSelectionRich(LONG a, LONG b)
    {
        size_t n = m_model.Size();
        if (a < 0) {
            m_model.MoveCaret(n, false);
        } else {
            size_t ea = std::min(static_cast<size_t>(a), n);
            size_t eb = b < 0 ? n : std::min(static_cast<size_t>(b), n);
            m_model.Select(ea, eb);
        }
        m_desiredX = -1;
        InvalidateText();
        UpdateCaret();
        OnSelectionChanged();
    }

    // Takes the messages that differ from the plain edit control. True means that the message is
    // done and *result holds its answer; false leaves it to the caller.
    bool HandleOwn(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) override
    {
        switch (msg) {
        case WM_SETFONT: {
            HFONT f = reinterpret_cast<HFONT>(wParam);
            LOGFONT lf{};
            // Only a handle that yields a full LOGFONT replaces the base font. For any other,
            // including null, the old font stays and the text is merely laid out again.
            if (f && GetObject(reinterpret_cast<HGDIOBJ>(f), sizeof lf, &lf) == sizeof lf) {
                m_base = lf;
                Format before = m_default;
                // Bold, italic and underline move from the font into the default effects, because
                // FontFor takes them from there; colour and strikeout stay. Runs that had the old
                // default follow it.
                m_default.effects = (m_default.effects & ~(CFE_BOLD | CFE_ITALIC | CFE_UNDERLINE)) |
                                    (lf.lfWeight >= FW_BOLD ? CFE_BOLD : 0) | (lf.lfItalic ? CFE_ITALIC : 0) |
                                    (lf.lfUnderline ? CFE_UNDERLINE : 0);
                for (Run& r : m_runs)
                    if (r.format == before) r.format = m_default;
                DropFonts();
            }
            Relayout();
            ScrollToCaret();
            if (LOWORD(lParam)) InvalidateText();
            *result = 0;
            return true;
        }
        case WM_GETFONT: *result = reinterpret_cast<LRESULT>(FontFor(m_default.effects)); return true;
        // A -1 in wParam arrives as a large unsigned value; the cast makes it negative again, as
        // SetSelectionRich expects.
        case EM_SETSEL: SetSelectionRich(static_cast<LONG>(static_cast<int>(wParam)), static_cast<LONG>(lParam)); *result = 0; return true;
        case EM_EXSETSEL: {
            const CHARRANGE* cr = reinterpret_cast<const CHARRANGE*>(lParam);
            if (cr) SetSelectionRich(cr->cpMin, cr->cpMax);
            *result = static_cast<LRESULT>(m_model.SelMax());
            return true;
        }
        case EM_EXGETSEL:
            if (CHARRANGE* cr = reinterpret_cast<CHARRANGE*>(lParam))
                *cr = CHARRANGE{static_cast<LONG>(m_model.SelMin()), static_cast<LONG>(m_model.SelMax())};
            *result = 0;
            return true;
        case EM_SETCHARFORMAT: {
            const CHARFORMAT* cf = reinterpret_cast<const CHARFORMAT*>(lParam);
            // A null or shorter record is refused with 0, since the code below works on the full
            // structure.
            if (!cf || cf->cbSize < sizeof(CHARFORMAT)) {
                *result = 0;
                return true;
            }
            // SCF_ALL is tested first and wins over SCF_SELECTION. It changes the runs and then
            // the default, so text set later has the format too. With neither bit only the default
            // changes.
            if (wParam & SCF_ALL) {
                SetSelectionFormat(*cf, true);
                ApplyDefault(*cf);
            } else if (wParam & SCF_SELECTION) {
                SetSelectionFormat(*cf, false);
            } else {
                ApplyDefault(*cf);
            }
            *result = 1;
            return true;
        }
        case EM_GETCHARFORMAT: {
            CHARFORMAT* cf = reinterpret_cast<CHARFORMAT*>(lParam);
            if (!cf || cf->cbSize < sizeof(CHARFORMAT)) {
                *result = 0;
                return true;
            }
            Format f = m_default;
            // FormatAt looks at the character before a position, so a selection asks one byte
            // further on: for 4 to 9 it asks at 5 and gets the run that holds byte 4. A pending
            // format is reported first.
            if (wParam & SCF_SELECTION) f = m_havePending ? m_pending : FormatAt(m_model.SelMin() + (m_model.HasSelection() ? 1 : 0));
            FillCharFormat(cf, f);
            *result = static_cast<LRESULT>(cf->dwMask);
            return true;
        }
        case EM_SETBKGNDCOLOR: {
            // The answer is the colour in effect before the change, which is the window colour
            // while the system background is on.
            COLORREF old = m_sysBackground ? GetSysColor(COLOR_WINDOW) : m_background;
            m_sysBackground = wParam != 0;
            m_background = static_cast<COLORREF>(lParam) & 0x00FFFFFF;
            InvalidateText();
            *result = static_cast<LRESULT>(old);
            return true;
        }
        case EM_SETEVENTMASK: *result = static_cast<LRESULT>(m_eventMask); m_eventMask = static_cast<DWORD>(lParam); return true;
        case EM_GETEVENTMASK: *result = static_cast<LRESULT>(m_eventMask); return true;
        case EM_HIDESELECTION:
            m_hideSelection = wParam != 0;
            InvalidateText();
            *result = 0;
            return true;
        case EM_EXLIMITTEXT:
            // Zero or a negative value brings back the starting limit; larger ones are capped at
            // kEditMaxLimit.
            m_limit = lParam > 0 ? static_cast<UINT>(std::min<LPARAM>(lParam, kEditMaxLimit)) : 32767;
            *result = 0;
            return true;
        case EM_EXLINEFROMCHAR: *result = m_model.LineOf(static_cast<size_t>(std::max<LPARAM>(0, lParam))); return true;
        case EM_GETTEXTLENGTHEX: {
            const GETTEXTLENGTHEX* g = reinterpret_cast<const GETTEXTLENGTHEX*>(wParam);
            const std::string& t = m_model.Text();
            if (g && (g->flags & GTL_NUMCHARS)) {
                size_t n = 0;
                // Steps by whole characters, so a two-byte Korean character counts once: one of
                // them followed by a Latin letter is 3 bytes but 2 characters.
                for (size_t i = 0; i < t.size(); i += Cp949CharLength(t, i)) ++n;
                *result = static_cast<LRESULT>(n);
            } else {
                *result = static_cast<LRESULT>(t.size());
            }
            return true;
        }
        // The message carries no buffer size: the caller must provide the selection's length plus
        // one byte for the zero. A null pointer just returns the length.
        case EM_GETSELTEXT: {
            char* out = reinterpret_cast<char*>(lParam);
            size_t n = m_model.SelMax() - m_model.SelMin();
            if (out) {
                std::memcpy(out, m_model.Text().data() + m_model.SelMin(), n);
                out[n] = '\0';
            }
            *result = static_cast<LRESULT>(n);
            return true;
        }
        case EM_GETTEXTRANGE: {
            TEXTRANGE* tr = reinterpret_cast<TEXTRANGE*>(lParam);
            *result = 0;
            if (!tr || !tr->lpstrText) return true;
            size_t n = m_model.Size();
            // Both ends are cut to the text before anything is copied. A negative end means the
            // end of the text, and an end before the start gives an empty range.
            size_t a = std::min(static_cast<size_t>(std::max<LONG>(0, tr->chrg.cpMin)), n);
            size_t b = tr->chrg.cpMax < 0 ? n : std::min(static_cast<size_t>(tr->chrg.cpMax), n);
            if (b < a) b = a;
            a = m_model.BoundaryBefore(a);
            b = m_model.BoundaryAfter(b);
            std::memcpy(tr->lpstrText, m_model.Text().data() + a, b - a);
            tr->lpstrText[b - a] = '\0';
            *result = static_cast<LRESULT>(b - a);
            return true;
        }
        case WM_GETDLGCODE: {
            LRESULT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
            // A multi-line control asks for all keys, so Enter and Tab reach it instead of working
            // the dialog.
            if (Multi()) code |= DLGC_WANTALLKEYS;
            *result = code;
            return true;
        }
        }
        return false;
    }

private:
    // In text order, none empty, with lengths that add up to the size of the model's text.
    // OnTextSet and OnReplaced keep this as the text changes.
    std::vector<Run> m_runs;
    // The format of text set as a whole; runs equal to it follow when it changes.
    Format m_default;
    // The format for the next insertion, valid only while m_havePending is set.
    Format m_pending;
    bool m_havePending = false;
    // Face, size and character set of all runs. FontFor overrides its weight, italic and underline
    // from the effects.
    LOGFONT m_base;
    // Owned here, indexed by the bits that FontFor computes; null until first used.
    HFONT m_fonts[8] = {};
    COLORREF m_background = 0xFFFFFF;
    bool m_sysBackground = true;
    DWORD m_eventMask = 0;
    // Above zero while UpdateScrollBar lays out again for a bar that came or went.
    int m_barDepth = 0;
};

}  // namespace

// The control is made at the window's first message and then owned by the window. Data of another
// type falls back to the default handling.
LRESULT RichEditWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    Window* w = Get(hwnd);
    if (!w) return 0;
    if (!w->data) w->data = std::make_unique<RichEditControl>(hwnd);
    EditControl* e = dynamic_cast<EditControl*>(w->data.get());
    if (!e) return DefWindowProc(hwnd, msg, wParam, lParam);
    return e->Handle(msg, wParam, lParam);
}

}  // namespace platform::win
