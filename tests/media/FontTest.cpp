// The bitmap font: glyph files of its own for the rules of drawing, the generated glyph files of the
// Font folder for Hangul and ASCII in every effect (with a snapshot).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "media/Font.h"
#include "media/Page.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/present/Screen.h"
#include "tests/media/support/GfxTestKit.h"
#include "tests/support/ScratchFolder.h"

namespace {

using gfxtest::Canvas;

constexpr WORD kBack = 0x0421, kInk = 0x7FFF;

// Glyph files whose glyph n can be told apart: a Hangul glyph (16 x 16) carries n in the bits of its
// first two rows and a frame below; an ASCII glyph (8 x 8) is a bar of n % 8 + 1 pixels.
std::string HangulFile()
{
    std::string f(static_cast<size_t>(kHangulGlyphs) * 32, '\0');
    for (int n = 0; n < kHangulGlyphs; ++n) {
        char* g = &f[static_cast<size_t>(n) * 32];
        g[0] = static_cast<char>(n >> 8);
        g[1] = static_cast<char>(n & 0xFF);
        g[2] = g[3] = '\x80';  // one pixel in row 1: a glyph is never empty
    }
    return f;
}
std::string AsciiFile()
{
    std::string f(static_cast<size_t>(kAsciiGlyphs) * 8, '\0');
    for (int n = 0; n < kAsciiGlyphs; ++n) f[static_cast<size_t>(n) * 8 + 3] = static_cast<char>(0xFF00 >> (n % 8 + 1));
    return f;
}

class FontRules : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_Hangul = m_Folder.Write("k.fnt", HangulFile());
        m_Ascii = m_Folder.Write("e.fnt", AsciiFile());
        ASSERT_EQ(m_Font.LoadHangulFont(1, m_Hangul.c_str(), 16, 16), 1);
        ASSERT_EQ(m_Font.LoadAsciiFont(1, m_Ascii.c_str(), 8, 8), 1);
        m_Font.SetTarget(m_Canvas.Bits(), m_Canvas.Width(), m_Canvas.Height(), m_Canvas.Pitch());
        m_Font.SetTextColour(kInk);
    }
    // Eight pixels of a row as the bits of a glyph file's byte.
    int Row(int x, int y) const
    {
        int bits = 0;
        for (int c = 0; c < 8; ++c) bits = (bits << 1) | (m_Canvas.At(x + c, y) == kInk ? 1 : 0);
        return bits;
    }
    ScratchFolder m_Folder;
    std::string m_Hangul, m_Ascii;
    Canvas m_Canvas{80, 40, kBack};
    xFont m_Font;
};

TEST_F(FontRules, HangulSyllablesAndAsciiFindTheirGlyphs)
{
    // 가 is glyph 0, 힝 glyph 2349; bytes written as escapes, whatever the source's own code page.
    EXPECT_EQ(m_Font.DrawText(0, 0, m_Canvas.Bits(), "\xB0\xA1\xC8\xFE" "A"), 5);
    EXPECT_EQ(Row(0, 0) << 8 | Row(8, 0), 0);
    EXPECT_EQ(Row(17, 0) << 8 | Row(25, 0), 2349);
    EXPECT_EQ(m_Canvas.At(17, 1), kInk);
    // 'A' (65): a bar of 2 pixels on row 3, after two glyphs of 16 and a spacing of 1 each.
    EXPECT_EQ(Row(34, 3), 0xC0);
    EXPECT_EQ(m_Font.m_PenX, 34 + 8 + 1);
}

TEST_F(FontRules, SpacingGradientAndTheStateStack)
{
    m_Font.DrawText(0, 10, m_Canvas.Bits(), "\x07\x07");  // bars of 8 pixels, 9 apart
    EXPECT_EQ(Row(0, 13), 0xFF);
    EXPECT_EQ(Row(9, 13), 0xFF);
    EXPECT_EQ(m_Canvas.At(8, 13), kBack);

    m_Font.SetStyle(1, 1);
    m_Font.SetTextColour(0x0010);
    m_Font.DrawText(0, 20, m_Canvas.Bits(), "\xB0\xA1");
    EXPECT_EQ(m_Canvas.At(0, 21), 0x0011) << "row 1 in colour + 1";
    m_Font.ClearStyles();
    EXPECT_EQ(m_Font.m_State.colourMode, 0);

    m_Font.SetSpacing(3);
    for (int i = 0; i < 5; ++i) {
        m_Font.SetTextColour(static_cast<DWORD>(i));
        m_Font.PushState();
    }
    EXPECT_EQ(m_Font.m_StackDepth, 4);
    m_Font.SetTextColour(99);
    for (int want : {3, 2, 1, 0}) {
        m_Font.PopState();
        EXPECT_EQ(m_Font.m_State.textColour, want);
    }
    m_Font.PopState();
    EXPECT_EQ(m_Font.m_State.textColour, 0);
    EXPECT_EQ(m_Font.m_State.spacing, 3);

    // Slots become current only when loaded.
    ASSERT_EQ(m_Font.LoadHangulFont(2, m_Hangul.c_str(), 16, 16), 1);
    ASSERT_EQ(m_Font.LoadAsciiFont(3, m_Ascii.c_str(), 8, 8), 1);
    m_Font.SelectFonts(2, 3);
    EXPECT_EQ(m_Font.m_State.hangulFont, 2);
    EXPECT_EQ(m_Font.m_State.asciiFont, 3);
    m_Font.SelectFonts(7, 10);
    EXPECT_EQ(m_Font.m_State.hangulFont, 2);
    EXPECT_EQ(m_Font.m_State.asciiFont, 3);
}

