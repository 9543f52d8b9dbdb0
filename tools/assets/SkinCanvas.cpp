/*
 * Paints into one 32-bit bitmap that stays selected into its own memory device context from the
 * constructor to the destructor. Rounded shapes, discs and triangles test 16 sample points per
 * pixel and hand the covered share to Blend, which reads the old colour with Get and writes the
 * mix with Set; plain rectangles and text go straight to GDI. Later drawing lands on top of
 * earlier drawing, so callers paint from back to front and key out the corners last. Bmp and
 * Pixels555 then read the finished picture out.
 */
#include "tools/assets/SkinCanvas.h"

#include <algorithm>
#include <cmath>

#include "platform/gdi/BmpFile.h"

namespace assets {

Rgb Rgb::Mix(Rgb a, Rgb b, double t)
{
    // The clamp lets callers pass fractions outside 0..1 and get the nearer end colour; PaintPanel
    // relies on this for its flat paper. Channels are rounded, not cut off: from 10 to 20 at 0.25
    // gives 12.5, stored as 13.
    t = std::clamp(t, 0.0, 1.0);
    auto m = [t](int x, int y) { return static_cast<int>(std::lround(x + (y - x) * t)); };
    return Rgb{m(a.r, b.r), m(a.g, b.g), m(a.b, b.b)};
}

SkinCanvas::SkinCanvas(int width, int height, Rgb fill) : m_W(width), m_H(height)
{
    m_Dc = CreateCompatibleDC(nullptr);
    m_Bmp = CreateBitmap(width, height, 1, 32, nullptr);
    // The context's first bitmap is kept, because the destructor has to put it back. The new
    // bitmap has no defined pixels until the fill below.
    m_Old = SelectObject(m_Dc, m_Bmp);
    FillRect(0, 0, width, height, fill);
}

SkinCanvas::~SkinCanvas()
{
    // The order matters: GDI does not delete a bitmap that is still selected into a context, so
    // the old one goes back in first.
    SelectObject(m_Dc, m_Old);
    DeleteDC(m_Dc);
    DeleteObject(m_Bmp);
}

Rgb SkinCanvas::Get(int x, int y) const
{
    // There is no bounds test here, unlike in Set, so callers keep x and y inside the picture;
    // Blend tests them before it calls.
    COLORREF c = GetPixel(m_Dc, x, y);
    return Rgb{GetRValue(c), GetGValue(c), GetBValue(c)};
}

void SkinCanvas::Set(int x, int y, Rgb c)
{
    if (x >= 0 && y >= 0 && x < m_W && y < m_H) SetPixel(m_Dc, x, y, c.Ref());
}

void SkinCanvas::Blend(int x, int y, Rgb c, double a)
{
    // Pixels off the canvas are dropped here, which lets Disc, Triangle and HLine run past the
    // edges without clipping their own loops. Black at 0.25 over white gives 255 - 63.75, rounded
    // to 191.
    if (x < 0 || y < 0 || x >= m_W || y >= m_H || a <= 0.0) return;
    Set(x, y, a >= 1.0 ? c : Rgb::Mix(Get(x, y), c, a));
}

void SkinCanvas::FillRect(int l, int t, int r, int b, Rgb c)
{
    // GDI leaves out the right column and bottom row, so a single row y is filled with t = y and b
    // = y + 1.
    RECT rc{l, t, r, b};
    HBRUSH brush = CreateSolidBrush(c.Ref());
    ::FillRect(m_Dc, &rc, brush);
    DeleteObject(brush);
}

void SkinCanvas::HLine(int x1, int x2, int y, Rgb c, double a)
{
    for (int x = x1; x < x2; ++x) Blend(x, y, c, a);
}

// How much of the pixel at (px, py) lies in the rounded rectangle, from 4 x 4 samples.
double SkinCanvas::Coverage(double px, double py, int l, int t, int r, int b, int radius) const
{
    int inside = 0;
    for (int sy = 0; sy < 4; ++sy)
        for (int sx = 0; sx < 4; ++sx) {
            // Samples sit at 0.125, 0.375, 0.625 and 0.875 of the pixel on each axis.
            double x = px + (sx + 0.5) / 4.0, y = py + (sy + 0.5) / 4.0;
            if (x < l || x > r || y < t || y > b) continue;
            // Clamping to the rectangle of the corner centres finds the nearest centre, so one
            // distance test serves both the straight sides and the corners. With l = t = 0 and
            // radius 4, the sample (0.125, 0.125) is measured from (4, 4): 15.02 + 15.02 is more
            // than 16, so it is out. The radius may be at most half of either side, since
            // std::clamp needs its bounds in order.
            double cx = std::clamp(x, static_cast<double>(l + radius), static_cast<double>(r - radius));
            double cy = std::clamp(y, static_cast<double>(t + radius), static_cast<double>(b - radius));
            double dx = x - cx, dy = y - cy;
            if (dx * dx + dy * dy <= static_cast<double>(radius) * radius) ++inside;
        }
    return inside / 16.0;
}

void SkinCanvas::FillRound(int l, int t, int r, int b, int radius, Rgb top, Rgb bottom, bool hardEdges)
{
    for (int y = std::max(0, t); y < std::min(m_H, b); ++y) {
        // Dividing by the height less one makes the last row reach `bottom` exactly: for 26 rows,
        // row 25 gives 25 / 25. A single row takes `top`. Counting from t rather than from the
        // clipped start keeps the gradient in place when the shape begins above the canvas.
        Rgb c = Rgb::Mix(top, bottom, b - t > 1 ? static_cast<double>(y - t) / (b - t - 1) : 0.0);
        for (int x = std::max(0, l); x < std::min(m_W, r); ++x) {
            double a = Coverage(x, y, l, t, r, b, radius);
            if (hardEdges) a = a >= 0.5 ? 1.0 : 0.0;
            Blend(x, y, c, a);
        }
    }
}

void SkinCanvas::StrokeRound(int l, int t, int r, int b, int radius, int width, Rgb colour, bool hardEdges)
{
    for (int y = std::max(0, t); y < std::min(m_H, b); ++y)
        for (int x = std::max(0, l); x < std::min(m_W, r); ++x) {
            double outer = Coverage(x, y, l, t, r, b, radius);
            // The hole is the same shape inset by `width`, with its radius reduced by as much, so
            // that the ring keeps its thickness round the corners.
            double inner = Coverage(x, y, l + width, t + width, r - width, b - width, std::max(0, radius - width));
            double a = std::max(0.0, outer - inner);
            // A hard ring takes the pixels that are at least half in the outer shape and less than
            // half in the hole. With coverages 12/16 and 6/16 the soft ring blends at 0.375, the
            // hard one paints in full.
            if (hardEdges) a = outer >= 0.5 && inner < 0.5 ? 1.0 : 0.0;
            Blend(x, y, colour, a);
        }
}

void SkinCanvas::KeyOutside(int l, int t, int r, int b, int radius, Rgb key)
{
    // The half-coverage limit matches that of the hard edges, so the key starts just where a
    // hard-edged shape of the same measures stops. Set replaces the colour outright, as a mixed
    // key would no longer match.
    for (int y = 0; y < m_H; ++y)
        for (int x = 0; x < m_W; ++x)
            if (Coverage(x, y, l, t, r, b, radius) < 0.5) Set(x, y, key);
}

void SkinCanvas::Disc(double cx, double cy, double radius, Rgb c, bool shaded, double alpha)
{
    int x0 = static_cast<int>(std::floor(cx - radius - 1)), x1 = static_cast<int>(std::ceil(cx + radius + 1));
    int y0 = static_cast<int>(std::floor(cy - radius - 1)), y1 = static_cast<int>(std::ceil(cy + radius + 1));
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            int in = 0;
            for (int s = 0; s < 16; ++s) {
                // s counts the 4 x 4 samples row by row: s = 6 is column 2, row 1, at offsets
                // 0.625 and 0.375.
                double sx = x + ((s % 4) + 0.5) / 4.0 - cx, sy = y + ((s / 4) + 0.5) / 4.0 - cy;
                if (sx * sx + sy * sy <= radius * radius) ++in;
            }
            if (!in) continue;
            Rgb pix = c;
            if (shaded) {
                // Light from the upper left: a highlight, and the far side a little darker.
                double hx = (x + 0.5 - (cx - radius * 0.35)) / radius, hy = (y + 0.5 - (cy - radius * 0.4)) / radius;
                // The distance from the highlight's centre, in radii: 0 at the brightest point,
                // about 1.5 at the far rim.
                double d = std::sqrt(hx * hx + hy * hy);
                double light = std::clamp(1.0 - d, 0.0, 1.0);
                // Squaring makes the highlight fade quickly: 0.55 white at its centre, but only
                // 0.14 at d = 0.5.
                pix = Rgb::Mix(pix, Rgb{255, 255, 255}, light * light * 0.55);
                double shade = std::clamp(d - 0.9, 0.0, 1.0);
                pix = Rgb::Mix(pix, Rgb{0, 0, 0}, shade * 0.35);
            }
            Blend(x, y, pix, alpha * in / 16.0);
        }
}

