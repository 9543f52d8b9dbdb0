// The platform's initialisation-file functions over our own ini engine (IniText.h).
#pragma once

#include "platform/system/SystemTypes.h"

// Copies the value of key in section (or the default, without its trailing blanks, when the file,
// the section or the key is missing) into the buffer, cut to size - 1 bytes without splitting a
// double-byte character, and returns the bytes copied. Listing the sections or keys (a null section
// or key) is not offered: it gives an empty text.
DWORD GetPrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR defaultText, LPSTR buffer, DWORD size,
                               LPCSTR fileName);
// Sets key in section to the text, creating the file when it is missing; FALSE when the file's
// folder does not exist or the file cannot be written (the old file is then unchanged: the new text
// goes to a new file beside it, which takes its place with its mode). The read, the edit and the
// write are one step under the file's own lock (flock, advisory, of the file that stands at the
// name), so programs saving into one file at once lose none of each other's saves; the reader above
// reads under the same lock. A lock another holds past two seconds fails the write
// (ERROR_LOCK_VIOLATION); a link at the name that leads nowhere is refused (ERROR_ACCESS_DENIED). A read-only file is refused as
// the file itself would refuse a write (ERROR_ACCESS_DENIED). Deleting keys or sections (a null key
// or text) is not offered, and names or texts that would break the file's lines are refused
// (ERROR_INVALID_PARAMETER). A file beyond 16 MB is taken as damaged and left as it is
// (ERROR_FILE_TOO_LARGE).
BOOL WritePrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR text, LPCSTR fileName);
// Whether the file is one that the writes above leave alone for its size.
bool IsProfileFileTooLarge(LPCSTR fileName);
// Removes what writes of the file left behind when their process was killed in the middle: the
// temporary files "<file>.~<pid>" (or "<file>.~<pid>_<n>") of processes that no longer run (and of
// this one, which is meant to call this at its start, before it writes the file). Returns how many
// went.
int RemoveStaleProfileTemps(LPCSTR fileName);
