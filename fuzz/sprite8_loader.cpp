// Feeds arbitrary bytes to the 8-bit sprite loader, then draws every cut it accepted with the 8-bit
// blits, at their own size, turned and stretched, straddling the target's edges: the blits trust the
// loader, so anything it lets through that they could not take shows up as an out-of-bounds access.
#include <cstdint>
#include <cstdio>
#include <vector>

#include "media/MediaFile.h"
#include "media/Sprite8.h"
#include "media/gfx/Gfx8.h"

namespace {

std::vector<uint8_t> g_Input;

FILE* OpenInput(const char*, const char*) { return fmemopen(g_Input.data(), g_Input.size(), "rb"); }

void Draw(const xCut8& c, std::vector<BYTE>& target)
{
    BYTE* bits = target.data();
    const BYTE* d = c.m_Pixels;
    const int w = c.m_Width, h = c.m_Height;
    for (int x : {-w / 2, 3, 40 - w / 2}) {
        const int y = x;
        if (c.m_Rle) {
            gfxBlitRle8(x, y, w, h, bits, d);
            gfxBlitRleMirrored8(x, y, w, h, bits, d);
            gfxBlitRleFlipped8(x, y, w, h, bits, d);
            gfxBlitRleSilhouetteHalfTurn8(x, y, w, h, bits, d, 7);
            gfxBlitRleAlpha8(x, y, w, h, bits, d, 3);
            gfxBlitScaledRle8(x, y, w, h, bits, 2 * w + 1, h / 2 + 1, d);
            gfxBlitScaledRleMirrored8(x, y, w, h, bits, w / 3 + 1, 3 * h, d);
        } else {
            gfxBlitKeyed8(x, y, w, h, bits, d);
            gfxBlitKeyedHalfTurn8(x, y, w, h, bits, d);
            gfxBlitKeyedTurned8(x, y, w, h, bits, d, 1);
            gfxBlitSilhouetteTurned8(x, y, w, h, bits, d, 9, 3);
            gfxBlitKeyedAlphaMirrored8(x, y, w, h, bits, d, 2);
            gfxBlitScaledKeyedFlipped8(x, y, w, h, bits, 2 * w + 1, h / 2 + 1, d);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0 || size > (1u << 20)) return 0;
    static const bool tables = [] {
        std::vector<BYTE> palette(1024);
        for (int i = 0; i < 1024; ++i) palette[i] = static_cast<BYTE>(i * 37);
        gfxBuildBlendTable8(palette.data(), 0, 15);
        return true;
    }();
    (void)tables;
    g_Input.assign(data, data + size);
    MediaOpenHook old = SetMediaOpenHook(OpenInput);
    xSprite8 s;
    const int loaded = s.Load("fuzz.spr");
    SetMediaOpenHook(old);
    if (!loaded) return 0;
    std::vector<BYTE> target(80 * 80, 0);
    gfxSetTarget(80, 80, 80, 555);
    for (int i = 0; i < s.m_Header.cutCount; ++i) Draw(s.m_Cuts[i], target);
    return 0;
}
