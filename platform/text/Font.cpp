#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H

#include <fcntl.h>
#include <strings.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <unordered_map>
#include <vector>

#include "platform/base/Encoding.h"
#include "platform/text/FontInternal.h"

// fontconfig loses a few bytes of its configuration once per process (inside FcInit); that leak is
// the library's, and a sanitizer build of any program that draws text must not fail on it.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }

namespace platform::text {

// A font file's bytes, mapped once for every face opened from it: a Korean font is megabytes, and
// opening it by name would map it again for each face and size.
class FontFileMap {
public:
    // The mapping of path, shared with every face that has it open; null when it cannot be mapped.
    static std::shared_ptr<FontFileMap> Of(const std::string& path)
    {
        static std::mutex mu;
        static std::map<std::string, std::weak_ptr<FontFileMap>> open;
        std::lock_guard<std::mutex> lock(mu);
        if (auto it = open.find(path); it != open.end())
            if (auto held = it->second.lock()) return held;
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return nullptr;
        struct stat st {};
        void* base = MAP_FAILED;
        if (fstat(fd, &st) == 0 && st.st_size > 0)
            base = mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
        ::close(fd);
        if (base == MAP_FAILED) return nullptr;
        auto map = std::shared_ptr<FontFileMap>(new FontFileMap(base, static_cast<size_t>(st.st_size)));
        open[path] = map;
        return map;
    }
    ~FontFileMap() { munmap(m_base, m_size); }
    FontFileMap(const FontFileMap&) = delete;
    FontFileMap& operator=(const FontFileMap&) = delete;
    const FT_Byte* Bytes() const { return static_cast<const FT_Byte*>(m_base); }
    FT_Long Size() const { return static_cast<FT_Long>(m_size); }

private:
    FontFileMap(void* base, size_t size) : m_base(base), m_size(size) {}
    void* m_base;
    size_t m_size;
};

// One font file opened at one pixel size, with its rendered glyphs. The face reads the file's
// mapping, which it keeps until it is done.
class FaceSize {
public:
    FaceSize(std::shared_ptr<FontFileMap> file, FT_Face face, int pixels, bool embolden)
        : m_file(std::move(file)), m_face(face), m_pixels(pixels), m_embolden(embolden)
    {
    }
    ~FaceSize() { FT_Done_Face(m_face); }
    FT_Face Face() const { return m_face; }
    int Pixels() const { return m_pixels; }
    const Glyph& Get(char32_t c);

private:
    std::shared_ptr<FontFileMap> m_file;
    FT_Face m_face;
    int m_pixels;
    bool m_embolden;
    std::unordered_map<char32_t, Glyph> m_glyphs;
};

namespace {

FT_Library Library()
{
    static FT_Library lib = [] {
        FT_Library l = nullptr;
        if (FT_Init_FreeType(&l) != 0) l = nullptr;
        return l;
    }();
    return lib;
}

// The program's faces that the layer draws with a Korean font of its own (code page 949 names).
bool IsStandInFace(const std::string& face)
{
    static const char* const kFaces[] = {"굴림", "굴림체", "돋움", "돋움체", "바탕", "바탕체", "궁서", "궁서체",
                                         "Gulim", "GulimChe", "Dotum", "DotumChe", "Batang", "BatangChe",
                                         "Gungsuh", "GungsuhChe"};
    for (const char* f : kFaces)
        if (strcasecmp(face.c_str(), f) == 0) return true;
    return false;
}

// The fontconfig family that stands for a face name of the program (code page 949, as the program
// names it).
std::string SubstituteFamily(const std::string& face, bool fixedPitch)
{
    static const char* const kMono[] = {"굴림체", "돋움체", "바탕체", "궁서체", "GulimChe", "DotumChe", "BatangChe",
                                        "GungsuhChe", "Courier", "Courier New", "Fixedsys", "Terminal"};
    static const char* const kSerif[] = {"바탕", "궁서", "Batang", "Gungsuh", "Times New Roman"};
    for (const char* m : kMono)
        if (face == m) return "NanumGothicCoding";
    for (const char* m : kSerif)
        if (face == m) return "NanumMyeongjo";
    if (fixedPitch) return "NanumGothicCoding";
    return "NanumGothic";
}

struct FontFile {
    std::string path;
    int index = 0;
    bool synthesiseBold = false;
};

// Finds the file for a family and weight; tries the Korean defaults when the family is missing.
bool FindFontFile(const std::string& family, bool bold, FontFile& out)
{
    static std::mutex mu;
    static std::map<std::pair<std::string, bool>, FontFile> cache;
    std::lock_guard<std::mutex> lock(mu);
    auto key = std::make_pair(family, bold);
    if (auto it = cache.find(key); it != cache.end()) {
        out = it->second;
        return !out.path.empty();
    }
    FontFile found;
    if (FcInit()) {
        for (const std::string& fam : {family, std::string("NanumGothic"), std::string("UnDotum"), std::string("sans-serif")}) {
            FcPattern* pat = FcPatternCreate();
            FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(fam.c_str()));
            FcPatternAddInteger(pat, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
            FcPatternAddString(pat, FC_LANG, reinterpret_cast<const FcChar8*>("ko"));
            FcConfigSubstitute(nullptr, pat, FcMatchPattern);
            FcDefaultSubstitute(pat);
            FcResult res;
            FcPattern* match = FcFontMatch(nullptr, pat, &res);
            FcPatternDestroy(pat);
            if (!match) continue;
            FcChar8* file = nullptr;
            FcChar8* gotFamily = nullptr;
            int index = 0, weight = 0;
            FcLangSet* langs = nullptr;
            bool korean = false;
            if (FcPatternGetLangSet(match, FC_LANG, 0, &langs) == FcResultMatch && langs)
                korean = FcLangSetHasLang(langs, reinterpret_cast<const FcChar8*>("ko")) == FcLangEqual;
            FcPatternGetString(match, FC_FAMILY, 0, &gotFamily);
            if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file && korean) {
                FcPatternGetInteger(match, FC_INDEX, 0, &index);
                FcPatternGetInteger(match, FC_WEIGHT, 0, &weight);
                found.path = reinterpret_cast<const char*>(file);
                found.index = index;
                found.synthesiseBold = bold && weight < FC_WEIGHT_DEMIBOLD;
            }
            FcPatternDestroy(match);
            if (!found.path.empty()) break;
        }
    }
    if (found.path.empty()) {
        static bool warned = false;
        if (!warned) {
            warned = true;
            std::fprintf(stderr, "text: no Korean font found through fontconfig (install fonts-nanum); text is not drawn\n");
        }
    }
    cache[key] = found;
    out = found;
    return !found.path.empty();
}

int DefaultEm() { return 12; }  // 9 points at 96 dots per inch

}  // namespace

