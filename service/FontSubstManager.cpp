/*
 * Draws text and sets window fonts with one configured face in place of the font in use. A request
 * goes from the device context or window to its font, from there to a LOGFONTA with the face
 * exchanged, and then to an HFONT cached under the bytes of that structure. The drawing functions
 * share g_FontSubstManager and make the plain system call when it is off or yields no font.
 * FontSubSetFace has to succeed before anything is drawn differently.
 */
#include "service/FontSubstManager.h"

#include <cstring>

CFontSubstManager g_FontSubstManager;

namespace {

constexpr BYTE kClearTypeQuality = 6;
// Everything ahead of the face: five 4-byte fields and eight single bytes, 5 * 4 + 8 = 28.
// MakeSubstLogFont copies exactly this part.
constexpr size_t kFaceOffset = offsetof(LOGFONTA, lfFaceName);
static_assert(kFaceOffset == 28);

// Selects the substitute into hdc: the previous font and the vertical shift that keeps the text's
// baseline where the old font had it (the difference of their internal leadings).
HGDIOBJ SelectSubstFont(HDC hdc, HFONT substitute, int* shiftY)
{
    TEXTMETRIC before{}, after{};
    // GetTextMetrics reports the font selected at that moment, so it has to run on both sides of
    // the SelectObject. Leadings of 3 before and 5 after give a shift of 2, and the callers draw 2
    // units higher.
    GetTextMetrics(hdc, &before);
    HGDIOBJ previous = SelectObject(hdc, reinterpret_cast<HGDIOBJ>(substitute));
    GetTextMetrics(hdc, &after);
    *shiftY = after.tmInternalLeading - before.tmInternalLeading;
    return previous;
}

// One call is enough to prove that the face exists. Returning 1 lets the enumeration go on, which
// can only store the same 1 again.
int CollectFace(const LOGFONT*, const TEXTMETRIC*, DWORD, LPARAM found)
{
    *reinterpret_cast<int*>(found) = 1;
    return 1;
}

}  // namespace

CFontSubstManager::~CFontSubstManager()
{
    for (auto& [key, font] : m_Cache) DeleteObject(reinterpret_cast<HGDIOBJ>(font));
    m_Cache.clear();
}

int CFontSubstManager::SetFace(const char* face, int clearType)
{
    // Off first, so that each early return leaves substitution off even if another face was active
    // before.
    m_Enabled = 0;
    if (!face) return 0;
    // The font cache may keep its old entries: face and quality are part of the key, so they just
    // stop matching.
    m_Face.Set(face);
    m_Face.TrimLeft(' ');
    m_Face.TrimRight(' ');
    if (m_Face.IsEmpty() || m_Face.GetLength() > 32) return 0;
    m_ClearType = clearType;
    if (clearType == 1 && !IsWinXPOrLater()) return 0;
    if (!IsFontInstalled(m_Face)) return 0;
    m_Enabled = 1;
    return 1;
}

int CFontSubstManager::MakeSubstLogFont(const LOGFONTA* in, LOGFONTA* out) const
{
    if (!IsActive() || !in || !out) return 0;
    // One byte longer than the field, so a face filling all 32 bytes without a terminator still
    // ends in a zero for strcmp.
    char inFace[LF_FACESIZE + 1] = {};
    std::memcpy(inFace, in->lfFaceName, LF_FACESIZE);
    // The font already has the wanted face; 0 makes the callers keep it.
    if (std::strcmp(inFace, m_Face) == 0) return 0;
    // The whole structure becomes the cache key. Zeroing it, together with strncpy's padding,
    // keeps stray bytes behind the input's face name from making equal fonts look different.
    LOGFONTA lf{};
    std::memcpy(&lf, in, kFaceOffset);
    // The face field holds 31 bytes and its terminator.
    std::strncpy(lf.lfFaceName, m_Face, LF_FACESIZE - 1);
    if (m_ClearType == 1) lf.lfQuality = kClearTypeQuality;
    *out = lf;
    return 1;
}

int CFontSubstManager::GetSubstFont(const LOGFONTA& in, HFONT* out)
{
    if (out) *out = nullptr;
    LOGFONTA lf;
    if (!MakeSubstLogFont(&in, &lf)) return 0;
    Key key;
    std::memcpy(key.data(), &lf, sizeof lf);
    if (auto it = m_Cache.find(key); it != m_Cache.end()) {
        if (out) *out = it->second;
        return 1;
    }
    HFONT font = CreateFontIndirect(&lf);
    // A failure is not cached, so the next request tries to create the font again.
    if (!font) return 0;
    auto [it, inserted] = m_Cache.emplace(key, font);
    if (!inserted) {
        DeleteObject(reinterpret_cast<HGDIOBJ>(font));
        return 0;
    }
    if (out) *out = it->second;
    return 1;
}

