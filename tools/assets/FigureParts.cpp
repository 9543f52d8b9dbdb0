// Kind "figureparts": the avatar module's part sheets (modules/FigureView/FigureParts.h), one per
// layer, painted here: a small cartoon figure with a big head, its skin tones, faces that blink,
// hair styles with a back and a front piece, tops, bottoms and accessories. Every shape is a
// distance field, filled with a soft top-to-bottom shade, outlined in a darker tone of its own
// colour and smoothed at the edge, on a transparent ground.
//
//   Common/FigureView/Body.fvp  figureparts  layer=body   (body, face, hair, top, bottom, accessory)
#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "modules/FigureView/FigureParts.h"
#include "tools/assets/Generator.h"

namespace assets {
namespace {

// Turns a layer name into a sheet of small pictures. Shape builders return functions giving the
// distance from a point to an edge; Or, And, Minus and Mirror combine them, and Part samples the
// result at every pixel, laying each fill over the earlier ones, so paint order decides what
// covers what. Part::ToCut crops the canvas to its painted area and keeps the offset. All layers
// draw in the same W by H frame, so clothes and hair fit the body only while their coordinates
// agree with it. GenerateFigureParts picks the layer, collects the cuts by variant and serialises
// the sheet.
constexpr int W = figure::kFigureWidth;
constexpr int H = figure::kFigureHeight;

struct Col {
    float r, g, b;
};
// The cap at 255 matters for factors above 1; a factor below 1 darkens all channels in proportion.
Col Shade(Col c, float k) { return {std::min(255.0f, c.r * k), std::min(255.0f, c.g * k), std::min(255.0f, c.b * k)}; }
Col Lerp(Col a, Col b, float t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }
Col Tint(Col c, float toWhite) { return Lerp(c, Col{255, 255, 255}, toWhite); }

// Signed distance fields: negative inside, in pixels.
using Sdf = std::function<float(float, float)>;

Sdf Circle(float cx, float cy, float r)
{
    return [=](float x, float y) { return std::hypot(x - cx, y - cy) - r; };
}
Sdf Ellipse(float cx, float cy, float rx, float ry)
{
    return [=](float x, float y) {
        const float px = (x - cx) / rx, py = (y - cy) / ry;
        const float k0 = std::hypot(px, py);
        const float k1 = std::hypot(px / rx, py / ry);
        // An approximate distance that becomes exact when rx equals ry: k0 = d/r and k1 = d/r²,
        // which gives d - r. At the centre k1 is 0, so the depth is returned directly instead of
        // dividing 0 by 0.
        return k1 > 0.0f ? k0 * (k0 - 1.0f) / k1 : -std::min(rx, ry);
    };
}
Sdf Capsule(float ax, float ay, float bx, float by, float r)
{
    return [=](float x, float y) {
        const float dx = bx - ax, dy = by - ay;
        const float len2 = dx * dx + dy * dy;
        // The clamp stops at the segment's ends, which gives the round caps, so the shape reaches
        // r beyond both points. Equal end points leave t at 0 and yield a circle.
        const float t = len2 > 0.0f ? std::clamp(((x - ax) * dx + (y - ay) * dy) / len2, 0.0f, 1.0f) : 0.0f;
        return std::hypot(x - ax - dx * t, y - ay - dy * t) - r;
    };
}
Sdf RoundBox(float cx, float cy, float hw, float hh, float r)
{
    return [=](float x, float y) {
        // hw and hh are the outer half sizes, rounding included: the box is shrunk by r here and
        // grown again by the final subtraction. For Torso() at (49, 74), qx is 6 and qy is -7, so
        // the result is 6 + 0 - 6 = 0, right on the edge.
        const float qx = std::fabs(x - cx) - hw + r, qy = std::fabs(y - cy) - hh + r;
        return std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - r;
    };
}
// A closed polygon of (x, y) pairs.
Sdf Polygon(std::vector<float> p)
{
    // The points are captured by value, so the field outlives the caller's list. Neighbouring
    // points, the last and first included, must differ, because the squared edge length is a
    // divisor below.
    return [p](float x, float y) {
        const size_t n = p.size() / 2;
        float d = 1e9f, s = 1.0f;
        for (size_t i = 0, j = n - 1; i < n; j = i++) {
            const float ex = p[2 * j] - p[2 * i], ey = p[2 * j + 1] - p[2 * i + 1];
            const float wx = x - p[2 * i], wy = y - p[2 * i + 1];
            const float t = std::clamp((wx * ex + wy * ey) / (ex * ex + ey * ey), 0.0f, 1.0f);
            d = std::min(d, std::hypot(wx - ex * t, wy - ey * t));
            const bool c1 = y >= p[2 * i + 1], c2 = y < p[2 * j + 1], c3 = ex * wy > ey * wx;
            // Each edge that crosses the point's height on one side of it flips the sign, so an
            // odd number of crossings means inside. Points may therefore run clockwise or
            // anticlockwise.
            if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
        }
        return s * d;
    };
}
// A ring of the circle's line, `w` wide.
Sdf Ring(float cx, float cy, float r, float w)
{
    // The band reaches w to either side of radius r: Ring(36, 45.5, 3.4, 0.7) covers the radii 2.7
    // to 4.1.
    return [=](float x, float y) { return std::fabs(std::hypot(x - cx, y - cy) - r) - w; };
}
// y grows downwards, so this keeps what has a larger y than y0, and Above what has a smaller one.
// A horizontal band is the And of both: Above(73.5) with Below(70.5) leaves y 70.5 to 73.5.
Sdf Below(float y0) { return [=](float, float y) { return y0 - y; }; }
Sdf Above(float y0) { return [=](float, float y) { return y - y0; }; }
// The combinators copy their operands into the new function, so shapes can be built from
// temporaries. The smaller distance makes a union, the larger an intersection, and negating b
// before taking the larger cuts b out of a.
Sdf Or(Sdf a, Sdf b) { return [=](float x, float y) { return std::min(a(x, y), b(x, y)); }; }
Sdf And(Sdf a, Sdf b) { return [=](float x, float y) { return std::max(a(x, y), b(x, y)); }; }
Sdf Minus(Sdf a, Sdf b) { return [=](float x, float y) { return std::max(a(x, y), -b(x, y)); }; }
// Joins the shape with its reflection about x = W / 2, so only one side needs describing. The rest
// of the figure is centred on x = 36, which matches this axis only when W is 72.
Sdf Mirror(Sdf a) { return [=](float x, float y) { return std::min(a(x, y), a(W - x, y)); }; }

// One part's picture: premultiplied colour and alpha per pixel.
class Part {
public:
    // Starts fully transparent, with four floats a pixel in the order red, green, blue, alpha.
    Part() : m_Px(static_cast<size_t>(W * H * 4), 0.0f) {}

