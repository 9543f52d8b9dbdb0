// Image lists: pictures of one size kept as colours with a transparency flag per pixel, drawn onto
// a device context pixel by pixel (they are small: a list's state icons, a header's pieces).
#include <algorithm>
#include <memory>
#include <vector>

#include "platform/windows/CommCtrl.h"

// Stores equally sized pictures cut from bitmaps and draws them onto a device context. Both adding
// functions go through AddPictures, which reads the bitmap once and asks a caller-supplied test
// which pixels to leave out; ImageList_LoadImage builds a whole list on top of them. Pixels are
// copied, so a list does not depend on its source bitmap afterwards. ImageList_Create allocates
// the list and the caller owns it until ImageList_Destroy.
struct ImageListObject {
    int cx = 0, cy = 0;
    UINT flags = 0;
    int grow = 1;
    // Both vectors hold cx * cy entries, row by row, and share one index.
    struct Picture {
        std::vector<COLORREF> pixels;
        std::vector<bool> clear;  // left out when drawn
    };
    std::vector<Picture> pictures;
};

namespace {

// Reads the bitmap's pixels through a memory device context.
bool ReadBitmap(HBITMAP image, int& w, int& h, std::vector<COLORREF>& out)
{
    BITMAP bm{};
    if (!image || !GetObject(reinterpret_cast<HGDIOBJ>(image), sizeof bm, &bm) || bm.bmWidth <= 0 || bm.bmHeight <= 0)
        return false;
    w = bm.bmWidth;
    h = bm.bmHeight;
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(image));
    out.resize(static_cast<size_t>(w) * static_cast<size_t>(h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) out[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)] = GetPixel(dc, x, y);
    // The bitmap is taken out of the context before the context is deleted, which leaves it free
    // for the caller to use or delete.
    SelectObject(dc, old);
    DeleteDC(dc);
    return true;
}

// Cuts the bitmap into pictures of the list's size from the left; `isClear` tells the pixels that
// are left out.
template <typename ClearFn>
int AddPictures(HIMAGELIST list, HBITMAP image, ClearFn isClear)
{
    if (!list || list->cx <= 0 || list->cy <= 0) return -1;
    int w = 0, h = 0;
    std::vector<COLORREF> px;
    if (!ReadBitmap(image, w, h, px)) return -1;
    // Columns that do not fill a whole picture are dropped: a bitmap 50 wide cut at 16 gives 3
    // pictures and ignores the last 2 columns. One narrower than a picture fails with -1.
    const int count = w / list->cx;
    if (count <= 0) return -1;
    // The result is the index of the first new picture: 4 when the list already held 4.
    const int first = static_cast<int>(list->pictures.size());
    for (int i = 0; i < count; ++i) {
        ImageListObject::Picture p;
        // Where the bitmap is shorter than the list's pictures, the remaining rows stay black and
        // opaque.
        p.pixels.assign(static_cast<size_t>(list->cx) * static_cast<size_t>(list->cy), 0);
        p.clear.assign(p.pixels.size(), false);
        for (int y = 0; y < list->cy && y < h; ++y)
            for (int x = 0; x < list->cx; ++x) {
                const size_t at = static_cast<size_t>(y) * static_cast<size_t>(list->cx) + static_cast<size_t>(x);
                // The test gets the bitmap's own coordinates, so that a mask bitmap lines up with
                // the whole strip: column 3 of picture 2 at width 16 is column 35.
                const int sx = i * list->cx + x;
                const COLORREF c = px[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(sx)];
                p.pixels[at] = c;
                // Without ILC_MASK the test is not consulted and every pixel is drawn.
                p.clear[at] = (list->flags & ILC_MASK) && isClear(sx, y, c);
            }
        list->pictures.push_back(std::move(p));
    }
    return first;
}

// Mixes each channel with integer division: 200 and 100 at 25 percent give (200 * 75 + 100 * 25) /
// 100 = 175.
COLORREF Mix(COLORREF a, COLORREF b, int percentB)
{
    auto ch = [&](int ca, int cb) { return (ca * (100 - percentB) + cb * percentB) / 100; };
    return RGB(ch(GetRValue(a), GetRValue(b)), ch(GetGValue(a), GetGValue(b)), ch(GetBValue(a), GetBValue(b)));
}

}  // namespace

// `initial` only reserves room; the new list holds no pictures.
HIMAGELIST ImageList_Create(int cx, int cy, UINT flags, int initial, int grow)
{
    if (cx <= 0 || cy <= 0) return nullptr;
    auto* list = new ImageListObject;
    list->cx = cx;
    list->cy = cy;
    list->flags = flags;
    list->grow = std::max(1, grow);
    list->pictures.reserve(static_cast<size_t>(std::max(0, initial)));
    return list;
}

BOOL ImageList_Destroy(HIMAGELIST list)
{
    if (!list) return FALSE;
    delete list;
    return TRUE;
}

int ImageList_AddMasked(HIMAGELIST list, HBITMAP image, COLORREF mask)
{
    return AddPictures(list, image, [mask](int, int, COLORREF c) { return c == mask; });
}

