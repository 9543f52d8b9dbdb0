// What the program offers the service's modules that show web pages (the single-sign-on module's
// browser controls, the web-banner module's exit banner): C functions exported by the program under
// these names, which a module looks up in the running program (dlsym on the program's own names).
// Window handles are the program's, as 32-bit numbers. Plain C types only: modules include this
// header and link nothing of the program.
#pragma once

#include <stdint.h>

extern "C" {

// What a view tells its module; each gets the context the module gave.
struct LumoHostWebEvents {
    void* context;
    void (*beforeNavigate)(void* context, const char* url);
    void (*navigateComplete)(void* context, const char* url);
    void (*documentComplete)(void* context, const char* url);
    void (*quit)(void* context);
    void (*external)(void* context, const char* method);
};

// The automation object a page's window.external stands for: methods by name, without arguments.
struct LumoDispatch;
struct LumoDispatchVtbl {
    // 0 with the method's number, or -1 for a name it does not know.
    int32_t (*GetIDOfName)(LumoDispatch* self, const char* name, int32_t* id);
    int32_t (*Invoke)(LumoDispatch* self, int32_t id);
};
struct LumoDispatch {
    const LumoDispatchVtbl* vtbl;
};

// A web view child of a window: its handle, or 0.
typedef int32_t (*LumoHost_WebCreate_t)(uint32_t style, int32_t left, int32_t top, int32_t right, int32_t bottom,
                                        int32_t parent, int32_t id);
typedef void (*LumoHost_WebEvents_t)(int32_t view, const LumoHostWebEvents* events);
// 1 when the address may be loaded (it is then), 0 when it was refused.
typedef int32_t (*LumoHost_WebNavigate_t)(int32_t view, const char* url);
typedef int32_t (*LumoHost_WebLoadHtml_t)(int32_t view, const char* html, const char* baseUrl);
typedef void (*LumoHost_WebRunScript_t)(int32_t view, const char* script);
typedef void (*LumoHost_WebSetFlag_t)(int32_t view, int32_t flag);
typedef void (*LumoHost_SetCookie_t)(const char* host, const char* name, const char* value);
// Windows: whether a handle is a live window; shown or hidden; destroyed.
typedef int32_t (*LumoHost_IsWindow_t)(int32_t window);
typedef int32_t (*LumoHost_ShowWindow_t)(int32_t window, int32_t command);
typedef int32_t (*LumoHost_DestroyWindow_t)(int32_t window);
// A pop-up window of the given client size with a caption, centred over its owner: its handle or 0.
typedef int32_t (*LumoHost_PopupCreate_t)(int32_t owner, int32_t width, int32_t height, const char* caption);
// Runs a pop-up modally (its owner disabled, its first child given the keys) until EndModal gives the
// result, or until the user closes it or its time limit (milliseconds, 0 for none) runs out: those
// end it with 0; Escape ends it with LUMO_HOST_MODAL_ESCAPE, whatever its page does. -1 when it could
// not run.
#define LUMO_HOST_MODAL_ESCAPE (-2)
typedef int32_t (*LumoHost_RunModal_t)(int32_t popup);
typedef int32_t (*LumoHost_RunModalFor_t)(int32_t popup, int32_t timeLimitMs);
typedef void (*LumoHost_EndModal_t)(int32_t popup, int32_t result);
// 1 when the view is the browser engine's (its page is shown and can be used), 0 when it is the
// plain frame with the address (where there is no display).
typedef int32_t (*LumoHost_WebUsesEngine_t)(int32_t view);
}
