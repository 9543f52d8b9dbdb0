// Hand-set glyphs for the smallest cells of the bitmap font, where no outline font renders legibly:
// ASCII in 5 x 8 dots (capitals on 7 rows, one row of descenders) and in 5 x 5 dots (capitals only;
// lower case shows as capitals).
#pragma once

#include <string>
#include <vector>

namespace assets {

// The rows of the glyph of printable ASCII c ('#' a dot) in the design "dots5x8" or "dots5x5";
// false for another design or a code without a glyph.
bool DotGlyphRows(const std::string& design, char c, std::vector<std::string>& rows);

}  // namespace assets
