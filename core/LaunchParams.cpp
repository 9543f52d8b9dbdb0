#include "core/LaunchParams.h"

#include <cstring>
#include <initializer_list>
#include <string>
#include <string_view>

#include "core/Config.h"
#include "core/Globals.h"
#include "platform/base/Wipe.h"
#include "platform/crash/Exceptions.h"
#include "platform/system/IniText.h"
#include "service/RunParamData.h"
#include "service/RunParamEnv.h"

namespace {

char Fold(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool StartsWithNoCase(const char* text, const char* prefix, size_t n)
{
    for (size_t i = 0; i < n; ++i)
        if (!text[i] || Fold(text[i]) != Fold(prefix[i])) return false;
    return true;
}

bool EqualsNoCase(const char* a, const char* b)
{
    size_t n = std::strlen(b);
    return std::strlen(a) == n && StartsWithNoCase(a, b, n);
}

}  // namespace

int GetParamValue(const char* text, const char* key, char* value, int size)
{
    if (!value || size <= 0) return 0;
    value[0] = '\0';
    if (!text || !key) return 0;
    const size_t keyLen = std::strlen(key);
    // Only a whole key counts: "xgroup=5" or "tag=mygroup=9" hold no `group`.
    for (const char* item = text; item; item = std::strchr(item, '|')) {
        if (*item == '|') ++item;
        if (!StartsWithNoCase(item, key, keyLen) || item[keyLen] != '=') continue;
        const char* v = item + keyLen + 1;
        const char* end = std::strchr(v, '|');
        std::string_view found(v, end ? static_cast<size_t>(end - v) : std::strlen(v));
        size_t n = platform::ini::Cp949Prefix(found, static_cast<size_t>(size) - 1);
        std::memcpy(value, found.data(), n);
        value[n] = '\0';
        return 1;
    }
    return 0;
}

int GetLaunchGroup(const char* text)
{
    char value[kSpareValueSize];
    if (!GetParamValue(text, "group", value, sizeof value)) return -1;
    return AtoiText(value);
}

int SetSiteCode(const char* text)
{
    g_SiteCode = 0;
    char value[kSpareValueSize];
    if (!GetParamValue(text, "site", value, sizeof value)) return 0;
    g_SiteCode = EqualsNoCase(value, "orvo") ? 2 : 0;  // "kelvane" and anything else: 0
    return 1;
}

int GetSiteCode() { return g_SiteCode; }

int LoadRunParams()
{
    CRunParamData params;
    int rc = params.Load(nullptr, 1);
    if (rc != RunParamCode::SUCCESS) return rc;
    for (const char* name : {"ServIP", "ServPort", "AuthCookie", "DataCookie", "CpCookie"})
        if (!params.ExistsParam(name)) return RunParamCode::LIB_MISSING_PARAM;

    // A parameter that exists but cannot be read counts as empty (the port as 0).
    auto text = [&params](const char* name) {
        const char* v = params.GetParam(name);
        return std::string(v ? v : "");
    };
    // The cookies are secrets: from the moment they are read, a crash dump never carries them, and
    // the one copy the client keeps takes the place of the one before, which is wiped.
    auto secret = [&text](std::string& kept, const char* name) {
        std::string v = text(name);
        platform::KeepOutOfCrashDumps(v.c_str());
        platform::AssignSecret(kept, std::move(v));
    };
    g_ServIP = text("ServIP");
    g_ServPort = AtoiText(text("ServPort").c_str());
    secret(g_AuthCookie, "AuthCookie");
    secret(g_DataCookie, "DataCookie");
    secret(g_CpCookie, "CpCookie");
    g_SpareParam = text("SpareParam");
    g_LaunchGroup = GetLaunchGroup(g_SpareParam.c_str());
    return RunParamCode::SUCCESS;
}
