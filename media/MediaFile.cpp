/*
 * Routes media opens through one process-wide pointer; the default opener turns away a null path
 * or mode, while an installed hook receives both unchecked.
 */
#include "media/MediaFile.h"

#include "platform/system/Files.h"

namespace {

FILE* OpenResolved(const char* path, const char* mode)
{
    if (!path || !mode) return nullptr;
    return platform::OpenFile(path, mode);
}

MediaOpenHook g_OpenHook = OpenResolved;

}  // namespace

FILE* MediaOpenFile(const char* path, const char* mode) { return g_OpenHook(path, mode); }

MediaOpenHook SetMediaOpenHook(MediaOpenHook hook)
{
    MediaOpenHook old = g_OpenHook;
    g_OpenHook = hook ? hook : OpenResolved;
    return old;
}
