#include "platform/system/Profile.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/system/Errors.h"
#include "platform/system/Files.h"
#include "platform/system/IniText.h"

namespace {

// Far beyond any options file; a larger one is taken as damaged and left alone.
constexpr long kMaxFileBytes = 16L << 20;

enum class ReadResult { Ok, Missing, Failed };

ReadResult ReadWhole(const std::string& path, std::string& text)
{
    text.clear();
    FILE* f = std::fopen(path.c_str(), "rbe");
    if (!f) return errno == ENOENT ? ReadResult::Missing : ReadResult::Failed;
    ReadResult result = ReadResult::Ok;
    char chunk[8192];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) {
        if (text.size() + n > static_cast<size_t>(kMaxFileBytes)) {
            result = ReadResult::Failed;
            break;
        }
        text.append(chunk, n);
    }
    if (std::ferror(f)) result = ReadResult::Failed;
    std::fclose(f);
    return result;
}

}  // namespace

DWORD GetPrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR defaultText, LPSTR buffer, DWORD size,
                               LPCSTR fileName)
{
    if (!buffer || size == 0) return 0;
    buffer[0] = '\0';
    if (!section || !key) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::string value;
    std::string text;
    std::string path = platform::ResolvePath(fileName);
    if (path.empty() || ReadWhole(path, text) != ReadResult::Ok || !platform::ini::Find(text, section, key, value)) {
        value = defaultText ? defaultText : "";
        while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.pop_back();
        SetLastError(ERROR_FILE_NOT_FOUND);
    } else {
        SetLastError(ERROR_SUCCESS);
    }
    size_t n = platform::ini::Cp949Prefix(value, size - 1);
    std::memcpy(buffer, value.data(), n);
    buffer[n] = '\0';
    return static_cast<DWORD>(n);
}

BOOL WritePrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR text, LPCSTR fileName)
{
    if (!section || !key || !text || !platform::ini::CanWrite(section, key, text)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::string path = platform::ResolvePath(fileName);
    if (path.empty()) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return FALSE;
    }
    std::string old;
    if (ReadWhole(path, old) == ReadResult::Failed) {
        SetLastError(ERROR_READ_FAULT);
        return FALSE;
    }
    std::string updated = platform::ini::Set(old, section, key, text);

    std::string temp = path + ".~" + std::to_string(::getpid());
    FILE* f = std::fopen(temp.c_str(), "wbe");
    if (!f) {
        SetLastError(errno == ENOENT || errno == ENOTDIR ? ERROR_PATH_NOT_FOUND : ERROR_ACCESS_DENIED);
        return FALSE;
    }
    bool ok = std::fwrite(updated.data(), 1, updated.size(), f) == updated.size();
    ok = (std::fflush(f) == 0) && ok;
    ok = (std::fclose(f) == 0) && ok;
    if (!ok || std::rename(temp.c_str(), path.c_str()) != 0) {
        std::remove(temp.c_str());
        SetLastError(ERROR_WRITE_FAULT);
        return FALSE;
    }
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}
