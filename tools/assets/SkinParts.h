// The pieces the skins share: button faces in their four states, framed panels with a wooden title
// band, and go stones.
#pragma once

#include <string>

#include "tools/assets/SkinCanvas.h"

class SpriteFileWriter;

namespace assets {

enum class ButtonLook { Primary, Secondary };
enum class ButtonState { Normal, Hover, Pushed, Disabled };

// One face of a push button in the rectangle (l, t, w, h), its label centred.
void PaintButtonFace(SkinCanvas& c, int l, int t, int w, int h, ButtonLook look, ButtonState state,
                     const std::string& labelCp949, int labelPixels = 13);

struct PanelSpec {
    int radius = 12;
    int bandHeight = 26;  // the wooden title band; 0 for none
    bool keyOutside = true;  // magenta around the rounded outline
    int flatFrom = -1;    // from this row down the paper is one flat colour (behind opaque buttons)
};
// A framed paper panel over the whole canvas.
void PaintPanel(SkinCanvas& c, const PanelSpec& spec);

// A go stone of the given radius centred at (cx, cy), with its shadow.
void PaintStone(SkinCanvas& c, double cx, double cy, double radius, bool black);

// The mark of grade 0 to 14 in the size x size square at (x, y): five metals of three steps, the
// steps counted in pips.
void PaintGradeMark(SkinCanvas& c, int x, int y, int size, int grade);

// The button state of frame i of a four-frame strip.
ButtonState StateOfFrame(int i);
// The sprite file's bytes into `out`; false (with the reason) when it cannot be built.
bool FinishSprite(SpriteFileWriter& writer, std::vector<uint8_t>& out, std::string& error);

// "primary" or "secondary" (anything else is an error).
bool ParseLook(const std::string& s, ButtonLook& out);

}  // namespace assets