    // The shape in `fill` (shaded from `top` at its top to `bottom`), outlined `line` wide in a darker
    // tone of the fill unless line is 0, with the whole shape's opacity `alpha`.
    void Fill(const Sdf& s, Col top, Col bottom, float line = 1.1f, float alpha = 1.0f, float y0 = 0, float y1 = H)
    {
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                // Pixels are sampled at their centres, so whole-number coordinates in the shapes
                // fall on pixel borders.
                const float cx = x + 0.5f, cy = y + 0.5f;
                const float d = s(cx, cy);
                // The edge is smoothed over one pixel: d = 0.5 gives no cover, 0 gives half and
                // -0.5 full cover.
                const float cover = std::clamp(0.5f - d, 0.0f, 1.0f) * alpha;
                if (cover <= 0.0f) continue;
                // y0 and y1 only place the gradient and clip nothing; rows outside them keep the
                // end colours. Left out, they spread the blend over the whole picture height. The
                // minimum of 1 avoids a division by zero for an empty range.
                const Col fill = Lerp(top, bottom, std::clamp((cy - y0) / std::max(1.0f, y1 - y0), 0.0f, 1.0f));
                // The outline lies inside the shape, so it never makes it larger. With line = 1.1
                // the colour is fully dark at d = -0.6, half way at -1.1 and pure fill from -1.6
                // inwards.
                const float inner = line > 0.0f ? std::clamp(0.5f - (d + line), 0.0f, 1.0f) : 1.0f;
                const Col c = Lerp(Shade(fill, 0.58f), fill, inner);
                float* p = &m_Px[static_cast<size_t>((y * W + x) * 4)];
                // Paints over what is already there: cover is the new share and the old pixel
                // keeps the rest. As colour is stored multiplied by alpha, all four channels use
                // the same sum.
                const float keep = 1.0f - cover;
                p[0] = c.r / 255.0f * cover + p[0] * keep;
                p[1] = c.g / 255.0f * cover + p[1] * keep;
                p[2] = c.b / 255.0f * cover + p[2] * keep;
                p[3] = cover + p[3] * keep;
            }
    }
    // The shape shaded over its own vertical extent [y0, y1).
    void Shaded(const Sdf& s, Col c, float y0, float y1, float line = 1.1f)
    {
        // Runs from 18 per cent towards white at y0 to 90 per cent brightness at y1. The caller
        // supplies the extent; it is not measured from the shape.
        Fill(s, Tint(c, 0.18f), Shade(c, 0.9f), line, 1.0f, y0, y1);
    }
    void Flat(const Sdf& s, Col c, float line = 0.0f, float alpha = 1.0f) { Fill(s, c, c, line, alpha); }

