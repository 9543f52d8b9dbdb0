// How the media library opens the files it is given by name. Paths arrive as the client writes them
// (".\\data\\Stone.spr"); the platform's file layer resolves them (backslashes, case of each
// component). Until it is installed here, a plain mapping of backslashes to slashes is used.
#pragma once

#include <cstdio>

using MediaOpenHook = FILE* (*)(const char* path, const char* mode);

// Opens a media file through the installed hook.
FILE* MediaOpenFile(const char* path, const char* mode);

// Installs the resolver (null restores the built-in one); returns the previous hook.
MediaOpenHook SetMediaOpenHook(MediaOpenHook hook);
