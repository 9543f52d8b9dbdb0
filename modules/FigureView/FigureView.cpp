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

// The figure as laid down for one state of the face: premultiplied red, green, blue and alpha in
// 0..1, and per pixel what a draw does there (kClear, kSolid or kBlend). A solid pixel keeps the 5-5-5
// value it leaves, which the picture below does not change; a blended one keeps the index of its
// entry in `blends`, with the pixel it was last drawn over and what that gave.
struct Laid {
    std::array<int, figure::kLayerCount> key{};
    bool made = false;
    std::vector<float> picture;
    std::vector<uint8_t> kind;
    std::vector<uint16_t> solid;
    struct Blended {
        uint16_t under;
        uint16_t out;
    };
    std::vector<Blended> blends;
};

struct Resource {
    std::array<uint8_t, figure::kDescriptorSize> descriptor{};
    int width = 0, height = 0;
    int offsetX = 0, offsetY = 0;
    unsigned animation = 0;
    std::array<Laid, 2> laid;  // eyes open, eyes closed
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

static_assert(figure::kFigureWidth * figure::kFigureHeight <= 65536, "a blended pixel's index fits its solid value");

// The resource's figure for the state of its face, laid down again when its parts changed.
Laid& Picture(Resource& r, bool blink)
{
    std::array<int, figure::kLayerCount> key{};
    for (int layer = 0; layer < figure::kLayerCount; ++layer) key[static_cast<size_t>(layer)] = VariantOf(r, layer);
    Laid& laid = r.laid[blink ? 1 : 0];
    if (laid.made && key == laid.key) return laid;
    laid.picture.assign(static_cast<size_t>(figure::kFigureWidth * figure::kFigureHeight * 4), 0.0f);
    for (const auto& step : kOrder) {
        const int layer = step[0];
        const int cut = step[1] < 0 ? (blink ? 1 : 0) : step[1];
        const auto& variant = g_Sheets[static_cast<size_t>(layer)].variants[static_cast<size_t>(VariantOf(r, layer))];
        LayDown(laid.picture, variant[static_cast<size_t>(cut)]);
    }
    const size_t pixels = static_cast<size_t>(figure::kFigureWidth * figure::kFigureHeight);
    laid.kind.assign(pixels, kClear);
    laid.solid.assign(pixels, 0);
    laid.blends.clear();
    for (size_t i = 0; i < pixels; ++i) {
        const float* over = &laid.picture[i * 4];
        if (over[3] <= 0.0f) continue;
        if (over[3] == 1.0f) {
            laid.kind[i] = kSolid;
            laid.solid[i] = Blend555(0, over);
        } else {
            laid.kind[i] = kBlend;
            laid.solid[i] = static_cast<uint16_t>(laid.blends.size());
            laid.blends.push_back(Laid::Blended{0, Blend555(0, over)});
        }
    }
    laid.key = key;
    laid.made = true;
    return laid;
}

}  // namespace

#ifndef FIGUREVIEW_WITHOUT_INIT
KV_EXPORT int InitFigureViewDLL(const char* commonFolder)
{
    g_Sheets.clear();
    for (auto& [handle, r] : g_Resources)
        for (Laid& laid : r.laid) laid.made = false;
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
    Laid& laid = Picture(*r, step % kBlinkPeriod >= kBlinkPeriod - kBlinkDraws);
    const int boxW = r->width > 0 ? r->width : figure::kFigureWidth;
    const int boxH = r->height > 0 ? r->height : figure::kFigureHeight;
    // The part of the picture and of the figure that meet: the box clipped to both.
    const long long fromX = std::max<long long>({0, x, static_cast<long long>(x) - r->offsetX});
    const long long toX = std::min<long long>({static_cast<long long>(x) + boxW, width,
                                               static_cast<long long>(x) - r->offsetX + figure::kFigureWidth});
    const long long fromY = std::max<long long>({0, y, static_cast<long long>(y) - r->offsetY});
    const long long toY = std::min<long long>({static_cast<long long>(y) + boxH, height,
                                               static_cast<long long>(y) - r->offsetY + figure::kFigureHeight});
    auto* rows = static_cast<uint8_t*>(pixels);
    for (long long py = fromY; py < toY; ++py) {
        const long long fy = py - y + r->offsetY;
        uint16_t* row = reinterpret_cast<uint16_t*>(rows + static_cast<size_t>(py) * static_cast<size_t>(pitch));
        const size_t base = static_cast<size_t>(fy * figure::kFigureWidth - x + r->offsetX);
        for (long long px = fromX; px < toX; ++px) {
            const size_t at = base + static_cast<size_t>(px);
            const uint8_t kind = laid.kind[at];
            if (kind == kClear) continue;
            uint16_t pixel = laid.solid[at];
            if (kind == kBlend) {
                // Drawn over what it was drawn over last time, a pixel comes out as it did then.
                Laid::Blended& b = laid.blends[pixel];
                std::memcpy(&pixel, row + px, 2);
                if (pixel != b.under) {
                    b.under = pixel;
                    b.out = Blend555(pixel, &laid.picture[at * 4]);
                }
                pixel = b.out;
            }
            std::memcpy(row + px, &pixel, 2);
        }
    }
    return 1;
}