void SkinCanvas::Triangle(double x1, double y1, double x2, double y2, double x3, double y3, Rgb c)
{
    auto edge = [](double ax, double ay, double bx, double by, double px, double py) {
        // The sign of this cross product tells on which side of the line from a to b the point p
        // lies.
        return (bx - ax) * (py - ay) - (by - ay) * (px - ax);
    };
    int l = static_cast<int>(std::floor(std::min({x1, x2, x3}))), r = static_cast<int>(std::ceil(std::max({x1, x2, x3})));
    int t = static_cast<int>(std::floor(std::min({y1, y2, y3}))), b = static_cast<int>(std::ceil(std::max({y1, y2, y3})));
    // The sign gives the order of the corners, so the test below accepts them clockwise or
    // counter-clockwise.
    double area = edge(x1, y1, x2, y2, x3, y3);
    for (int y = t; y <= b; ++y)
        for (int x = l; x <= r; ++x) {
            int in = 0;
            for (int s = 0; s < 16; ++s) {
                double px = x + ((s % 4) + 0.5) / 4.0, py = y + ((s / 4) + 0.5) / 4.0;
                double e1 = edge(x1, y1, x2, y2, px, py), e2 = edge(x2, y2, x3, y3, px, py), e3 = edge(x3, y3, x1, y1, px, py);
                if (area > 0 ? (e1 >= 0 && e2 >= 0 && e3 >= 0) : (e1 <= 0 && e2 <= 0 && e3 <= 0)) ++in;
            }
            Blend(x, y, c, in / 16.0);
        }
}

