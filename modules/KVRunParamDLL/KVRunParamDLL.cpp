// Stand-in for the service's run-parameter module. The launcher starts the client with its
// parameters as Name=value arguments (ServIP=... ServPort=...); this module finds them on the
// program's command line. Parameter names are letters, digits and underscores, so the program's own
// options (--flag=value) are never taken for parameters.
//
// The cookies are secrets, and a command line is there for every local user to read (ps,
// /proc/<pid>/cmdline). So the launcher can hand any parameter over privately instead, in an
// environment variable of its own, KVRUNPARAM_<Name> (KVRUNPARAM_AuthCookie=...), which the system
// shows to the user's own processes alone; a parameter given both ways takes the private value. The
// module reads what it is handed once per run and clears it from where it found it: each such
// variable leaves the environment, and its text in the process's initial environment (which
// /proc/<pid>/environ shows) is overwritten; a cookie a launcher still puts on the command line is
// overwritten there at once, so the command line shows "AuthCookie=****" from then on.
#include "KVRunParamDLL.h"

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "modules/ModuleSupport.h"
#include "platform/base/Wipe.h"

namespace {

enum : int {
    kSuccess = 0,
    kNotImplemented = 1001,
    kCmdArgGetFail = 3201,
    kInvalidParam = 5001,
    kAlreadyCreated = 5003,
    kNotFoundData = 5004,
    kParamNotExists = 5105,
};

// The values may be secrets: a value the set lets go of is wiped first.
struct ParamSet {
    std::vector<std::pair<std::string, std::string>> params;  // in the order they arrived

    ~ParamSet() { Clear(); }
    void Clear()
    {
        for (auto& p : params) platform::WipeString(p.second);
        params.clear();
    }