    figure::Cut ToCut() const
    {
        // The box starts inside out, so the first visible pixel sets all four sides, and x1 still
        // at -1 afterwards means nothing was painted.
        int x0 = W, y0 = H, x1 = -1, y1 = -1;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                if (m_Px[static_cast<size_t>((y * W + x) * 4 + 3)] >= 0.5f / 255.0f) {
                    x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
                }
        figure::Cut cut;
        // A blank canvas gives a default cut without pixels; accessory variant 0 ends here.
        if (x1 < 0) return cut;
        // The offset places the cropped picture back in the full frame; without it the layers
        // could not be lined up.
        cut.x = x0, cut.y = y0, cut.w = x1 - x0 + 1, cut.h = y1 - y0 + 1;
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                const float* p = &m_Px[static_cast<size_t>((y * W + x) * 4)];
                // Colour is divided by alpha again, so the cut holds plain colour beside its
                // alpha. A channel of 250 at half cover is stored as 0.490 and comes back as
                // 0.980, which is 250. Fully clear pixels inside the box become 0 rather than
                // dividing by zero.
                const float a = p[3];
                for (int k = 0; k < 3; ++k)
                    cut.rgba.push_back(static_cast<uint8_t>(a > 0.0f ? std::lround(std::clamp(p[k] / a, 0.0f, 1.0f) * 255.0f) : 0));
                cut.rgba.push_back(static_cast<uint8_t>(std::lround(std::clamp(a, 0.0f, 1.0f) * 255.0f)));
            }
        return cut;
    }

private:
    std::vector<float> m_Px;
};

// --- The figure's frame: where head, body and limbs sit. -------------------------------------------
constexpr float kHeadX = 36, kHeadY = 37, kHeadRx = 21.5f, kHeadRy = 20.5f;
constexpr Col kWhite{250, 250, 246};
constexpr Col kInk{58, 40, 40};

Sdf Head() { return Ellipse(kHeadX, kHeadY, kHeadRx, kHeadRy); }
Sdf Torso(float hw = 13.0f) { return RoundBox(36, 74, hw, 13, 6); }
Sdf Sleeves(float endY, float r)
{
    // Slants the sleeve along the arm that Body draws from (24, 66) to (19, 85): endY = 85 gives t
    // = 0.95 and x = 19.25. The radius must exceed the arm's 4.0 to hide the skin, and the round
    // cuff reaches r below endY.
    const float t = (endY - 66.0f) / 20.0f;
    return Mirror(Capsule(24, 66, 24 - 5 * t, endY, r));
}

// --- Body: skin, shoes and the shadow on the ground. ------------------------------------------------
Part Body(Col skin)
{
    // Painted from back to front: shoes cover the ends of the legs, the torso covers the
    // shoulders, and the head comes after neck and ears, so that only the neck's lower part and
    // the ears' outer rims show.
    Part p;
    p.Flat(Ellipse(36, 112.5f, 19, 3.4f), Col{40, 30, 30}, 0.0f, 0.2f);
    const Col shoe{92, 60, 44};
    p.Shaded(Mirror(Capsule(30.5f, 86, 30.5f, 105, 4.6f)), skin, 86, 106);
    p.Shaded(Mirror(Ellipse(29.5f, 108.5f, 6.4f, 3.8f)), shoe, 105, 112);
    p.Shaded(Mirror(Capsule(24, 66, 19, 85, 4.0f)), skin, 64, 88);
    p.Shaded(Mirror(Circle(18.7f, 87.5f, 4.3f)), skin, 83, 92);
    p.Shaded(Torso(12.5f), skin, 60, 88);
    p.Shaded(RoundBox(36, 59, 4.5f, 4.5f, 2), Shade(skin, 0.93f), 55, 64);
    p.Shaded(Mirror(Ellipse(14.8f, 40, 3.6f, 5)), skin, 35, 45);
    p.Shaded(Head(), skin, 16, 58);
    // Lightens the lower face. The And with the head keeps the patch from spilling over the chin's
    // outline.
    p.Flat(And(Head(), Ellipse(36, 46, 16, 8)), Tint(skin, 0.12f), 0.0f, 0.35f);
    return p;
}

