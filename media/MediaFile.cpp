#include "media/MediaFile.h"

#include <string>

namespace {

FILE* OpenPlain(const char* path, const char* mode)
{
    if (!path || !mode) return nullptr;
    std::string p(path);
    for (char& c : p) {
        if (c == '\\') c = '/';
    }
    return std::fopen(p.c_str(), mode);
}

MediaOpenHook g_OpenHook = OpenPlain;

}  // namespace

FILE* MediaOpenFile(const char* path, const char* mode) { return g_OpenHook(path, mode); }

MediaOpenHook SetMediaOpenHook(MediaOpenHook hook)
{
    MediaOpenHook old = g_OpenHook;
    g_OpenHook = hook ? hook : OpenPlain;
    return old;
}