const Glyph& FaceSize::Get(char32_t c)
{
    auto it = m_glyphs.find(c);
    if (it != m_glyphs.end()) return it->second;
    Glyph g;
    FT_UInt index = FT_Get_Char_Index(m_face, c);
    if (index == 0 && c != U' ') index = FT_Get_Char_Index(m_face, U'?');
    if (FT_Load_Glyph(m_face, index, FT_LOAD_DEFAULT | FT_LOAD_TARGET_LIGHT) == 0) {
        FT_GlyphSlot slot = m_face->glyph;
        if (m_embolden) FT_GlyphSlot_Embolden(slot);
        g.advance = static_cast<int>((slot->advance.x + 32) >> 6);
        if (FT_Render_Glyph(slot, FT_RENDER_MODE_LIGHT) == 0) {
            const FT_Bitmap& bm = slot->bitmap;
            g.left = slot->bitmap_left;
            g.top = slot->bitmap_top;
            g.width = static_cast<int>(bm.width);
            g.rows = static_cast<int>(bm.rows);
            g.coverage.resize(static_cast<size_t>(g.width) * static_cast<size_t>(g.rows));
            for (int y = 0; y < g.rows; ++y) {
                const unsigned char* src = bm.buffer + static_cast<ptrdiff_t>(y) * bm.pitch;
                if (bm.pixel_mode == FT_PIXEL_MODE_MONO) {
                    for (int x = 0; x < g.width; ++x)
                        g.coverage[static_cast<size_t>(y * g.width + x)] = (src[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
                } else {
                    std::memcpy(&g.coverage[static_cast<size_t>(y * g.width)], src, static_cast<size_t>(g.width));
                }
            }
        }
    }
    return m_glyphs.emplace(c, std::move(g)).first->second;
}

}  // namespace platform::text

using platform::text::FaceSize;

const platform::text::Glyph& GdiFont::GetGlyph(char32_t c)
{
    static const platform::text::Glyph none{};
    if (!face) return none;
    return face->Get(c);
}

namespace {

// Opens the face for a logical font and fills in its metrics.
void RealizeFont(GdiFont* f)
{
    const LOGFONT& lf = f->lf;
    std::string face(lf.lfFaceName, strnlen(lf.lfFaceName, LF_FACESIZE));
    bool bold = lf.lfWeight >= FW_SEMIBOLD;
    bool fixed = (lf.lfPitchAndFamily & 3) == FIXED_PITCH;
    platform::text::FontFile file;
    FT_Face ftFace = nullptr;
    std::shared_ptr<platform::text::FontFileMap> mapped;
    if (platform::text::FindFontFile(platform::text::SubstituteFamily(face, fixed), bold, file) && platform::text::Library()) {
        mapped = platform::text::FontFileMap::Of(file.path);
        if (mapped && FT_New_Memory_Face(platform::text::Library(), mapped->Bytes(), mapped->Size(), file.index, &ftFace) != 0)
            ftFace = nullptr;
    }

    int em = platform::text::DefaultEm();
    if (lf.lfHeight < 0) {
        em = -lf.lfHeight;
    } else if (lf.lfHeight > 0) {
        // A positive height is the cell height: ascent plus descent.
        if (ftFace && ftFace->ascender - ftFace->descender > 0)
            em = static_cast<int>(std::lround(static_cast<double>(lf.lfHeight) * ftFace->units_per_EM /
                                              (ftFace->ascender - ftFace->descender)));
        else
            em = lf.lfHeight;
    }
    if (em < 1) em = 1;
    if (em > 512) em = 512;
    if (!ftFace) {
        f->ascent = em * 4 / 5;
        f->descent = em - f->ascent;
        f->height = em;
        f->aveCharWidth = em / 2;
        f->maxCharWidth = em;
        return;
    }
    FT_Set_Pixel_Sizes(ftFace, 0, static_cast<FT_UInt>(em));
    f->face = std::make_shared<FaceSize>(std::move(mapped), ftFace, em, file.synthesiseBold);
    const FT_Size_Metrics& m = ftFace->size->metrics;
    f->ascent = static_cast<int>((m.ascender + 63) >> 6);
    f->descent = static_cast<int>((-m.descender + 63) >> 6);
    f->height = f->ascent + f->descent;
    f->internalLeading = f->height - em > 0 ? f->height - em : 0;
    int lineGap = static_cast<int>((m.height >> 6)) - f->height;
    f->externalLeading = lineGap > 0 ? lineGap : 0;
    // The average width of the lowercase letters, as the platform measures it.
    int sum = 0;
    for (char32_t c = U'a'; c <= U'z'; ++c) sum += f->face->Get(c).advance;
    f->aveCharWidth = (sum + 13) / 26;
    f->maxCharWidth = std::max(f->face->Get(U'W').advance, f->face->Get(U'가').advance);
}

}  // namespace

HFONT CreateFontIndirect(const LOGFONT* lf)
{
    if (!lf) return nullptr;
    auto* f = new GdiFont;
    f->lf = *lf;
    f->lf.lfFaceName[LF_FACESIZE - 1] = '\0';
    RealizeFont(f);
    return f;
}

HFONT CreateFont(int height, int width, int escapement, int orientation, int weight, DWORD italic, DWORD underline,
                 DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision, DWORD quality,
                 DWORD pitchAndFamily, LPCSTR face)
{
    LOGFONT lf{};
    lf.lfHeight = height;
    lf.lfWidth = width;
    lf.lfEscapement = escapement;
    lf.lfOrientation = orientation;
    lf.lfWeight = weight;
    lf.lfItalic = static_cast<BYTE>(italic);
    lf.lfUnderline = static_cast<BYTE>(underline);
    lf.lfStrikeOut = static_cast<BYTE>(strikeOut);
    lf.lfCharSet = static_cast<BYTE>(charSet);
    lf.lfOutPrecision = static_cast<BYTE>(outPrecision);
    lf.lfClipPrecision = static_cast<BYTE>(clipPrecision);
    lf.lfQuality = static_cast<BYTE>(quality);
    lf.lfPitchAndFamily = static_cast<BYTE>(pitchAndFamily);
    if (face) std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
    return CreateFontIndirect(&lf);
}

GdiFont* platform::gdi::DefaultFont()
{
    static GdiFont* f = [] {
        LOGFONT lf{};
        lf.lfHeight = -12;
        lf.lfWeight = FW_NORMAL;
        lf.lfCharSet = HANGUL_CHARSET;
        std::strcpy(lf.lfFaceName, "굴림");
        GdiFont* font = CreateFontIndirect(&lf);
        font->stock = true;
        return font;
    }();
    return f;
}

BOOL platform::gdi::DeleteFontObject(GdiObject* obj)
{
    auto* f = static_cast<GdiFont*>(obj);
    if (f->stock) return FALSE;
    if (f->selected > 0) {
        f->deletePending = true;
        return TRUE;
    }
    delete f;
    return TRUE;
}

int platform::gdi::GetFontObject(GdiObject* obj, int size, void* out)
{
    if (!out) return sizeof(LOGFONT);
    if (size < static_cast<int>(sizeof(LOGFONT))) return 0;
    std::memcpy(out, &static_cast<GdiFont*>(obj)->lf, sizeof(LOGFONT));
    return sizeof(LOGFONT);
}

bool platform::TextFontsAvailable() { return platform::gdi::DefaultFont()->face != nullptr; }

namespace {

// The families fontconfig knows, in code page 949, each once.
std::vector<std::string> InstalledFamilies()
{
    std::vector<std::string> out;
    if (!FcInit()) return out;
    FcPattern* pat = FcPatternCreate();
    FcObjectSet* os = FcObjectSetBuild(FC_FAMILY, nullptr);
    FcFontSet* fs = FcFontList(nullptr, pat, os);
    std::set<std::string> seen;
    if (fs) {
        for (int i = 0; i < fs->nfont; ++i) {
            FcChar8* fam = nullptr;
            for (int k = 0; FcPatternGetString(fs->fonts[i], FC_FAMILY, k, &fam) == FcResultMatch; ++k) {
                std::string name = platform::Utf8ToCp949(reinterpret_cast<const char*>(fam));
                if (name.size() < LF_FACESIZE && seen.insert(name).second) out.push_back(name);
            }
        }
        FcFontSetDestroy(fs);
    }
    FcObjectSetDestroy(os);
    FcPatternDestroy(pat);
    return out;
}

}  // namespace

int EnumFontFamiliesEx(HDC, LOGFONT* lf, FONTENUMPROC proc, LPARAM lParam, DWORD)
{
    if (!lf || !proc) return 0;
    std::string wanted(lf->lfFaceName, strnlen(lf->lfFaceName, LF_FACESIZE));
    std::vector<std::string> faces;
    if (platform::TextFontsAvailable()) {
        static const char* const kStandIns[] = {"굴림", "굴림체", "돋움", "돋움체", "바탕", "바탕체", "궁서", "궁서체"};
        if (wanted.empty())
            faces.assign(std::begin(kStandIns), std::end(kStandIns));
        else if (platform::text::IsStandInFace(wanted))
            faces.push_back(wanted);
    }
    for (const std::string& fam : InstalledFamilies()) {
        if (wanted.empty() ? std::find(faces.begin(), faces.end(), fam) == faces.end()
                           : strcasecmp(fam.c_str(), wanted.c_str()) == 0 && faces.empty())
            faces.push_back(wanted.empty() ? fam : wanted);
    }
    int result = 1;
    for (const std::string& face : faces) {
        LOGFONT found{};
        found.lfHeight = 16;
        found.lfWeight = FW_NORMAL;
        found.lfCharSet = lf->lfCharSet == DEFAULT_CHARSET ? HANGUL_CHARSET : lf->lfCharSet;
        std::memcpy(found.lfFaceName, face.data(), face.size());
        TEXTMETRIC tm{};
        tm.tmHeight = 16;
        tm.tmAscent = 13;
        tm.tmDescent = 3;
        tm.tmWeight = FW_NORMAL;
        tm.tmCharSet = found.lfCharSet;
        result = proc(&found, &tm, TRUETYPE_FONTTYPE, lParam);
        if (result == 0) break;
    }
    return result;
}