// --- Faces: frame 0 eyes open, frame 1 eyes closed. -------------------------------------------------
void OpenEye(Part& p, float cx, bool sleepy)
{
    const Col iris{70, 48, 44};
    Sdf eye = Ellipse(cx, 41, 3.1f, 3.9f);
    // Cuts the eye at the lid line y = 40, leaving 40 to 44.9 of its 37.1 to 44.9. The highlight
    // below moves down from 39.6 to 41.4 to stay in what is left.
    if (sleepy) eye = And(eye, Below(40.0f));
    p.Fill(eye, Col{40, 28, 30}, iris, 0.0f);
    p.Flat(Circle(cx + 1.0f, sleepy ? 41.4f : 39.6f, 1.15f), kWhite);
    if (sleepy) p.Flat(Capsule(cx - 3.6f, 40.0f, cx + 3.6f, 40.0f, 0.75f), kInk);
}
// Keeps only the ring's lower arc, from y = 40 down to 42.7, so the closed lid curves downwards.
void ClosedEye(Part& p, float cx) { p.Flat(And(Ring(cx, 38.6f, 3.4f, 0.7f), Below(40.0f)), kInk); }

Part Face(int variant, bool blink)
{
    Part p;
    const Col brow{92, 62, 48};
    const Col blush{255, 128, 140};
    for (float cx : {28.0f, 44.0f}) {
        const bool left = cx < 36;
        // The ends are swapped between the sides so that both brows rise towards the nose, by 0.8
        // pixels.
        p.Flat(Capsule(cx - 2.8f, left ? 34.6f : 33.8f, cx + 2.8f, left ? 33.8f : 34.6f, 0.8f), brow);
        // Variant 3 winks: its right-hand eye is closed in both frames, so a blink changes only
        // the other one. Closed takes precedence over the sleepy lid of variant 2.
        const bool closed = blink || (variant == 3 && !left);
        if (closed) ClosedEye(p, cx);
        else OpenEye(p, cx, variant == 2);
    }
    p.Flat(Mirror(Ellipse(23.5f, 47.5f, 3.3f, 1.8f)), blush, 0.0f, 0.45f);
    const Col mouth{150, 62, 64};
    switch (variant) {
    case 0: p.Flat(And(Ring(36, 45.5f, 3.4f, 0.7f), Below(46.6f)), mouth); break;
    case 1:
        p.Fill(And(Circle(36, 47.2f, 3.6f), Below(47.2f)), mouth, Shade(mouth, 0.8f), 0.0f);
        // The tongue is cut with the mouth shape again, since its circle reaches down to 53.6
        // while the mouth ends at 50.8.
        p.Flat(And(And(Circle(36, 47.2f, 3.6f), Below(47.2f)), Circle(36, 51.2f, 2.4f)), Col{236, 120, 128});
        break;
    case 2: p.Flat(Capsule(34.2f, 49, 37.8f, 48.6f, 0.7f), mouth); break;
    default:
        // Two small arcs whose rings meet at x = 36 (34.3 + 1.7 and 37.7 - 1.7), forming one
        // double-curved mouth.
        p.Flat(And(Ring(34.3f, 47.3f, 1.7f, 0.6f), Below(47.6f)), mouth);
        p.Flat(And(Ring(37.7f, 47.3f, 1.7f, 0.6f), Below(47.6f)), mouth);
        break;
    }
    return p;
}

// --- Hair: cut 0 behind the head, cut 1 over the forehead. ------------------------------------------
struct HairStyle {
    // The single base tone of both pieces; PaintHair darkens it for the back one. Details in
    // another colour, such as the bobbles, have to be painted there.
    Col colour;
    Sdf back;
    Sdf front;
};

