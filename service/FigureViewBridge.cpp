/*
 * Loads and initialises the avatar module and forwards the client's avatar calls to its exports.
 * LoadFigureView asks GetCommonFolder for the folder and hands it to InitFigureViewModule, which
 * records the outcome in the one shared g_State. The wrappers at the end look only at
 * g_State.module, not at the initialised flag, and fetch their export anew at each call, so no
 * function pointer outlives FreeFigureView.
 */
#include "service/FigureViewBridge.h"

#include <strings.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/Platform.h"
#include "platform/system/Modules.h"
#include "platform/system/Registry.h"

namespace {

constexpr const char* kNoRegistryText = "아바타 모듈을 초기화할 수 없습니다.\n(레지스트리 값을 찾을 수 없습니다.)";
constexpr const char* kCannotLoadText =
    "피겨뷰 DLL모듈을 로드할 수 없습니다.\n파일이 삭제되었거나 손상된 경우입니다.\n홈페이지에서 다운로드 받아서 직접 설치하시기 바랍니다.";
constexpr const char* kInitFailedText = "아바타 모듈을 초기화할 수 없습니다.\n(아바타 모듈 초기화 실패)";
constexpr const char* kErrorCaption = "Error";
constexpr const char* kLoadFailedCaption = "DLL 로드 실패";

// The module, and the folder rule's settings.
struct FigureViewState {
    // Kept apart from the initialised flag because a module can be loaded and yet not initialised,
    // after its init export was missing or refused.
    HMODULE module = nullptr;
    int initialised = 0;
    int forced = 0;
    char forcedFolder[260] = {};
    char siteName[40] = {};
    int lastError = FIGUREVIEW_OK;

    // Clearing the handle makes a second call harmless, which is needed because FreeFigureView may
    // run before the owner's destructor at exit. The last error, forced folder and site name are
    // kept.
    void Free()
    {
        if (module) FreeLibrary(module);
        module = nullptr;
        initialised = 0;
    }
};
// Never destroyed, so an avatar that a static object gives back late still finds no module rather
// than a destroyed state.
FigureViewState& g_State = *new FigureViewState;
// Lets the module go at exit.
struct FigureViewOwner {
    ~FigureViewOwner() { g_State.Free(); }
} g_Owner;

void ErrorBox(const char* text, const char* caption) { ::MessageBox(nullptr, text, caption, MB_OK | MB_ICONERROR); }

// Copies text into a fixed buffer, cut to fit with its terminator.
template <size_t N>
void CopyCut(char (&out)[N], const char* text)
{
    // strncpy writes no terminator when the text is too long; zeroing first and copying at most N
    // - 1 characters ensures one. Null text leaves an empty string.
    std::memset(out, 0, N);
    if (text) std::strncpy(out, text, N - 1);
}

// Fills the caller's buffer with the folder when it fits with its terminator.
int GiveFolder(char* buffer, int length, const std::string& folder)
{
    // Tested before the buffer is touched, so a failure leaves it as it was. The cast relies on
    // GetCommonFolder having already turned away small and negative lengths.
    if (folder.size() + 1 > static_cast<size_t>(length)) return 0;
    // The zero fill also supplies the terminator, since only the folder's characters are copied.
    std::memset(buffer, 0, static_cast<size_t>(length));
    std::memcpy(buffer, folder.data(), folder.size());
    return 1;
}

template <typename F>
F Export(const char* name)
{
    // Nothing checks F against the real export, so the type named by the caller must match the
    // module's own signature.
    return g_State.module ? reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(g_State.module, name))) : nullptr;
}

// Calls the export when the module has it, else gives `none`.
template <typename R, typename... Args>
R Call(const char* name, R none, Args... args)
{
    // The signature is deduced from the arguments passed, so SetAvatar's int and const void* give
    // int (*)(int, const void*). Changing a wrapper's parameter type therefore changes how the
    // export is called.
    auto f = Export<R (*)(Args...)>(name);
    return f ? f(args...) : none;
}
template <typename... Args>
void CallVoid(const char* name, Args... args)
{
    if (auto f = Export<void (*)(Args...)>(name)) f(args...);
}

}  // namespace

int LoadFigureView()
{
    if (g_State.initialised) return 1;
    char folder[512] = {};
    if (!GetCommonFolder(folder, sizeof folder)) {
        g_State.lastError = FIGUREVIEW_NO_COMMON_FOLDER;
        ErrorBox(kNoRegistryText, kErrorCaption);
        return 0;
    }
    char path[1024];
    // The folder has at most 511 characters and the file name adds 15, so the path always fits its
    // 1024 bytes.
    std::snprintf(path, sizeof path, "%s\\FigureView.dll", folder);
    return InitFigureViewModule(folder, path);
}

