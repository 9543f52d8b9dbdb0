#include "platform/system/Profile.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/system/Errors.h"
#include "platform/system/Files.h"
#include "platform/system/IniText.h"

namespace {

// Far beyond any options file; a larger one is taken as damaged and left alone.
constexpr long kMaxFileBytes = 16L << 20;

enum class ReadResult { Ok, Missing, TooLarge, Failed };

bool TooLarge(const struct stat& st) { return S_ISREG(st.st_mode) && st.st_size > kMaxFileBytes; }

ReadResult ReadWhole(const std::string& path, std::string& text)
{
    text.clear();
    FILE* f = std::fopen(path.c_str(), "rbe");
    if (!f) return errno == ENOENT ? ReadResult::Missing : ReadResult::Failed;
    // A file already too large by its size is refused without reading it.
    struct stat st {};
    if (::fstat(::fileno(f), &st) == 0 && TooLarge(st)) {
        std::fclose(f);
        return ReadResult::TooLarge;
    }
    ReadResult result = ReadResult::Ok;
    char chunk[8192];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) {
        if (text.size() + n > static_cast<size_t>(kMaxFileBytes)) {
            result = ReadResult::TooLarge;
            break;
        }
        text.append(chunk, n);
    }
    if (std::ferror(f)) result = ReadResult::Failed;
    std::fclose(f);
    return result;
}

}  // namespace

int RemoveStaleProfileTemps(LPCSTR fileName)
{
    const std::string path = platform::ResolvePath(fileName);
    if (path.empty()) return 0;
    namespace fs = std::filesystem;
    const fs::path file(path);
    std::error_code ec;
    fs::directory_iterator it(file.parent_path().empty() ? fs::path(".") : file.parent_path(), ec);
    int removed = 0;
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const std::string name = it->path().filename().string();
        const long pid = platform::WriterOfFileBeside(name, file.filename().string());
        if (pid <= 0) continue;
        // A live writer's file is its own business; this process writes nothing yet, so one named
        // after it is a dead one's as well.
        if (pid != ::getpid() && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH)) continue;
        std::error_code gone;
        if (fs::remove(it->path(), gone)) ++removed;
    }
    return removed;
}

bool IsProfileFileTooLarge(LPCSTR fileName)
{
    const std::string path = platform::ResolvePath(fileName);
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && TooLarge(st);
}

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
    switch (ReadWhole(path, old)) {
    case ReadResult::Failed: SetLastError(ERROR_READ_FAULT); return FALSE;
    case ReadResult::TooLarge: SetLastError(ERROR_FILE_TOO_LARGE); return FALSE;
    default: break;
    }
    // What the file itself would refuse, its replacement refuses as well.
    struct stat st {};
    const bool exists = ::stat(path.c_str(), &st) == 0;
    if (exists && (GetFileAttributesA(path.c_str()) & FILE_ATTRIBUTE_READONLY)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    std::string updated = platform::ini::Set(old, section, key, text);

    // A new file is made as any other; one that replaces the file takes the file's mode.
    platform::FileReplacement f(path.c_str(), exists ? 0600 : 0666);
    if (!f.IsOpen()) {
        SetLastError(errno == ENOENT || errno == ENOTDIR ? ERROR_PATH_NOT_FOUND : ERROR_ACCESS_DENIED);
        return FALSE;
    }
    if ((exists && !f.SetMode(st.st_mode)) || !f.Write(updated.data(), updated.size()) || !f.Replace()) {
        SetLastError(ERROR_WRITE_FAULT);
        return FALSE;
    }
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}
