// The painter behind the skin generators: a 32-bit picture drawn with the program's own drawing and
// text layer (so the Korean labels are set by the same fonts the client draws with), plus the few
// shapes skins are made of. Every operation is deterministic.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Platform.h"

namespace assets {

struct Rgb {
    int r = 0, g = 0, b = 0;
    COLORREF Ref() const { return RGB(r, g, b); }
    static Rgb Mix(Rgb a, Rgb b, double t);
};

class SkinCanvas {
public:
    SkinCanvas(int width, int height, Rgb fill);
    ~SkinCanvas();
    SkinCanvas(const SkinCanvas&) = delete;
    SkinCanvas& operator=(const SkinCanvas&) = delete;

    int Width() const { return m_W; }
    int Height() const { return m_H; }
    HDC Dc() const { return m_Dc; }
    Rgb Get(int x, int y) const;
    void Set(int x, int y, Rgb c);
    // Mixes c into the pixel with coverage a (0..1).
    void Blend(int x, int y, Rgb c, double a);

    // A rounded rectangle [l, r) x [t, b) filled top to bottom from `top` to `bottom`. With hard
    // edges a pixel is in or out (outlines cut against a key colour must not blend into it).
    void FillRound(int l, int t, int r, int b, int radius, Rgb top, Rgb bottom, bool hardEdges = false);
    // A ring of `width` pixels along the inside of the same shape.
    void StrokeRound(int l, int t, int r, int b, int radius, int width, Rgb colour, bool hardEdges = false);
    // Everything outside the rounded rectangle becomes `key`.
    void KeyOutside(int l, int t, int r, int b, int radius, Rgb key);
    void FillRect(int l, int t, int r, int b, Rgb c);
    void HLine(int x1, int x2, int y, Rgb c, double a = 1.0);
    // A filled, smoothed disc; `shaded` gives it the light from the upper left of a go stone.
    void Disc(double cx, double cy, double radius, Rgb c, bool shaded = false, double alpha = 1.0);
    // A filled triangle (smoothed edges).
    void Triangle(double x1, double y1, double x2, double y2, double x3, double y3, Rgb c);
    // Soft grain lines over a rectangle: the wood of the service's board.
    void Grain(int l, int t, int r, int b, Rgb dark, double strength, uint32_t seed);

    // Code page 949 text through the platform's DrawText (transparent background).
    void Text(const std::string& cp949, RECT r, Rgb colour, int pixelHeight, bool bold, UINT format,
              const char* face = "굴림");
    // The width the text takes on one line.
    int TextWidth(const std::string& cp949, int pixelHeight, bool bold, const char* face = "굴림");
    // The text with a one-pixel shadow below it.
    void TextShadowed(const std::string& cp949, RECT r, Rgb colour, Rgb shadow, int pixelHeight, bool bold, UINT format,
                      const char* face = "굴림");

    // A 24-bit .bmp of the whole picture.
    std::vector<uint8_t> Bmp() const;
    // The picture, or a part of it, as 5-5-5 pixels; a pixel that would equal `avoid` is nudged off it
    // (so a cut's transparent key appears only where it is meant to).
    std::vector<WORD> Pixels555(int x, int y, int w, int h, int avoid = -1) const;
    static WORD To555(Rgb c) { return static_cast<WORD>(((c.r >> 3) << 10) | ((c.g >> 3) << 5) | (c.b >> 3)); }

private:
    // DrawText in the font (r is written back with DT_CALCRECT).
    void Draw(const std::string& cp949, RECT& r, int pixelHeight, bool bold, UINT format, const char* face);
    double Coverage(double px, double py, int l, int t, int r, int b, int radius) const;

    int m_W, m_H;
    HDC m_Dc = nullptr;
    HBITMAP m_Bmp = nullptr;
    HGDIOBJ m_Old = nullptr;
};

// The skins' colours: the warm wood of a go board and the paper of its record sheets.
namespace palette {
inline constexpr Rgb kKey{255, 0, 255};  // outside every shaped skin
inline constexpr Rgb kInk{58, 36, 20};
inline constexpr Rgb kFrame{92, 60, 32};
inline constexpr Rgb kWoodLight{238, 204, 140};
inline constexpr Rgb kWood{214, 168, 98};
inline constexpr Rgb kWoodDark{150, 104, 52};
inline constexpr Rgb kPaper{253, 250, 242};
inline constexpr Rgb kPaperShade{243, 235, 218};
inline constexpr Rgb kWell{255, 254, 250};
inline constexpr Rgb kWellEdge{222, 208, 180};
inline constexpr Rgb kGold{226, 184, 92};
inline constexpr Rgb kStoneBlack{34, 34, 38};
inline constexpr Rgb kStoneWhite{236, 236, 230};
// The band of the game room's player panels, exact in 5-5-5 (the panels' pages) and in 24 bits (the
// room's background, which carries the band on around each panel) alike, so that the two meet
// without a seam.
inline constexpr Rgb kPanelBand{57, 49, 90};
}  // namespace palette

// The manifest's text values are UTF-8, with '_' for a space; the program's are code page 949.
std::string LabelFromManifest(const std::string& utf8);

}  // namespace assets