int InitFigureViewModule(const char* folder, const char* path)
{
    if (g_State.initialised) return 1;
    // A module left loaded by a failed initialisation is used again; the path is then ignored and
    // only the init export is retried.
    if (!g_State.module) {
        // A null path counts as a failed load and takes the same error branch.
        g_State.module = path ? LoadLibraryA(path) : nullptr;
        if (!g_State.module) {
            g_State.lastError = FIGUREVIEW_NOT_LOADED;
            ErrorBox(kCannotLoadText, kErrorCaption);
            // The second box shows the path that was tried, or nothing for a null path.
            ErrorBox(path ? path : "", kLoadFailedCaption);
            return 0;
        }
    }
    auto init = Export<InitFigureViewDLL_t>("InitFigureViewDLL");
    // The export reports success with a nonzero result; 0 is a refusal.
    if (init && init(folder) != 0) {
        g_State.initialised = 1;
        g_State.lastError = FIGUREVIEW_OK;
        return 1;
    }
    g_State.lastError = init ? FIGUREVIEW_INIT_REFUSED : FIGUREVIEW_NO_INIT;
    ErrorBox(kInitFailedText, kErrorCaption);
    return 0;
}

void FreeFigureView() { g_State.Free(); }
int IsFigureViewInitialised() { return g_State.initialised; }
int GetFigureViewLastError() { return g_State.lastError; }

int GetCommonFolder(char* buffer, int length)
{
    if (!buffer || length <= 9) return 0;
    // The forced folder is given as it stands: "\Common" is not added and the registry is not
    // read.
    if (g_State.forced) return GiveFolder(buffer, length, g_State.forcedFolder);
    // Read access is all the folder rule needs.
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Kelvane", 0, KEY_READ, &key) != ERROR_SUCCESS) return 0;
    const char* valueName = "DefaultPath";
    // The site name is compared without regard to case; any other name, the empty one included,
    // keeps DefaultPath.
    if (strcasecmp(g_State.siteName, "orvo") == 0) valueName = "OrvoGamePath";
    else if (strcasecmp(g_State.siteName, "tellica") == 0) valueName = "TellicaGamePath";
    char value[1024] = {};
    // One byte fewer than the buffer is offered, because a registry string may be stored without
    // its terminator. A longer value makes the query fail, and the function returns 0.
    DWORD type = REG_NONE, size = sizeof value - 1;
    const LSTATUS rc = RegQueryValueExA(key, valueName, nullptr, &type, reinterpret_cast<LPBYTE>(value), &size);
    // Closed before the result is examined, so the failing returns below do not leak the key.
    RegCloseKey(key);
    if (rc != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) return 0;
    value[sizeof value - 1] = '\0';
    // A stored "C:\Games" gives "C:\Games\Common", 15 characters, so the caller's buffer needs at
    // least 16 bytes.
    return GiveFolder(buffer, length, std::string(value) + "\\Common");
}

void SetForcedCommonFolder(const char* folder)
{
    // Only null goes back to the registry. An empty string still counts as forced, and
    // GetCommonFolder then succeeds with an empty folder.
    g_State.forced = folder ? 1 : 0;
    CopyCut(g_State.forcedFolder, folder);
}

void SetFigureViewSiteName(const char* site) { CopyCut(g_State.siteName, site); }

namespace figureview {

int CreateAvatarResource() { return Call<int>("CreateAvatarResource", 0); }
void DestroyAvatarResource(int handle) { CallVoid("DestroyAvatarResource", handle); }
int SetAvatar(int handle, const void* descriptor) { return Call<int>("SetAvatar", 0, handle, descriptor); }
void SetAvatarSize(int handle, int width, int height) { CallVoid("SetAvatarSize", handle, width, height); }
int SetAvatarOffset(int handle, int x, int y) { return Call<int>("SetAvatarOffset", 0, handle, x, y); }
void SetAvatarAnimationTime(int handle, int time) { CallVoid("SetAvatarAnimationTime", handle, time); }
// Here the position comes before the handle, unlike in SetAvatarOffset. The order is the one
// passed on to the export, so it must not be rearranged to match the others.
int DrawAvatarToMemory(int x, int y, int handle, int width, int height, void* pixels, int pitch, int index,
                       int format)
{
    return Call<int>("DrawAvatarToMemory", 0, x, y, handle, width, height, pixels, pitch, index, format);
}
int SetForceAvatar(int handle, int a, int b) { return Call<int>("SetForceAvatar", 0, handle, a, b); }
int SetSmallAvatar(int handle, int value) { return Call<int>("SetSmallAvatar", 0, handle, value); }
int SetBackgroundVisible(int handle, int value) { return Call<int>("SetBackgroundVisible", 0, handle, value); }
int ResetAvatarAnimation(int handle) { return Call<int>("ResetAvatarAnimation", 0, handle); }
int SetAvatarBackBitmap(int handle, int a, int b, int c) { return Call<int>("SetAvatarBackBitmap", 0, handle, a, b, c); }
int IsAvatarDownloading(int handle) { return Call<int>("IsAvatarDownloading", 0, handle); }
int DrawAvatarToDC(int a, int b, int handle, int c, int d) { return Call<int>("DrawAvatarToDC", 0, a, b, handle, c, d); }
int DrawAvatarToDC_SmoothZoom(int a, int b, int handle, int c, int d, int e, int f, int g)
{
    return Call<int>("DrawAvatarToDC_SmoothZoom", 0, a, b, handle, c, d, e, f, g);
}
// Gives null, not an empty string, when the export cannot be reached, so the result has to be
// tested before it is read.
const char* GetAvatarStatusString() { return Call<const char*>("GetAvatarStatusString", nullptr); }

}  // namespace figureview
