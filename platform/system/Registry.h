// The registry, read from a text file that the run folder carries (by default "Registry.reg" in
// the program's folder). The file is a small subset of the platform's registry export format:
//
//   ; comment
//   [HKEY_LOCAL_MACHINE\SOFTWARE\Kelvane]
//   "DefaultPath"="/home/me/lumo"        text (REG_SZ); \\ and \" inside the quotes
//   "Path"=expand:"%HOME%\\lumo"          text to expand (REG_EXPAND_SZ, returned as written)
//   "Count"=dword:0000001a                32-bit number (REG_DWORD), hexadecimal
//   @="..."                               the key's default value
//
// Key and value names are compared without regard to ASCII case. The file is read when a key is
// opened, so an opened key keeps the values it had then. Writing is not offered.
#pragma once

#include <string>

#include "platform/system/SystemTypes.h"

struct HKEY__;
using HKEY = HKEY__*;
using PHKEY = HKEY*;

inline const HKEY HKEY_CLASSES_ROOT = reinterpret_cast<HKEY>(static_cast<uintptr_t>(0x80000000u));
inline const HKEY HKEY_CURRENT_USER = reinterpret_cast<HKEY>(static_cast<uintptr_t>(0x80000001u));
inline const HKEY HKEY_LOCAL_MACHINE = reinterpret_cast<HKEY>(static_cast<uintptr_t>(0x80000002u));
inline const HKEY HKEY_USERS = reinterpret_cast<HKEY>(static_cast<uintptr_t>(0x80000003u));

constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
constexpr REGSAM KEY_SET_VALUE = 0x0002;
constexpr REGSAM KEY_READ = 0x20019;
constexpr REGSAM KEY_WRITE = 0x20006;
constexpr REGSAM KEY_ALL_ACCESS = 0xF003F;

constexpr DWORD REG_NONE = 0;
constexpr DWORD REG_SZ = 1;
constexpr DWORD REG_EXPAND_SZ = 2;
constexpr DWORD REG_BINARY = 3;
constexpr DWORD REG_DWORD = 4;

// ERROR_SUCCESS, or ERROR_FILE_NOT_FOUND for a key that the file does not hold (or no file).
LSTATUS RegOpenKeyExA(HKEY key, LPCSTR subKey, DWORD options, REGSAM access, PHKEY result);
// ERROR_SUCCESS with the type and the data (text with its terminating zero); ERROR_MORE_DATA with
// the size needed when the buffer is too small; ERROR_FILE_NOT_FOUND for a missing value.
LSTATUS RegQueryValueExA(HKEY key, LPCSTR valueName, LPDWORD reserved, LPDWORD type, LPBYTE data, LPDWORD dataSize);
LSTATUS RegCloseKey(HKEY key);

namespace platform {

// The registry file; empty goes back to "Registry.reg" in the program's folder.
void SetRegistryFile(const char* path);
std::string RegistryFile();

}  // namespace platform
