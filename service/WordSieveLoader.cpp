/*
 * Loads the word filter DLL, starts it with its list file and passes texts through its exports, in
 * an 8-bit and a UTF-16 variant that share one module handle. Init or InitW builds the paths,
 * loads the module and calls its start function; the checking and replacing calls then look up the
 * entries again and use them. Where replacing is not possible or is switched off, the text is
 * copied unchanged. The free functions at the end all work on one shared loader.
 */
#include "service/WordSieveLoader.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/base/Encoding.h"
#include "platform/system/Modules.h"

namespace {

// Copies text into a fixed buffer when it fits with its terminator.
template <typename Char>
bool CopyIfFits(Char (&out)[CWordSieveLoader::kPathSize], const std::basic_string<Char>& text)
{
    // A text of exactly kPathSize characters is refused, as its terminator needs the last place. A
    // refused text leaves the old content of the buffer alone.
    if (text.size() >= CWordSieveLoader::kPathSize) return false;
    std::memset(out, 0, sizeof out);
    std::memcpy(out, text.data(), text.size() * sizeof(Char));
    return true;
}

template <typename Char>
std::basic_string<Char> Text(const Char* s)
{
    // Null becomes an empty text, so a path setter given null clears its path and the next init
    // builds the default again.
    return s ? std::basic_string<Char>(s) : std::basic_string<Char>();
}

// The source into the destination unchanged: at most size - 1 bytes, never half a double-byte
// character, the rest of the destination zero.
void PlainCopy(const char* source, char* destination, int size)
{
    // Callers must have checked that size is at least 1; with 0 the subtraction would wrap to a
    // huge limit.
    const size_t n = source ? platform::Cp949SafeCut(source, static_cast<size_t>(size) - 1) : 0;
    std::memset(destination, 0, static_cast<size_t>(size));
    if (n) std::memcpy(destination, source, n);
}

void PlainCopyW(const char16_t* source, char16_t* destination, int size)
{
    size_t n = 0;
    while (source && n + 1 < static_cast<size_t>(size) && source[n]) ++n;
    // Never the first half of a surrogate pair without its second.
    if (n > 0 && source[n - 1] >= 0xD800 && source[n - 1] <= 0xDBFF) --n;
    // The destination is zeroed before the copy, which also terminates the text, so the two
    // buffers must not overlap.
    std::memset(destination, 0, static_cast<size_t>(size) * sizeof(char16_t));
    if (n) std::memcpy(destination, source, n * sizeof(char16_t));
}

template <typename F>
F Entry(HMODULE module, const char* name)
{
    // Null stands for a missing module as well as a missing export, and callers test only the
    // pointer.
    return module ? reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(module, name))) : nullptr;
}

}  // namespace

CWordSieveLoader::~CWordSieveLoader() { Free(); }

void CWordSieveLoader::Free()
{
    if (m_Module) FreeLibrary(m_Module);
    m_Module = nullptr;
    // With no module each lookup gives null, so no pointer into the unloaded DLL stays behind.
    Resolve();
}

void CWordSieveLoader::Resolve()
{
    m_SetLevel = Entry<SetLevel_t>(m_Module, "SetLevel");
    m_IsBad = Entry<IsBad_t>(m_Module, "IsBad");
    m_IsBadToRep = Entry<IsBadToRep_t>(m_Module, "IsBadToRep");
    m_IsBadW = Entry<IsBadW_t>(m_Module, "IsBadW");
    m_IsBadToRepW = Entry<IsBadToRepW_t>(m_Module, "IsBadToRepW");
}

int CWordSieveLoader::Load(const char* path)
{
    // The new module is loaded before the old one is released. A failure therefore leaves the old
    // module and its entries in use, and loading the same DLL again never drops its reference
    // count to zero in between.
    HMODULE module = path && *path ? LoadLibraryA(path) : nullptr;
    if (!module) return WORDSIEVE_NOT_LOADED;
    // A module loaded before is let go, not leaked.
    if (m_Module) FreeLibrary(m_Module);
    m_Module = module;
    Resolve();
    return WORDSIEVE_OK;
}

int CWordSieveLoader::Init(const char* folder)
{
    const std::string base = Text(folder);
    bool fits = true;
    // Only an empty path is filled in, so a path set beforehand wins, and a second init with
    // another folder keeps the paths of the first.
    if (!m_DllPath[0]) fits = CopyIfFits(m_DllPath, base + "\\WordSieveDLL.dll") && fits;
    if (!m_ListPath[0]) fits = CopyIfFits(m_ListPath, base + "\\sieve.bcd") && fits;
    int rc = fits ? Load(m_DllPath) : WORDSIEVE_NOT_LOADED;
    if (rc == WORDSIEVE_OK) {
        // If the start function is missing or refuses the list, only the code reports it: the
        // module stays loaded and its entries stay resolved.
        auto init = Entry<InitBadChatMan_t>(m_Module, "InitBadChatMan");
        if (!init) rc = WORDSIEVE_NO_INIT;
        else if (init(m_ListPath) == 0) rc = WORDSIEVE_INIT_REFUSED;
    }
    return m_LastError = rc;
}

