/*
 * Asks the X server directly about an SDL window and sends it the few requests SDL is not used for
 * here. The calls that take a window first go through Info, which yields the display and window id
 * only on X11, and each gives its own fallback answer when that fails. HandDragToManager builds on
 * the others: it needs a live window manager, its support for the request and a button still held
 * before it changes anything. ResourceDpi needs no window and opens a connection of its own, while
 * KeyOf works only on the event it is handed.
 */
#include "platform/present/X11Window.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xutil.h>
#include <X11/extensions/shape.h>
#include <X11/keysym.h>

#include <cstdlib>
#include <cstring>

namespace platform::x11 {
namespace {

// Every use of the display or window id depends on this returning true; on false the contents of
// info must not be read.
bool Info(SDL_Window* window, SDL_SysWMinfo* info)
{
    if (!window) return false;
    // SDL compares this version with its own before it fills the structure, so it has to be set
    // before the call.
    SDL_VERSION(&info->version);
    // The subsystem is tested before info.x11 is read, since that member shares a union with those
    // of other video systems.
    return SDL_GetWindowWMInfo(window, info) == SDL_TRUE && info->subsystem == SDL_SYSWM_X11 && info->info.x11.display;
}

// The window that a conforming window manager names on the root window and on itself.
::Window CheckWindow(Display* d, ::Window of, Atom check)
{
    // Xlib hands back format 32 items as longs whatever the machine's word size, which is why the
    // data can be read as a ::Window. Type, format and count are all checked first, so a property
    // of another shape counts as none.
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

// Xlib's default handler ends the program on an error; this one lets a request to a vanished
// window simply fail.
int IgnoreErrors(Display*, XErrorEvent*) { return 0; }

struct Pointer {
    ::Window root = None;
    int rootX = 0, rootY = 0, x = 0, y = 0;  // on the desktop, and in the window
    unsigned int buttons = 0;
};

bool PointerOf(Display* d, ::Window w, Pointer* out)
{
    ::Window child = None;
    return XQueryPointer(d, w, &out->root, &child, &out->rootX, &out->rootY, &out->x, &out->y, &out->buttons);
}

// Whether the window manager says it carries out the request named.
bool Supports(Display* d, Atom request)
{
    const Atom supported = XInternAtom(d, "_NET_SUPPORTED", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    bool found = false;
    // The length is in 32-bit units, so up to 4096 atoms are read, and the search ends at the
    // first match.
    if (XGetWindowProperty(d, DefaultRootWindow(d), supported, 0, 4096, False, XA_ATOM, &type, &format, &count, &after, &data) ==
            Success &&
        type == XA_ATOM && format == 32 && data) {
        const Atom* atoms = reinterpret_cast<const Atom*>(data);
        for (unsigned long i = 0; i < count && !found; ++i) found = atoms[i] == request;
    }
    if (data) XFree(data);
    return found;
}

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
    // A window manager usually puts the window inside a frame, and a.x and a.y would then be
    // relative to that frame. Translating the window's own corner (0, 0) to the root gives its
    // place on the desktop in either case.
    if (!XTranslateCoordinates(d, info.info.x11.window, a.root, 0, 0, &x, &y, &child)) return false;
    *out = Geometry{x, y, a.width, a.height};
    return true;
}

bool HasWindowManager(SDL_Window* window)
{
    SDL_SysWMinfo info;
    // Off X11 the answer is true, so a caller that needs X11 itself must check for it separately,
    // as HandDragToManager does.
    if (!Info(window, &info)) return true;
    Display* d = info.info.x11.display;
    const Atom check = XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", False);
    // The named window may be gone with a window manager that has quit.
    XSync(d, False);
    int (*old)(Display*, XErrorEvent*) = XSetErrorHandler(IgnoreErrors);
    // The id on the root window may be stale, so it counts only if that window still exists and
    // names itself by the same property.
    const ::Window wm = CheckWindow(d, DefaultRootWindow(d), check);
    const bool alive = wm != None && CheckWindow(d, wm, check) == wm;
    // Errors of the two queries must arrive while they are still ignored; only then does the old
    // handler come back.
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
    // QueuedAlready neither reads the connection nor flushes it. Events that an earlier reply
    // pulled in no longer make the descriptor readable, so a wait on EventFd alone would sleep
    // past them.
    return Info(window, &info) && XEventsQueued(info.info.x11.display, QueuedAlready) > 0;
}

bool QueryPointer(SDL_Window* window, int* x, int* y, bool* leftHeld)
{
    SDL_SysWMinfo info;
    Pointer p;
    if (!Info(window, &info) || !PointerOf(info.info.x11.display, info.info.x11.window, &p)) return false;
    *x = p.rootX;
    *y = p.rootY;
    *leftHeld = (p.buttons & Button1Mask) != 0;
    return true;
}

bool HandDragToManager(SDL_Window* window)
{
    SDL_SysWMinfo info;
    if (!Info(window, &info) || !HasWindowManager(window)) return false;
    Display* d = info.info.x11.display;
    const ::Window w = info.info.x11.window;
    const Atom moveResize = XInternAtom(d, "_NET_WM_MOVERESIZE", False);
    Pointer p;
    // All refusals come before the pointer is released, so a false return leaves the press with
    // this window and the caller can move it by other means.
    if (!Supports(d, moveResize) || !PointerOf(d, w, &p) || !(p.buttons & Button1Mask)) return false;
    // The press holds the pointer for this window; the manager takes it over.
    XUngrabPointer(d, CurrentTime);
    constexpr long kMove = 8, kLeftButton = 1, kFromAnApplication = 1;
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = w;
    e.xclient.message_type = moveResize;
    e.xclient.format = 32;
    e.xclient.data.l[0] = p.rootX;
    e.xclient.data.l[1] = p.rootY;
    e.xclient.data.l[2] = kMove;
    e.xclient.data.l[3] = kLeftButton;
    e.xclient.data.l[4] = kFromAnApplication;
    // The request goes to the root window with the substructure masks, because that is where a
    // window manager listens for it.
    XSendEvent(d, p.root, False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
    XFlush(d);
    // The release goes to the manager: the window's own record of the button is told it is up, so
    // the next press counts as one.
    XEvent up{};
    up.xbutton.type = ButtonRelease;
    up.xbutton.display = d;
    up.xbutton.window = w;
    up.xbutton.root = p.root;
    up.xbutton.time = CurrentTime;
    up.xbutton.x = p.x;
    up.xbutton.y = p.y;
    up.xbutton.x_root = p.rootX;
    up.xbutton.y_root = p.rootY;
    // An X event's state holds the buttons as they were just before it, so the left button is
    // still marked as held in its own release.
    up.xbutton.state = p.buttons;
    up.xbutton.button = Button1;
    up.xbutton.same_screen = True;
    // The event goes to the head of the local queue without passing through the server, so it is
    // the next one read from this connection.
    XPutBackEvent(d, &up);
    return true;
}

bool SetShape(SDL_Window* window, const std::vector<Geometry>& parts, bool whole)
{
    SDL_SysWMinfo info;
    if (!Info(window, &info)) return false;
    Display* d = info.info.x11.display;
    const ::Window w = info.info.x11.window;
    int eventBase = 0, errorBase = 0;
    if (!XShapeQueryExtension(d, &eventBase, &errorBase)) return false;
    // The bounding shape limits what is seen and the input shape where the pointer is taken; both
    // are set alike, so clicks outside the parts reach what lies behind.
    for (const int kind : {ShapeBounding, ShapeInput}) {
        if (whole) {
            // A mask of None removes the shape, which gives the window back its full rectangle.
            XShapeCombineMask(d, w, kind, 0, 0, None, ShapeSet);
            continue;
        }
        std::vector<XRectangle> rects;
        rects.reserve(parts.size());
        for (const Geometry& g : parts)
            if (g.w > 0 && g.h > 0)
                rects.push_back(XRectangle{static_cast<short>(g.x), static_cast<short>(g.y), static_cast<unsigned short>(g.w),
                                           static_cast<unsigned short>(g.h)});
        // ShapeSet replaces the former shape rather than adding to it. With no rectangles left
        // after the filter the region is empty, and nothing of the window shows.
        XShapeCombineRectangles(d, w, kind, 0, 0, rects.data(), static_cast<int>(rects.size()), ShapeSet, Unsorted);
    }
    XFlush(d);
    return true;
}

double ResourceDpi()
{
    Display* d = XOpenDisplay(nullptr);
    if (!d) return 0;
    double dpi = 0;
    // The resources are lines of "name:\tvalue".
    if (const char* all = XResourceManagerString(d)) {
        constexpr const char kName[] = "Xft.dpi:";
        for (const char* line = all; line && *line;) {
            // Compares the 8 characters of the name without its terminator, and only at the start
            // of a line, so a longer name that merely contains it does not match.
            if (std::strncmp(line, kName, sizeof kName - 1) == 0) {
                // strtod skips the tab, so "Xft.dpi:\t120" gives 120; a value that is no number
                // gives 0, the same as no entry.
                dpi = std::strtod(line + sizeof kName - 1, nullptr);
                break;
            }
            line = std::strchr(line, '\n');
            if (line) ++line;
        }
    }
    // The resource string belongs to the display, so it is parsed before the connection closes.
    XCloseDisplay(d);
    return dpi;
}

bool KeyOf(const SDL_SysWMmsg* msg, Key* out)
{
    if (!msg || msg->subsystem != SDL_SYSWM_X11) return false;
    // A copy, since the message is const and Xlib's lookup functions take a pointer they may write
    // through.
    XEvent e = msg->msg.x11.event;
    if (e.type != KeyPress && e.type != KeyRelease) return false;
    char text[8] = {};
    KeySym sym = NoSymbol;
    // The text follows the modifiers while plain, below, ignores them: Shift with the A key gives
    // the text 'A' but the key 'a'.
    const int n = XLookupString(&e.xkey, text, sizeof text, &sym, nullptr);
    const unsigned state = e.xkey.state;
    *out = Key{e.type == KeyPress, e.xkey.keycode, e.xkey.time, (state & ShiftMask) != 0, (state & ControlMask) != 0,
               (state & Mod1Mask) != 0, (state & Mod4Mask) != 0, 0, 0};
    if (n == 1 && text[0] >= 0x20 && text[0] < 0x7F && !out->ctrl && !out->alt) out->text = text[0];
    // Character keys are named by what they type unshifted, as SDL names them.
    const KeySym plain = XLookupKeysym(&e.xkey, 0);
    static const struct {
        KeySym x;
        int sdl;
    } keys[] = {{XK_Return, SDLK_RETURN},     {XK_KP_Enter, SDLK_KP_ENTER}, {XK_Escape, SDLK_ESCAPE},
                {XK_BackSpace, SDLK_BACKSPACE}, {XK_Tab, SDLK_TAB},          {XK_Left, SDLK_LEFT},
                {XK_Right, SDLK_RIGHT},       {XK_Up, SDLK_UP},             {XK_Down, SDLK_DOWN},
                {XK_Home, SDLK_HOME},         {XK_End, SDLK_END},           {XK_Prior, SDLK_PAGEUP},
                {XK_Next, SDLK_PAGEDOWN},     {XK_Delete, SDLK_DELETE},     {XK_Insert, SDLK_INSERT},
                {XK_Shift_L, SDLK_LSHIFT},    {XK_Shift_R, SDLK_RSHIFT},    {XK_Control_L, SDLK_LCTRL},
                {XK_Control_R, SDLK_RCTRL},   {XK_Alt_L, SDLK_LALT},        {XK_Alt_R, SDLK_RALT}};
    for (const auto& k : keys)
        if (plain == k.x) out->sym = k.sdl;
    // The function keys run consecutively in both sets, so F3 is SDLK_F1 + 2.
    if (plain >= XK_F1 && plain <= XK_F12) out->sym = SDLK_F1 + static_cast<int>(plain - XK_F1);
    // Keysyms of printable ASCII equal their character codes, as SDL's key codes do; the keys in
    // the table lie far above this range, so neither step overwrites the other.
    if (plain >= 0x20 && plain < 0x7F) out->sym = static_cast<int>(plain);
    return true;
}

}  // namespace platform::x11
