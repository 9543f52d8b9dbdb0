/*
 * Turns the manifest's text into a list of AssetSpec and keeps the table that leads from a kind's
 * name to its generator. Parsing stops at the first bad line and checks a kind only for being
 * there; whether a generator exists for it is answered by FindGenerator. Parameters stay text
 * until a generator reads them through the getters of AssetSpec, so a number out of range shows up
 * only then.
 */
#include <cerrno>
#include <cstdlib>
#include <map>
#include <set>
#include <sstream>

#include "tools/assets/Generator.h"

namespace assets {
namespace {

// The map is built on the first call, so a registration made during static initialisation finds it
// ready whichever source file is initialised first.
std::map<std::string, GenerateFn>& Registry()
{
    static std::map<std::string, GenerateFn> r;
    return r;
}

bool ValidPath(const std::string& p)
{
    if (p.empty() || p[0] == '/' || p.find('\\') != std::string::npos) return false;
    std::stringstream ss(p);
    std::string part;
    while (std::getline(ss, part, '/'))
        if (part.empty() || part == "." || part == "..") return false;
    // getline yields no empty part after a final slash, so "a/b/" passes the loop and is refused
    // here.
    return p.back() != '/';
}

}  // namespace

const std::string* AssetSpec::Find(const std::string& key) const
{
    for (const auto& kv : params)
        if (kv.first == key) return &kv.second;
    return nullptr;
}

std::string AssetSpec::Get(const std::string& key, const std::string& fallback) const
{
    const std::string* v = Find(key);
    return v ? *v : fallback;
}

// A missing key gives the fallback without a range check; on failure `out` is left as it was.
bool AssetSpec::GetInt(const std::string& key, long fallback, long lo, long hi, long& out, std::string& error) const
{
    const std::string* v = Find(key);
    if (!v) {
        out = fallback;
        return true;
    }
    // strtol reports overflow through errno but never clears it, so an older error would otherwise
    // fail a good number.
    errno = 0;
    char* end = nullptr;
    long n = std::strtol(v->c_str(), &end, 10);
    if (v->empty() || *end != 0 || errno != 0 || n < lo || n > hi) {
        error = key + "=" + *v + " is not a number from " + std::to_string(lo) + " to " + std::to_string(hi);
        return false;
    }
    out = n;
    return true;
}

bool RegisterGenerator(const char* kind, GenerateFn fn)
{
    // emplace keeps the first generator of a kind and gives false for a second.
    return Registry().emplace(kind, fn).second;
}

GenerateFn FindGenerator(const std::string& kind)
{
    auto it = Registry().find(kind);
    return it == Registry().end() ? nullptr : it->second;
}

std::vector<std::string> GeneratorKinds()
{
    std::vector<std::string> out;
    for (const auto& kv : Registry()) out.push_back(kv.first);
    return out;
}

// On failure `out` still holds the specs of the lines before the bad one.
bool ParseManifest(const std::string& text, std::vector<AssetSpec>& out, std::string& error)
{
    std::stringstream in(text);
    std::string line;
    std::set<std::string> seen;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::stringstream words(line);
        AssetSpec spec;
        spec.line = number;
        if (!(words >> spec.path)) continue;  // blank or comment
        auto fail = [&](const std::string& what) {
            error = "line " + std::to_string(number) + ": " + what;
            return false;
        };
        if (!ValidPath(spec.path)) return fail("'" + spec.path + "' is not a relative path inside the run folder");
        if (!(words >> spec.kind)) return fail("no kind for " + spec.path);
        std::string kv;
        while (words >> kv) {
            auto eq = kv.find('=');
            if (eq == std::string::npos || eq == 0) return fail("'" + kv + "' is not key=value");
            std::string key = kv.substr(0, eq);
            if (spec.Find(key)) return fail("'" + key + "' given twice");
            // Only the first '=' splits: "a=b=c" is key a with value b=c, and "a=" is an empty
            // value.
            spec.params.emplace_back(key, kv.substr(eq + 1));
        }
        if (!seen.insert(spec.path).second) return fail(spec.path + " is listed twice");
        out.push_back(std::move(spec));
    }
    return true;
}

}  // namespace assets