    std::pair<std::string, std::string>* Find(const char* name)
    {
        for (auto& p : params)
            if (p.first == name) return &p;
        return nullptr;
    }
};

std::map<void*, ParamSet>& Sets()
{
    static std::map<void*, ParamSet> sets;
    return sets;
}

ParamSet* SetOf(void* set)
{
    auto it = Sets().find(set);
    return it == Sets().end() ? nullptr : &it->second;
}

[[maybe_unused]] bool SplitItem(const std::string& item, std::string& name, std::string& value)
{
    size_t eq = item.find('=');
    if (eq == std::string::npos || eq == 0) return false;
    for (size_t i = 0; i < eq; ++i) {
        char c = item[i];
        bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
        if (!ok) return false;
    }
    name = item.substr(0, eq);
    // The value before may be a secret.
    platform::WipeString(value);
    value.assign(item, eq + 1);
    return true;
}

[[maybe_unused]] void Put(ParamSet& set, const std::string& name, const std::string& value)
{
    if (auto* p = set.Find(name.c_str())) {
        platform::WipeString(p->second);  // a later item wins
        p->second = value;
    } else
        set.params.emplace_back(name, value);
}

[[maybe_unused]] void Store(ParamSet& set, const std::vector<std::string>& items)
{
    std::string name, value;
    for (const std::string& item : items)
        if (SplitItem(item, name, value)) Put(set, name, value);
    platform::WipeString(value);
}

// Blank-separated items; an item in double quotes may hold blanks.
[[maybe_unused]] std::vector<std::string> SplitText(const char* text)
{
    std::vector<std::string> items;
    const char* p = text;
    while (*p) {
        while (*p == ' ') ++p;
        if (!*p) break;
        std::string item;
        if (*p == '"') {
            ++p;
            while (*p && *p != '"') item += *p++;
            if (*p) ++p;
        } else {
            while (*p && *p != ' ') item += *p++;
        }
        items.push_back(std::move(item));
    }
    return items;
}

// The pieces of a text between separators, from `pos` on.
[[maybe_unused]] std::vector<std::string> SplitAt(const std::string& all, char separator, size_t pos = 0)
{
    std::vector<std::string> items;
    while (pos < all.size()) {
        size_t end = all.find(separator, pos);
        if (end == std::string::npos) end = all.size();
        items.push_back(all.substr(pos, end - pos));
        pos = end + 1;
    }
    return items;
}

// The program's command line as the system keeps it: zero-terminated arguments, the first of them
// the program's path, which is no parameter.
[[maybe_unused]] std::vector<std::string> SplitCommandLine(const std::string& all)
{
    const size_t path = all.find('\0');
    return path == std::string::npos ? std::vector<std::string>() : SplitAt(all, '\0', path + 1);
}

// The parameters that are secrets: never left readable on the command line.
constexpr const char* kSecretParams[] = {"AuthCookie", "DataCookie", "CpCookie"};
// The environment variables that hand a parameter over privately: the prefix, then its name.
constexpr const char kPrivatePrefix[] = "KVRUNPARAM_";

[[maybe_unused]] bool IsSecret(const std::string& name)
{
    for (const char* secret : kSecretParams)
        if (name == secret) return true;
    return false;
}

// Where the texts of the process's command line and initial environment lie in its memory (what
// /proc/self/cmdline and /proc/self/environ show): fields 48 to 51 of /proc/self/stat.
struct ProcessTexts {
    uintptr_t argStart = 0, argEnd = 0, envStart = 0, envEnd = 0;
};

[[maybe_unused]] bool FindProcessTexts(ProcessTexts& out)
{
    std::string stat;
    if (!kvmodule::ReadWholeFile("/proc/self/stat", stat, 4096)) return false;
    // The command's name (field 2) stands in parentheses and may hold anything, blanks and
    // parentheses included; every field after it is a number.
    const size_t close = stat.rfind(')');
    if (close == std::string::npos || close + 2 > stat.size()) return false;
    const std::vector<std::string> fields = SplitAt(stat, ' ', close + 2);  // field 3 first
    if (fields.size() < 51 - 2) return false;
    auto field = [&fields](size_t n) { return static_cast<uintptr_t>(std::strtoull(fields[n - 3].c_str(), nullptr, 10)); };
    out = {field(48), field(49), field(50), field(51)};
    return out.argStart && out.argEnd > out.argStart;
}

// The command line's items, read once: a secret on it is overwritten with '*' as soon as it has been
// read, so later reads of the command line (the module's own included) no longer find it there.
[[maybe_unused]] bool CommandLineItems(std::vector<std::string>& items)
{
#ifdef KVRUNPARAM_ARGS_FROM_ENV
    // Test build: the arguments come from an environment variable, one per line, so a test
    // program can hand its own process a launcher's parameters.
    const char* env = std::getenv(KVRUNPARAM_ARGS_FROM_ENV);
    items = SplitAt(env ? env : "", '\n');
    return true;
#else
    static bool read = false;
    static std::vector<std::string> taken;
    if (!read) {
        ProcessTexts texts;
        if (!FindProcessTexts(texts)) return false;
        char* const begin = reinterpret_cast<char*>(texts.argStart);
        char* const end = reinterpret_cast<char*>(texts.argEnd);
        std::string all(begin, end);
        taken = SplitCommandLine(all);
        platform::WipeString(all);
        // Zero-terminated arguments; the first is the program's path.
        std::string name, value;
        bool first = true;
        for (char* arg = begin; arg < end;) {
            char* const stop = static_cast<char*>(std::memchr(arg, '\0', static_cast<size_t>(end - arg)));
            if (!stop) break;
            std::string item(arg, stop);
            if (!first && SplitItem(item, name, value) && IsSecret(name))
                std::memset(arg + name.size() + 1, '*', value.size());
            platform::WipeString(item);
            first = false;
            arg = stop + 1;
        }
        platform::WipeString(value);
        read = true;
    }
    items = taken;
    return true;
#endif
}

// The parameters handed over privately, gathered over the run: each variable is taken out of the
// environment once read, and its text in the initial environment overwritten with '*'.
[[maybe_unused]] ParamSet& PrivateParams()
{
    static ParamSet params;
    return params;
}

[[maybe_unused]] void TakePrivateParams()
{
    ProcessTexts texts;
    const bool known = FindProcessTexts(texts);
    constexpr size_t kPrefix = sizeof kPrivatePrefix - 1;
    std::vector<std::string> variables;
    std::string name, value;
    for (char** e = environ; e && *e; ++e) {
        if (std::strncmp(*e, kPrivatePrefix, kPrefix) != 0) continue;
        variables.emplace_back(*e, std::strcspn(*e, "="));
        if (!SplitItem(*e + kPrefix, name, value)) continue;
        Put(PrivateParams(), name, value);
        const auto at = reinterpret_cast<uintptr_t>(*e);
        if (known && at >= texts.envStart && at < texts.envEnd) std::memset(*e + kPrefix + name.size() + 1, '*', value.size());
    }
    platform::WipeString(value);
    for (const std::string& v : variables) ::unsetenv(v.c_str());
}

const char* CodeName(int code)
{
    switch (code) {
    case kSuccess: return "SUCCESS";
    case kNotImplemented: return "COMMON_NOT_IMPLEMENTED";
    case kCmdArgGetFail: return "API_CMDARG_GET_FAIL";
    case kInvalidParam: return "MODULE_INVALID_PARAM";
    case kAlreadyCreated: return "MODULE_ALREADY_CREATED";
    case kNotFoundData: return "MODULE_NOTFOUND_DATA";
    case kParamNotExists: return "MODULE_PARAMDATA_NOT_EXISTS";
    default: return nullptr;
    }
}

}  // namespace