// The crown over the head, its fringe cut into `strands` points that reach `depth` below `edge`.
Sdf Crown(float edge, int strands, float depth)
{
    // The outline goes along the top, down the right side and back leftwards along the fringe. Its
    // sides at 10 and 62 lie outside the ellipse (12.9 to 59.1), so only the fringe shapes the
    // result.
    std::vector<float> pts = {10, 0, 62, 0, 62, edge};
    for (int i = strands; i >= 0; --i) {
        // With 5 strands the roots are 8 apart, at x = 56, 48 and so on to 16, and each tip hangs
        // half way between two roots, at 52, 44 and so on to 20. strands is a divisor and must be
        // at least 1.
        const float x = 16.0f + 40.0f * i / strands;
        pts.insert(pts.end(), {x, edge});
        if (i > 0) pts.insert(pts.end(), {x - 20.0f / strands, edge + depth});
    }
    pts.insert(pts.end(), {10, edge});
    return And(Ellipse(kHeadX, kHeadY - 2.0f, kHeadRx + 1.6f, kHeadRy + 1.2f), Polygon(pts));
}
Sdf Sideburns(float to) { return Mirror(Capsule(16.2f, 30, 16.6f, to, 3.4f)); }

HairStyle Hair(int variant)
{
    // Slightly larger than the head, so a rim of hair shows around it when it lies behind.
    const Sdf skull = Ellipse(kHeadX, kHeadY - 1.0f, kHeadRx + 2.2f, kHeadRy + 2.0f);
    switch (variant) {
    case 0: {  // short and spiky
        Sdf spikes = Polygon({18, 24, 20, 11, 27, 19, 31, 8, 37, 17, 42, 7, 46, 18, 52, 10, 53, 21, 56, 27});
        return {Col{44, 40, 52}, skull, Or(Or(Crown(31, 5, 2.2f), spikes), Sideburns(43))};
    }
    case 1:  // long and straight, locks in front of the shoulders
        return {Col{124, 80, 50}, Or(skull, RoundBox(36, 56, 24, 30, 11)),
                Or(Crown(29, 3, 4.0f), Mirror(Capsule(15.5f, 36, 14.5f, 72, 4.4f)))};
    case 2:  // a bob cut straight at the jaw
        return {Col{232, 188, 96}, And(Ellipse(36, 40, 26, 25), Above(61)),
                Or(Crown(30, 7, 1.2f), Mirror(RoundBox(17.5f, 44, 4.8f, 14, 3.6f)))};
    case 3: {  // twin tails with bobbles
        Sdf tails = Mirror(Ellipse(9.5f, 60, 7.2f, 17));
        return {Col{242, 140, 176}, Or(skull, tails), Crown(30, 4, 3.0f)};
    }
    case 4: {  // ponytail
        Sdf tail = Polygon({50, 24, 63, 30, 67, 50, 63, 74, 58, 76, 56, 52, 50, 36});
        return {Col{158, 72, 48}, Or(skull, tail), Or(Crown(31, 4, 2.4f), Sideburns(41))};
    }
    default:  // cropped close
        return {Col{80, 54, 38}, And(skull, Above(44)),
                Or(And(Ellipse(kHeadX, kHeadY - 2.0f, kHeadRx + 1.2f, kHeadRy + 0.8f), Above(28.5f)), Sideburns(40))};
    }
}

void PaintHair(Part& back, Part& front, int variant)
{
    const HairStyle s = Hair(variant);
    // Darker than the front so that the two pieces stand apart. The shading ranges are the same
    // for every style; front locks reaching below y = 44 keep the end tone.
    back.Shaded(s.back, Shade(s.colour, 0.86f), 12, 90);
    front.Shaded(s.front, s.colour, 8, 44);
    // A shine along the crown.
    front.Flat(And(And(Ring(33, 34, 15, 1.1f), Above(24)), s.front), Tint(s.colour, 0.45f), 0.0f, 0.7f);
    // Belongs to case 3 in Hair: the bobbles sit at y = 43, where the tails' ellipses (60 - 17)
    // begin. Renumbering the styles means changing both places.
    if (variant == 3) {
        front.Shaded(Mirror(Circle(14.5f, 43, 3.2f)), Col{110, 190, 236}, 40, 46);
    }
}

