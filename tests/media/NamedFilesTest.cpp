// Every bitmap, sprite and sound file that the program's code names is in the run folder that
// tools/assets writes, so that no screen is left without a picture: the files its string literals
// name, and the bitmap resources it loads by number (each in the resource table, its file there).
// The sources are read as text: the literals, and the numbers that stand where a bitmap resource is
// loaded or in a constant named for one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/base/Resources.h"
#include "platform/system/Files.h"
#include "resources/ResourceTables.h"

namespace {

namespace fs = std::filesystem;

bool IdentifierChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// A source file split into its string literals (unescaped) and its code with the literals and the
// comments taken out.
struct Source {
    std::string path;
    std::vector<std::string> literals;
    std::string code;
};

Source Split(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    const std::string s = text.str();
    Source out{fs::relative(file, LUMO_SOURCE_DIR).string(), {}, {}};
    for (size_t i = 0; i < s.size();) {
        if (s.compare(i, 2, "//") == 0) {
            i = s.find('\n', i);
            if (i == std::string::npos) break;
        } else if (s.compare(i, 2, "/*") == 0) {
            const size_t end = s.find("*/", i + 2);
            i = end == std::string::npos ? s.size() : end + 2;
            out.code += ' ';
        } else if (s.compare(i, 2, "R\"") == 0 && (i == 0 || !IdentifierChar(s[i - 1]))) {
            const size_t open = s.find('(', i);
            const std::string close = ")" + s.substr(i + 2, open - i - 2) + "\"";
            const size_t end = s.find(close, open);
            out.literals.push_back(s.substr(open + 1, end - open - 1));
            out.code += "\"\"";
            i = end == std::string::npos ? s.size() : end + close.size();
        } else if (s[i] == '"' || s[i] == '\'') {
            const char quote = s[i++];
            std::string literal;
            for (; i < s.size() && s[i] != quote; ++i) {
                if (s[i] == '\\' && i + 1 < s.size()) ++i;
                literal += s[i];
            }
            ++i;
            if (quote == '"') out.literals.push_back(literal);
            out.code += quote == '"' ? "\"\"" : "0";
        } else {
            out.code += s[i++];
        }
    }
    return out;
}

// The program's own sources: everything but the tests, the tools, the fuzz targets and benchmarks.
const std::vector<Source>& ProgramSources()
{
    static const std::vector<Source> sources = [] {
        std::vector<Source> out;
        for (const char* folder : {"core", "media", "controls", "game", "lobby", "service", "modules", "platform", "resources", "net"})
            for (const auto& entry : fs::recursive_directory_iterator(fs::path(LUMO_SOURCE_DIR) / folder)) {
                const std::string ext = entry.path().extension().string();
                if (entry.is_regular_file() && (ext == ".cpp" || ext == ".h")) out.push_back(Split(entry.path()));
            }
        return out;
    }();
    return sources;
}

bool EndsWithNoCase(const std::string& s, const std::string& end)
{
    return s.size() >= end.size() && std::equal(end.rbegin(), end.rend(), s.rbegin(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
           });
}

bool NamesAssetFile(const std::string& literal)
{
    for (const char* ext : {".bmp", ".spr", ".wav"})
        if (EndsWithNoCase(literal, ext)) return true;
    return false;
}

bool ExistsNoCase(const std::string& path) { return fs::is_regular_file(platform::ResolvePath(path.c_str())); }

// Whether a file of this name lies anywhere in the run folder (a name the code joins to a folder).
bool AnywhereInTheRunFolder(const std::string& name)
{
    for (const auto& entry : fs::recursive_directory_iterator(LUMO_RUN_DIR)) {
        const std::string found = entry.path().filename().string();
        if (entry.is_regular_file() && found.size() == name.size() && EndsWithNoCase(found, name)) return true;
    }
    return false;
}

// Where a named file is looked for: beside the program (".\\data\\Stone.spr"), in the service's
// shared folder ("%s\\Resource\\image\\PCRoom.wav", the folder filled in), or under a folder the code
// joins it to (a bare name). Empty when the name is made in a way this check does not know.
std::string Problem(const std::string& name)
{
    const std::string run = LUMO_RUN_DIR;
    if (name.rfind("%s\\", 0) == 0 || name.rfind("%s/", 0) == 0) {
        if (name.find('%', 1) != std::string::npos) return "made in a way the check does not follow";
        return ExistsNoCase(run + "/Common/" + name.substr(3)) ? "" : "not in the shared folder";
    }
    if (name.find('%') != std::string::npos) return "made in a way the check does not follow";
    if (name.find_first_of("\\/") == std::string::npos) return AnywhereInTheRunFolder(name) ? "" : "nowhere in the run folder";
    return ExistsNoCase(run + "/" + name) ? "" : "not in the run folder";
}

std::string Trimmed(const std::string& s)
{
    const size_t from = s.find_first_not_of(" \t\r\n");
    return from == std::string::npos ? "" : s.substr(from, s.find_last_not_of(" \t\r\n") + 1 - from);
}

// The integers of a list ("263, 264, 265, 266"); empty unless it is integers alone.
std::vector<unsigned> Integers(const std::string& list)
{
    std::vector<unsigned> out;
    std::stringstream in(list);
    std::string item;
    while (std::getline(in, item, ',')) {
        item = Trimmed(item);
        if (item.empty() && in.eof()) break;  // a trailing comma
        if (item.empty() || item.size() > 9 || item.find_first_not_of("0123456789") != std::string::npos) return {};
        out.push_back(static_cast<unsigned>(std::stoul(item)));
    }
    return out;
}

// The text between an opening bracket at `at` and its closing one, when nothing inside opens another.
bool Enclosed(const std::string& code, size_t at, char open, char close, std::string* inside)
{
    if (at >= code.size() || code[at] != open) return false;
    const size_t end = code.find_first_of(std::string{open, close}, at + 1);
    if (end == std::string::npos || code[end] != close) return false;
    *inside = code.substr(at + 1, end - at - 1);
    return true;
}

// The bitmap resources a source names: the numbers given to the loaders by resource number
// (SetBitmaps, LoadFromResource, LoadBitmap), directly or through a constant of the same file, and
// the constants named for bitmaps (IDB_..., k...Bitmap..., k...Skin...).
std::set<unsigned> BitmapIds(const Source& src)
{
    const std::string& code = src.code;
    auto skipSpace = [&](size_t i) {
        while (i < code.size() && std::isspace(static_cast<unsigned char>(code[i]))) ++i;
        return i;
    };
    // Each name with what follows it: a constant's value ("= 268;", "{263, 264}", "[] = {217, 218}"),
    // or a call's arguments.
    std::map<std::string, std::vector<unsigned>> constants;
    std::vector<std::pair<std::string, std::string>> calls;
    for (size_t i = 0; i < code.size();) {
        if (!IdentifierChar(code[i]) || (i > 0 && IdentifierChar(code[i - 1]))) {
            ++i;
            continue;
        }
        size_t end = i;
        while (end < code.size() && IdentifierChar(code[end])) ++end;
        const std::string name = code.substr(i, end - i);
        i = end;
        size_t at = skipSpace(end);
        std::string inside;
        if (Enclosed(code, at, '(', ')', &inside)) {
            calls.emplace_back(name, inside);
            continue;
        }
        if (code.compare(at, 1, "[") == 0) at = skipSpace(code.find(']', at) == std::string::npos ? at : code.find(']', at) + 1);
        const bool assigned = code.compare(at, 1, "=") == 0;
        if (assigned) at = skipSpace(at + 1);
        if (Enclosed(code, at, '{', '}', &inside)) {
            constants[name] = Integers(inside);
        } else if (assigned) {
            const size_t semicolon = code.find(';', at);
            if (semicolon != std::string::npos) constants[name] = Integers(code.substr(at, semicolon - at));
        }
    }

    std::set<unsigned> ids;
    static const std::regex kBitmapName(R"(^(IDB_\w+|k\w*(Bitmap|Skin)\w*)$)");
    for (const auto& [name, values] : constants)
        if (std::regex_match(name, kBitmapName)) ids.insert(values.begin(), values.end());
    for (const auto& [name, args] : calls) {
        if (name != "SetBitmaps" && name != "LoadFromResource" && name != "LoadBitmap") continue;
        std::stringstream in(args);
        std::string arg;
        while (std::getline(in, arg, ',')) {
            arg = Trimmed(arg);
            if (const std::vector<unsigned> n = Integers(arg); !n.empty()) ids.insert(n.begin(), n.end());
            if (auto c = constants.find(arg); c != constants.end()) ids.insert(c->second.begin(), c->second.end());
        }
    }
    ids.erase(0u);  // no picture for that state
    return ids;
}

}  // namespace

