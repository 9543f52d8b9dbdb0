// Text output of every window: three functions in place of TextOut and DrawText that can draw with one
// configured face instead of the one selected in the device context. The program configures no face,
// so they draw exactly as the system calls would; the substitute path stays part of their contract.
#pragma once

#include <array>
#include <map>

#include "platform/Platform.h"
#include "service/TextString.h"

static_assert(sizeof(LOGFONTA) == 60, "the font cache is keyed by the 60 bytes of a LOGFONTA");

class CFontSubstManager {
public:
    CFontSubstManager() = default;
    virtual ~CFontSubstManager();
    CFontSubstManager(const CFontSubstManager&) = delete;
    CFontSubstManager& operator=(const CFontSubstManager&) = delete;

    // Switches substitution to `face` (blanks around it dropped); 1 when the face is installed and
    // substitution is on, 0 when it stays off. clearType 1 asks for ClearType quality.
    int SetFace(const char* face, int clearType);
    // On, with a face.
    int IsActive() const { return m_Enabled == 1 && !m_Face.IsEmpty(); }

    // The substitute for the font selected in hdc, or for `font`; 0 when there is none. The font
    // belongs to the manager.
    int SubstFromDC(HDC hdc, HFONT* out);
    int SubstFromFont(HFONT font, HFONT* out);
    int GetSubstFont(const LOGFONTA& lf, HFONT* out);
    // The logical font of the substitute: everything of `in` but its face; 0 when nothing would change.
    int MakeSubstLogFont(const LOGFONTA* in, LOGFONTA* out) const;

    const CTextString& Face() const { return m_Face; }
    size_t CachedFonts() const { return m_Cache.size(); }

    int m_Enabled = 0;
    CTextString m_Face;
    int m_ClearType = 0;

private:
    using Key = std::array<unsigned char, sizeof(LOGFONTA)>;  // ordered as the bytes compare
    std::map<Key, HFONT> m_Cache;
};

extern CFontSubstManager g_FontSubstManager;

// TextOutA; len < 0 measures a NUL-terminated text. 0 for a null DC or text.
int FontSubTextOut(HDC hdc, int x, int y, const char* text, int len);
// DrawTextA; rect may be null. 0 for a null DC.
int FontSubDrawTextN(HDC hdc, const char* text, int len, RECT* rect, UINT format);
int FontSubDrawText(HDC hdc, const char* text, RECT* rect, UINT format);
int FontSubSetFace(const char* face, int clearType);

// Gives a window and all its descendants the substitute of their font; 1 always.
int ApplyFontSubstToWindowTree(HWND hwnd);
int ApplyFontSubstToWindow(HWND hwnd);

int IsFontInstalled(const char* face);
int IsWinXPOrLater();