// --- Tops. ------------------------------------------------------------------------------------------
Sdf Neckline() { return Circle(36, 59.5f, 4.6f); }

Part Top(int variant)
{
    Part p;
    switch (variant) {
    case 0: {  // blue tee with a white band
        const Col blue{70, 130, 212};
        Sdf shirt = Minus(Or(Torso(14), Sleeves(75, 5.2f)), Neckline());
        p.Shaded(shirt, blue, 60, 88);
        p.Flat(And(shirt, And(Above(73.5f), Below(70.5f))), kWhite, 0.0f, 0.9f);
        break;
    }
    case 1: {  // green hoodie
        const Col green{96, 164, 108};
        // The hood goes first and is not cut by the neckline, so its darker green shows in the
        // opening of the front painted next.
        p.Shaded(Ellipse(36, 61, 12, 4.5f), Shade(green, 0.8f), 56, 66);
        p.Shaded(Minus(Or(Torso(14.5f), Sleeves(84, 5.0f)), Neckline()), green, 60, 88);
        p.Shaded(RoundBox(36, 81.5f, 8, 3.6f, 2), Shade(green, 0.88f), 78, 86, 0.9f);
        p.Flat(Mirror(Capsule(33.5f, 62.5f, 33, 69.5f, 0.8f)), kWhite);
        break;
    }
    case 2: {  // sailor blouse
        const Col navy{44, 58, 112};
        p.Shaded(Minus(Or(Torso(14), Sleeves(74, 5.0f)), Neckline()), kWhite, 60, 88);
        p.Shaded(Mirror(Capsule(24, 66, 22.6f, 73, 5.1f)), navy, 64, 76);
        p.Shaded(Polygon({22, 61, 50, 61, 44, 70, 36, 76, 28, 70}), navy, 60, 76);
        p.Shaded(Polygon({31, 68, 41, 68, 36, 77}), Col{214, 56, 64}, 66, 78, 0.9f);
        break;
    }
    case 3: {  // red jacket over a white shirt
        const Col red{206, 62, 58};
        p.Shaded(Or(Torso(14.5f), Sleeves(85, 5.0f)), red, 60, 88);
        // The shirt is a panel laid over the closed jacket shape, narrowing from 13 pixels wide at
        // the top to 5 at the bottom.
        p.Shaded(Minus(Polygon({29.5f, 61, 42.5f, 61, 38.5f, 87, 33.5f, 87}), Neckline()), kWhite, 60, 88, 0.9f);
        p.Flat(Capsule(36, 64, 36, 86, 0.5f), Shade(red, 0.6f));
        break;
    }
    case 4: {  // yellow dress with a white collar
        const Col yellow{246, 204, 84};
        p.Shaded(Minus(Or(Or(Torso(13), Polygon({23, 78, 49, 78, 58, 100, 14, 100})), Mirror(Circle(23.5f, 66, 5.4f))),
                       Neckline()),
                 yellow, 60, 100);
        p.Shaded(And(Mirror(Ellipse(31, 62, 7, 4)), Below(59)), kWhite, 58, 66, 0.9f);
        // Repeats the skirt's polygon so that the hem band follows its flare; both point lists
        // must change together.
        p.Flat(And(Polygon({23, 78, 49, 78, 58, 100, 14, 100}), And(Above(98), Below(95.5f))), kWhite, 0.0f, 0.9f);
        break;
    }
    default: {  // a short hanbok jacket with rainbow sleeves and its ribbon
        const Col ivory{250, 236, 214};
        const Col stripes[] = {{232, 80, 90}, {250, 200, 80}, {96, 176, 110}, {90, 140, 220}, {176, 104, 200}};
        Sdf sleeves = Sleeves(85, 5.2f);
        p.Shaded(Minus(Or(RoundBox(36, 70.5f, 14, 9.5f, 5), sleeves), Neckline()), ivory, 60, 82);
        // Five bands of 2.6 pixels fill y 72 to 85, the first being 72 to 74.6. The And with the
        // sleeves limits them to the arms, and the round cuffs below 85 stay ivory.
        for (int i = 0; i < 5; ++i)
            p.Flat(And(sleeves, And(Above(72.0f + 2.6f * i + 2.6f), Below(72.0f + 2.6f * i))), stripes[i]);
        p.Shaded(Polygon({30, 60, 36, 68, 42, 60, 44, 62, 36, 71, 28, 62}), Col{120, 40, 70}, 60, 72, 0.8f);
        p.Shaded(Capsule(38, 70, 41, 83, 1.5f), Col{214, 40, 64}, 68, 84, 0.7f);
        p.Shaded(Capsule(38, 70, 44, 81, 1.4f), Col{214, 40, 64}, 68, 84, 0.7f);
        break;
    }
    }
    return p;
}

