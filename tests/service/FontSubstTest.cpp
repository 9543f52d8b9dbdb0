/*
 * Holds the font substitution calls against plain GDI calls: while no substitute face is set they
 * must give the same pixels, and once one is set they must draw with the substitute font, moved
 * vertically. A drawing made through the calls on one TextSurface is compared with one made
 * directly on another. FontSubSetFace switches the global g_FontSubstManager on, and the fixture
 * switches it off after each test, so the next one starts without substitution.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/Platform.h"
#include "service/FontSubstManager.h"

namespace {

// A 32-bit memory surface with a font of its own selected.
struct TextSurface {
    HDC dc = nullptr;
    HBITMAP bmp = nullptr;
    HGDIOBJ oldBmp = nullptr;
    HFONT font = nullptr;
    HGDIOBJ oldFont = nullptr;

    // A negative height asks for the character height without the internal leading, so two faces
    // made with the same value have the same em size.
    explicit TextSurface(const char* face = "굴림", int height = -12)
    {
        dc = CreateCompatibleDC(nullptr);
        bmp = CreateBitmap(160, 40, 1, 32, nullptr);
        oldBmp = SelectObject(dc, bmp);
        // The surface has to start white all over, because Pixels takes whatever is not pure white
        // as drawn.
        RECT all{0, 0, 160, 40};
        HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
        FillRect(dc, &all, white);
        DeleteObject(white);
        font = CreateFont(height, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, FF_SWISS, face);
        oldFont = SelectObject(dc, reinterpret_cast<HGDIOBJ>(font));
        SetBkMode(dc, TRANSPARENT);
    }
    ~TextSurface()
    {
        // The old objects go back in first: GDI does not delete a bitmap or font that is still
        // selected into a DC.
        SelectObject(dc, oldFont);
        SelectObject(dc, oldBmp);
        DeleteDC(dc);
        DeleteObject(bmp);
        DeleteObject(reinterpret_cast<HGDIOBJ>(font));
    }
    // One character a pixel, row by row, 160 x 40 = 6400 in all. Any colour but white becomes '#',
    // so equal strings mean equal shapes, not equal shades on smoothed edges.
    std::string Pixels() const
    {
        std::string out;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 160; ++x) out += GetPixel(dc, x, y) == RGB(255, 255, 255) ? '.' : '#';
        return out;
    }
    HGDIOBJ Selected() const { return GetCurrentObject(dc, OBJ_FONT); }
};

class FontSubst : public ::testing::Test {
protected:
    void TearDown() override { g_FontSubstManager.m_Enabled = 0; }
};

TEST_F(FontSubst, WithoutASubstituteTheCallsDrawAsTheSystemCallsDo)
{
    ASSERT_FALSE(g_FontSubstManager.IsActive());
    const char* text = "게임 서버";
    TextSurface a, b;
    EXPECT_EQ(FontSubTextOut(nullptr, 0, 0, text, -1), 0);
    EXPECT_EQ(FontSubTextOut(a.dc, 0, 0, nullptr, 3), 0);
    EXPECT_EQ(a.Pixels(), b.Pixels());  // nothing drawn

    // len -1: the whole NUL-terminated text.
    EXPECT_NE(FontSubTextOut(a.dc, 3, 4, text, -1), 0);
    TextOut(b.dc, 3, 4, text, static_cast<int>(std::strlen(text)));
    EXPECT_EQ(a.Pixels(), b.Pixels());
    // Two blank surfaces would be equal as well, so a fresh one proves that text was drawn.
    EXPECT_NE(a.Pixels(), TextSurface().Pixels());

    TextSurface c, d;
    // Each call gets its own rectangle, so neither can affect the other's layout.
    RECT rc{5, 6, 150, 38}, rd = rc;
    HGDIOBJ before = c.Selected();
    EXPECT_EQ(FontSubDrawText(c.dc, text, &rc, DT_CENTER | DT_WORDBREAK),
              DrawText(d.dc, text, -1, &rd, DT_CENTER | DT_WORDBREAK));
    EXPECT_EQ(c.Pixels(), d.Pixels());
    EXPECT_EQ(c.Selected(), before);
    EXPECT_EQ(rc.left, 5);
    EXPECT_EQ(rc.top, 6);
    EXPECT_EQ(FontSubDrawTextN(nullptr, text, -1, &rc, 0), 0);
    // A null rectangle goes on to DrawText as it is.
    EXPECT_EQ(FontSubDrawTextN(c.dc, text, -1, nullptr, 0), DrawText(d.dc, text, -1, nullptr, 0));
}

TEST_F(FontSubst, AFaceOfBlanksOrTooLongLeavesSubstitutionOff)
{
    EXPECT_EQ(FontSubSetFace("    ", 0), 0);
    EXPECT_FALSE(g_FontSubstManager.IsActive());
    // A LOGFONT face name has room for 32 bytes with its terminator, so 33 letters cannot fit.
    EXPECT_EQ(FontSubSetFace(std::string(33, 'A').c_str(), 0), 0);
    EXPECT_FALSE(g_FontSubstManager.IsActive());
    EXPECT_EQ(FontSubSetFace(nullptr, 0), 0);
    EXPECT_EQ(FontSubSetFace("No Such Face Anywhere", 0), 0);
    EXPECT_FALSE(g_FontSubstManager.IsActive());
}

TEST_F(FontSubst, ASubstituteIsCachedShiftedAndSelectedOnlyForTheDraw)
{
    if (!platform::TextFontsAvailable()) GTEST_SKIP() << "no Korean font installed";
    // The blanks around the name are trimmed before it is stored.
    ASSERT_EQ(FontSubSetFace("  NanumGothicCoding ", 1), 1);
    EXPECT_STREQ(g_FontSubstManager.Face().GetText(), "NanumGothicCoding");

    TextSurface s("굴림", -16);
    HFONT first = nullptr, again = nullptr;
    ASSERT_EQ(g_FontSubstManager.SubstFromDC(s.dc, &first), 1);
    ASSERT_EQ(g_FontSubstManager.SubstFromDC(s.dc, &again), 1);
    EXPECT_EQ(first, again);
    // Counted once the substitute for this font exists; the draws below use the same face and
    // height and must not add another.
    size_t cached = g_FontSubstManager.CachedFonts();
    LOGFONTA lf{};
    GetObject(reinterpret_cast<HGDIOBJ>(first), sizeof lf, &lf);
    EXPECT_STREQ(lf.lfFaceName, "NanumGothicCoding");
    EXPECT_EQ(lf.lfHeight, -16);
    EXPECT_EQ(lf.lfQuality, 6);

    // A font that already has the face is not substituted.
    LOGFONTA same = lf;
    HFONT none = nullptr;
    EXPECT_EQ(g_FontSubstManager.GetSubstFont(same, &none), 0);
    EXPECT_EQ(none, nullptr);

    // The draw goes with the substitute, shifted by the difference of the internal leadings, and
    // the DC's own font is back afterwards.
    TEXTMETRIC own{}, sub{};
    GetTextMetrics(s.dc, &own);
    HGDIOBJ prev = SelectObject(s.dc, reinterpret_cast<HGDIOBJ>(first));
    GetTextMetrics(s.dc, &sub);
    SelectObject(s.dc, prev);
    // The internal leading is the space at the top of a text cell. With 4 for the substitute and 2
    // for the own font the shift is 2, and text asked for at y 12 is drawn at 10, which keeps the
    // letters level.
    int shift = sub.tmInternalLeading - own.tmInternalLeading;

    TextSurface expected("NanumGothicCoding", -16);
    // The length is in bytes: four for "abc " and two for each Hangul syllable make 8.
    TextOut(expected.dc, 10, 12 - shift, "abc 가나", 8);
    EXPECT_NE(FontSubTextOut(s.dc, 10, 12, "abc 가나", -1), 0);
    EXPECT_EQ(s.Pixels(), expected.Pixels());
    EXPECT_EQ(s.Selected(), reinterpret_cast<HGDIOBJ>(s.font));

    TextSurface t("굴림", -16), texpected("NanumGothicCoding", -16);
    // Only the top edge moves; the bottom stays at 38.
    RECT r{4, 8, 150, 38}, re{4, 8 - shift, 150, 38};
    FontSubDrawText(t.dc, "한글 text", &r, DT_LEFT);
    DrawText(texpected.dc, "한글 text", -1, &re, DT_LEFT);
    EXPECT_EQ(t.Pixels(), texpected.Pixels());
    EXPECT_EQ(r.top, 8);
    EXPECT_EQ(g_FontSubstManager.CachedFonts(), cached);
}

}  // namespace

namespace {

TEST_F(FontSubst, AWindowTreeTakesTheSubstituteFaceWhenItIsOn)
{
    if (!platform::TextFontsAvailable()) GTEST_SKIP() << "no Korean font installed";
    CWnd top;
    ASSERT_TRUE(top.CreateEx(0, nullptr, "top", WS_POPUP, 0, 0, 200, 100, nullptr, nullptr));
    HWND label = CreateWindowEx(0, "Static", "x", WS_CHILD, 0, 0, 50, 20, top.m_hWnd, nullptr, nullptr, nullptr);
    HWND log = CreateWindowEx(0, "RICHEDIT", "", WS_CHILD | ES_MULTILINE, 0, 30, 100, 50, top.m_hWnd, nullptr, nullptr, nullptr);
    HFONT own = CreateFont(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "굴림");
    SendMessage(label, WM_SETFONT, reinterpret_cast<WPARAM>(own), 0);

    // Off: nothing changes.
    EXPECT_EQ(ApplyFontSubstToWindowTree(top.m_hWnd), 1);
    EXPECT_EQ(reinterpret_cast<HFONT>(SendMessage(label, WM_GETFONT, 0, 0)), own);

    ASSERT_EQ(FontSubSetFace("NanumGothicCoding", 0), 1);
    EXPECT_EQ(ApplyFontSubstToWindowTree(top.m_hWnd), 1);
    LOGFONTA lf{};
    // The label now answers with a different font, which takes the new face but keeps the height
    // of its own.
    GetObject(reinterpret_cast<HGDIOBJ>(SendMessage(label, WM_GETFONT, 0, 0)), sizeof lf, &lf);
    EXPECT_STREQ(lf.lfFaceName, "NanumGothicCoding");
    EXPECT_EQ(lf.lfHeight, -12);
    CHARFORMAT cf{};
    cf.cbSize = sizeof cf;
    // A rich edit keeps its font as a character format, so it is asked for that instead of
    // WM_GETFONT; cbSize tells it which structure it is filling.
    SendMessage(log, EM_GETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&cf));
    EXPECT_STREQ(cf.szFaceName, "NanumGothicCoding");
    EXPECT_EQ(ApplyFontSubstToWindowTree(nullptr), 1);
    // The windows go before the font that the label was given.
    top.DestroyWindow();
    DeleteObject(reinterpret_cast<HGDIOBJ>(own));
    platform::ResetWindowsForTests();
}

}  // namespace