TEST(NamedFiles, EveryBitmapSpriteAndSoundFileTheCodeNamesIsInTheRunFolder)
{
    std::set<std::string> names;
    for (const Source& src : ProgramSources())
        for (const std::string& literal : src.literals)
            if (NamesAssetFile(literal) && names.insert(literal).second) {
                const std::string problem = Problem(literal);
                EXPECT_EQ(problem, "") << literal << " (" << src.path << ")";
            }
    // The reading finds the names as the code writes them.
    for (const char* known : {".\\data\\Stone.spr", ".\\Sound\\click.wav", ".\\Image\\Btn_Window.bmp", "%s\\Resource\\image\\PCRoom.wav"})
        EXPECT_EQ(names.count(known), 1u) << known;
}

TEST(NamedFiles, EveryBitmapResourceTheCodeLoadsIsInTheTableAndItsFileInTheRunFolder)
{
    std::map<unsigned, std::string> named;  // id -> a source that names it
    for (const Source& src : ProgramSources())
        if (src.path.rfind("resources", 0) != 0)
            for (unsigned id : BitmapIds(src)) named.emplace(id, src.path);
    for (const auto& [id, where] : named) {
        const char* file = platform::FindBitmapResource(id);
        EXPECT_NE(file, nullptr) << "bitmap " << id << " (" << where << ") is not in the resource table";
        if (file) {
            EXPECT_TRUE(ExistsNoCase(std::string(LUMO_RUN_DIR) + "/" + file)) << "bitmap " << id << ": " << file;
        }
    }
    // And the other way: every bitmap of the table is named so, which shows the reading sees each way
    // the code names one.
    for (const auto& entry : resources::BitmapTable()) EXPECT_EQ(named.count(entry.id), 1u) << "bitmap " << entry.id << " is named nowhere";
}