// --- Bottoms. ---------------------------------------------------------------------------------------
Part Bottom(int variant)
{
    Part p;
    Sdf hips = RoundBox(36, 88, 12.8f, 4.5f, 3);
    switch (variant) {
    case 0:    // jeans
    case 3: {  // black trousers
        const Col c = variant == 0 ? Col{62, 96, 156} : Col{52, 52, 62};
        // Leg radius 5.5 against the 4.6 of the bare leg in Body, so that no skin shows at the
        // sides.
        Sdf legs = Or(hips, Mirror(Capsule(30.5f, 88, 30.5f, 103.5f, 5.5f)));
        p.Shaded(legs, c, 84, 106);
        p.Flat(And(legs, Capsule(36, 88.5f, 36, 94, 0.45f)), Shade(c, 0.6f));
        if (variant == 0) p.Flat(And(legs, Mirror(Capsule(27.3f, 92, 27.3f, 104, 0.4f))), Tint(c, 0.35f), 0.0f, 0.8f);
        break;
    }
    case 1: {  // pleated skirt
        const Col navy{56, 64, 120};
        Sdf skirt = Polygon({23, 83, 49, 83, 55, 99, 17, 99});
        p.Shaded(skirt, navy, 82, 100);
        for (float x : {28.0f, 36.0f, 44.0f})
            p.Flat(And(skirt, Capsule(x, 86, x + (x - 36) * 0.35f, 99, 0.45f)), Shade(navy, 0.65f));
        break;
    }
    default: {  // shorts
        const Col khaki{186, 164, 112};
        Sdf shorts = Or(hips, Mirror(Capsule(30, 88, 29.5f, 95, 6.0f)));
        p.Shaded(shorts, khaki, 84, 101);
        p.Flat(And(shorts, Capsule(36, 89, 36, 93, 0.45f)), Shade(khaki, 0.6f));
        break;
    }
    }
    return p;
}

// --- Accessories (variant 0 is none). ---------------------------------------------------------------
Part Accessory(int variant)
{
    // Stays blank for variant 0 and any unlisted number, which ToCut turns into an empty cut.
    Part p;
    switch (variant) {
    case 1: {  // round glasses
        const Col frame{50, 46, 54};
        // Centred like the eyes in Face, at x = 28 and y = 41, and only 28 per cent opaque so that
        // they stay visible. The bridge below spans the gap between the lenses, 32.9 to 39.1.
        p.Flat(Mirror(Circle(28, 41, 4.9f)), Col{190, 226, 250}, 0.0f, 0.28f);
        p.Flat(Mirror(Ring(28, 41, 4.9f, 0.65f)), frame);
        p.Flat(Capsule(32.9f, 40.2f, 39.1f, 40.2f, 0.6f), frame);
        break;
    }
    case 2: {  // cap with its brim to the side
        const Col blue{44, 96, 188};
        p.Shaded(And(Ellipse(36, 28, 23.2f, 14.5f), Above(29)), blue, 12, 30);
        p.Shaded(Ellipse(49, 29.2f, 14, 3.2f), Shade(blue, 0.82f), 26, 33);
        p.Flat(And(Ellipse(36, 28, 23.2f, 14.5f), Capsule(36, 14, 36, 28, 0.5f)), Shade(blue, 0.7f));
        p.Shaded(Circle(36, 13.8f, 1.8f), Tint(blue, 0.4f), 12, 16, 0.6f);
        break;
    }
    case 3: {  // ribbon bow
        const Col red{226, 64, 88};
        p.Shaded(Polygon({50, 19, 42, 12, 42, 26}), red, 11, 27);
        p.Shaded(Polygon({50, 19, 58, 12, 58, 26}), red, 11, 27);
        // Painted last to cover the point (50, 19) where the two triangles meet.
        p.Shaded(Circle(50, 19, 2.8f), Shade(red, 0.9f), 16, 22, 0.8f);
        break;
    }
    case 4: {  // headphones
        const Col band{64, 64, 76};
        const Col pink{236, 96, 132};
        p.Shaded(And(Ring(36, 38, 24.8f, 1.9f), Above(34)), band, 11, 36);
        p.Shaded(Mirror(RoundBox(13.2f, 42, 4.4f, 7.2f, 3.4f)), pink, 34, 50);
        p.Flat(Mirror(RoundBox(14.6f, 42, 1.4f, 4.6f, 1.3f)), Tint(pink, 0.45f), 0.0f, 0.8f);
        break;
    }
    case 5: {  // knitted hat with a bobble
        const Col green{88, 150, 124};
        Sdf dome = And(Ellipse(36, 28.5f, 23.6f, 16), Above(29));
        p.Shaded(Circle(36, 10.5f, 5.2f), Tint(green, 0.55f), 5, 16);
        p.Shaded(dome, green, 12, 30);
        for (float x : {24.0f, 30.0f, 36.0f, 42.0f, 48.0f})
            p.Flat(And(dome, Capsule(x, 14, x + (x - 36) * 0.3f, 28, 0.5f)), Shade(green, 0.75f));
        // The brim comes last, because it hides the dome's straight cut at y = 29 and the lower
        // ends of the ribs.
        p.Shaded(RoundBox(36, 29, 23.4f, 3.8f, 3), Shade(green, 0.85f), 25, 33);
        break;
    }
    default: break;
    }
    return p;
}