int CWordSieveLoader::InitW(const char16_t* folder)
{
    const std::u16string base = Text(folder);
    bool fits = true;
    if (!m_DllPathW[0]) fits = CopyIfFits(m_DllPathW, base + u"\\WordSieveDLL.dll") && fits;
    if (!m_ListPathW[0]) fits = CopyIfFits(m_ListPathW, base + u"\\sieveW.bcd") && fits;
    // Loaded by the 8-bit path the rest of the program uses.
    const std::u16string wide(m_DllPathW);
    // Only the DLL path is converted, to code page 949, because Load takes 8-bit paths; the list
    // path goes to the module as UTF-16. A successful load here replaces a module that Init
    // loaded.
    int rc = fits ? Load(platform::Utf32ToCp949(std::u32string(wide.begin(), wide.end())).c_str()) : WORDSIEVE_NOT_LOADED;
    if (rc == WORDSIEVE_OK) {
        auto init = Entry<InitBadChatManW_t>(m_Module, "InitBadChatManW");
        if (!init) rc = WORDSIEVE_NO_INIT;
        else if (init(m_ListPathW) == 0) rc = WORDSIEVE_INIT_REFUSED;
    }
    return m_LastError = rc;
}

int CWordSieveLoader::Replace(const char* source, char* destination, int size, char replacement)
{
    if (!destination || size <= 0) return 0;
    Resolve();
    // A missing source also ends here and gives an empty destination, so the caller gets a
    // terminated text on this path too.
    if (!m_Enabled || !m_IsBadToRep || !source) {
        PlainCopy(source, destination, size);
        return 0;
    }
    const int result = m_IsBadToRep(source, destination, size, replacement);
    // The last byte is forced to zero whatever the module wrote, so the result ends within size.
    destination[size - 1] = '\0';
    return result;
}

int CWordSieveLoader::ReplaceW(const char16_t* source, char16_t* destination, int size, char16_t replacement)
{
    if (!destination || size <= 0) return 0;
    Resolve();
    if (!m_Enabled || !m_IsBadToRepW || !source) {
        PlainCopyW(source, destination, size);
        return 0;
    }
    const int result = m_IsBadToRepW(source, destination, size, replacement);
    destination[size - 1] = u'\0';
    return result;
}

int CWordSieveLoader::IsBad(const char* text)
{
    Resolve();
    // m_Enabled is not consulted: the switch governs replacing only. Without the entry a text
    // counts as not bad.
    return m_IsBad ? m_IsBad(text) : 0;
}

int CWordSieveLoader::IsBadW(const char16_t* text)
{
    Resolve();
    return m_IsBadW ? m_IsBadW(text) : 0;
}

void CWordSieveLoader::SetLevel(int level)
{
    Resolve();
    // The level is not stored, so one set before the module is loaded has no effect and must be
    // set again after init.
    if (m_SetLevel) m_SetLevel(level);
}

// The setters only store a path and return 1, or 0 when it is too long; it takes effect at the
// next init of the same variant.
int CWordSieveLoader::SetDllPath(const char* path) { return CopyIfFits(m_DllPath, Text(path)) ? 1 : 0; }
int CWordSieveLoader::SetListPath(const char* path) { return CopyIfFits(m_ListPath, Text(path)) ? 1 : 0; }
int CWordSieveLoader::SetDllPathW(const char16_t* path) { return CopyIfFits(m_DllPathW, Text(path)) ? 1 : 0; }
int CWordSieveLoader::SetListPathW(const char16_t* path) { return CopyIfFits(m_ListPathW, Text(path)) ? 1 : 0; }

CWordSieveLoader& GetWordSieveLoader()
{
    // Built on first use and destroyed at program exit, when its destructor frees the module.
    static CWordSieveLoader loader;
    return loader;
}

int InitWordSieve(const char* folder) { return GetWordSieveLoader().Init(folder); }
int ReplaceBadWords(const char* source, char* destination, int size, char replacement)
{
    return GetWordSieveLoader().Replace(source, destination, size, replacement);
}
int IsBadWord(const char* text) { return GetWordSieveLoader().IsBad(text); }
void SetWordSieveLevel(int level) { GetWordSieveLoader().SetLevel(level); }
void SetWordSieveEnabled(int enabled) { GetWordSieveLoader().m_Enabled = enabled; }
int IsWordSieveEnabled() { return GetWordSieveLoader().m_Enabled; }
int SetWordSieveDllPath(const char* path) { return GetWordSieveLoader().SetDllPath(path); }
int SetWordSieveListPath(const char* path) { return GetWordSieveLoader().SetListPath(path); }
int InitWordSieveW(const char16_t* folder) { return GetWordSieveLoader().InitW(folder); }
int ReplaceBadWordsW(const char16_t* source, char16_t* destination, int size, char16_t replacement)
{
    return GetWordSieveLoader().ReplaceW(source, destination, size, replacement);
}
int IsBadWordW(const char16_t* text) { return GetWordSieveLoader().IsBadW(text); }
int SetWordSieveDllPathW(const char16_t* path) { return GetWordSieveLoader().SetDllPathW(path); }
int SetWordSieveListPathW(const char16_t* path) { return GetWordSieveLoader().SetListPathW(path); }
// Holds the result of the latest Init or InitW, whichever ran last; the other calls do not change
// it.
int GetWordSieveLastError() { return GetWordSieveLoader().m_LastError; }
