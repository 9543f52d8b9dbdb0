// Stand-in for the service's avatar module. It reads the part sheets (FigureParts.h) once, and draws
// each avatar resource's figure, its parts laid over each other as the avatar block picks them, into
// the caller's 16-bit picture: the figure's box at the given place, clipped to the picture, every
// pixel blended by the parts' own transparency. The face blinks now and then as the draws go by.
//
// Built with FIGUREVIEW_WITHOUT_INIT it lacks InitFigureViewDLL (a test double).
#include "FigureView.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <vector>

#include "modules/FigureView/FigureParts.h"

namespace {

constexpr int kMaxResources = 1024;
// The face closes its eyes for the last two of every 37 draws (about 4 seconds of 100 ms repaints).
constexpr unsigned kBlinkPeriod = 37;
constexpr unsigned kBlinkDraws = 2;
// The order the layers are laid down in: (layer, cut).
constexpr int kOrder[][2] = {{figure::kHair, 0}, {figure::kBody, 0}, {figure::kBottom, 0}, {figure::kTop, 0},
                             {figure::kFace, -1}, {figure::kHair, 1}, {figure::kAccessory, 0}};

struct Resource {
    std::array<uint8_t, figure::kDescriptorSize> descriptor{};
    int width = 0, height = 0;
    int offsetX = 0, offsetY = 0;
    unsigned animation = 0;
    // The figure as last laid down, premultiplied red, green, blue and alpha in 0..1, and what it shows.
    std::vector<float> picture;
    std::array<int, figure::kLayerCount + 1> pictureKey{};
    // Per pixel of the picture: what a draw does there (kClear, kSolid or kBlend), and for the solid
    // ones the 5-5-5 value they leave, which the picture below does not change.
    std::vector<uint8_t> kind;
    std::vector<uint16_t> solid;
};

enum : uint8_t { kClear, kSolid, kBlend };

std::vector<figure::Sheet> g_Sheets;  // by layer, once read
std::map<int, Resource> g_Resources;
int g_NextHandle = 1;

Resource* Find(int handle)
{
    auto it = g_Resources.find(handle);
    return it == g_Resources.end() ? nullptr : &it->second;
}

int VariantOf(const Resource& r, int layer)
{
    // The block's first bytes are in the order of Layer.
    const int v = r.descriptor[static_cast<size_t>(layer)];
    const int count = static_cast<int>(g_Sheets[static_cast<size_t>(layer)].variants.size());
    return v < count ? v : 0;
}

void LayDown(std::vector<float>& picture, const figure::Cut& cut)
{
    for (int y = 0; y < cut.h; ++y)
        for (int x = 0; x < cut.w; ++x) {
            const uint8_t* s = &cut.rgba[static_cast<size_t>((y * cut.w + x) * 4)];
            const float a = s[3] / 255.0f;
            if (a <= 0.0f) continue;
            float* d = &picture[static_cast<size_t>(((cut.y + y) * figure::kFigureWidth + cut.x + x) * 4)];
            const float keep = 1.0f - a;
            for (int k = 0; k < 3; ++k) d[k] = s[k] / 255.0f * a + d[k] * keep;
            d[3] = a + d[3] * keep;
        }
}

uint16_t Blend555(uint16_t under, const float* over)
{
    int out = 0;
    for (int k = 0; k < 3; ++k) {
        const int shift = 10 - 5 * k;
        const int v5 = (under >> shift) & 31;
        const float below = ((v5 << 3) | (v5 >> 2)) / 255.0f;
        const float c = over[k] + below * (1.0f - over[3]);
        out |= std::clamp(static_cast<int>(c * 31.0f + 0.5f), 0, 31) << shift;
    }
    return static_cast<uint16_t>(out);
}

// Lays the resource's figure down again when its parts or its blink changed.
const std::vector<float>& Picture(Resource& r, bool blink)
{
    std::array<int, figure::kLayerCount + 1> key{};
    for (int layer = 0; layer < figure::kLayerCount; ++layer) key[static_cast<size_t>(layer)] = VariantOf(r, layer);
    key[figure::kLayerCount] = blink ? 1 : 0;
    if (!r.picture.empty() && key == r.pictureKey) return r.picture;
    r.picture.assign(static_cast<size_t>(figure::kFigureWidth * figure::kFigureHeight * 4), 0.0f);
    for (const auto& step : kOrder) {
        const int layer = step[0];
        const int cut = step[1] < 0 ? (blink ? 1 : 0) : step[1];
        const auto& variant = g_Sheets[static_cast<size_t>(layer)].variants[static_cast<size_t>(VariantOf(r, layer))];
        LayDown(r.picture, variant[static_cast<size_t>(cut)]);
    }
    const size_t pixels = static_cast<size_t>(figure::kFigureWidth * figure::kFigureHeight);
    r.kind.assign(pixels, kClear);
    r.solid.assign(pixels, 0);
    for (size_t i = 0; i < pixels; ++i) {
        const float* over = &r.picture[i * 4];
        if (over[3] <= 0.0f) continue;
        r.kind[i] = over[3] == 1.0f ? kSolid : kBlend;
        if (r.kind[i] == kSolid) r.solid[i] = Blend555(0, over);
    }
    r.pictureKey = key;
    return r.picture;
}

}  // namespace

