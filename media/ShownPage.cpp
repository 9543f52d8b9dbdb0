/*
 * Remembers the pixels a window last painted and compares each newly drawn page with them, so a
 * paint is asked for just where they differ. InvalidateIfChanged runs after a drawing and
 * invalidates the bands that Changed finds; Painted runs after the page was copied to the window
 * and stores the painted parts for the next comparison. Both check the window's shown count, and
 * when it moved for another reason the stored pixels stop counting until a paint covers the whole
 * page. CFreshPage separately tells a paint whether the last drawing can be copied.
 */
#include "media/ShownPage.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "platform/base/Changes.h"
#include "platform/base/Differ.h"
#include "platform/gdi/Region.h"

namespace {

// Rows that differ this close to each other make one band: a paint per row would cost more than
// the few equal rows between them.
constexpr int kBandGap = 8;

// The bytes of a row's pixels (a half-filled last byte of a 4-bit row included).
size_t PixelBytesOfRow(const xPage& page)
{
    return page.m_Width > 0 && page.m_Bpp > 0 ? (static_cast<size_t>(page.m_Width) * page.m_Bpp + 7) / 8 : 0;
}

const unsigned char* Row(const xPage& page, int y)
{
    return static_cast<const unsigned char*>(page.m_Bits) + static_cast<ptrdiff_t>(y) * page.RowBytes();
}

// Pixel columns to the bytes that hold them, and bytes to the columns they hold.
size_t FirstByte(const xPage& page, int x) { return static_cast<size_t>(x) * page.m_Bpp / 8; }
// Rounds up where FirstByte rounds down: at 4 bits a pixel, columns 3 up to 5 take bytes 1 up to
// 3.
size_t EndByte(const xPage& page, int x) { return (static_cast<size_t>(x) * page.m_Bpp + 7) / 8; }
LONG FirstColumn(const xPage& page, size_t byte) { return static_cast<LONG>(byte * 8 / page.m_Bpp); }
LONG EndColumn(const xPage& page, size_t byte)
{
    // The cap drops the padding half of a 4-bit row: width 5 fills 3 bytes, and byte end 3 would
    // give column 6.
    return static_cast<LONG>(std::min<size_t>((byte * 8 + page.m_Bpp - 1) / page.m_Bpp, static_cast<size_t>(page.m_Width)));
}

}  // namespace

bool CShownPage::Known(const xPage& page) const
{
    // The stored rows are laid out by these three values, so a page of another shape cannot be
    // compared with them.
    return m_Known && page.m_Width == m_Width && page.m_Height == m_Height && page.m_Bpp == m_Bpp;
}

std::vector<RECT> CShownPage::Changed(const xPage& page, const xDrawnRows* within) const
{
    std::vector<RECT> bands;
    if (!page.m_Bits || page.m_Width <= 0 || page.m_Height <= 0) return bands;
    if (!Known(page)) {
        bands.push_back(RECT{0, 0, page.m_Width, page.m_Height});
        return bands;
    }
    const size_t row = PixelBytesOfRow(page);
    // Per-row limits made for another height would be indexed out of step with the rows, so whole
    // rows are compared instead.
    if (within && (within->all || within->Rows() != m_Height)) within = nullptr;
    for (int y = 0; y < m_Height; ++y) {
        size_t from = 0, bytes = row;
        if (within) {
            const int l = std::max(within->left[static_cast<size_t>(y)], 0);
            const int r = std::min(within->right[static_cast<size_t>(y)], m_Width);
            if (l >= r) continue;
            from = FirstByte(page, l);
            bytes = EndByte(page, r) - from;
        }
        const unsigned char* now = Row(page, y) + from;
        const unsigned char* shown = m_Pixels.data() + static_cast<size_t>(y) * row + from;
        if (std::memcmp(now, shown, bytes) == 0) continue;
        size_t first = 0, last = 0;
        platform::DifferingBytes(now, shown, bytes, &first, &last);
        // The compare began at `from`, so its offsets are turned back into offsets from the row's
        // start.
        first += from;
        last += from;
        const LONG left = FirstColumn(page, first);
        const LONG right = EndColumn(page, last);
        // `bottom` is exclusive: after a band whose last row is 10, row 18 gives 7 and joins it,
        // row 19 gives 8 and starts a new one.
        if (!bands.empty() && y - bands.back().bottom < kBandGap) {
            RECT& b = bands.back();
            b.left = std::min(b.left, left);
            b.right = std::max(b.right, right);
            b.bottom = y + 1;
        } else {
            bands.push_back(RECT{left, y, right, y + 1});
        }
    }
    return bands;
}

bool CShownPage::InvalidateIfChanged(CWnd& wnd, const xPage& page, const xDrawnRows* within)
{
    if (m_Known && platform::ShownCount(wnd.m_hWnd) != m_Count) m_Known = false;
    const std::vector<RECT> bands = Changed(page, within);
    for (const RECT& r : bands) wnd.InvalidateRect(&r, FALSE);
    return !bands.empty();
}

void CShownPage::Painted(CWnd& wnd, const xPage& page)
{
    const uint32_t count = platform::ShownCount(wnd.m_hWnd);
    // Known before, and nothing has changed the window since but this paint.
    const bool followed = m_Known && Known(page) && count == m_Count + 1;
    // Stored after `followed` was worked out from the old value: 41 then 42 is this paint alone,
    // 43 means something else came between.
    m_Count = count;
    if (!page.m_Bits || page.m_Width <= 0 || page.m_Height <= 0) {
        m_Known = false;
        return;
    }
    const RECT whole{0, 0, page.m_Width, page.m_Height};
    std::vector<RECT> drawn;
    // Clipping to the page keeps the copy below inside both pixel buffers.
    for (RECT r : platform::PaintArea(wnd.m_hWnd))
        if (::IntersectRect(&r, &r, &whole)) drawn.push_back(r);
    const size_t row = PixelBytesOfRow(page);
    if (!followed) {
        // Only a paint of the whole page makes what is shown known again.
        const platform::Region area = platform::Region::FromRects(drawn);
        if (!platform::Region::Combine(platform::Region(whole), area, platform::Region::Op::Diff).IsEmpty()) {
            m_Known = false;
            return;
        }
        // The zeros do not last: the painted rectangles cover the whole page here, so the loop
        // below overwrites them.
        m_Pixels.assign(row * static_cast<size_t>(page.m_Height), 0);
        m_Width = page.m_Width;
        m_Height = page.m_Height;
        m_Bpp = page.m_Bpp;
        m_Known = true;
    }
    for (const RECT& r : drawn) {
        const size_t from = FirstByte(page, static_cast<int>(r.left));
        const size_t bytes = EndByte(page, static_cast<int>(r.right)) - from;
        for (int y = r.top; y < r.bottom; ++y)
            std::memcpy(m_Pixels.data() + static_cast<size_t>(y) * row + from, Row(page, y) + from, bytes);
    }
}

void CFreshPage::Drawn()
{
    m_Drawn = true;
    m_At = platform::ChangeCount();
}

bool CFreshPage::TakeFresh()
{
    const bool fresh = m_Drawn && m_At == platform::ChangeCount();
    // Cleared whatever the answer, so a second paint without a new Drawn draws again.
    m_Drawn = false;
    return fresh;
}
