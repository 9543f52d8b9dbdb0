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

}  // namespace platform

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
