// Reading the run-length cut format: a row table of h little-endian u32 entries, entry r being the
// position of row r's record in 16-bit units from the start of the data; a row record is a u16 run
// count, then per run a u16 skip, a u16 count and count u16 pixels. A row's skips and counts add up
// to at most w. The loader checks every entry and run, so the drawing code trusts them.
#pragma once

#include "media/gfx/detail/GfxPixel.h"

namespace gfx {

struct RleRun {
    int skip;
    int count;
    const WORD* pixels;
};

// Walks the runs of one row record.
class RleRowReader {
public:
    RleRowReader(const BYTE* data, int row)
        : p_(data + static_cast<size_t>(LoadU32(data + 4 * static_cast<size_t>(row))) * 2)
    {
        left_ = LoadU16(p_);
        p_ += 2;
    }
    bool Next(RleRun& run)
    {
        if (left_ == 0) return false;
        --left_;
        run.skip = LoadU16(p_);
        run.count = LoadU16(p_ + 2);
        run.pixels = reinterpret_cast<const WORD*>(p_ + 4);
        p_ += 4 + 2 * static_cast<size_t>(run.count);
        return true;
    }

private:
    const BYTE* p_;
    int left_;
};

}  // namespace gfx
