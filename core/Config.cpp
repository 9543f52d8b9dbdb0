/*
 * Reads and writes typed options in config\config.ini under the folder of the running executable.
 * Numbers are stored as text, so the int, float and string functions differ only in conversion and
 * share one read path and one write path. The file's path is built again on each call, and a
 * failure there makes reads return the default and writes return false. The start-up check sets
 * g_ConfigTooLarge, which blocks writes but not reads, so it has to run before the first write.
 */
#include "core/Config.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/Globals.h"
#include "platform/system/Files.h"
#include "platform/system/Modules.h"
#include "platform/system/Profile.h"
#include "platform/windows/Wnd.h"

namespace {

// ReadValue passes this as the capacity without knowing the real buffer, so whatever a caller
// hands it must be at least this long.
constexpr int kValueSize = 1024;

constexpr const char* kTextTooLargeToSave =
    "설정 파일이 너무 커서 옵션을 저장할 수 없습니다.\r\n(config\\config.ini 파일을 지우면 다시 저장됩니다.)";

// A section name that could not be written reads as a section nobody has.
const char* Section(const char* section) { return section ? section : ""; }

bool EnsureConfigFolder()
{
    char folder[MAX_PATH];
    if (!GetExeFolder(folder, sizeof folder)) return false;
    char path[MAX_PATH + 16];
    std::snprintf(path, sizeof path, "%s\\config", folder);
    if (CreateDirectoryA(path, nullptr)) return true;
    // Creation also fails when the folder already exists, so the attributes decide; a plain file
    // named config still gives false.
    DWORD attributes = GetFileAttributesA(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool ReadValue(const char* section, const char* key, const char* defaultText, char* value)
{
    char path[MAX_PATH + 32];
    // On this failure value is left unwritten, so callers must test the result before looking at
    // it.
    if (!GetConfigFilePath(path, sizeof path)) return false;
    GetPrivateProfileStringA(Section(section), key, defaultText, value, kValueSize, path);
    return true;
}

bool WriteValue(const char* section, const char* key, const char* text)
{
    char path[MAX_PATH + 32];
    if (!GetConfigFilePath(path, sizeof path)) return false;
    if (g_ConfigTooLarge) return false;
    // Options must survive the run, so a missing config folder is made rather than every write
    // failing silently.
    if (!EnsureConfigFolder()) return false;
    return WritePrivateProfileStringA(Section(section), key, text, path) != FALSE;
}

}  // namespace

bool GetExeFolder(char* buffer, int size)
{
    if (!buffer || size <= 0) return false;
    buffer[0] = '\0';
    char path[MAX_PATH];
    DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
    // A length of MAX_PATH means the path was cut, and a cut path could name the wrong folder.
    if (n == 0 || n >= MAX_PATH) return false;
    for (DWORD i = n - 1; i >= 1; --i) {
        if (path[i] == '\\' || path[i] == '/') {
            // For C:\Game\app.exe the last separator is at index 7: seven bytes are copied and the
            // terminator needs an eighth.
            if (static_cast<int>(i) + 1 > size) return false;
            std::memcpy(buffer, path, i);
            buffer[i] = '\0';
            return true;
        }
    }
    return false;
}

bool GetConfigFilePath(char* buffer, int size)
{
    if (!buffer || size <= 0) return false;
    char folder[MAX_PATH];
    if (!GetExeFolder(folder, sizeof folder)) {
        buffer[0] = '\0';
        return false;
    }
    int n = std::snprintf(buffer, static_cast<size_t>(size), "%s\\config\\config.ini", folder);
    // snprintf returns the length it wanted, so n >= size means a truncated name, which is emptied
    // rather than used.
    if (n < 0 || n >= size) {
        buffer[0] = '\0';
        return false;
    }
    return true;
}

int ReadConfigInt(const char* section, const char* key, int defaultValue)
{
    char defaultText[16];
    std::snprintf(defaultText, sizeof defaultText, "%d", defaultValue);
    char value[kValueSize];
    // A key present with a blank value also gives the default, while text without leading digits
    // reads as 0.
    if (!ReadValue(section, key, defaultText, value) || value[0] == '\0') return defaultValue;
    return AtoiText(value);
}

bool WriteConfigInt(const char* section, const char* key, int value)
{
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    return WriteValue(section, key, text);
}

float ReadConfigFloat(const char* section, const char* key, float defaultValue)
{
    char defaultText[64];
    std::snprintf(defaultText, sizeof defaultText, "%f", static_cast<double>(defaultValue));
    char value[kValueSize];
    if (!ReadValue(section, key, defaultText, value) || value[0] == '\0') return defaultValue;
    return static_cast<float>(std::strtod(value, nullptr));
}

bool WriteConfigFloat(const char* section, const char* key, float value)
{
    // Room for the longest finite float: sign, 39 digits, point and six decimals. Anything finer
    // than six decimals is lost on saving.
    char text[64];
    std::snprintf(text, sizeof text, "%f", static_cast<double>(value));
    return WriteValue(section, key, text);
}

const char* ReadConfigString(const char* section, const char* key, const char* defaultValue)
{
    // One buffer serves every call, so the next read overwrites the earlier result; copy it first.
    // The result may also be the caller's own defaultValue pointer.
    static char s_value[kValueSize];
    s_value[0] = '\0';
    if (!ReadValue(section, key, defaultValue, s_value)) return defaultValue;
    return s_value[0] ? s_value : defaultValue;
}

bool WriteConfigString(const char* section, const char* key, const char* text)
{
    return WriteValue(section, key, text);
}

int RemoveStaleConfigTemps()
{
    char path[MAX_PATH + 32];
    if (!GetConfigFilePath(path, sizeof path)) return 0;
    return RemoveStaleProfileTemps(path);
}

bool CheckConfigFileAtStart()
{
    g_ConfigTooLarge = 0;
    char path[MAX_PATH + 32];
    if (!GetConfigFilePath(path, sizeof path) || !IsProfileFileTooLarge(path)) return true;
    // A file too large to be an options file is left as it is, and so every option the user sets
    // is lost this run: he is told, now.
    g_ConfigTooLarge = 1;
    AfxMessageBox(kTextTooLargeToSave, MB_OK);
    return false;
}

int AtoiText(const char* text)
{
    if (!text) return 0;
    const char* p = text;
    while (*p == ' ' || (*p >= '\t' && *p <= '\r')) ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    long long v = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        v = v * 10 + (*p - '0');
        // Capping at each digit keeps long input from overflowing, and the one extra above INT_MAX
        // lets -2147483648 come out exact, while 2147483648 becomes 2147483647 below.
        if (v > static_cast<long long>(INT_MAX) + 1) v = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative) v = -v;
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return static_cast<int>(v);
}