TEST_F(FontRules, ShadowOutlineAndBackground)
{
    const std::string dot(128 * 8, '\0');
    std::string one = dot;
    one[static_cast<size_t>('.') * 8 + 2] = '\x01';  // the glyph of '.': one pixel at column 7, row 2
    ASSERT_EQ(m_Font.LoadAsciiFont(1, m_Folder.Write("dot.fnt", one).c_str(), 16 / 2 + 1, 8), 0)
        << "a file too short for its size is refused";
    std::string wide(128 * 16, '\0');
    wide[static_cast<size_t>('.') * 16 + 4] = '\x01';  // 9 pixels wide: two bytes a row; column 7, row 2
    ASSERT_EQ(m_Font.LoadAsciiFont(1, m_Folder.Write("wide.fnt", wide).c_str(), 9, 8), 1);

    m_Font.SetStyle(3, 1);
    m_Font.DrawText(10, 10, m_Canvas.Bits(), ".");
    // The ring: left, right (across the byte's edge), above and below.
    for (auto [x, y] : {std::pair{16, 12}, {18, 12}, {17, 11}, {17, 13}})
        EXPECT_EQ(m_Canvas.At(x, y), 0) << x << "," << y;
    EXPECT_EQ(m_Canvas.At(17, 12), kInk);
    EXPECT_EQ(m_Canvas.At(16, 11), kBack);

    // Shadow with the background: the box and the gap are painted after the shadow, so only the
    // shadow pixels below the box (and with spacing 0 right of it) stay.
    Canvas fresh(40, 20, kBack);
    m_Canvas = fresh;
    m_Font.SetTarget(m_Canvas.Bits(), 40, 20, m_Canvas.Pitch());
    std::string edge(128 * 16, '\0');
    edge[static_cast<size_t>('#') * 16 + 14] = '\x80';  // column 0, row 7: its shadow falls below the box
    edge[static_cast<size_t>('#') * 16 + 9] = '\x80';   // column 8, row 4: its shadow falls right of it
    ASSERT_EQ(m_Font.LoadAsciiFont(1, m_Folder.Write("edge.fnt", edge).c_str(), 9, 8), 1);
    m_Font.SetStyle(2, 1);
    m_Font.SetBackOn(1);
    m_Font.SetBackColour(0x0200);
    m_Font.SetSpacing(0);
    m_Font.DrawText(0, 0, m_Canvas.Bits(), "#");
    EXPECT_EQ(m_Canvas.At(1, 8), 0) << "shadow below the box";
    EXPECT_EQ(m_Canvas.At(9, 5), 0) << "shadow right of the box";
    EXPECT_EQ(m_Canvas.At(1, 7), 0x0200);
    EXPECT_EQ(m_Canvas.At(0, 7), kInk);
    EXPECT_EQ(m_Canvas.At(5, 5), 0x0200);
}

TEST_F(FontRules, TextStaysInsideTheTargetAndOddBytesDoNoHarm)
{
    Canvas small(20, 6, kBack);
    m_Font.SetTarget(small.Bits(), 20, 6, small.Pitch());
    m_Font.SetBackOn(1);
    m_Font.DrawText(10, -4, small.Bits(), "\xB0\xA1\xB0\xA1");
    m_Font.DrawText(-7, 3, small.Bits(), "\x07");
    EXPECT_TRUE(small.GuardsIntact());
    m_Font.SetBackOn(0);
    // A lead byte at the end is no character; a pair outside the syllables is an empty cell.
    const int x0 = 0;
    m_Font.DrawText(x0, 0, small.Bits(), "\xB0");
    EXPECT_EQ(m_Font.m_PenX, x0);
    m_Font.DrawText(x0, 0, small.Bits(), "\xA4\xA1" "\x07");
    EXPECT_EQ(m_Font.m_PenX, 17 + 9);
    EXPECT_EQ(m_Font.Printf(0, 0, "%d-%s", 42, "x"), 4);
    EXPECT_EQ(m_Font.Printf(0, 0, "%300d", 1), 255);
}

