/*
 * Takes a copy of the composed screen, has every window painted whole, composes again and counts
 * the pixels whose colours differ outside the parts left out. The result carries the count, bounds
 * and names, which one formatter turns into the report line. A check can also be requested by a
 * signal: the handler only raises a counter and wakes the message loop, which later runs the check
 * in its own time. The handler must be installed before a signal can count.
 */
#include "platform/present/RepaintCheck.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <csignal>

#include "platform/gdi/GdiObjects.h"
#include "platform/present/Screen.h"
#include "platform/system/TerminalText.h"
#include "platform/windows/WholeRepaint.h"
#include "platform/windows/WindowManager.h"

namespace platform {
namespace {

constexpr uint32_t kColours = 0xFFFFFF;
constexpr uint32_t kDiffers = 0xFF00FF;
constexpr uint32_t kLeftOut = 0x2040A0;

// Right and bottom edges lie outside a gap, so gaps that touch share no pixel.
bool Inside(const std::vector<RepaintCheckGap>& gaps, int x, int y)
{
    return std::any_of(gaps.begin(), gaps.end(), [&](const RepaintCheckGap& g) {
        return x >= g.screen.left && x < g.screen.right && y >= g.screen.top && y < g.screen.bottom;
    });
}

// "shot.png" and "shot" both give "shot"; a bare ".png" stays as it is, since cutting it would
// leave no name.
std::string PicturesBase(std::string path)
{
    constexpr const char* kPng = ".png";
    if (path.size() > 4 && path.compare(path.size() - 4, 4, kPng) == 0) path.resize(path.size() - 4);
    return path;
}

// The checks asked for by the signal and not yet run, and what the handler wakes the loop with.
std::atomic<int> g_requested{0};
int g_wakeFd = -1;
std::string g_picturesPrefix;
int g_checksRun = 0;

void OnCheckSignal(int)
{
    // Counted before the wake, so a failed write loses no request, and two signals in quick
    // succession still give two checks.
    g_requested.fetch_add(1);
    const uint64_t one = 1;
    if (g_wakeFd >= 0 && ::write(g_wakeFd, &one, sizeof one) < 0) {
        // The loop looks again at its next wake.
    }
}

}  // namespace

RepaintCheckResult CheckScreenAgainstWholeRepaint(const std::string& path)
{
    RepaintCheckResult result;
    GdiBitmap shown;
    {
        // ComposeScreen returns the same bitmap at each call, so without this copy the second
        // composition would overwrite the first and nothing could differ.
        const GdiBitmap& now = ComposeScreen();
        shown.Alloc(now.width, now.height, 32);
        for (int y = 0; y < now.height; ++y)
            std::copy_n(now.Row(y), static_cast<size_t>(now.width) * 4, shown.Row(y));
    }
    PaintScreenWhole();
    const std::vector<RepaintCheckGap> gaps = PartsLeftOutOfRepaintCheck();
    for (const RepaintCheckGap& g : gaps) result.leftOut.push_back(g.name);
    const GdiBitmap& whole = ComposeScreen();
    if (whole.width != shown.width || whole.height != shown.height) {
        // The screen changed its size under the paints: nothing of it is the same.
        result.differing = whole.width * whole.height;
        result.bounds = RECT{0, 0, whole.width, whole.height};
        return result;
    }
    RECT& b = result.bounds;
    // Starts inside out, so the first differing pixel sets all four edges: one at (5, 7) alone
    // gives (5, 7)-(6, 8).
    b = RECT{whole.width, whole.height, 0, 0};
    GdiBitmap difference;
    for (int y = 0; y < whole.height; ++y) {
        const auto* a = reinterpret_cast<const uint32_t*>(shown.Row(y));
        const auto* c = reinterpret_cast<const uint32_t*>(whole.Row(y));
        for (int x = 0; x < whole.width; ++x) {
            // The top byte is no colour and is masked off. Gaps are searched only for pixels that
            // differ, which keeps the common case quick.
            if (((a[x] ^ c[x]) & kColours) == 0 || (!gaps.empty() && Inside(gaps, x, y))) continue;
            ++result.differing;
            b = RECT{std::min<LONG>(b.left, x), std::min<LONG>(b.top, y), std::max<LONG>(b.right, x + 1),
                     std::max<LONG>(b.bottom, y + 1)};
        }
    }
    if (!result.differing) {
        b = RECT{};
        return result;
    }
    if (path.empty()) return result;
    difference.Alloc(whole.width, whole.height, 32);
    for (int y = 0; y < whole.height; ++y) {
        const auto* a = reinterpret_cast<const uint32_t*>(shown.Row(y));
        const auto* c = reinterpret_cast<const uint32_t*>(whole.Row(y));
        auto* d = reinterpret_cast<uint32_t*>(difference.Row(y));
        for (int x = 0; x < whole.width; ++x) {
            if (!gaps.empty() && Inside(gaps, x, y)) d[x] = kLeftOut;
            else if ((a[x] ^ c[x]) & kColours) d[x] = kDiffers;
            else d[x] = (c[x] >> 2) & 0x3F3F3F;
        }
    }
    const std::string base = PicturesBase(path);
    // The pictures are named in the result only when all three were written; the first failure
    // stops the rest.
    if (SaveBitmapPng(shown, base + "_shown.png") && SaveBitmapPng(whole, base + "_whole.png") &&
        SaveBitmapPng(difference, base + "_difference.png"))
        result.pictures = base;
    return result;
}

std::string DescribeRepaintCheck(const RepaintCheckResult& r)
{
    std::string text = "repaint-check " + std::to_string(r.differing);
    if (r.differing)
        text += " within (" + std::to_string(r.bounds.left) + ", " + std::to_string(r.bounds.top) + ")-(" +
                std::to_string(r.bounds.right) + ", " + std::to_string(r.bounds.bottom) + ")";
    if (!r.pictures.empty())
        text += "; pictures " + r.pictures + "_shown.png, " + r.pictures + "_whole.png, " + r.pictures + "_difference.png";
    if (!r.leftOut.empty()) {
        text += "; left out:";
        for (size_t i = 0; i < r.leftOut.size(); ++i) text += (i ? ", " : " ") + r.leftOut[i];
    }
    return text;
}

void CheckRepaintsOnSignal(int signal, const std::string& picturesPrefix)
{
    // Prefix and descriptor are set before sigaction, as the signal may arrive the moment the
    // handler is in place.
    g_picturesPrefix = picturesPrefix;
    g_wakeFd = win::LoopWakeFd();
    struct sigaction action {};
    action.sa_handler = OnCheckSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(signal, &action, nullptr);
}

bool RunRequestedRepaintCheck()
{
    if (g_requested.load() == 0) return false;
    // Takes one request a call; others wait for later calls. Signals can only raise the count in
    // between, so it stays above zero until here.
    g_requested.fetch_sub(1);
    // The number rises even when the screens match, so picture numbers can have gaps.
    const std::string path = g_picturesPrefix.empty() ? std::string() : g_picturesPrefix + "_" + std::to_string(++g_checksRun);
    WriteTerminalLine(stderr, ("input: " + DescribeRepaintCheck(CheckScreenAgainstWholeRepaint(path))).c_str());
    return true;
}

}  // namespace platform