bool LayerOf(const std::string& name, int& layer)
{
    for (int i = 0; i < figure::kLayerCount; ++i) {
        std::string sheet = figure::SheetName(i);
        // Only the part before the first dot counts, in lower case. The requested name is not
        // converted, so it has to be given in lower case; layer is left alone when nothing
        // matches.
        sheet = sheet.substr(0, sheet.find('.'));
        std::string lower = sheet;
        // The cast to unsigned char is needed because std::tolower is undefined for negative
        // values other than EOF.
        for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (name == lower) {
            layer = i;
            return true;
        }
    }
    return false;
}

bool GenerateFigureParts(const AssetSpec& spec, const GenerateContext&, std::vector<uint8_t>& out, std::string& error)
{
    int layer = 0;
    if (!LayerOf(spec.Get("layer"), layer)) {
        error = "unknown layer \"" + spec.Get("layer") + "\"";
        return false;
    }
    figure::Sheet sheet;
    sheet.layer = layer;
    // Has to agree with the number of cuts pushed for each variant below: two for face and hair,
    // one for the other layers.
    sheet.cutsPerVariant = figure::CutsOf(layer);
    const Col skins[] = {{255, 222, 196}, {232, 186, 144}, {170, 116, 80}};
    switch (layer) {
    case figure::kBody:
        // The position in the list is the variant number, so reordering or removing entries
        // changes what an existing number shows.
        for (Col skin : skins) sheet.variants.push_back({Body(skin).ToCut()});
        break;
    case figure::kFace:
        for (int v = 0; v < 4; ++v) sheet.variants.push_back({Face(v, false).ToCut(), Face(v, true).ToCut()});
        break;
    case figure::kHair:
        for (int v = 0; v < 6; ++v) {
            Part back, front;
            PaintHair(back, front, v);
            sheet.variants.push_back({back.ToCut(), front.ToCut()});
        }
        break;
    case figure::kTop:
        for (int v = 0; v < 6; ++v) sheet.variants.push_back({Top(v).ToCut()});
        break;
    case figure::kBottom:
        for (int v = 0; v < 4; ++v) sheet.variants.push_back({Bottom(v).ToCut()});
        break;
    default:
        // Takes every layer not named above. Variant 0 is pushed too, although empty, so that the
        // other numbers keep their places.
        for (int v = 0; v < 6; ++v) sheet.variants.push_back({Accessory(v).ToCut()});
        break;
    }
    const std::string bytes = figure::WriteSheet(sheet);
    // Replaces whatever out held; on an unknown layer it is left untouched.
    out.assign(bytes.begin(), bytes.end());
    return true;
}

}  // namespace

LUMO_ASSET_KIND("figureparts", GenerateFigureParts);

}  // namespace assets
