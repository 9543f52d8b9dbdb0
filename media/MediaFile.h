// How the media library opens the files it is given by name. Paths arrive as the client writes them
// (".\\data\\Stone.spr") and are resolved by the platform's file layer (separators, the case of each
// component); a test can put its own opener in the way.
#pragma once

#include <cstdio>

using MediaOpenHook = FILE* (*)(const char* path, const char* mode);

// Opens a media file through the installed hook.
FILE* MediaOpenFile(const char* path, const char* mode);

// Installs an opener (null restores the platform's); returns the previous one.
MediaOpenHook SetMediaOpenHook(MediaOpenHook hook);
