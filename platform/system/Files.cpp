/*
 * Maps the client's paths onto a file system that distinguishes case, and builds the file and
 * folder calls on that. ResolvePath comes first wherever a caller's path is opened, examined,
 * created or made current. FileReplacement does not use it: it works on fixed buffers through the
 * Safe functions, because ResolvePath allocates. Its m_done flag means that nothing is left for
 * the destructor to remove.
 */
#include "platform/system/Files.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/crash/SignalSafe.h"
#include "platform/system/Errors.h"

namespace platform {
namespace {

char FoldAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualNoCase(const std::string& a, const char* b)
{
    size_t n = a.size();
    if (std::strlen(b) != n) return false;
    for (size_t i = 0; i < n; ++i)
        if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
    return true;
}

bool Exists(const std::string& path)
{
    // lstat does not follow links, so a link whose target is missing still counts as an existing
    // name.
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

// The one entry of `folder` whose name equals `name` without regard to case; the smallest name when
// several do, so the choice does not depend on the directory's order.
bool FindNoCase(const std::string& folder, const std::string& name, std::string& found)
{
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) return false;
    bool any = false;
    while (dirent* e = ::readdir(dir)) {
        if (!EqualNoCase(name, e->d_name)) continue;
        if (!any || std::strcmp(e->d_name, found.c_str()) < 0) found = e->d_name;
        any = true;
    }
    ::closedir(dir);
    return any;
}

DWORD ErrorFromErrno(int e)
{
    // A missing file opened through OpenFile therefore reports ERROR_PATH_NOT_FOUND, while
    // GetFileAttributesA sets ERROR_FILE_NOT_FOUND itself.
    switch (e) {
    case ENOENT: return ERROR_PATH_NOT_FOUND;
    case ENOTDIR: return ERROR_PATH_NOT_FOUND;
    case EEXIST: return ERROR_ALREADY_EXISTS;
    case EACCES:
    case EPERM:
    case EROFS: return ERROR_ACCESS_DENIED;
    case ENAMETOOLONG: return ERROR_INVALID_NAME;
    case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
    default: return ERROR_ACCESS_DENIED;
    }
}

}  // namespace

std::string ResolvePath(const char* path)
{
    if (!path || !*path) return std::string();
    std::string p(path);
    for (char& c : p)
        if (c == '\\') c = '/';
    const bool absolute = p[0] == '/';

    std::vector<std::string> parts;
    size_t pos = 0;
    while (pos <= p.size()) {
        size_t end = p.find('/', pos);
        if (end == std::string::npos) end = p.size();
        std::string part = p.substr(pos, end - pos);
        // Doubled separators and "." drop out, so "a//./b" becomes "a" and "b". ".." stays in the
        // path, leaving the file system to apply it after following links.
        if (!part.empty() && part != ".") parts.push_back(std::move(part));
        pos = end + 1;
    }

    std::string out = absolute ? "/" : "";
    // Cleared at the first component that matches nothing, since nothing below it can exist
    // either. With only "save" on disk, "Save\\New\\A.txt" becomes "save/New/A.txt" and no folder
    // is searched for "A.txt".
    bool matching = true;
    for (const std::string& part : parts) {
        std::string folder = out;
        if (!out.empty() && out.back() != '/') out += '/';
        if (matching && part != "..") {
            // The exact spelling wins, and the folder is read only when it is absent.
            if (!Exists(out + part)) {
                std::string found;
                if (FindNoCase(folder, part, found)) {
                    out += found;
                    continue;
                }
                matching = false;
            }
        }
        out += part;
    }
    // A path such as ".\\" has lost all its components by now but still means the current folder.
    if (out.empty()) out = ".";
    return out;
}

FILE* OpenFile(const char* path, const char* mode)
{
    std::string real = ResolvePath(path);
    if (real.empty() || !mode) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    std::string m(mode);
    // The 'e' makes fopen set close-on-exec on the descriptor.
    m += 'e';
    FILE* f = std::fopen(real.c_str(), m.c_str());
    SetLastError(f ? ERROR_SUCCESS : ErrorFromErrno(errno));
    return f;
}

bool IsReadOnlyFile(const char* path)
{
    const DWORD attributes = GetFileAttributesA(path);
    // INVALID_FILE_ATTRIBUTES has every bit set, so without the first test a missing file would
    // pass as read-only.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY);
}

long WriterOfFileBeside(const std::string& name, const std::string& target)
{
    const std::string prefix = target + ".~";
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) return 0;
    const std::string rest = name.substr(prefix.size());
    const size_t counter = rest.find('_');
    const std::string digits = rest.substr(0, counter);
    const auto allDigits = [](const std::string& t) {
        // Nine digits at most keep std::stol within the range of long. For target "a.ini", the
        // name "a.ini.~123_4" gives 123, while "a.ini.~123_" gives 0 because its counter is empty.
        return !t.empty() && t.size() <= 9 && t.find_first_not_of("0123456789") == std::string::npos;
    };
    if (!allDigits(digits) || (counter != std::string::npos && !allDigits(rest.substr(counter + 1)))) return 0;
    return std::stol(digits);
}

FileReplacement::FileReplacement(const char* target, unsigned createMode)
{
    SafeCopy(m_target, sizeof m_target, target);
    m_fd = SafeCreateFileBeside(m_target, m_path, sizeof m_path, createMode);
    // When creation failed there is no file to remove, so the destructor does nothing and Replace
    // returns false.
    m_done = m_fd < 0;
}

FileReplacement::~FileReplacement()
{
    if (!m_done) Discard();
}

