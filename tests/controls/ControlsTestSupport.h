// Fixtures of the skinned controls' tests: windows on the headless screen, pictures made pixel by
// pixel (in memory or as .bmp files), and the click effects that played.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>

#include "media/Sound.h"
#include "platform/Platform.h"
#include "platform/gdi/BmpFile.h"
#include "platform/sound/SoundSystem.h"
#include "tests/platform/WindowTestSupport.h"
#include "tests/support/ScratchFolder.h"

using PixelFn = std::function<COLORREF(int x, int y)>;

// A 32-bit bitmap whose pixel (x, y) is f(x, y).
inline HBITMAP MakeBitmap(int w, int h, const PixelFn& f)
{
    HBITMAP bmp = CreateBitmap(w, h, 1, 32, nullptr);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bmp);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) SetPixel(dc, x, y, f(x, y));
    SelectObject(dc, old);
    DeleteDC(dc);
    return bmp;
}

// The same picture as a .bmp file in the folder; its path.
inline std::string WriteBmp(const ScratchFolder& dir, const std::string& name, int w, int h, const PixelFn& f)
{
    HBITMAP bmp = MakeBitmap(w, h, f);
    std::string path = dir / name;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    platform::gdi::SaveBitmapBmp(bmp, path);
    DeleteObject(bmp);
    return path;
}

// A vertical strip of `frames` solid frames, each `frameH` pixels high, in the given colours.
inline std::string WriteStrip(const ScratchFolder& dir, const std::string& name, int w, int frameH,
                              std::vector<COLORREF> colours)
{
    return WriteBmp(dir, name, w, frameH * static_cast<int>(colours.size()),
                    [&](int, int y) { return colours[static_cast<size_t>(y / frameH)]; });
}

inline COLORREF PixelOf(HDC dc, int x, int y) { return GetPixel(dc, x, y); }

// Runs one step each time a loop waits (a modal box, say): the test's user acting on what is on
// the screen. When the steps run out the loop goes on as without a script.
class IdleScript {
public:
    explicit IdleScript(std::vector<std::function<void()>> steps) : m_Steps(std::move(steps))
    {
        platform::SetIdleHandler([this] {
            if (m_Next >= m_Steps.size()) return false;
            m_Steps[m_Next++]();
            return true;
        });
    }
    ~IdleScript() { platform::SetIdleHandler(nullptr); }
    IdleScript(const IdleScript&) = delete;
    IdleScript& operator=(const IdleScript&) = delete;
    size_t Done() const { return m_Next; }

private:
    std::vector<std::function<void()>> m_Steps;
    size_t m_Next = 0;
};

// Writes the screen's rectangle r as build/<preset>/snapshots/<name>.png; its path.
inline std::string WriteSnapshot(const std::string& name, RECT r)
{
    const GdiBitmap& screen = platform::ComposeScreen();
    GdiBitmap part;
    part.Alloc(r.right - r.left, r.bottom - r.top, 32);
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            part.SetXrgb(x - r.left, y - r.top, screen.Contains(x, y) ? screen.GetXrgb(x, y) : 0);
    std::string dir = std::string(LUMO_RUN_DIR) + "/../snapshots";
    std::filesystem::create_directories(dir);
    std::string path = dir + "/" + name + ".png";
    EXPECT_TRUE(platform::SaveBitmapPng(part, path)) << path;
    return path;
}