int ImageList_Add(HIMAGELIST list, HBITMAP image, HBITMAP mask)
{
    int mw = 0, mh = 0;
    std::vector<COLORREF> mpx;
    // With a null or unreadable mask, no pixel is left out; the same goes for pixels beyond the
    // edge of a smaller mask.
    const bool hasMask = mask && ReadBitmap(mask, mw, mh, mpx);
    return AddPictures(list, image, [&](int x, int y, COLORREF) {
        // A white pixel of the mask is left out.
        return hasMask && x < mw && y < mh && mpx[static_cast<size_t>(y) * static_cast<size_t>(mw) + static_cast<size_t>(x)] != 0;
    });
}

// An index of -1 empties the list. Removing one picture moves the later ones down, so indices the
// caller holds beyond it change.
BOOL ImageList_Remove(HIMAGELIST list, int index)
{
    if (!list) return FALSE;
    if (index == -1) {
        list->pictures.clear();
        return TRUE;
    }
    if (index < 0 || index >= static_cast<int>(list->pictures.size())) return FALSE;
    list->pictures.erase(list->pictures.begin() + index);
    return TRUE;
}

int ImageList_GetImageCount(HIMAGELIST list) { return list ? static_cast<int>(list->pictures.size()) : 0; }

BOOL ImageList_GetIconSize(HIMAGELIST list, int* cx, int* cy)
{
    if (!list) return FALSE;
    if (cx) *cx = list->cx;
    if (cy) *cy = list->cy;
    return TRUE;
}

BOOL ImageList_DrawEx(HIMAGELIST list, int index, HDC dc, int x, int y, int dx, int dy, COLORREF background,
                      COLORREF foreground, UINT style)
{
    if (!list || !dc || index < 0 || index >= static_cast<int>(list->pictures.size())) return FALSE;
    const ImageListObject::Picture& p = list->pictures[static_cast<size_t>(index)];
    // Zero or negative sizes mean the full picture, and larger ones are cut to it. Nothing is
    // scaled: a dx of 10 on a 16 pixel list draws the left 10 columns.
    const int w = dx > 0 ? std::min(dx, list->cx) : list->cx;
    const int h = dy > 0 ? std::min(dy, list->cy) : list->cy;
    const int blend = (style & ILD_BLEND50) ? 50 : (style & ILD_BLEND25) ? 25 : 0;
    // Used only when blending; without a colour of its own the picture is tinted with the system
    // highlight.
    const COLORREF tint = foreground == CLR_DEFAULT || foreground == CLR_NONE ? GetSysColor(COLOR_HIGHLIGHT) : foreground;
    // Without ILD_TRANSPARENT a list whose background is a colour fills the left-out pixels with it.
    const bool fillClear = !(style & ILD_TRANSPARENT) && background != CLR_NONE && background != CLR_DEFAULT;
    for (int py = 0; py < h; ++py)
        for (int px = 0; px < w; ++px) {
            // The row length is the list's width, not the drawn width w, which may be smaller.
            const size_t at = static_cast<size_t>(py) * static_cast<size_t>(list->cx) + static_cast<size_t>(px);
            if (p.clear[at]) {
                if (fillClear) SetPixelV(dc, x + px, y + py, background);
                continue;
            }
            const COLORREF c = blend ? Mix(p.pixels[at], tint, blend) : p.pixels[at];
            SetPixelV(dc, x + px, y + py, c);
        }
    return TRUE;
}

BOOL ImageList_Draw(HIMAGELIST list, int index, HDC dc, int x, int y, UINT style)
{
    // With CLR_NONE as background, left-out pixels stay untouched whatever the style says.
    return ImageList_DrawEx(list, index, dc, x, y, 0, 0, CLR_NONE, CLR_DEFAULT, style);
}

HIMAGELIST ImageList_LoadImage(HINSTANCE inst, LPCSTR bitmap, int cx, int grow, COLORREF mask, UINT type, UINT flags)
{
    if (type != IMAGE_BITMAP || cx <= 0) return nullptr;
    HBITMAP bmp = static_cast<HBITMAP>(LoadImage(inst, bitmap, type, 0, 0, flags));
    if (!bmp) return nullptr;
    BITMAP bm{};
    GetObject(reinterpret_cast<HGDIOBJ>(bmp), sizeof bm, &bm);
    // The bitmap's height becomes the picture height. A mask of CLR_NONE creates the list without
    // ILC_MASK, which makes all its pictures opaque.
    HIMAGELIST list = ImageList_Create(cx, bm.bmHeight, ILC_COLOR24 | (mask != CLR_NONE ? ILC_MASK : 0U),
                                       bm.bmWidth / cx, grow);
    // A bitmap narrower than cx yields no picture, so the empty list is destroyed and null
    // returned.
    if (list && ImageList_AddMasked(list, bmp, mask) < 0) {
        ImageList_Destroy(list);
        list = nullptr;
    }
    // The list has its own copy of the pixels, so the bitmap goes on success and failure alike.
    DeleteObject(reinterpret_cast<HGDIOBJ>(bmp));
    return list;
}
