// Stand-in for the service's run-parameter module. The launcher starts the client with its
// parameters as Name=value arguments (ServIP=... ServPort=... AuthCookie=...); this module finds
// them on the program's command line. Parameter names are letters, digits and underscores, so the
// program's own options (--flag=value) are never taken for parameters.
#include "KVRunParamDLL.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "modules/ModuleSupport.h"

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

struct ParamSet {
    std::vector<std::pair<std::string, std::string>> params;  // in the order they arrived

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
    value = item.substr(eq + 1);
    return true;
}

[[maybe_unused]] void Store(ParamSet& set, const std::vector<std::string>& items)
{
    std::string name, value;
    for (const std::string& item : items) {
        if (!SplitItem(item, name, value)) continue;
        if (auto* p = set.Find(name.c_str()))
            p->second = value;  // a later item wins
        else
            set.params.emplace_back(name, value);
    }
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
        items.push_back(item);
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

[[maybe_unused]] bool ProgramArguments(std::vector<std::string>& items)
{
#ifdef KVRUNPARAM_ARGS_FROM_ENV
    // Test build: the arguments come from an environment variable, one per line, so a test
    // program can hand its own process a launcher's parameters.
    const char* env = std::getenv(KVRUNPARAM_ARGS_FROM_ENV);
    items = SplitAt(env ? env : "", '\n');
    return true;
#else
    std::ifstream in("/proc/self/cmdline", std::ios::binary);
    if (!in) return false;
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    items = SplitCommandLine(all);
    return true;
#endif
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
        if (!ProgramArguments(items)) return kCmdArgGetFail;
    } else {
        return kInvalidParam;
    }
    s->params.clear();
    Store(*s, items);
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
    if (auto* p = s->Find(name))
        p->second = value;
    else
        s->params.emplace_back(name, value);
    return kSuccess;
}

KV_EXPORT int KVRunParamDLL_RemoveParam(void* set, const char* name)
{
    ParamSet* s = SetOf(set);
    if (!s) return kNotFoundData;
    if (!name) return kInvalidParam;
    for (auto it = s->params.begin(); it != s->params.end(); ++it) {
        if (it->first == name) {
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