// What the screen shows of a text in `colour` over `background` inside the rectangle r: its pixels,
// those that mix the two with at least half of the colour (as the edges of smoothed strokes do, and
// a page of 5 bits a channel rounds them, within `slack` in each channel), how many there are and the
// smallest rectangle that holds them (empty when there are none).
struct Ink {
    int count = 0;
    RECT box{0, 0, 0, 0};
};
inline Ink InkOf(RECT r, COLORREF colour, COLORREF background, int slack = 8)
{
    const GdiBitmap& screen = platform::ComposeScreen();
    const double c[3] = {double(GetRValue(colour)), double(GetGValue(colour)), double(GetBValue(colour))};
    const double span[3] = {GetRValue(background) - c[0], GetGValue(background) - c[1], GetBValue(background) - c[2]};
    const double length2 = span[0] * span[0] + span[1] * span[1] + span[2] * span[2];
    Ink ink;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) {
            if (!screen.Contains(x, y)) continue;
            const uint32_t px = screen.GetXrgb(x, y);
            const double p[3] = {double((px >> 16) & 0xFF), double((px >> 8) & 0xFF), double(px & 0xFF)};
            // How far along from the colour to the background the pixel lies, and how far off that mix.
            double t = 0;
            for (int i = 0; i < 3 && length2 > 0; ++i) t += (p[i] - c[i]) * span[i] / length2;
            t = std::clamp(t, 0.0, 1.0);
            bool near = t <= 0.5;
            for (int i = 0; i < 3; ++i) near = near && std::abs(p[i] - (c[i] + t * span[i])) <= slack;
            if (!near) continue;
            ink.box = ink.count++ ? RECT{std::min<LONG>(ink.box.left, x), std::min<LONG>(ink.box.top, y),
                                         std::max<LONG>(ink.box.right, x + 1), std::max<LONG>(ink.box.bottom, y + 1)}
                                  : RECT{x, y, x + 1, y + 1};
        }
    return ink;
}
// The screen's colour at a point (as a COLORREF).
inline COLORREF ScreenColour(int x, int y)
{
    const uint32_t px = platform::ComposeScreen().GetXrgb(x, y);
    return RGB((px >> 16) & 0xFF, (px >> 8) & 0xFF, px & 0xFF);
}
// Whether the ink of a colour lies inside a rectangle, and there is some.
inline ::testing::AssertionResult InkWithin(const Ink& ink, RECT r)
{
    if (ink.count == 0) return ::testing::AssertionFailure() << "no pixel of the colour";
    if (ink.box.left < r.left || ink.box.top < r.top || ink.box.right > r.right || ink.box.bottom > r.bottom)
        return ::testing::AssertionFailure() << "the colour takes (" << ink.box.left << ", " << ink.box.top << ")-("
                                             << ink.box.right << ", " << ink.box.bottom << "), outside (" << r.left
                                             << ", " << r.top << ")-(" << r.right << ", " << r.bottom << ")";
    return ::testing::AssertionSuccess();
}

// Writes a window's snapshot with a margin of 12 pixels around it, once the screen is idle.
inline std::string WriteWindowSnapshot(CWnd& w, const std::string& name)
{
    platform::RunUntilIdle();
    CRect r;
    w.GetWindowRect(&r);
    r.InflateRect(12, 12);
    return WriteSnapshot(name, r);
}

// The main window boxes open over: a screen's worth of felt and board lines, at (20, 20) so that a
// snapshot shows a margin around a box at its client area's corner.
class FeltWindow : public CWnd {
public:
    static constexpr int kLeft = 20, kTop = 20, kWidth = 760, kHeight = 560;
    BOOL Create()
    {
        return CreateEx(0, nullptr, "main", WS_POPUP | WS_VISIBLE, kLeft, kTop, kWidth, kHeight, nullptr, nullptr);
    }
    void OnPaint() override
    {
        CPaintDC dc(this);
        for (int y = 0; y < kHeight; ++y) dc.FillSolidRect(0, y, kWidth, 1, RGB(58 - y / 28, 82 - y / 20, 70 - y / 24));
        for (int k = 0; k < kWidth; k += 38) dc.FillSolidRect(k, 0, 1, kHeight, RGB(70, 96, 82));
        for (int k = 0; k < kHeight; k += 38) dc.FillSolidRect(0, k, kWidth, 1, RGB(70, 96, 82));
    }
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
};

class ControlsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::sound::ResetForTests();
        // Without the device the table plays through the system's player, whose log names the file.
        g_Sound.m_DeviceReady = 0;
        g_Sound.SetEffectFile(16, ".\\Sound\\click.wav", 1);
    }
    void TearDown() override
    {
        platform::ResetWindowsForTests();
        platform::SetMessageBoxHook(nullptr);
    }

    // How many times the button-click effect (sound 16) has played.
    static int Clicks()
    {
        int n = 0;
        for (const auto& e : platform::sound::RecordedEvents())
            if (e.kind == platform::sound::SoundEvent::Kind::PlaySound && e.text.find("click") != std::string::npos) ++n;
        return n;
    }
    ScratchFolder m_Dir;
};