int CFontSubstManager::SubstFromFont(HFONT font, HFONT* out)
{
    if (out) *out = nullptr;
    if (!font) return 0;
    LOGFONTA lf{};
    // GetObject returns the number of bytes it stored; anything but the full 60 means the handle
    // gave no complete LOGFONTA.
    if (GetObject(reinterpret_cast<HGDIOBJ>(font), sizeof lf, &lf) != static_cast<int>(sizeof lf)) return 0;
    return GetSubstFont(lf, out);
}

int CFontSubstManager::SubstFromDC(HDC hdc, HFONT* out)
{
    if (out) *out = nullptr;
    if (!hdc) return 0;
    // What the DC has selected comes back when something else is selected in its place.
    HGDIOBJ current = SelectObject(hdc, GetStockObject(SYSTEM_FONT));
    SelectObject(hdc, current);
    return SubstFromFont(reinterpret_cast<HFONT>(current), out);
}

int FontSubTextOut(HDC hdc, int x, int y, const char* text, int len)
{
    if (!hdc || !text) return 0;
    if (len < 0) len = static_cast<int>(std::strlen(text));
    HFONT substitute = nullptr;
    if (!g_FontSubstManager.IsActive() || !g_FontSubstManager.SubstFromDC(hdc, &substitute))
        return TextOut(hdc, x, y, text, len);
    int shift = 0;
    HGDIOBJ previous = SelectSubstFont(hdc, substitute, &shift);
    int r = TextOut(hdc, x, y - shift, text, len);
    // Gives the caller its font back and takes the cached one out of the DC; a font that is still
    // selected cannot be deleted.
    SelectObject(hdc, previous);
    return r;
}

int FontSubDrawTextN(HDC hdc, const char* text, int len, RECT* rect, UINT format)
{
    if (!hdc) return 0;
    HFONT substitute = nullptr;
    if (!g_FontSubstManager.IsActive() || !g_FontSubstManager.SubstFromDC(hdc, &substitute))
        return DrawText(hdc, text, len, rect, format);
    int shift = 0;
    HGDIOBJ previous = SelectSubstFont(hdc, substitute, &shift);
    if (rect) rect->top -= shift;
    int r = DrawText(hdc, text, len, rect, format);
    // Undoes the shift, so the caller's top comes back right while anything DrawText wrote to the
    // other edges stays.
    if (rect) rect->top += shift;
    SelectObject(hdc, previous);
    return r;
}

int FontSubDrawText(HDC hdc, const char* text, RECT* rect, UINT format)
{
    return FontSubDrawTextN(hdc, text, -1, rect, format);
}

int FontSubSetFace(const char* face, int clearType) { return g_FontSubstManager.SetFace(face, clearType); }

int ApplyFontSubstToWindow(HWND hwnd)
{
    if (!g_FontSubstManager.IsActive()) return 1;
    HFONT font = reinterpret_cast<HFONT>(SendMessage(hwnd, WM_GETFONT, 0, 0));
    // WM_GETFONT answers null for a window that draws with the system font, so that font is the
    // one to substitute.
    if (!font) font = reinterpret_cast<HFONT>(GetStockObject(SYSTEM_FONT));
    HFONT substitute = nullptr;
    if (g_FontSubstManager.SubstFromFont(font, &substitute))
        SendMessage(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(substitute), 1);
    // A rich edit takes the face as its default character format too (other windows ignore it).
    CHARFORMAT cf{};
    cf.cbSize = sizeof cf;
    cf.dwMask = CFM_FACE;
    std::strncpy(cf.szFaceName, g_FontSubstManager.Face(), sizeof cf.szFaceName - 1);
    SendMessage(hwnd, EM_SETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&cf));
    return 1;
}

int ApplyFontSubstToWindowTree(HWND hwnd)
{
    // Depth first: each child finishes its own subtree before its next sibling is fetched, and the
    // window itself comes last.
    for (HWND child = GetWindow(hwnd, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        ApplyFontSubstToWindowTree(child);
    ApplyFontSubstToWindow(hwnd);
    return 1;
}

int IsFontInstalled(const char* face)
{
    // LF_FACESIZE counts the terminator, so 31 characters is the limit; a longer name would be cut
    // below and could match another font.
    if (!face || std::strlen(face) >= LF_FACESIZE) return 0;
    if (!GetDesktopWindow()) return 0;
    HDC screen = GetDC(nullptr);
    if (!screen) return 0;
    LOGFONTA lf{};
    std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
    // With DEFAULT_CHARSET and a face name the enumeration covers that face in every character
    // set, so the charset cannot hide an installed font.
    lf.lfCharSet = DEFAULT_CHARSET;
    lf.lfPitchAndFamily = 0;
    int found = 0;
    EnumFontFamiliesEx(screen, &lf, CollectFace, reinterpret_cast<LPARAM>(&found), 0);
    ReleaseDC(nullptr, screen);
    return found;
}

// The text layer draws every quality the program can ask for.
int IsWinXPOrLater() { return 1; }
