#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H

#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "platform/base/Encoding.h"
#include "platform/text/FontInternal.h"

// fontconfig loses a few bytes of its configuration once per process (inside FcInit); that leak is
// the library's, and a sanitizer build of any program that draws text must not fail on it.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }

namespace platform::text {

// A font file opened once for every face read from it. Faces read it through a stream of their own
// at the offsets they ask for: a Korean font is megabytes, of which a face keeps only its tables and
// the glyphs it has rendered, where a mapping per face (what opening it by name does) would hold
// every page it has touched and its neighbours, once for each face and size.
class FontFileHandle {
public:
    // The open file at path, shared with every face that reads it; null when it cannot be opened.
    static std::shared_ptr<FontFileHandle> Of(const std::string& path)
    {
        static std::mutex mu;
        static std::map<std::string, std::weak_ptr<FontFileHandle>> open;
        std::lock_guard<std::mutex> lock(mu);
        if (auto it = open.find(path); it != open.end())
            if (auto held = it->second.lock()) return held;
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return nullptr;
        struct stat st {};
        if (fstat(fd, &st) != 0 || st.st_size <= 0) {
            ::close(fd);
            return nullptr;
        }
        auto file = std::shared_ptr<FontFileHandle>(new FontFileHandle(fd, static_cast<unsigned long>(st.st_size)));
        open[path] = file;
        return file;
    }
    ~FontFileHandle() { ::close(m_fd); }
    FontFileHandle(const FontFileHandle&) = delete;
    FontFileHandle& operator=(const FontFileHandle&) = delete;

    // Opens face index of the file into face, reading through stream (which must outlive it).
    FT_Error OpenFace(FT_Library lib, FT_StreamRec* stream, int index, FT_Face* face)
    {
        *stream = FT_StreamRec{};
        stream->size = m_size;
        stream->descriptor.pointer = this;
        stream->read = Read;
        FT_Open_Args args{};
        args.flags = FT_OPEN_STREAM;
        args.stream = stream;
        return FT_Open_Face(lib, &args, index, face);
    }

private:
    FontFileHandle(int fd, unsigned long size) : m_fd(fd), m_size(size) {}
    // FreeType's read: count bytes at offset into buffer (a count of 0 only asks whether the offset
    // lies inside the file).
    static unsigned long Read(FT_Stream stream, unsigned long offset, unsigned char* buffer, unsigned long count)
    {
        auto* file = static_cast<FontFileHandle*>(stream->descriptor.pointer);
        if (count == 0) return offset <= file->m_size ? 0 : 1;
        unsigned long done = 0;
        while (done < count) {
            const ssize_t n = pread(file->m_fd, buffer + done, count - done, static_cast<off_t>(offset + done));
            if (n <= 0) break;
            done += static_cast<unsigned long>(n);
        }
        return done;
    }
    int m_fd;
    unsigned long m_size;
};

// One font file opened at one pixel size, with its rendered glyphs: shared by every logical font that
// comes to the same file, size and weight.
class FaceSize {
public:
    FaceSize(std::shared_ptr<FontFileHandle> file, std::unique_ptr<FT_StreamRec> stream, FT_Face face, int pixels,
             bool embolden)
        : m_file(std::move(file)), m_stream(std::move(stream)), m_face(face), m_pixels(pixels), m_embolden(embolden)
    {
    }
    ~FaceSize() { FT_Done_Face(m_face); }
    FT_Face Face() const { return m_face; }
    int Pixels() const { return m_pixels; }
    const Glyph& Get(char32_t c);

private:
    std::shared_ptr<FontFileHandle> m_file;
    std::unique_ptr<FT_StreamRec> m_stream;  // the face reads through it until it is done
    FT_Face m_face;
    int m_pixels;
    bool m_embolden;
    std::mutex m_mu;  // the fonts that share the face may draw on more than one thread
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

// The design metrics of a face, which turn a positive (cell) height into a pixel size.
struct FaceMetrics {
    int unitsPerEm = 0, ascender = 0, descender = 0;
};

// The pixel size of a logical height: negative heights are the em itself, positive ones the cell
// (ascent plus descent), 0 the default; 1 to 512.
int EmFor(LONG lfHeight, const FaceMetrics* m)
{
    int em = DefaultEm();
    if (lfHeight < 0) {
        em = static_cast<int>(-lfHeight);
    } else if (lfHeight > 0) {
        if (m && m->ascender - m->descender > 0)
            em = static_cast<int>(std::lround(static_cast<double>(lfHeight) * m->unitsPerEm / (m->ascender - m->descender)));
        else
            em = static_cast<int>(lfHeight);
    }
    return std::clamp(em, 1, 512);
}

// The face of file at the pixel size lfHeight asks for (through em), opened once for all the logical
// fonts that come to it; null when the file cannot be opened.
std::shared_ptr<FaceSize> OpenFaceSize(const FontFile& file, LONG lfHeight, int* em)
{
    using Key = std::tuple<std::string, int, int, bool>;
    static std::mutex mu;
    static std::map<std::pair<std::string, int>, FaceMetrics> metrics;
    static std::map<Key, std::weak_ptr<FaceSize>> open;
    std::lock_guard<std::mutex> lock(mu);
    std::shared_ptr<FontFileHandle> handle;
    std::unique_ptr<FT_StreamRec> stream;
    auto openFace = [&]() -> FT_Face {
        handle = FontFileHandle::Of(file.path);
        stream = std::make_unique<FT_StreamRec>();
        FT_Face face = nullptr;
        if (!handle || handle->OpenFace(Library(), stream.get(), file.index, &face) != 0) return nullptr;
        return face;
    };
    FT_Face face = nullptr;
    const auto fileKey = std::make_pair(file.path, file.index);
    auto known = metrics.find(fileKey);
    if (known == metrics.end()) {
        face = openFace();
        if (!face) {
            *em = EmFor(lfHeight, nullptr);
            return nullptr;
        }
        known = metrics.emplace(fileKey, FaceMetrics{face->units_per_EM, face->ascender, face->descender}).first;
    }
    *em = EmFor(lfHeight, &known->second);
    const Key key{file.path, file.index, *em, file.synthesiseBold};
    if (auto held = open[key].lock()) {
        if (face) FT_Done_Face(face);
        return held;
    }
    if (!face) face = openFace();
    if (!face) return nullptr;
    FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(*em));
    auto made = std::make_shared<FaceSize>(std::move(handle), std::move(stream), face, *em, file.synthesiseBold);
    open[key] = made;
    return made;
}

}  // namespace

const Glyph& FaceSize::Get(char32_t c)
{
    std::lock_guard<std::mutex> lock(m_mu);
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
    int em = platform::text::EmFor(lf.lfHeight, nullptr);
    if (platform::text::FindFontFile(platform::text::SubstituteFamily(face, fixed), bold, file) && platform::text::Library())
        f->face = platform::text::OpenFaceSize(file, lf.lfHeight, &em);
    if (!f->face) {
        f->ascent = em * 4 / 5;
        f->descent = em - f->ascent;
        f->height = em;
        f->aveCharWidth = em / 2;
        f->maxCharWidth = em;
        return;
    }
    FT_Face ftFace = f->face->Face();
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
