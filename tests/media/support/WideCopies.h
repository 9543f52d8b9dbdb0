// Runs a block with the run-length walks' wide copies on or off, and puts the setting back after.
// Where the processor has no wide copies, "on" is the plain form as well.
#pragma once

#include "media/gfx/detail/GfxWide.h"

namespace gfxtest {

class WideCopies {
public:
    explicit WideCopies(bool on) : was_(gfx::GfxSetWideCopies(on)), on_(gfx::GfxWideCopies()) {}
    ~WideCopies() { gfx::GfxSetWideCopies(was_); }
    WideCopies(const WideCopies&) = delete;
    WideCopies& operator=(const WideCopies&) = delete;
    const char* Name() const { return on_ ? " (wide copies)" : " (plain copies)"; }

private:
    bool was_, on_;
};

}  // namespace gfxtest
