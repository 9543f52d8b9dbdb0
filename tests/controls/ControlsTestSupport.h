// Fixtures of the skinned controls' tests: windows on the headless screen, pictures made pixel by
// pixel (in memory or as .bmp files), and the click effects that played.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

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

class ControlsTest : public ::testing::Test {
protected:
    void SetUp() override { platform::sound::ResetForTests(); }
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
