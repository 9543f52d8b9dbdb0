// What the sound layer needs of parts of the platform that other work provides: the file layer's
// path resolution and the window layer's hidden windows and posted messages. Each is a hook with a
// working default, replaced by the real layer when it is there.
#pragma once

#include <string>

#include "platform/base/Types.h"

namespace platform::sound {

// Maps a path as the client writes it (".\\Sound\\click.wav") to one the system can open: '\\'
// becomes '/', and a component that does not exist as written is matched without regard to
// (ASCII) case. The default does exactly that; the file layer's resolver replaces it.
using PathResolver = std::string (*)(const char* path);
void SetPathResolver(PathResolver resolver);  // null: the default
std::string ResolvePath(const char* path);
std::string DefaultResolvePath(const char* path);

using WindowProc = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);

// A hidden window of its own class, as the sound table's music-notification window is made.
struct HiddenWindowSpec {
    const char* className = nullptr;
    UINT classStyle = 0;
    WindowProc proc = nullptr;
    int windowExtraBytes = 0;
    DWORD exStyle = 0;
    const char* title = nullptr;
    DWORD style = 0;
    int x = 0, y = 0, width = 0, height = 0;
    HWND parent = nullptr;
    LONG_PTR userData = 0;  // stored as the window's user data
};

// The window layer's side. Defaults, while there is no window layer: no window can be made,
// the default procedure answers 0, and a posted message is dropped (FALSE).
struct WindowHooks {
    HWND (*createHidden)(const HiddenWindowSpec& spec) = nullptr;
    BOOL (*destroy)(HWND window) = nullptr;
    LONG_PTR (*getUserData)(HWND window) = nullptr;
    LRESULT (*defProc)(HWND, UINT, WPARAM, LPARAM) = nullptr;
    BOOL (*post)(HWND, UINT, WPARAM, LPARAM) = nullptr;
};
void SetWindowHooks(const WindowHooks& hooks);  // members left null take the defaults
WindowHooks CurrentHooks();

HWND CreateHiddenWindow(const HiddenWindowSpec& spec);
BOOL DestroyHiddenWindow(HWND window);
LONG_PTR GetHiddenWindowUserData(HWND window);
LRESULT DefaultWindowProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam);
BOOL PostWindowMessage(HWND window, UINT msg, WPARAM wParam, LPARAM lParam);

}  // namespace platform::sound
