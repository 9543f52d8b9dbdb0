/*
 * Turns a mutex name into a lock file and reports whether another handle already holds its flock.
 * CreateMutexA gets the folder, opens the file, tries the lock and registers the new KernelObject
 * in Handles(); CloseHandle takes it out and deletes it, which drops the lock. The lock, not the
 * file's presence, marks a name as taken, so the files stay on disk. g_lock guards the handle set
 * and the folder override; it is not recursive, so NamedObjectFolder must not be called while it
 * is held.
 */
#include "platform/system/NamedMutex.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <set>

#include "platform/system/Errors.h"

namespace platform {
namespace {

struct KernelObject {
    int lockFd = -1;  // the held lock of a named mutex that this handle owns
    ~KernelObject()
    {
        if (lockFd >= 0) ::close(lockFd);  // closing the descriptor releases the flock
    }
};

std::mutex g_lock;
std::string g_folderOverride;

// Never destroyed, so a handle can still be closed by a destructor that runs at exit.
std::set<KernelObject*>& Handles()
{
    static auto* h = new std::set<KernelObject*>;
    return *h;
}

// Makes (or checks) a folder that only this user can use, so nobody else can plant or hold our
// lock files.
bool EnsurePrivateFolder(const std::string& folder)
{
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return false;
    struct stat st;
    // lstat does not follow a link, so a link at the name fails the directory test. The mask 0022
    // refuses write access by group or others: 0755 passes, 0775 leaves 0020 and fails.
    if (::lstat(folder.c_str(), &st) != 0) return false;
    return S_ISDIR(st.st_mode) && st.st_uid == ::getuid() && (st.st_mode & 0022) == 0;
}

}  // namespace

std::string NamedObjectFileName(const char* name, const char* suffix)
{
    std::string file;
    // A slash would make the name a path; "Global\Sample" with ".lock" becomes
    // "Global_Sample.lock".
    for (const char* p = name; *p; ++p) {
        char c = *p;
        file += (c == '/' || c == '\\') ? '_' : c;
    }
    return file + suffix;
}

std::string PrivateNamedObjectFolder()
{
    std::string folder = NamedObjectFolder();
    return EnsurePrivateFolder(folder) ? folder : std::string();
}

void SetNamedObjectFolder(const char* folder)
{
    std::lock_guard<std::mutex> lock(g_lock);
    g_folderOverride = folder ? folder : "";
}

std::string NamedObjectFolder()
{
    {
        std::lock_guard<std::mutex> lock(g_lock);
        if (!g_folderOverride.empty()) return g_folderOverride;
    }
    if (const char* dir = std::getenv("LUMO_NAMED_OBJECT_DIR"); dir && *dir) return dir;
    if (const char* run = std::getenv("XDG_RUNTIME_DIR"); run && *run) return std::string(run) + "/kelvane";
    return "/tmp/kelvane-" + std::to_string(::getuid());
}

}  // namespace platform

HANDLE CreateMutexA(LPSECURITY_ATTRIBUTES, BOOL, LPCSTR name)
{
    using namespace platform;
    auto* object = new KernelObject;
    DWORD error = ERROR_SUCCESS;
    if (name && *name) {
        const std::string folder = PrivateNamedObjectFolder();
        if (folder.empty()) {
            delete object;
            SetLastError(ERROR_ACCESS_DENIED);
            return nullptr;
        }
        std::string path = folder + "/" + NamedObjectFileName(name, ".lock");
        // Without O_CLOEXEC a program started by exec would inherit the descriptor and could keep
        // the name taken after this handle is closed.
        int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0) {
            delete object;
            SetLastError(ERROR_ACCESS_DENIED);
            return nullptr;
        }
        // A flock belongs to the open file, not the process, so a second CreateMutexA of a held
        // name in this same process also finds it taken.
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            object->lockFd = fd;
        } else {
            ::close(fd);
            if (errno != EWOULDBLOCK) {
                delete object;
                SetLastError(ERROR_ACCESS_DENIED);
                return nullptr;
            }
            error = ERROR_ALREADY_EXISTS;
        }
    }
    {
        std::lock_guard<std::mutex> lock(g_lock);
        Handles().insert(object);
    }
    SetLastError(error);
    return object;
}

BOOL CloseHandle(HANDLE handle)
{
    using namespace platform;
    auto* object = static_cast<KernelObject*>(handle);
    {
        std::lock_guard<std::mutex> lock(g_lock);
        // Only the pointer's value is looked up, so a handle no longer in the set is rejected
        // without being read.
        if (!object || Handles().erase(object) == 0) {
            SetLastError(ERROR_INVALID_HANDLE);
            return FALSE;
        }
    }
    delete object;
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}
