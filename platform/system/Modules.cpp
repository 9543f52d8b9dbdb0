#include "platform/system/Modules.h"

#include <dlfcn.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <strings.h>

#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Paths.h"
#include "platform/crash/DbgHelp.h"
#include "platform/system/Errors.h"
#include "platform/system/Files.h"

namespace platform {
namespace {

// What the loader found for a module's names, kept until the module is freed: the service's
// wrappers look their exports up on every call, and the loader's own search is slow. Never
// destroyed: modules are freed by other objects' destructors at exit.
struct KnownExports {
    std::mutex lock;
    std::map<void*, std::map<std::string, void*, std::less<>>> byModule;
};
KnownExports& Known()
{
    static auto* known = new KnownExports;
    return *known;
}

DWORD CopyOut(const std::string& path, LPSTR buffer, DWORD size)
{
    if (!buffer || size == 0) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    if (path.size() >= size) {
        std::memcpy(buffer, path.data(), size - 1);
        buffer[size - 1] = '\0';
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return size;
    }
    std::memcpy(buffer, path.c_str(), path.size() + 1);
    SetLastError(ERROR_SUCCESS);
    return static_cast<DWORD>(path.size());
}

// The platform's own modules: a name and its exports. A handle of one is the address of its entry.
struct SystemModule {
    const char* name;
    FARPROC (*exports)(const char* name);
};
const SystemModule kSystemModules[] = {
    {"DBGHELP.DLL", &DbgHelpExport},
};

const SystemModule* SystemModuleOf(HMODULE module)
{
    for (const SystemModule& m : kSystemModules)
        if (reinterpret_cast<HMODULE>(const_cast<SystemModule*>(&m)) == module) return &m;
    return nullptr;
}

HMODULE SystemModuleNamed(const char* name)
{
    for (const SystemModule& m : kSystemModules)
        if (::strcasecmp(m.name, name) == 0) return reinterpret_cast<HMODULE>(const_cast<SystemModule*>(&m));
    return nullptr;
}

}  // namespace

}  // namespace platform

HMODULE LoadLibraryA(LPCSTR path)
{
    if (path && !std::strpbrk(path, "\\/")) {
        if (HMODULE own = platform::SystemModuleNamed(path)) {
            SetLastError(ERROR_SUCCESS);
            return own;
        }
    }
    std::string real = platform::ResolvePath(path);
    if (real.empty()) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    // A bare name would make the dynamic loader search the system's library folders; the modules
    // of the service are always files named by the caller.
    if (real.find('/') == std::string::npos) real = "./" + real;
    struct stat st;
    if (::stat(real.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    void* handle = ::dlopen(real.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        SetLastError(ERROR_BAD_EXE_FORMAT);
        return nullptr;
    }
    SetLastError(ERROR_SUCCESS);
    return reinterpret_cast<HMODULE>(handle);
}

FARPROC GetProcAddress(HMODULE module, LPCSTR name)
{
    // Names only: a value below 0x10000 would be an ordinal on the original platform.
    if (!module || !name || reinterpret_cast<uintptr_t>(name) < 0x10000 || !*name) {
        SetLastError(ERROR_PROC_NOT_FOUND);
        return nullptr;
    }
    if (const platform::SystemModule* own = platform::SystemModuleOf(module)) {
        FARPROC fn = own->exports(name);
        SetLastError(fn ? ERROR_SUCCESS : ERROR_PROC_NOT_FOUND);
        return fn;
    }
    void* const handle = reinterpret_cast<void*>(module);
    platform::KnownExports& known = platform::Known();
    std::lock_guard<std::mutex> lock(known.lock);
    auto& names = known.byModule[handle];
    auto found = names.find(std::string_view(name));
    if (found == names.end()) {
        ::dlerror();
        found = names.emplace(name, ::dlsym(handle, name)).first;
    }
    if (!found->second) {
        SetLastError(ERROR_PROC_NOT_FOUND);
        return nullptr;
    }
    SetLastError(ERROR_SUCCESS);
    return reinterpret_cast<FARPROC>(found->second);
}

BOOL FreeLibrary(HMODULE module)
{
    if (platform::SystemModuleOf(module)) {
        SetLastError(ERROR_SUCCESS);
        return TRUE;
    }
    if (module) {
        platform::KnownExports& known = platform::Known();
        std::lock_guard<std::mutex> lock(known.lock);
        known.byModule.erase(reinterpret_cast<void*>(module));
    }
    if (!module || ::dlclose(reinterpret_cast<void*>(module)) != 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}

DWORD GetModuleFileNameA(HMODULE module, LPSTR buffer, DWORD size)
{
    if (!module || platform::SystemModuleOf(module) || module == GetModuleHandleA(nullptr))
        return platform::CopyOut(platform::ExecutablePath(), buffer, size);
    link_map* map = nullptr;
    if (::dlinfo(reinterpret_cast<void*>(module), RTLD_DI_LINKMAP, &map) != 0 || !map || !map->l_name) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    return platform::CopyOut(map->l_name, buffer, size);
}

HMODULE GetModuleHandleA(LPCSTR name)
{
    if (name) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    static void* const self = ::dlopen(nullptr, RTLD_LAZY | RTLD_NOLOAD);
    return reinterpret_cast<HMODULE>(self);
}
