#include "platform/present/X11Window.h"

#include <SDL.h>
#include <SDL_syswm.h>

namespace platform::x11 {
namespace {

bool Info(SDL_Window* window, SDL_SysWMinfo* info)
{
    if (!window) return false;
    SDL_VERSION(&info->version);
    return SDL_GetWindowWMInfo(window, info) == SDL_TRUE && info->subsystem == SDL_SYSWM_X11 && info->info.x11.display;
}

// The window that a conforming window manager names on the root window and on itself.
::Window CheckWindow(Display* d, ::Window of, Atom check)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    ::Window found = None;
    if (XGetWindowProperty(d, of, check, 0, 1, False, XA_WINDOW, &type, &format, &count, &after, &data) == Success &&
        type == XA_WINDOW && format == 32 && count == 1 && data)
        found = *reinterpret_cast<::Window*>(data);
    if (data) XFree(data);
    return found;
}

int IgnoreErrors(Display*, XErrorEvent*) { return 0; }

}  // namespace

bool RealGeometry(SDL_Window* window, Geometry* out)
{
    SDL_SysWMinfo info;
    if (!Info(window, &info)) return false;
    Display* d = info.info.x11.display;
    XWindowAttributes a;
    if (!XGetWindowAttributes(d, info.info.x11.window, &a)) return false;
    int x = 0, y = 0;
    ::Window child = None;
    if (!XTranslateCoordinates(d, info.info.x11.window, a.root, 0, 0, &x, &y, &child)) return false;
    *out = Geometry{x, y, a.width, a.height};
    return true;
}

bool HasWindowManager(SDL_Window* window)
{
    SDL_SysWMinfo info;
    if (!Info(window, &info)) return true;
    Display* d = info.info.x11.display;
    const Atom check = XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", False);
    // The named window may be gone with a window manager that has quit.
    XSync(d, False);
    int (*old)(Display*, XErrorEvent*) = XSetErrorHandler(IgnoreErrors);
    const ::Window wm = CheckWindow(d, DefaultRootWindow(d), check);
    const bool alive = wm != None && CheckWindow(d, wm, check) == wm;
    XSync(d, False);
    XSetErrorHandler(old);
    return alive;
}

int EventFd(SDL_Window* window)
{
    SDL_SysWMinfo info;
    return Info(window, &info) ? ConnectionNumber(info.info.x11.display) : -1;
}

bool EventsQueued(SDL_Window* window)
{
    SDL_SysWMinfo info;
    return Info(window, &info) && XEventsQueued(info.info.x11.display, QueuedAlready) > 0;
}

}  // namespace platform::x11
