// The browser engine as the window system sees it: a plain C table of operations that the engine's
// own library (platform/web/engine, built against WebKitGTK) fills in. The library is loaded only
// when a web view is made on a machine with a display, so a program without web views, or without a
// display, never starts the engine nor loads its libraries.
//
// Every call is made on the user-interface thread, and every callback arrives there, from inside
// Dispatch (the engine's own loop, which the message loop runs).
#pragma once

#include <poll.h>
#include <stdint.h>

extern "C" {

constexpr int kLumoWebEngineAbi = 4;

// What a view reports back. Each callback gets the context it was made with.
struct LumoWebEvents {
    void* context;
    // A navigation of the main frame or of a sub-frame is about to start (a link, a script, a form,
    // a new window asked for): 1 lets it go on, 0 refuses it.
    int (*navigation)(void* context, const char* url, int mainFrame);
    // The main frame's page: 0 committed (its address is the view's now), 1 loaded, 2 failed.
    void (*loaded)(void* context, const char* url, int phase);
    // The picture changed somewhere.
    void (*damaged)(void* context);
    // The page asked its window to close (window.close()).
    void (*closed)(void* context);
    // The page called a method of its window.external object.
    void (*external)(void* context, const char* method);
};

enum LumoWebMouse { kLumoMouseMove = 0, kLumoMouseDown = 1, kLumoMouseUp = 2, kLumoMouseDouble = 3, kLumoMouseLeave = 4 };
enum LumoWebModifier { kLumoShift = 1, kLumoControl = 4, kLumoAlt = 8, kLumoButton1 = 0x100, kLumoButton2 = 0x200, kLumoButton3 = 0x400 };

struct LumoWebEngine {
    int abi;  // kLumoWebEngineAbi
    // Starts the engine on the display, reaching the hosts given (blank-separated host names or
    // dotted addresses, in lower case) and no others; 0 with the reason in `error` when it cannot.
    int (*Start)(const char* hosts, char* error, int size);
    // A view of the given size, its callbacks and their context; null on failure.
    void* (*Create)(int width, int height, const LumoWebEvents* events);
    void (*Destroy)(void* view);
    void (*Resize)(void* view, int width, int height);
    // Loads a page; the page already on its way to the view (asked for, not yet committed or
    // failed) is not started again.
    void (*Load)(void* view, const char* url);
    void (*LoadHtml)(void* view, const char* html, const char* baseUrl);
    void (*RunScript)(void* view, const char* script);
    void (*HideScrollbars)(void* view, int hide);
    // Draws the view's picture into 32-bit XRGB pixels; 0 when it has none yet.
    int (*Paint)(void* view, uint8_t* bits, int stride, int width, int height);
    // Pointer input in view coordinates; button 1 left, 2 middle, 3 right; modifiers LumoWebModifier.
    void (*Mouse)(void* view, int kind, int x, int y, int button, unsigned modifiers);
    // Wheel steps at a point: positive scrolls up.
    void (*Wheel)(void* view, int x, int y, int steps, unsigned modifiers);
    // A key by its key symbol (X11 keysyms; text as 0x01000000 + code point), pressed or released.
    void (*Key)(void* view, int down, unsigned keysym, unsigned modifiers);
    void (*Focus)(void* view, int in);
    // A cookie the engine sends to one host (no other host ever sees it); kept for the session only.
    void (*SetCookie)(const char* host, const char* name, const char* value);
    // The engine's loop: its descriptors (at most `max`), the count returned, and the longest wait
    // before Dispatch must run in `timeoutMs` (-1: none). Dispatch gets them back with their events
    // after the wait and runs what became ready. Each Prepare is followed by one Dispatch.
    int (*Prepare)(struct pollfd* fds, int max, int* timeoutMs);
    void (*Dispatch)(struct pollfd* fds, int count);
};

// The library's one export.
const LumoWebEngine* LumoWebEngine_Get(void);
}
