#include "platform/system/Profile.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/system/Errors.h"
#include "platform/system/Files.h"
#include "platform/system/IniText.h"

namespace {

// Far beyond any options file; a larger one is taken as damaged and left alone.
constexpr long kMaxFileBytes = 16L << 20;
// How long a read or a save waits for another's: saves take a moment, so only a writer that has
// stopped in the middle holds the file this long, and that must not stop this program with it.
constexpr auto kLockWait = std::chrono::milliseconds(2000);

enum class ReadResult { Ok, Missing, TooLarge, Failed };

bool TooLarge(const struct stat& st) { return S_ISREG(st.st_mode) && st.st_size > kMaxFileBytes; }

// The file at a path, open and locked (flock, an advisory lock of the file itself): shared for a
// read, exclusive for a read-edit-write, so no save is made from a text another save has replaced
// meanwhile and no read sees the file between another's read and write. A save puts a new file in
// the old one's place, so a lock had on a file is checked to be of the file still at the path, and
// the file found there is locked instead when it is not. The lock goes when the file is closed.
class LockedFile {
public:
    enum class Result { Locked, Missing, TimedOut, Failed };

    LockedFile() = default;
    LockedFile(const LockedFile&) = delete;
    LockedFile& operator=(const LockedFile&) = delete;
    ~LockedFile() { Close(); }

    // With `create`, a missing file is made (empty, with createMode as a new file takes it) so that
    // there is something to lock. Failed leaves errno; TimedOut leaves open a file that stood there.
    Result Lock(const std::string& path, bool exclusive, bool create, mode_t createMode)
    {
        const auto deadline = std::chrono::steady_clock::now() + kLockWait;
        for (;;) {
            Close();
            m_created = false;
            m_fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
            if (m_fd < 0 && errno == ENOENT) {
                if (!create) return Result::Missing;
                // Never through a link: a link at the name that leads nowhere is neither followed nor
                // replaced (the file is not this program's to make there).
                m_fd = ::open(path.c_str(), O_RDONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, createMode);
                if (m_fd < 0 && errno == EEXIST) {
                    struct stat st {};
                    if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode) && ::stat(path.c_str(), &st) != 0) {
                        errno = EACCES;
                        return Result::Failed;
                    }
                    continue;  // made by another meanwhile
                }
                m_created = m_fd >= 0;
            }
            if (m_fd < 0) return Result::Failed;
            while (::flock(m_fd, (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0) {
                if (errno != EWOULDBLOCK && errno != EINTR) return Result::Failed;
                if (std::chrono::steady_clock::now() >= deadline) {
                    errno = EWOULDBLOCK;
                    return Result::TimedOut;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            struct stat locked {}, there {};
            if (::fstat(m_fd, &locked) != 0) return Result::Failed;
            if (::stat(path.c_str(), &there) == 0 && there.st_dev == locked.st_dev && there.st_ino == locked.st_ino)
                return Result::Locked;
            // Replaced (or removed) while this waited: the lock is of a file nobody reads any more.
            if (std::chrono::steady_clock::now() >= deadline) return Result::TimedOut;
        }
    }

    int Fd() const { return m_fd; }

    // The file this made goes again, while it is still the locked one at the path (a save that
    // failed after making it leaves no empty file behind).
    void RemoveCreated(const std::string& path)
    {
        struct stat locked {}, there {};
        if (m_created && m_fd >= 0 && ::fstat(m_fd, &locked) == 0 && ::lstat(path.c_str(), &there) == 0 &&
            there.st_dev == locked.st_dev && there.st_ino == locked.st_ino)
            ::unlink(path.c_str());
        m_created = false;
    }

private:
    void Close()
    {
        if (m_fd >= 0) ::close(m_fd);
        m_fd = -1;
    }

    int m_fd = -1;
    bool m_created = false;
};

ReadResult ReadWhole(int fd, std::string& text)
{
    text.clear();
    // A file already too large by its size is refused without reading it.
    struct stat st {};
    if (::fstat(fd, &st) == 0 && TooLarge(st)) return ReadResult::TooLarge;
    char chunk[8192];
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return ReadResult::Failed;
        if (n == 0) return ReadResult::Ok;
        if (text.size() + static_cast<size_t>(n) > static_cast<size_t>(kMaxFileBytes)) return ReadResult::TooLarge;
        text.append(chunk, static_cast<size_t>(n));
    }
}

// The file's text, read under a shared lock.
ReadResult ReadLocked(const std::string& path, std::string& text)
{
    text.clear();
    LockedFile file;
    switch (file.Lock(path, false, false, 0)) {
    // A writer that keeps the file past the wait has stopped: the file is still whole (a save puts
    // its new text in place at once), so it is read as it stands.
    case LockedFile::Result::Locked:
    case LockedFile::Result::TimedOut: return ReadWhole(file.Fd(), text);
    case LockedFile::Result::Missing: return ReadResult::Missing;
    default: return ReadResult::Failed;
    }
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
    if (path.empty() || ReadLocked(path, text) != ReadResult::Ok || !platform::ini::Find(text, section, key, value)) {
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
    // One read-edit-write under the file's lock: another program's save in between would be undone.
    LockedFile file;
    switch (file.Lock(path, true, true, 0666)) {
    case LockedFile::Result::Locked: break;
    case LockedFile::Result::TimedOut: SetLastError(ERROR_LOCK_VIOLATION); return FALSE;
    default:
        SetLastError(errno == ENOENT || errno == ENOTDIR ? ERROR_PATH_NOT_FOUND
                     : errno == EACCES || errno == EPERM || errno == EROFS ? ERROR_ACCESS_DENIED
                                                                            : ERROR_READ_FAULT);
        return FALSE;
    }
    const auto fail = [&](DWORD error) {
        file.RemoveCreated(path);
        SetLastError(error);
        return FALSE;
    };
    std::string old;
    switch (ReadWhole(file.Fd(), old)) {
    case ReadResult::Failed: return fail(ERROR_READ_FAULT);
    case ReadResult::TooLarge: return fail(ERROR_FILE_TOO_LARGE);
    default: break;
    }
    // What the file itself would refuse, its replacement refuses as well.
    struct stat st {};
    if (::fstat(file.Fd(), &st) != 0) return fail(ERROR_READ_FAULT);
    if (platform::IsReadOnlyFile(path.c_str())) return fail(ERROR_ACCESS_DENIED);
    std::string updated = platform::ini::Set(old, section, key, text);

    // The new text takes the file's place with the file's mode (one this save made has the mode a
    // new file takes).
    platform::FileReplacement f(path.c_str());
    if (!f.IsOpen())
        return fail(errno == ENOENT || errno == ENOTDIR ? ERROR_PATH_NOT_FOUND : ERROR_ACCESS_DENIED);
    if (!f.SetMode(st.st_mode) || !f.Write(updated.data(), updated.size()) || !f.Replace())
        return fail(ERROR_WRITE_FAULT);
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}
