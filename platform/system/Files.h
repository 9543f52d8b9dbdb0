// Files and folders. Paths are written as the client's code gives them: backslashes or slashes as
// separators, relative to the current folder (the run folder once the start-up has made it current)
// or absolute. Each component is matched without regard to ASCII case, so ".\\Image\\Lobby.BMP"
// finds image/lobby.bmp; a component that matches nothing is kept as written (a file about to be
// created).
#pragma once

#include <cstdio>
#include <string>

#include "platform/system/SystemTypes.h"

constexpr DWORD INVALID_FILE_ATTRIBUTES = 0xFFFFFFFF;
constexpr DWORD FILE_ATTRIBUTE_READONLY = 0x00000001;
constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x00000010;
constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x00000080;

namespace platform {

// The file system's path for a path of the client's code; "" for an empty or missing path.
std::string ResolvePath(const char* path);
// fopen on the resolved path (the handle is not inherited by child processes).
FILE* OpenFile(const char* path, const char* mode);

// Whether a file stands at the path that this user may not write (GetFileAttributesA's
// FILE_ATTRIBUTE_READONLY): what would refuse a write through it refuses its replacement as well.
bool IsReadOnlyFile(const char* path);

// The process whose FileReplacement (or SafeCreateFileBeside) of the file named `target` made the
// file named `name` ("<target>.~<pid>", maybe with "_<n>" after it); 0 when the name is not one.
long WriterOfFileBeside(const std::string& name, const std::string& target);

// A file written whole before it takes the place of another (the target): it is made new beside the
// target (SafeCreateFileBeside: never through a link, readable by its owner alone unless another
// mode is given), filled, and renamed over the target, so the target is never seen half written and
// a link at its name is replaced, not followed. Given up, or destroyed before it took the target's
// place, the new file goes. Nothing here allocates: it may be used inside a handler of a fatal signal.
class FileReplacement {
public:
    // The target as the file system names it, or as the program writes paths (backslashes).
    explicit FileReplacement(const char* target, unsigned createMode = 0600);
    ~FileReplacement();
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;

    bool IsOpen() const { return m_fd >= 0; }
    // The new file's name, written as the target is; empty once the new file has gone.
    const char* Path() const { return m_path; }
    // False once a write has failed (later writes are not tried).
    bool Write(const void* data, size_t size);
    // Gives the new file this mode (permission bits, as stat gives them), whatever the creation mask.
    bool SetMode(unsigned mode);
    // Gives the new file the mode of the file it is to replace, when a file stands at the target's
    // name (a link there is not followed: what takes its place is a new file); true when there is
    // none or the mode was taken.
    bool KeepTargetMode();
    // Closes the new file and renames it over the target: true once it is there. False when a write
    // or the close failed (the new file goes), or when the target's name cannot be taken: then the
    // new file goes too, unless keepWhenRefused, which leaves it whole under its own name (Path()).
    bool Replace(bool keepWhenRefused = false);

private:
    void Discard();

    char m_target[4096] = {};
    char m_path[4096] = {};
    int m_fd = -1;
    bool m_failed = false;
    bool m_done = false;
};

}  // namespace platform

// FILE_ATTRIBUTE_DIRECTORY, FILE_ATTRIBUTE_READONLY (a file this user cannot write, or one nobody
// may write), FILE_ATTRIBUTE_NORMAL, or INVALID_FILE_ATTRIBUTES for no file.
DWORD GetFileAttributesA(LPCSTR path);
BOOL CreateDirectoryA(LPCSTR path, LPSECURITY_ATTRIBUTES attributes);
BOOL SetCurrentDirectoryA(LPCSTR path);
// Copies the current folder and returns its length; when the buffer is too small, the size needed
// including the terminating zero.
DWORD GetCurrentDirectoryA(DWORD size, LPSTR buffer);
// The user's temporary folder ($TMPDIR when it is an absolute path, else /tmp), ending with its
// separator; the length copied, or the size needed with the zero when the buffer is too small.
DWORD GetTempPathA(DWORD size, LPSTR buffer);

// The shell's folders; only the user's documents folder is known: $HOME/Documents when it exists,
// else $HOME. Copies it (at most MAX_PATH bytes with the zero) and gives TRUE; FALSE without a home.
constexpr int CSIDL_PERSONAL = 0x0005;
BOOL SHGetSpecialFolderPathA(HWND owner, LPSTR path, int csidl, BOOL create);
