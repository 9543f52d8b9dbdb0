// The single-sign-on web module's published interface: plain C functions, found by name. A control
// handle is the browser control's window handle as a 32-bit number; every function returns a result
// code (0 success; the module's own codes from 10001 on) unless said otherwise.
#pragma once

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// The rectangle of a control, in its parent's client coordinates.
struct PassgateRect {
    int32_t left, top, right, bottom;
};

// The event sink the client gives with each control: a table of five entries called with the sink
// itself first (entry 0 answers a query for the sink: code 1 gives the sink, anything else null).
struct PassgateSink;
struct PassgateSinkVtbl {
    int32_t (*Query)(PassgateSink* self, uint32_t code, void** out);
    int32_t (*Event1)(PassgateSink* self, uintptr_t, uintptr_t, uintptr_t, uintptr_t, uintptr_t, uintptr_t, uintptr_t);
    int32_t (*Event2)(PassgateSink* self, uintptr_t, uintptr_t);
    int32_t (*Event3)(PassgateSink* self, uintptr_t, uintptr_t);
    int32_t (*Event4)(PassgateSink* self);
};
struct PassgateSink {
    const PassgateSinkVtbl* vtbl;
};

typedef void (*PassgateBeforeNavigate_t)(const char* url);
typedef void (*PassgateNavigateComplete_t)(const char* url);
typedef void (*PassgateQuit_t)(void);

typedef int32_t (*PassgateNEW_Initialize_t)(int32_t mainWindow, const char* authCookie, const char* dataCookie,
                                            const char* cpCookie, int32_t flag);
typedef int32_t (*Passgate_SetSiteName_t)(const char* site);
typedef int32_t (*PassgateNEW_UnInitialize_t)(void);
typedef int32_t (*PassgateNEW_SetHOOKPreTranslateMessage_t)(int32_t on);
typedef int32_t (*Passgate_PreTranslateMessage_t)(intptr_t message);
typedef const char* (*Passgate_GetText_t)(void);
typedef int32_t (*PassgateNEW_GetPutCookie_t)(const char* url, const char* name, char* value, int32_t valueSize,
                                              char* data, int32_t dataSize);
typedef int32_t (*PassgateNEW_GetPutCookieLength_t)(int32_t* valueLength, int32_t* dataLength, int32_t* urlLength);
typedef int32_t (*PassgateNEW_OpenWindow_t)(const char* url);
// The automation object (`external`) is the platform's dispatch object (platform/web/WebHostApi.h), or null.
typedef int32_t (*PassgateNEW_Create_t)(uint32_t style, const PassgateRect* rect, int32_t parent, int32_t id,
                                        PassgateSink* sink, void* external, int32_t* handle);
typedef int32_t (*PassgateNEW_Control_t)(int32_t handle);
typedef int32_t (*PassgateNEW_ControlFlag_t)(int32_t handle, int32_t flag);
typedef int32_t (*PassgateNEW_ControlText_t)(int32_t handle, const char* text);
typedef int32_t (*PassgateNEW_NavigateFromRes_t)(int32_t handle, uintptr_t resource, void* module);
typedef int32_t (*PassgateNEW_GetUserNavigatedCount_t)(int32_t handle, int32_t* count);
typedef int32_t (*PassgateNEW_SetCallback_OnBeforeNavigate2_t)(int32_t handle, PassgateBeforeNavigate_t callback);
typedef int32_t (*PassgateNEW_SetCallback_OnNavigateComplete2_t)(int32_t handle, PassgateNavigateComplete_t callback);
typedef int32_t (*PassgateNEW_SetCallback_OnQuit_t)(int32_t handle, PassgateQuit_t callback);
typedef int32_t (*PassgateNEW_QueryInterface_t)(int32_t handle, const void* interfaceId, void** out);
typedef const char* (*PassgateNew_ErrorCode2String_t)(int32_t code);

#ifdef __cplusplus
}
#endif
