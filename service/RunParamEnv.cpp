/*
 * Splits command lines into tokens, finds the program's folder and reads and writes environment
 * variables. SetCurrentDirToExeDir takes the folder from GetCommandLineArg, which uses the token
 * search for its other arguments. A token is a start and a length inside the original line, with
 * no terminating zero of its own. The program's folder and the common path live in static storage
 * that a later call overwrites, in whichever thread it is made.
 */
#include "service/RunParamEnv.h"

#include <cstring>
#include <string>

#include "platform/base/Paths.h"
#include "platform/system/CommandLine.h"
#include "platform/system/Environment.h"
#include "platform/system/Errors.h"
#include "platform/system/Files.h"
#include "service/TextBuffer.h"

// Walks the line from the start, counting tokens until n. In "C:\a b\x.exe" -n 5 token 0 is C:\a
// b\x.exe, token 1 is -n and token 2 is 5. A quote matters only at the start of a token, so a"b c"
// splits into a"b and c". Two quotes in a row make a token of length 0.
bool GetCommandLineToken(const char* line, int n, const char** start, int* length)
{
    if (!line || n < 0) return false;
    const char* p = line;
    for (int i = 0;; ++i) {
        while (*p == ' ') ++p;
        if (!*p) return false;
        const char* s;
        const char* e;
        if (*p == '"') {
            s = p + 1;
            e = std::strchr(s, '"');
            if (!e) e = s + std::strlen(s);
        } else {
            s = p;
            e = std::strchr(s, ' ');
            if (!e) e = s + std::strlen(s);
        }
        if (i == n) {
            if (start) *start = s;
            if (length) *length = static_cast<int>(e - s);
            return true;
        }
        if (!*e) return false;  // the token ran to the end of the line
        // Steps over the closing quote or the blank, so text right behind a closing quote is a
        // token of its own: "a"b gives a and b.
        p = e + 1;
    }
}

bool GetCommandLineToken(int n, const char** start, int* length)
{
    return GetCommandLineToken(GetCommandLineA(), n, start, length);
}

int GetCommandLineArg(int n, const char** start, int* length)
{
    if (n < -1) return RunParamCode::API_CMDARG_NOT_EXISTS_PARAM;
    const char* s = nullptr;
    int len = 0;
    if (n == -1) {
        // The program's folder is its file's, as the system reports it: the command line's first
        // token is only the name it was started by (a bare name found on PATH, or a link elsewhere).
        // Kept for the caller, which reads it at once.
        static std::string folder;
        folder = platform::FolderOf(platform::ExecutablePath());
        if (folder.empty()) return RunParamCode::API_CMDARG_RUNPROGRAM_NOT_HAVE_PATH;
        s = folder.c_str();
        len = static_cast<int>(folder.size());
    } else if (!GetCommandLineToken(n, &s, &len)) {
        return RunParamCode::API_CMDARG_NOT_EXISTS_PARAM;
    }
    if (start) *start = s;
    if (length) *length = len;
    return RunParamCode::SUCCESS;
}

int SetCurrentDirToExeDir()
{
    const char* s = nullptr;
    int len = 0;
    int rc = GetCommandLineArg(-1, &s, &len);
    if (rc != RunParamCode::SUCCESS) return rc;
    CTextBuffer folder;
    // GetBuffer makes room for len characters and a zero, so the write to p[len] stays inside the
    // block.
    char* p = folder.GetBuffer(static_cast<unsigned>(len));
    if (!p) return RunParamCode::API_CMDARG_OUT_OF_MEMORY;
    std::memcpy(p, s, static_cast<size_t>(len));
    p[len] = '\0';
    folder.ReleaseBuffer();
    if (!SetCurrentDirectoryA(folder.GetText())) return RunParamCode::API_CMDARG_CURPATH_CANT_CHANGE;
    return RunParamCode::SUCCESS;
}

bool IsPlainFile(const char* path)
{
    if (!path || !*path) return false;
    DWORD attributes = GetFileAttributesA(path);
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

const char* GetRunEnvName(int index)
{
    switch (index) {
    case 0: return "KVENV_SiteName";
    case 1: return "KVENV_CommonPath";
    default: return nullptr;
    }
}

int GetEnvValue(const char* name, char* buffer, int size)
{
    if (!name || !buffer) return RunParamCode::API_INVALID_PARAM;
    DWORD reported = GetEnvironmentVariableA(name, nullptr, 0);
    if (reported == 0) return RunParamCode::API_ENVVAR_NOTEXIST;
    // The reported size already counts the zero, and one byte more is asked for: "abc" reports 4,
    // so a size of 4 is refused and 5 is accepted.
    if (size < 0 || static_cast<DWORD>(size) < reported + 1) return RunParamCode::API_NOTENOUGHBUFFER;
    DWORD got = GetEnvironmentVariableA(name, buffer, static_cast<DWORD>(size));
    // An empty value gives 0 as well, so the last error is what marks a variable removed since the
    // first call.
    if (got == 0 && GetLastError() == ERROR_ENVVAR_NOT_FOUND) return RunParamCode::API_ENVVAR_NOTEXIST;
    // When the value has grown since the first call, got is the size it needs and not a length.
    if (got >= static_cast<DWORD>(size)) return RunParamCode::API_NOTENOUGHBUFFER;
    return RunParamCode::SUCCESS;
}

int SetEnvValue(const char* name, const char* value)
{
    if (!name) return RunParamCode::API_INVALID_PARAM;
    // On Windows a null value removes the variable.
    return SetEnvironmentVariableA(name, value) ? RunParamCode::SUCCESS : RunParamCode::API_ENVVAR_SET_FAIL;
}

const char* GetCommonPathEnv()
{
    static CTextBuffer value;
    const char* name = GetRunEnvName(1);
    DWORD needed = GetEnvironmentVariableA(name, nullptr, 0);
    // 0 means unset, and 1 is an empty value, whose size is the zero alone.
    if (needed <= 1) {
        value.Clear();
        return nullptr;
    }
    char* p = value.GetBuffer(needed);
    if (!p) return nullptr;
    DWORD got = GetEnvironmentVariableA(name, p, needed + 1);
    // For "C:\KV" needed is 6 and got is 5. A got above needed means the value has outgrown the
    // block of needed + 1 bytes since it was measured.
    if (got == 0 || got > needed) {
        value.Clear();
        return nullptr;
    }
    p[got] = '\0';
    value.ReleaseBuffer();
    return value.IsEmpty() ? nullptr : value.GetText();
}
