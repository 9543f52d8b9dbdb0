// The screen drawn at another size, as the full screen shows it on a display of another size: each
// pixel of the picture is the mean of the screen pixels its area covers, each weighted by how much of
// it that one covers. A one-pixel stroke so keeps the same weight on every row and column of the
// picture, wherever it falls (a copy of the nearest pixel shows some strokes twice as thick as others
// at a scale such as 1.28), and a whole-number scale is a plain copy of each pixel.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/base/Geometry.h"
#include "platform/gdi/GdiObjects.h"

namespace platform {

class PictureScale {
public:
    // A screen of screenW x screenH pixels drawn as a picture of pictureW x pictureH.
    void Fit(int screenW, int screenH, int pictureW, int pictureH);
    int PictureWidth() const { return static_cast<int>(m_X.taps.size()); }
    int PictureHeight() const { return static_cast<int>(m_Y.taps.size()); }
    // The picture's rectangle (its own coordinates) that shows anything of the screen's rectangle r.
    RECT Covering(const RECT& r) const;
    // Draws the picture's rectangle `area` (its own coordinates) from the screen (32 bits, 0x00RRGGBB)
    // into `to`, whose pixel (atX, atY) is the picture's top left corner.
    void Draw(const GdiBitmap& screen, const RECT& area, GdiBitmap& to, int atX, int atY) const;

private:
    // A picture column (row) as the screen columns (rows) it covers: the first one and their weights,
    // which add up to kOne.
    struct Taps {
        int first = 0;
        int count = 0;
        int weights = 0;  // where its weights start in the axis' table
    };
    struct Axis {
        std::vector<Taps> taps;
        std::vector<uint32_t> weights;
        int screen = 0;
        void Fit(int screenSize, int pictureSize);
        // The picture's span [from, to) that shows anything of the screen's span [from, to).
        void Covering(int from, int to, int* outFrom, int* outTo) const;
    };
    static constexpr uint32_t kOne = 256;

    Axis m_X, m_Y;
    mutable std::vector<uint32_t> m_Line;  // one row of screen pixels, mixed from the rows a picture row covers
};

}  // namespace platform
