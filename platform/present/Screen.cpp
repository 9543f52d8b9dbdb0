#include "platform/present/Screen.h"

#include <png.h>

#include <cstdio>
#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/base/Differ.h"
#include "platform/present/Presenter.h"
#include "platform/windows/WindowManager.h"

namespace platform {
namespace {

int g_width = 800;
int g_height = 600;
constexpr uint32_t kDesktop = 0x1C2028;

GdiBitmap& Screen()
{
    static GdiBitmap s;
    if (s.width != g_width || s.height != g_height) s.Alloc(g_width, g_height, 32);
    return s;
}

std::unique_ptr<Presenter>& Active()
{
    static std::unique_ptr<Presenter> p;
    return p;
}

}  // namespace

int ScreenWidth() { return g_width; }
int ScreenHeight() { return g_height; }

void SetScreenSize(int width, int height)
{
    g_width = width;
    g_height = height;
    win::MarkScreenDirty();
}

namespace {

// What of the screen a top-level window shows on: its rectangle cut by its window region; nothing
// for a window not drawn.
Region ShapeOf(const win::Window* w)
{
    if (!w || !(w->style & WS_VISIBLE) || !w->surface) return {};
    Region shape(RECT{w->rect.left, w->rect.top, w->rect.right, w->rect.bottom});
    if (w->region) {
        Region cut = *w->region;
        cut.Offset(w->rect.left, w->rect.top);
        shape.Intersect(cut);
    }
    return shape;
}

// Front to back: each window shows in what the windows in front of it leave of the area, so every
// pixel of it belongs to one piece, of the window on top there, or to what is left for the desktop
// (returned). `piece` gets the window's surface, its place on the screen and each rectangle.
template <typename Piece>
Region ForEachShownPiece(const Region& area, const RECT& screen, Piece&& piece)
{
    Region left = area;
    left.Intersect(screen);
    for (HWND h : win::TopLevels()) {
        if (left.IsEmpty()) break;
        win::Window* w = win::Get(h);
        const Region shape = ShapeOf(w);
        if (shape.IsEmpty()) continue;
        const Region visible = Region::Combine(left, shape, Region::Op::And);
        if (visible.IsEmpty()) continue;
        visible.ForEachRectIn(screen, [&](const RECT& r) { piece(*w->surface, w->rect, r); });
        left.Subtract(shape);
    }
    return left;
}

}  // namespace

Region WindowsArea()
{
    Region covered;
    for (HWND h : win::TopLevels()) covered.Union(ShapeOf(win::Get(h)));
    covered.Intersect(RECT{0, 0, ScreenWidth(), ScreenHeight()});
    return covered;
}

void ComposeInto(GdiBitmap& s, const Region& area)
{
    const RECT screen{0, 0, s.width, s.height};
    const Region bare = ForEachShownPiece(area, screen, [&](const GdiBitmap& from, const RECT& at, const RECT& r) {
        const size_t bytes = static_cast<size_t>(r.right - r.left) * 4;
        for (int y = r.top; y < r.bottom; ++y)
            std::memcpy(s.Row(y) + r.left * 4, from.Row(y - at.top) + (r.left - at.left) * 4, bytes);
    });
    bare.ForEachRectIn(screen, [&](const RECT& r) { gdi::FillSurfaceRect(&s, r, kDesktop); });
}

void ComposeInto(GdiBitmap& s) { ComposeInto(s, Region(RECT{0, 0, s.width, s.height})); }

void ComposeChanges(GdiBitmap& shown, const Region& area, std::vector<RECT>& changed)
{
    const RECT screen{0, 0, shown.width, shown.height};
    // Each piece is compared row by row with what is shown, and only what differs is written.
    auto update = [&](const RECT& r, auto&& rowAt) {
        int top = -1, bottom = -1, left = r.right, right = r.left;
        const size_t width = static_cast<size_t>(r.right - r.left);
        for (int y = r.top; y < r.bottom; ++y) {
            const uint32_t* from = rowAt(y);
            uint32_t* to = reinterpret_cast<uint32_t*>(shown.Row(y)) + r.left;
            if (std::memcmp(from, to, width * 4) == 0) continue;
            size_t first = 0, last = 0;
            DifferingBytes(from, to, width * 4, &first, &last);
            const size_t l = first / 4, e = (last + 3) / 4;
            std::memcpy(to + l, from + l, (e - l) * 4);
            if (top < 0) top = y;
            bottom = y + 1;
            left = std::min(left, r.left + static_cast<int>(l));
            right = std::max(right, r.left + static_cast<int>(e));
        }
        if (top >= 0) changed.push_back(RECT{left, top, right, bottom});
    };
    const Region bare = ForEachShownPiece(area, screen, [&](const GdiBitmap& from, const RECT& at, const RECT& r) {
        update(r, [&](int y) { return reinterpret_cast<const uint32_t*>(from.Row(y - at.top)) + (r.left - at.left); });
    });
    const std::vector<uint32_t> desktop(static_cast<size_t>(shown.width), kDesktop);
    bare.ForEachRectIn(screen, [&](const RECT& r) { update(r, [&](int) { return desktop.data(); }); });
}

const GdiBitmap& ComposeScreen()
{
    GdiBitmap& s = Screen();
    ComposeInto(s);
    return s;
}

namespace {

// The library reports a failure by a long jump back to the setjmp here, past everything in between:
// so nothing in this function owns what a destructor would free (the caller owns the row).
bool EncodePng(FILE* f, const GdiBitmap& bmp, png_bytep row)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        if (png) png_destroy_write_struct(&png, info ? &info : nullptr);
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, static_cast<png_uint_32>(bmp.width), static_cast<png_uint_32>(bmp.height), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < bmp.height; ++y) {
        for (int x = 0; x < bmp.width; ++x) {
            uint32_t v = bmp.GetXrgb(x, y);
            row[static_cast<size_t>(x) * 3] = static_cast<png_byte>(v >> 16);
            row[static_cast<size_t>(x) * 3 + 1] = static_cast<png_byte>(v >> 8);
            row[static_cast<size_t>(x) * 3 + 2] = static_cast<png_byte>(v);
        }
        png_write_row(png, row);
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

bool SaveBitmapPng(const GdiBitmap& bmp, const std::string& path)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        std::fprintf(stderr, "snapshot: cannot write %s\n", path.c_str());
        return false;
    }
    std::vector<png_byte> row(static_cast<size_t>(bmp.width) * 3);
    bool ok = EncodePng(f, bmp, row.data());
    // What stays in the stream's buffer reaches the file only here: a failure then fails the write.
    if (std::fclose(f) != 0) ok = false;
    if (!ok) std::fprintf(stderr, "snapshot: cannot encode %s\n", path.c_str());
    return ok;
}

bool SaveScreenPng(const std::string& path) { return SaveBitmapPng(ComposeScreen(), path); }

Presenter* ActivePresenter() { return Active().get(); }
void SetActivePresenter(std::unique_ptr<Presenter> p) { Active() = std::move(p); }

namespace {

class HeadlessPresenter : public Presenter {
public:
    bool Present() override
    {
        // Nothing to show; the screen is composed when a snapshot asks for it.
        win::TakeScreenDirty();
        return false;
    }
};

}  // namespace

std::unique_ptr<Presenter> MakeHeadlessPresenter() { return std::make_unique<HeadlessPresenter>(); }

}  // namespace platform