TEST_F(FontRules, LoadingRefusesWhatItCannotHold)
{
    xFont f;
    EXPECT_EQ(f.LoadHangulFont(0, (m_Folder / "missing.fnt").c_str(), 16, 16), 0);
    EXPECT_EQ(f.LoadHangulFont(0, m_Folder.Write("short.fnt", std::string(100, 'x')).c_str(), 16, 16), 0);
    EXPECT_EQ(f.LoadHangulFont(10, m_Hangul.c_str(), 16, 16), 0);
    EXPECT_EQ(f.LoadAsciiFont(0, m_Ascii.c_str(), 80, 8), 0);
    EXPECT_EQ(f.m_Hangul[0].glyphs[0], nullptr);
    // A second Init reloads rather than forgetting; outside the run folder the files are missing.
    EXPECT_EQ(f.Init(nullptr, 640, 480, 640), 1);
    EXPECT_EQ(f.Init(nullptr, 640, 480, 640), 1);
    EXPECT_NE(f.m_Hangul[5].glyphs[2349], nullptr);
    EXPECT_EQ(f.m_Ascii[6].glyphs[0], nullptr);
    const auto here = std::filesystem::current_path();
    std::filesystem::current_path(m_Folder.Path());
    EXPECT_EQ(f.Init(nullptr, 640, 480, 640), -2);
    std::filesystem::current_path(here);
}

// ---- The generated glyph files, drawn as a player would see them.

std::string SnapshotPath(const std::string& name)
{
    const std::string dir = std::string(LUMO_RUN_DIR) + "/../snapshots";
    std::filesystem::create_directories(dir);
    return dir + "/" + name + ".png";
}

// The page doubled in size, as a PNG.
void SavePage(const xPage& page, const std::string& path)
{
    GdiBitmap out;
    ASSERT_TRUE(out.Alloc(page.m_Width * 2, page.m_Height * 2, 32));
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x) {
            const WORD p = page.Pixels()[static_cast<size_t>(y / 2) * page.m_PitchPixels + x / 2];
            auto ch = [](unsigned c) { return (c << 3) | (c >> 2); };
            out.SetXrgb(x, y, (ch((p >> 10) & 31) << 16) | (ch((p >> 5) & 31) << 8) | ch(p & 31));
        }
    EXPECT_TRUE(platform::SaveBitmapPng(out, path)) << path;
}

TEST(FontFiles, HangulAndAsciiInEveryEffect)
{
    xPage page;
    ASSERT_EQ(page.Create(440, 320, 16), 1);
    for (int y = 0; y < 320; ++y)
        page.FillRect(0, y, 439, y, static_cast<WORD>(((4 + y / 60) << 10) | ((6 + y / 50) << 5) | (10 + y / 40)));
    xFont& f = g_Font;
    ASSERT_EQ(f.Init(page.Pixels(), page.m_Width, page.m_Height, page.m_PitchPixels), 1);
    f.SelectFonts(1, 2);
    f.SetTextColour(0x7FFF);

    const char* line = "켈베인 오목에 오신 것을 환영합니다! Gomoku";
    int y = 8;
    // Shadows and outlines are drawn in colour 0 (black): on a light band they show.
    auto row = [&](const char* label, auto setup, bool light = false) {
        if (light) page.FillRect(6, y - 3, 433, y + 18, 0x5EF7);
        f.PushState();
        setup();
        f.DrawText(10, y, page.Pixels(), line);
        f.PopState();
        f.PushState();
        f.SelectFonts(0, 2);
        f.SetTextColour(0x5294);
        f.DrawText(14, y + 20, page.Pixels(), label);
        f.PopState();
        y += 40;
    };
    row("plain", [] {});
    row("shadow", [&] { f.SetStyle(2, 1); }, true);
    row("outline", [&] {
        f.SetStyle(3, 1);
        f.SetTextColour(0x7F40);
    }, true);
    row("gradient", [&] {
        f.SetStyle(1, 1);
        f.SetTextColour(0x7C00 | (8 << 5));
    });
    row("background, spacing 2", [&] {
        f.SetBackOn(1);
        f.SetBackColour(0x2108);
        f.SetSpacing(2);
    });
    // The other faces of the larger slots, and the small ones.
    for (int slot = 2; slot <= 5; ++slot) {
        f.PushState();
        f.SelectFonts(slot, slot);
        f.SetTextColour(slot % 2 ? 0x7BDE : 0x6FFB);
        f.DrawText(10, y, page.Pixels(), "한글 글꼴 Font ABC abc 123");
        f.PopState();
        y += 18;
    }
    f.PushState();
    f.SelectFonts(0, 0);
    f.DrawText(10, y + 4, page.Pixels(), "작은 글씨 TINY 6x6");
    f.SelectFonts(0, 1);
    f.DrawText(220, y + 4, page.Pixels(), "작은 글씨 small 5x9 (yes)");
    f.PopState();

    SavePage(page, SnapshotPath("media_font"));
    // Every effect drew glyphs: the page is not its background any more where the text is.
    int ink = 0;
    for (int x = 10; x < 200; ++x) ink += page.Pixels()[static_cast<size_t>(12) * page.m_PitchPixels + x] == 0x7FFF;
    EXPECT_GT(ink, 10);
    f.SetTarget(nullptr, 640, 480, 0);
}

}  // namespace
