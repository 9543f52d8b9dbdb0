// The run-parameter module's published interface: plain C functions, found by name. "set" is any
// address the caller chooses as the key of one parameter set. Every function returns 0 or a result
// code; texts handed out belong to the module and stay valid until the set is changed or deleted
// (code names: for as long as the module is loaded).
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

typedef int (*KVRunParamDLL_CreateData_t)(void* set);
typedef int (*KVRunParamDLL_DeleteData_t)(void* set);
// Fills the set from the text (blank-separated Name=value items, double quotes around an item that
// holds blanks) or, without a text and with flag 1, from what the launcher handed the program: its
// command line, and the KVRUNPARAM_<Name> variables of its environment, which win.
typedef int (*KVRunParamDLL_Load_t)(void* set, const char* text, unsigned char flag);
typedef int (*KVRunParamDLL_Save_t)(void* set, const char* text);
typedef int (*KVRunParamDLL_RunProgram_t)(void* set, const char* program, const char* arguments, int flags);
typedef int (*KVRunParamDLL_ExistsParam_t)(void* set, const char* name);
typedef int (*KVRunParamDLL_GetParam_t)(void* set, const char* name, const char** value);
typedef int (*KVRunParamDLL_SetParam_t)(void* set, const char* name, const char* value);
typedef int (*KVRunParamDLL_RemoveParam_t)(void* set, const char* name);
typedef int (*KVRunParamDLL_GetParamCount_t)(void* set, int* count);
typedef int (*KVRunParamDLL_GetParamName_t)(void* set, int index, const char** name);
typedef int (*KVRunParamDLL_GetRetCodeString_t)(int code, const char** text);

#ifdef __cplusplus
}
#endif
