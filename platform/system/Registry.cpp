/*
 * Answers registry opens, queries and closes from a parsed text file. RegOpenKeyExA turns its
 * arguments into one folded path, has ReadFile parse the file into sections, and copies the
 * matching values into a heap object whose address becomes the handle. Queries read that copy, not
 * the file, until RegCloseKey deletes it. The set of open objects and the file override are shared
 * under g_lock, which is not recursive: code that holds it must not call RegistryFile or
 * SetRegistryFile.
 */
#include "platform/system/Registry.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <string_view>
#include <vector>

#include "platform/system/Files.h"
#include "platform/system/Modules.h"

namespace platform {
namespace {

struct RegValue {
    DWORD type = REG_NONE;
    std::string data;  // text without its zero, or the 4 bytes of a number
};

struct RegKeyObject {
    std::string path;                        // "HKEY_LOCAL_MACHINE\SOFTWARE\Kelvane", folded
    std::map<std::string, RegValue> values;  // by folded name; "" is the default value
};

// Guards FileOverride() and Keys(), and with them the objects that the set points to.
std::mutex g_lock;  // constant-initialised: usable by the static initialisation of any file

// Built on first use, so the crash registration of the program's static initialisation can read
// it whichever file's objects are built first; never destroyed, so a destructor that runs at exit
// can still use it (the same for the keys).
std::string& FileOverride()
{
    static auto* path = new std::string;
    return *path;
}

// The handles now open. A handle is looked up here before it is dereferenced, so a closed or
// made-up one is compared as an address and not read.
std::set<RegKeyObject*>& Keys()
{
    static auto* k = new std::set<RegKeyObject*>;
    return *k;
}

// Changes A to Z only, whatever the locale. Names are folded both when stored and when looked up,
// so a plain map lookup ignores case.
std::string Fold(std::string_view s)
{
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// The result is a view into the caller's text. A carriage return is cut at the end only, which
// lets files with CR LF line ends parse like the others.
std::string_view Trim(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// Normalises a key path: backslash separators, no empty components.
std::string NormalisePath(std::string_view path)
{
    std::string out;
    size_t pos = 0;
    // The test is <= so that a path ending in a separator still ends the loop through an empty
    // last part. "\SOFTWARE\\Kelvane\" comes out as "software\kelvane".
    while (pos <= path.size()) {
        size_t end = path.find('\\', pos);
        if (end == std::string_view::npos) end = path.size();
        std::string_view part = path.substr(pos, end - pos);
        if (!part.empty()) {
            if (!out.empty()) out += '\\';
            out.append(part);
        }
        pos = end + 1;
    }
    return Fold(out);
}

// A quoted text at the start of s; the rest of s follows it.
bool ParseQuoted(std::string_view& s, std::string& out)
{
    if (s.empty() || s.front() != '"') return false;
    out.clear();
    for (size_t i = 1; i < s.size(); ++i) {
        char c = s[i];
        // A backslash passes the next character through as it is, so \" does not end the text and
        // \n gives a plain n.
        if (c == '\\' && i + 1 < s.size()) {
            out += s[++i];
        } else if (c == '"') {
            // s moves on only when the closing quote is found. On failure it is unchanged, though
            // out may hold part of the text.
            s.remove_prefix(i + 1);
            return true;
        } else {
            out += c;
        }
    }
    return false;
}

// Reads what follows the '=' of a line. value is written only on success, and anything but blanks
// after a closing quote makes the whole value invalid.
bool ParseValue(std::string_view s, RegValue& value)
{
    s = Trim(s);
    std::string text;
    if (!s.empty() && s.front() == '"') {
        if (!ParseQuoted(s, text) || !Trim(s).empty()) return false;
        value.type = REG_SZ;
        value.data = text;
        return true;
    }
    if (s.substr(0, 7) == "expand:") {
        s.remove_prefix(7);
        if (!ParseQuoted(s, text) || !Trim(s).empty()) return false;
        value.type = REG_EXPAND_SZ;
        value.data = text;
        return true;
    }
    if (s.substr(0, 6) == "dword:") {
        s.remove_prefix(6);
        // One to eight digits fit 32 bits exactly; a ninth would shift the first one out.
        if (s.empty() || s.size() > 8) return false;
        DWORD v = 0;
        for (char c : s) {
            int d = (c >= '0' && c <= '9') ? c - '0' : (c >= 'a' && c <= 'f') ? c - 'a' + 10
                  : (c >= 'A' && c <= 'F') ? c - 'A' + 10 : -1;
            if (d < 0) return false;
            // Each digit moves the earlier ones up by four bits: "1a" gives 1, then 1 * 16 + 10 =
            // 26.
            v = (v << 4) | static_cast<DWORD>(d);
        }
        value.type = REG_DWORD;
        // The number is kept as its bytes in memory order, so a query can copy it straight into a
        // caller's DWORD.
        value.data.assign(reinterpret_cast<const char*>(&v), sizeof v);
        return true;
    }
    return false;
}

struct Section {
    std::string path;
    std::map<std::string, RegValue> values;
};

// Sections come back in file order, and two with the same path stay separate here; RegOpenKeyExA
// merges them. A file that cannot be opened gives an empty list, which makes the open report a
// missing key.
std::vector<Section> ReadFile(const std::string& file)
{
    std::vector<Section> sections;
    FILE* f = std::fopen(file.c_str(), "rbe");
    if (!f) return sections;
    std::string text;
    char chunk[4096];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0 && text.size() < (4u << 20)) text.append(chunk, n);
    std::fclose(f);

    size_t pos = 0;
    while (pos < text.size()) {
        size_t nl = text.find('\n', pos);
        if (nl == std::string::npos) nl = text.size();
        std::string_view line = Trim(std::string_view(text).substr(pos, nl - pos));
        pos = nl + 1;
        if (line.empty() || line.front() == ';') continue;
        if (line.front() == '[') {
            // The last bracket closes the header, so a key name may itself contain ']'.
            size_t close = line.rfind(']');
            if (close == std::string_view::npos) continue;
            sections.push_back({NormalisePath(line.substr(1, close - 1)), {}});
            continue;
        }
        // A value line ahead of the first header has no key to belong to and is dropped.
        if (sections.empty()) continue;
        std::string name;
        std::string_view rest = line;
        if (rest.front() == '@') {
            rest.remove_prefix(1);
        } else if (!ParseQuoted(rest, name)) {
            continue;
        }
        rest = Trim(rest);
        if (rest.empty() || rest.front() != '=') continue;
        rest.remove_prefix(1);
        RegValue value;
        // A repeated name within a section replaces the earlier value; a value that does not parse
        // is skipped and leaves the earlier one in place.
        if (ParseValue(rest, value)) sections.back().values[Fold(name)] = std::move(value);
    }
    return sections;
}

// The names are already in lower case because they are compared with folded paths. Null means that
// the handle is not predefined and has to be looked up in Keys().
const char* RootName(HKEY key)
{
    if (key == HKEY_CLASSES_ROOT) return "hkey_classes_root";
    if (key == HKEY_CURRENT_USER) return "hkey_current_user";
    if (key == HKEY_LOCAL_MACHINE) return "hkey_local_machine";
    if (key == HKEY_USERS) return "hkey_users";
    return nullptr;
}

}  // namespace

void SetRegistryFile(const char* path)
{
    std::lock_guard<std::mutex> lock(g_lock);
    FileOverride() = path ? path : "";
}

std::string RegistryFile()
{
    {
        std::lock_guard<std::mutex> lock(g_lock);
        // The returned copy is made before the lock is released, so a concurrent SetRegistryFile
        // cannot change it halfway.
        if (!FileOverride().empty()) return FileOverride();
    }
    return ExecutableDir() + "/Registry.reg";
}

}  // namespace platform

LSTATUS RegOpenKeyExA(HKEY key, LPCSTR subKey, DWORD, REGSAM, PHKEY result)
{
    using namespace platform;
    if (!result) return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    std::string base;
    if (const char* root = RootName(key)) {
        base = root;
    } else {
        // The lock ends with this block, since RegistryFile below takes it again. The path is
        // copied out because the parent may be closed as soon as the lock is free.
        std::lock_guard<std::mutex> lock(g_lock);
        auto* open = reinterpret_cast<RegKeyObject*>(key);
        if (!Keys().count(open)) return ERROR_INVALID_HANDLE;
        base = open->path;
    }
    // A null or empty subKey leaves just the base path, so the same key is opened again with a
    // fresh copy of its values.
    std::string path = NormalisePath(base + "\\" + (subKey ? subKey : ""));

    std::vector<Section> sections = ReadFile(ResolvePath(RegistryFile().c_str()));
    bool exists = false;
    auto* object = new RegKeyObject;
    object->path = path;
    for (Section& s : sections) {
        // Equal sections are merged, the later value winning. The separator test in the other
        // branch keeps "software\kel" from being found through "software\kelvane".
        if (s.path == path) {
            exists = true;
            for (auto& [name, value] : s.values) object->values[name] = value;
        } else if (s.path.size() > path.size() && s.path.compare(0, path.size(), path) == 0 &&
                   s.path[path.size()] == '\\') {
            exists = true;  // a key that only has subkeys
        }
    }
    if (!exists) {
        delete object;
        return ERROR_FILE_NOT_FOUND;
    }
    // The object enters the set only when it is complete, so other threads cannot reach it half
    // filled.
    std::lock_guard<std::mutex> lock(g_lock);
    Keys().insert(object);
    *result = reinterpret_cast<HKEY>(object);
    return ERROR_SUCCESS;
}

LSTATUS RegQueryValueExA(HKEY key, LPCSTR valueName, LPDWORD, LPDWORD type, LPBYTE data, LPDWORD dataSize)
{
    using namespace platform;
    // Held to the end, so that RegCloseKey on another thread cannot delete the object during the
    // copy.
    std::lock_guard<std::mutex> lock(g_lock);
    auto* object = reinterpret_cast<RegKeyObject*>(key);
    if (!Keys().count(object)) return ERROR_INVALID_HANDLE;
    if (data && !dataSize) return ERROR_INVALID_PARAMETER;
    auto it = object->values.find(Fold(valueName ? valueName : ""));
    if (it == object->values.end()) return ERROR_FILE_NOT_FOUND;
    const RegValue& v = it->second;
    const bool isText = v.type == REG_SZ || v.type == REG_EXPAND_SZ;
    // Text counts its terminating zero, which data does not store: "abc" needs 4 bytes, and a
    // number needs 4 as well.
    const DWORD needed = static_cast<DWORD>(v.data.size() + (isText ? 1 : 0));
    if (type) *type = v.type;
    // Without a buffer this is a size query. The type has been written by now, as it also has when
    // the buffer turns out too small.
    if (!data) {
        if (dataSize) *dataSize = needed;
        return ERROR_SUCCESS;
    }
    if (*dataSize < needed) {
        *dataSize = needed;
        return ERROR_MORE_DATA;
    }
    std::memcpy(data, v.data.data(), v.data.size());
    if (isText) data[v.data.size()] = 0;
    *dataSize = needed;
    return ERROR_SUCCESS;
}

LSTATUS RegCloseKey(HKEY key)
{
    using namespace platform;
    // Predefined keys were not allocated and are not in the set, so closing one does nothing.
    if (RootName(key)) return ERROR_SUCCESS;
    std::lock_guard<std::mutex> lock(g_lock);
    auto* object = reinterpret_cast<RegKeyObject*>(key);
    // Leaving the set comes before the delete; closing the same handle again then finds nothing
    // and fails instead of freeing twice.
    if (!Keys().erase(object)) return ERROR_INVALID_HANDLE;
    delete object;
    return ERROR_SUCCESS;
}
