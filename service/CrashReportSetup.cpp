#include "service/CrashReportSetup.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "platform/base/Allocator.h"
#include "platform/base/Clock.h"
#include "platform/base/Encoding.h"
#include "platform/system/Files.h"
#include "platform/system/Modules.h"
#include "platform/system/Registry.h"
#include "service/CrashReporter.h"

namespace {

constexpr size_t kFolderMax = 258;   // characters of an install folder, without the zero
constexpr size_t kVersionMax = 127;  // characters of a version text
constexpr int kAllocationRetries = 3;

char g_siteCode[81] = {};

// A failed allocation is tried again a few times, a moment apart; then it fails for good (and a
// failure nothing catches ends in the crash report). The bound is each allocation's and counts its
// tries alone, as the program's operator new reports them: however long each took, and whatever the
// allocations before it from the same place went through. A call from outside the program's
// allocator has no allocation to try again.
void RetryAllocation()
{
    const int failed = platform::FailedTriesOfThisAllocation();
    if (failed == 0 || failed > kAllocationRetries) throw std::bad_alloc();
    Sleep(50);
}

// A text value of an open key: REG_SZ or REG_EXPAND_SZ, ending in its zero, at most max characters.
bool ReadText(HKEY key, const char* name, size_t max, std::string& out)
{
    char buf[kFolderMax + 2] = {};
    DWORD type = 0;
    DWORD size = static_cast<DWORD>(max + 1);
    if (RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buf), &size) != ERROR_SUCCESS)
        return false;
    if ((type != REG_SZ && type != REG_EXPAND_SZ) || size == 0 || size > max + 1 || buf[size - 1] != '\0') return false;
    out = buf;
    return true;
}

const char* InstallValueName()
{
    if (std::strcmp(g_siteCode, "orvo") == 0) return "OrvoGamePath";
    if (std::strcmp(g_siteCode, "tellica") == 0) return "TellicaGamePath";
    return "DefaultPath";
}

// The install folder; false when the key or the value cannot be read.
bool InstallFolder(std::string& folder, bool* keyOpened = nullptr)
{
    HKEY key = nullptr;
    // Read access is all this needs; asking for more would fail for a user who may not write there.
    const bool opened = RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Kelvane", 0, KEY_READ, &key) == ERROR_SUCCESS;
    if (keyOpened) *keyOpened = opened;
    if (!opened) return false;
    const bool found = ReadText(key, InstallValueName(), kFolderMax, folder);
    RegCloseKey(key);
    return found;
}

int RegistryVersion(const char* productKey)
{
    const std::string path = std::string("SOFTWARE\\Kelvane\\") + (productKey ? productKey : "");
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return -1;
    std::string text;
    const bool found = ReadText(key, "Version", kVersionMax, text);
    RegCloseKey(key);
    return found ? std::atoi(text.c_str()) : -1;
}

void ApplyVersionFile(int& version, int& kind, std::string& gameName)
{
    CrashVersionFile f{version, kind, {}};
    std::snprintf(f.gameName, sizeof f.gameName, "%s", gameName.c_str());
    if (!ReadCrashVersionFile(f)) return;
    version = f.version;
    kind = f.kind;
    gameName = f.gameName;
}

}  // namespace

bool ReadCrashVersionFile(CrashVersionFile& file)
{
    char path[MAX_PATH];
    const DWORD n = GetModuleFileNameA(nullptr, path, sizeof path);
    if (n == 0 || n >= sizeof path) return false;
    std::string exe(path);
    const size_t slash = exe.find_last_of("\\/");
    const std::string folder = slash == std::string::npos ? "" : exe.substr(0, slash + 1);
    std::string name = slash == std::string::npos ? exe : exe.substr(slash + 1);
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos) return false;
    name = name.substr(0, dot + 1) + "ver";
    const std::string versionPath = folder + "\\" + name;

    // The file is a binary record.
    FILE* f = platform::OpenFile(versionPath.c_str(), "rb");
    if (!f) return false;
    unsigned char record[132] = {};
    const size_t got = std::fread(record, 1, sizeof record, f);
    std::fclose(f);
    file.version = static_cast<int16_t>(record[0] | record[1] << 8);
    file.kind = static_cast<int16_t>(record[2] | record[3] << 8);
    if (got > 4) {
        const char* text = reinterpret_cast<const char*>(record + 4);
        const size_t length = strnlen(text, 127);
        std::memcpy(file.gameName, text, length);
        file.gameName[length] = '\0';
    }
    return true;
}

void SetupCrashReport(const char* programKey, const char* productKey, int kind)
{
    // The library's other run-time error handlers stay as they are: each of them ends the program,
    // and so reaches the crash report, where a handler that does nothing would let it run on broken.
    std::set_new_handler(RetryAllocation);

    std::string gameName = programKey ? std::string(programKey).substr(0, 127) : "";
    int version = -1;

    std::string folder;
    bool keyOpened = false;
    const bool found = InstallFolder(folder, &keyOpened);
    if (!keyOpened) {
        if (kind != CRASH_KIND_GAME_SERVER && kind != CRASH_KIND_MASTER_SERVER) kind = CRASH_KIND_UNKNOWN;
        ApplyVersionFile(version, kind, gameName);
        InstallCrashHandler(nullptr, gameName.c_str(), version, kind);
        LoadCrashDbgHelp(nullptr);
        return;
    }
    if (!found) {
        if (std::strcmp(InstallValueName(), "DefaultPath") != 0) return;
        InstallCrashHandler(nullptr, gameName.c_str(), -1, kind);
        LoadCrashDbgHelp(nullptr);
        return;
    }
    const std::string shared = folder + "\\Common";
    const std::string sender = shared + "\\Faultsend.exe";
    if (kind == CRASH_KIND_CLIENT) {
        version = RegistryVersion(productKey);
    } else {
        if (kind != CRASH_KIND_GAME_SERVER && kind != CRASH_KIND_MASTER_SERVER) kind = CRASH_KIND_UNKNOWN;
        ApplyVersionFile(version, kind, gameName);
    }
    InstallCrashHandler(sender.c_str(), gameName.c_str(), version, kind);
    LoadCrashDbgHelp(shared.c_str());
}

void SetupCrashReportEarly() { SetupCrashReport("", "", CRASH_KIND_UNKNOWN); }

void SetCrashReportSiteCode(const char* code) { std::snprintf(g_siteCode, sizeof g_siteCode, "%s", code ? code : ""); }

int GetCrashReportCommonFolder(char* buffer, size_t size)
{
    std::string folder;
    if (!buffer || size == 0 || !InstallFolder(folder)) return 0;
    std::snprintf(buffer, size, "%s\\Common", folder.c_str());
    return 1;
}

int Utf16ToCp949(const char16_t* text, char* out, int size)
{
    if (!text) return 0;
    const std::string narrow = platform::Utf16ToCp949(text);
    const int needed = static_cast<int>(narrow.size()) + 1;
    if (size == 0 || size < -1 || !out) return needed;
    if (size == -1 || size >= needed) {
        std::memcpy(out, narrow.c_str(), narrow.size() + 1);
        return needed;
    }
    const size_t cut = platform::Cp949SafeCut(narrow, static_cast<size_t>(size - 1));
    std::memcpy(out, narrow.data(), cut);
    out[cut] = '\0';
    return static_cast<int>(cut) + 1;
}