void SkinCanvas::Grain(int l, int t, int r, int b, Rgb dark, double strength, uint32_t seed)
{
    // A few slow waves of darker wood across the rectangle, the same for the same seed.
    double phase = (seed % 97) * 0.13;
    for (int y = std::max(0, t); y < std::min(m_H, b); ++y)
        for (int x = std::max(0, l); x < std::min(m_W, r); ++x) {
            // The waves repeat about every 7 rows and are bent slowly along x. They use canvas
            // coordinates, not ones relative to l and t, so neighbouring rectangles with one seed
            // join up.
            double v = std::sin(y * 0.9 + std::sin(x * 0.045 + phase) * 2.6 + phase) * 0.5 + 0.5;
            double w = std::sin(y * 0.37 + x * 0.011 + phase * 2.0) * 0.5 + 0.5;
            // Squaring v narrows the dark lines, and w varies their depth from 0.4 to 1, so
            // `strength` is the upper limit of the blend.
            Blend(x, y, dark, strength * v * v * (0.4 + 0.6 * w));
        }
}

void SkinCanvas::Text(const std::string& cp949, RECT r, Rgb colour, int pixelHeight, bool bold, UINT format,
                      const char* face)
{
    SetBkMode(m_Dc, TRANSPARENT);
    SetTextColor(m_Dc, colour.Ref());
    Draw(cp949, r, pixelHeight, bold, format, face);
}

int SkinCanvas::TextWidth(const std::string& cp949, int pixelHeight, bool bold, const char* face)
{
    // DT_CALCRECT makes DrawText measure without painting and write the size into r, which Draw
    // takes by reference.
    RECT r{0, 0, 0, 0};
    Draw(cp949, r, pixelHeight, bold, DT_SINGLELINE | DT_CALCRECT, face);
    return r.right - r.left;
}

void SkinCanvas::Draw(const std::string& cp949, RECT& r, int pixelHeight, bool bold, UINT format, const char* face)
{
    // A negative height asks for the height of the characters rather than of the whole line cell.
    HFONT font = CreateFont(-pixelHeight, 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0,
                            ANTIALIASED_QUALITY, FF_SWISS, face);
    HGDIOBJ old = SelectObject(m_Dc, reinterpret_cast<HGDIOBJ>(font));
    DrawText(m_Dc, cp949.c_str(), static_cast<int>(cp949.size()), &r, format | DT_NOPREFIX);
    SelectObject(m_Dc, old);
    DeleteObject(reinterpret_cast<HGDIOBJ>(font));
}

void SkinCanvas::TextShadowed(const std::string& cp949, RECT r, Rgb colour, Rgb shadow, int pixelHeight, bool bold,
                              UINT format, const char* face)
{
    RECT s = r;
    OffsetRect(&s, 0, 1);
    Text(cp949, s, shadow, pixelHeight, bold, format, face);
    Text(cp949, r, colour, pixelHeight, bold, format, face);
}

std::vector<uint8_t> SkinCanvas::Bmp() const { return platform::gdi::EncodeBmp24(m_Bmp); }

std::vector<WORD> SkinCanvas::Pixels555(int x, int y, int w, int h, int avoid) const
{
    std::vector<WORD> out(static_cast<size_t>(w) * static_cast<size_t>(h));
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) {
            WORD p = To555(Get(x + i, y + j));
            // Flipping the lowest blue bit is the smallest change that leaves the key: 0x0421
            // becomes 0x0420. The default of -1 turns this off.
            if (avoid >= 0 && p == avoid) p ^= 1;
            out[static_cast<size_t>(j) * w + i] = p;
        }
    return out;
}

std::string LabelFromManifest(const std::string& utf8)
{
    // The swap works byte by byte before the conversion: in UTF-8 the byte of '_' never occurs
    // inside a longer character.
    std::string text = utf8;
    for (char& ch : text)
        if (ch == '_') ch = ' ';
    return platform::Utf8ToCp949(text);
}

}  // namespace assets
