// Named mutexes, the platform's way for programs to see one another: a name taken by one process is
// seen as existing by every other process of the same user until the holder closes it or ends.
// Each name is a lock file (flock) in the named-object folder: $LUMO_NAMED_OBJECT_DIR when set, else
// $XDG_RUNTIME_DIR/kelvane, else /tmp/kelvane-<uid>; the folder is the user's own (mode 0700).
#pragma once

#include <string>

#include "platform/system/SystemTypes.h"

// Creates the mutex, or opens it when it already exists: then GetLastError() is
// ERROR_ALREADY_EXISTS and the handle does not own it. Null (with an error) when the lock file
// cannot be made. A null name gives an unnamed mutex that nobody else sees.
HANDLE CreateMutexA(LPSECURITY_ATTRIBUTES attributes, BOOL initialOwner, LPCSTR name);
// Closes a handle of a kernel object of the layer; FALSE with ERROR_INVALID_HANDLE for any other
// value (a handle closed twice included).
BOOL CloseHandle(HANDLE handle);

namespace platform {

// The folder of the named objects; tests give each process its own. Empty goes back to the rule.
void SetNamedObjectFolder(const char* folder);
std::string NamedObjectFolder();
// The folder, made when it is not there yet; empty when it is not the user's own (then nothing may be
// kept or looked for there).
std::string PrivateNamedObjectFolder();
// A name made fit to be one file's name in that folder.
std::string NamedObjectFileName(const char* name, const char* suffix);

}  // namespace platform
