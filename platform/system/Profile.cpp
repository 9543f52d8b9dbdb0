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

ReadResult ReadWhole(const std::string& path, std::string& text)
{
    text.clear();
    FILE* f = std::fopen(path.c_str(), "rbe");
    if (!f) return errno == ENOENT ? ReadResult::Missing : ReadResult::Failed;
    // A file already too large by its size is refused without reading it.
    struct stat st {};
    if (::fstat(::fileno(f), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > kMaxFileBytes) {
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

// The temporary file a write of the file goes to first: the file's name, ".~" and the writer's
// process id.
std::string TempPathOf(const std::string& path, long pid) { return path + ".~" + std::to_string(pid); }

}  // namespace

int RemoveStaleProfileTemps(LPCSTR fileName)
{
    const std::string path = platform::ResolvePath(fileName);
    if (path.empty()) return 0;
    namespace fs = std::filesystem;
    const fs::path file(path);
    const std::string prefix = file.filename().string() + ".~";
    std::error_code ec;
    fs::directory_iterator it(file.parent_path().empty() ? fs::path(".") : file.parent_path(), ec);
    int removed = 0;
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
        const std::string digits = name.substr(prefix.size());
        if (digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos) continue;
        const long pid = std::stol(digits);
        // A live writer's file is its own business; this process writes nothing yet, so one named
        // after it is a dead one's as well.
        if (pid != ::getpid() && pid > 0 && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH)) continue;
        std::error_code gone;
        if (fs::remove(it->path(), gone)) ++removed;
    }
    return removed;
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
    std::string updated = platform::ini::Set(old, section, key, text);

    std::string temp = TempPathOf(path, ::getpid());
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