bool FileReplacement::Write(const void* data, size_t size)
{
    if (m_fd < 0 || m_failed) return false;
    // The failure sticks: Replace will then discard the file instead of putting incomplete content
    // in the target's place.
    m_failed = !SafeWriteAll(m_fd, data, size);
    return !m_failed;
}

bool FileReplacement::SetMode(unsigned mode)
{
    // The mask drops the file type bits that KeepTargetMode passes along from st_mode: 0100644
    // becomes 0644.
    return m_fd >= 0 && ::fchmod(m_fd, static_cast<mode_t>(mode & 07777)) == 0;
}

bool FileReplacement::KeepTargetMode()
{
    if (m_fd < 0) return false;
    char target[sizeof m_target];
    SafeSystemPath(m_target, target, sizeof target);
    struct stat st;
    if (::lstat(target, &st) != 0 || !S_ISREG(st.st_mode)) return true;
    return SetMode(st.st_mode);
}

bool FileReplacement::Replace(bool keepWhenRefused)
{
    if (m_done) return false;
    // The close comes before the rename because it can still report a failed write. m_fd is reset
    // whatever close returned, so that Discard does not close the same number again.
    const bool closed = m_fd >= 0 && ::close(m_fd) == 0;
    m_fd = -1;
    if (!closed || m_failed) {
        Discard();
        return false;
    }
    if (SafeReplaceFile(m_path, m_target)) {
        m_done = true;
        return true;
    }
    // Marking it done keeps the destructor from deleting the file, and m_path still names it for
    // the caller.
    if (keepWhenRefused)
        m_done = true;
    else
        Discard();
    return false;
}

void FileReplacement::Discard()
{
    SafeClose(m_fd);
    m_fd = -1;
    SafeDeleteFile(m_path);
    // Cleared only after the deletion, which needs the name.
    m_path[0] = '\0';
    m_done = true;
}

}  // namespace platform

DWORD GetFileAttributesA(LPCSTR path)
{
    std::string real = platform::ResolvePath(path);
    struct stat st;
    // stat follows links, so a link without a target resolves but is reported as not found.
    if (real.empty() || ::stat(real.c_str(), &st) != 0) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_FILE_ATTRIBUTES;
    }
    SetLastError(ERROR_SUCCESS);
    // A directory is reported as such alone, even when it cannot be written; IsReadOnlyFile is
    // thus false for directories.
    if (S_ISDIR(st.st_mode)) return FILE_ATTRIBUTE_DIRECTORY;
    // A file that nobody may write is read-only for the superuser as well.
    if (::access(real.c_str(), W_OK) != 0 || !(st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)))
        return FILE_ATTRIBUTE_READONLY;
    return FILE_ATTRIBUTE_NORMAL;
}

BOOL CreateDirectoryA(LPCSTR path, LPSECURITY_ATTRIBUTES)
{
    std::string real = platform::ResolvePath(path);
    if (real.empty()) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return FALSE;
    }
    // The process's creation mask narrows 0777. An existing name fails with ERROR_ALREADY_EXISTS.
    if (::mkdir(real.c_str(), 0777) != 0) {
        SetLastError(platform::ErrorFromErrno(errno));
        return FALSE;
    }
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}

BOOL SetCurrentDirectoryA(LPCSTR path)
{
    std::string real = platform::ResolvePath(path);
    if (real.empty() || ::chdir(real.c_str()) != 0) {
        SetLastError(real.empty() ? ERROR_PATH_NOT_FOUND : platform::ErrorFromErrno(errno));
        return FALSE;
    }
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}

DWORD GetCurrentDirectoryA(DWORD size, LPSTR buffer)
{
    std::vector<char> cwd(4096);
    while (!::getcwd(cwd.data(), cwd.size())) {
        // Only a buffer that is too small is worth another try. The size doubles from 4096, and 2
        // MiB is the last one tried.
        if (errno != ERANGE || cwd.size() > (1u << 20)) {
            SetLastError(platform::ErrorFromErrno(errno));
            return 0;
        }
        cwd.resize(cwd.size() * 2);
    }
    size_t len = std::strlen(cwd.data());
    if (!buffer || size <= len) return static_cast<DWORD>(len + 1);
    std::memcpy(buffer, cwd.data(), len + 1);
    return static_cast<DWORD>(len);
}

DWORD GetTempPathA(DWORD size, LPSTR buffer)
{
    std::string folder = "/tmp/";
    if (const char* t = std::getenv("TMPDIR"); t && t[0] == '/') {
        folder = t;
        if (folder.back() != '/') folder += '/';
    }
    // For "/tmp/" a size of 5 returns 6 and copies nothing; a size of 6 copies it and returns 5.
    if (!buffer || size <= folder.size()) return static_cast<DWORD>(folder.size() + 1);
    std::memcpy(buffer, folder.c_str(), folder.size() + 1);
    return static_cast<DWORD>(folder.size());
}

BOOL SHGetSpecialFolderPathA(HWND, LPSTR path, int csidl, BOOL)
{
    if (!path || csidl != CSIDL_PERSONAL) return FALSE;
    // From here on a failure leaves the caller an empty string; the refusal above leaves the
    // buffer untouched.
    path[0] = '\0';
    const char* home = std::getenv("HOME");
    if (!home || !*home) return FALSE;
    std::string folder = std::string(home) + "/Documents";
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) folder = home;
    // MAX_PATH counts the terminating zero, so a longer folder is refused, not cut.
    if (folder.size() >= MAX_PATH) return FALSE;
    std::memcpy(path, folder.c_str(), folder.size() + 1);
    return TRUE;
}
