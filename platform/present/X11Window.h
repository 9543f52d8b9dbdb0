// What the X server itself says of the program's window, where SDL's own record of it can be out of
// date (a full-screen request that no window manager carried out still leaves SDL believing the
// window has the display's size). Kept apart from the presenter, whose names the X headers' macros
// would clash with. Every function answers for another video system too, as noted.
#pragma once

#include <vector>

struct SDL_Window;
struct SDL_SysWMmsg;

namespace platform::x11 {

struct Geometry {
    int x = 0, y = 0, w = 0, h = 0;  // the window's drawable area, in root window coordinates
    bool operator==(const Geometry&) const = default;
};

// The window's real place and size; false when the window is not on X11 or the server cannot tell.
bool RealGeometry(SDL_Window* window, Geometry* out);
// Whether a window manager that follows the desktop conventions runs (true off X11).
bool HasWindowManager(SDL_Window* window);
// The connection's descriptor, readable when events come (-1 off X11).
int EventFd(SDL_Window* window);
// Whether events have already been read from the connection and wait in its queue.
bool EventsQueued(SDL_Window* window);
// Where the pointer is on the desktop and whether its left button is held, as the display's server
// says now; false when the window is not on X11.
bool QueryPointer(SDL_Window* window, int* x, int* y, bool* leftHeld);
// Hands a drag of the window with the left button held to the window manager, which moves the window
// with the pointer until the button is released, as it does a window by its own title bar. The press
// is forgotten here, since its release goes to the manager. False when no manager runs that moves
// windows so, or the button is up already.
bool HandDragToManager(SDL_Window* window);

// Shows only these parts of the window (window coordinates) and takes the pointer only there, as the
// desktop shows a program's separate windows, the desktop itself around them; with `whole`, all of
// the window. False off X11, or where the server cannot shape windows.
bool SetShape(SDL_Window* window, const std::vector<Geometry>& parts, bool whole);

// The X resource Xft.dpi of the display DISPLAY names, as the desktop sets it for its programs; 0
// where it has none (or there is no X display).
double ResourceDpi();

// A key as the display's server sent it, before an input method or SDL made anything of it.
struct Key {
    bool press = false;
    unsigned keycode = 0;
    unsigned long time = 0;
    bool shift = false, ctrl = false, alt = false, super = false;  // held when it came
    int sym = 0;    // the key as SDL names it (SDL_Keycode: the character of a character key), 0 if none
    char text = 0;  // the printable character it types without Control and Alt, else 0
};
// The key that an SDL_SYSWMEVENT's message carries; false for anything else (or off X11).
bool KeyOf(const SDL_SysWMmsg* msg, Key* out);

}  // namespace platform::x11