KV_EXPORT int KVRunParamDLL_CreateData(void* set)
{
    if (!set) return kInvalidParam;
    if (SetOf(set)) return kAlreadyCreated;
    Sets()[set];
    return kSuccess;
}

KV_EXPORT int KVRunParamDLL_DeleteData(void* set)
{
    if (!set) return kInvalidParam;
    return Sets().erase(set) ? kSuccess : kNotFoundData;
}

#ifndef KVRUNPARAM_WITHOUT_LOAD
KV_EXPORT int KVRunParamDLL_Load(void* set, const char* text, unsigned char flag)
{
    ParamSet* s = SetOf(set);
    if (!s) return set ? kNotFoundData : kInvalidParam;
    std::vector<std::string> items;
    if (text) {
        items = SplitText(text);
    } else if (flag == 1) {
        if (!CommandLineItems(items)) return kCmdArgGetFail;
        TakePrivateParams();
    } else {
        return kInvalidParam;
    }
    s->Clear();
    Store(*s, items);
    for (std::string& item : items) platform::WipeString(item);
    if (!text)
        for (const auto& [name, value] : PrivateParams().params) Put(*s, name, value);
#ifdef KVRUNPARAM_RESULT_FROM_ENV
    // Test build: a result code to answer with, for the caller's handling of codes.
    if (const char* forced = std::getenv(KVRUNPARAM_RESULT_FROM_ENV); forced && *forced) return std::atoi(forced);
#endif
    return kSuccess;
}
#endif

KV_EXPORT int KVRunParamDLL_Save(void* set, const char*)
{
    return SetOf(set) ? kNotImplemented : kNotFoundData;
}

KV_EXPORT int KVRunParamDLL_RunProgram(void* set, const char*, const char*, int)
{
    return SetOf(set) ? kNotImplemented : kNotFoundData;
}

KV_EXPORT int KVRunParamDLL_ExistsParam(void* set, const char* name)
{
    ParamSet* s = SetOf(set);
    if (!s || !name) return s ? kInvalidParam : kNotFoundData;
    return s->Find(name) ? kSuccess : kParamNotExists;
}

KV_EXPORT int KVRunParamDLL_GetParam(void* set, const char* name, const char** value)
{
    ParamSet* s = SetOf(set);
    if (!s) return kNotFoundData;
    if (!name || !value) return kInvalidParam;
    auto* p = s->Find(name);
    if (!p) return kParamNotExists;
    *value = p->second.c_str();
    return kSuccess;
}

KV_EXPORT int KVRunParamDLL_SetParam(void* set, const char* name, const char* value)
{
    ParamSet* s = SetOf(set);
    if (!s) return kNotFoundData;
    if (!name || !*name || !value) return kInvalidParam;
    if (auto* p = s->Find(name)) {
        platform::WipeString(p->second);
        p->second = value;
    } else {
        s->params.emplace_back(name, value);
    }
    return kSuccess;
}

KV_EXPORT int KVRunParamDLL_RemoveParam(void* set, const char* name)
{
    ParamSet* s = SetOf(set);
    if (!s) return kNotFoundData;
    if (!name) return kInvalidParam;
    for (auto it = s->params.begin(); it != s->params.end(); ++it) {
        if (it->first == name) {
            platform::WipeString(it->second);
            s->params.erase(it);
            return kSuccess;
        }
    }
    return kParamNotExists;
}

KV_EXPORT int KVRunParamDLL_GetParamCount(void* set, int* count)
{
    ParamSet* s = SetOf(set);
    if (!s) return kNotFoundData;
    if (!count) return kInvalidParam;
    *count = static_cast<int>(s->params.size());
    return kSuccess;
}

KV_EXPORT int KVRunParamDLL_GetParamName(void* set, int index, const char** name)
{
    ParamSet* s = SetOf(set);
    if (!s) return kNotFoundData;
    if (!name || index < 0 || static_cast<size_t>(index) >= s->params.size()) return kInvalidParam;
    *name = s->params[static_cast<size_t>(index)].first.c_str();
    return kSuccess;
}

KV_EXPORT int KVRunParamDLL_GetRetCodeString(int code, const char** text)
{
    if (!text) return kInvalidParam;
    const char* name = CodeName(code);
    if (!name) return kInvalidParam;
    *text = name;
    return kSuccess;
}