#ifndef FIGUREVIEW_WITHOUT_INIT
KV_EXPORT int InitFigureViewDLL(const char* commonFolder)
{
    g_Sheets.clear();
    for (auto& [handle, r] : g_Resources) r.picture.clear();
    if (!commonFolder) return 0;
    const std::string folder = kvmodule::LocalPath(commonFolder) + "/FigureView/";
    std::vector<figure::Sheet> sheets(figure::kLayerCount);
    for (int layer = 0; layer < figure::kLayerCount; ++layer) {
        std::string file;
        if (!kvmodule::ReadWholeFile(folder + figure::SheetName(layer), file, 8u << 20) ||
            !figure::ReadSheet(file, layer, sheets[static_cast<size_t>(layer)]))
            return 0;
    }
    g_Sheets = std::move(sheets);
    return 1;
}
#endif

KV_EXPORT int CreateAvatarResource(void)
{
    if (static_cast<int>(g_Resources.size()) >= kMaxResources) return 0;
    while (g_NextHandle <= 0 || g_Resources.count(g_NextHandle)) g_NextHandle = g_NextHandle <= 0 ? 1 : g_NextHandle + 1;
    const int handle = g_NextHandle++;
    g_Resources[handle] = Resource{};
    return handle;
}

KV_EXPORT void DestroyAvatarResource(int handle) { g_Resources.erase(handle); }

KV_EXPORT int SetAvatar(int handle, const void* descriptor)
{
    Resource* r = Find(handle);
    if (!r) return 0;
    r->descriptor.fill(0);
    if (descriptor) std::memcpy(r->descriptor.data(), descriptor, r->descriptor.size());
    return 1;
}

KV_EXPORT void SetAvatarSize(int handle, int width, int height)
{
    if (Resource* r = Find(handle)) {
        r->width = std::max(width, 0);
        r->height = std::max(height, 0);
    }
}

KV_EXPORT int SetAvatarOffset(int handle, int x, int y)
{
    Resource* r = Find(handle);
    if (!r) return 0;
    r->offsetX = x;
    r->offsetY = y;
    return 1;
}

KV_EXPORT void SetAvatarAnimationTime(int handle, int time)
{
    if (Resource* r = Find(handle)) r->animation = static_cast<unsigned>(time);
}

KV_EXPORT int ResetAvatarAnimation(int handle)
{
    Resource* r = Find(handle);
    if (!r) return 0;
    r->animation = 0;
    return 1;
}

KV_EXPORT int IsAvatarDownloading(int) { return 0; }

KV_EXPORT const char* GetAvatarStatusString(void) { return g_Sheets.empty() ? "no parts" : "ready"; }

KV_EXPORT int DrawAvatarToMemory(int x, int y, int handle, int width, int height, void* pixels, int pitch,
                                 int descriptorIndex, int format)
{
    Resource* r = Find(handle);
    if (!r || g_Sheets.empty() || !pixels || width <= 0 || height <= 0 || pitch < width * 2) return 0;
    if ((descriptorIndex != 0 && descriptorIndex != 1) || format != FIGUREVIEW_FORMAT_555) return 0;
    const unsigned step = r->animation++;
    const auto& picture = Picture(*r, step % kBlinkPeriod >= kBlinkPeriod - kBlinkDraws);
    const int boxW = r->width > 0 ? r->width : figure::kFigureWidth;
    const int boxH = r->height > 0 ? r->height : figure::kFigureHeight;
    const int x0 = std::max(x, 0), y0 = std::max(y, 0);
    const int x1 = static_cast<int>(std::min<long long>(static_cast<long long>(x) + boxW, width));
    const int y1 = static_cast<int>(std::min<long long>(static_cast<long long>(y) + boxH, height));
    auto* rows = static_cast<uint8_t*>(pixels);
    for (int py = y0; py < y1; ++py) {
        const long long fy = static_cast<long long>(py) - y + r->offsetY;
        if (fy < 0 || fy >= figure::kFigureHeight) continue;
        uint8_t* row = rows + static_cast<size_t>(py) * static_cast<size_t>(pitch);
        for (int px = x0; px < x1; ++px) {
            const long long fx = static_cast<long long>(px) - x + r->offsetX;
            if (fx < 0 || fx >= figure::kFigureWidth) continue;
            const size_t at = static_cast<size_t>(fy * figure::kFigureWidth + fx);
            if (r->kind[at] == kClear) continue;
            uint16_t pixel = r->solid[at];
            if (r->kind[at] == kBlend) {
                std::memcpy(&pixel, row + px * 2, 2);
                pixel = Blend555(pixel, &picture[at * 4]);
            }
            std::memcpy(row + px * 2, &pixel, 2);
        }
    }
    return 1;
}
