/*
 * Forwards operations on a parameter set to the module's exports, passing the object's own address
 * as the key of the set. The export is looked up through g_RunParamDllLoader at the time of the
 * call, so no function pointer is kept here. Only the constructor and Load can bring the module
 * in; the other methods fail at the lookup while it is not loaded.
 */
#include "service/RunParamData.h"

#include "modules/KVRunParamDLL/KVRunParamDLL.h"
#include "service/RunParamDllLoader.h"

CRunParamData::CRunParamData()
{
    // A failure here is reported by Load, which tries again.
    g_RunParamDllLoader.CreateData(this);
}

// Does not load the module: while it is not loaded, DeleteData stops at 2006 and that code is
// dropped.
CRunParamData::~CRunParamData() { g_RunParamDllLoader.DeleteData(this); }

int CRunParamData::Load(const char* text, BYTE flag)
{
    if (!g_RunParamDllLoader.IsLoaded()) {
        int rc = g_RunParamDllLoader.CreateData(this);
        if (rc != RunParamCode::SUCCESS) return rc;
    }
    KVRunParamDLL_Load_t load = nullptr;
    int rc = g_RunParamDllLoader.GetProc("KVRunParamDLL_Load", load);
    if (rc != RunParamCode::SUCCESS) return rc;
    return load(this, text, flag);
}

bool CRunParamData::ExistsParam(const char* name)
{
    KVRunParamDLL_ExistsParam_t exists = nullptr;
    if (g_RunParamDllLoader.GetProc("KVRunParamDLL_ExistsParam", exists) != RunParamCode::SUCCESS) return false;
    // The module reports an existing parameter with 0, so the comparison turns that code into
    // true.
    return exists(this, name) == 0;
}

const char* CRunParamData::GetParam(const char* name)
{
    KVRunParamDLL_GetParam_t get = nullptr;
    if (g_RunParamDllLoader.GetProc("KVRunParamDLL_GetParam", get) != RunParamCode::SUCCESS) return nullptr;
    const char* value = nullptr;
    // The pointer counts only with a result of 0; whatever a failed call left in it is dropped.
    if (get(this, name, &value) != 0) return nullptr;
    return value;
}

int CRunParamData::Save(const char* text)
{
    KVRunParamDLL_Save_t save = nullptr;
    int rc = g_RunParamDllLoader.GetProc("KVRunParamDLL_Save", save);
    // A failed lookup leaves the pointer null, so the call stands only in the branch where rc is
    // SUCCESS.
    return rc != RunParamCode::SUCCESS ? rc : save(this, text);
}

int CRunParamData::RunProgram(const char* program, const char* arguments, int flags)
{
    KVRunParamDLL_RunProgram_t run = nullptr;
    int rc = g_RunParamDllLoader.GetProc("KVRunParamDLL_RunProgram", run);
    return rc != RunParamCode::SUCCESS ? rc : run(this, program, arguments, flags);
}

int CRunParamData::SetParam(const char* name, const char* value)
{
    KVRunParamDLL_SetParam_t set = nullptr;
    int rc = g_RunParamDllLoader.GetProc("KVRunParamDLL_SetParam", set);
    return rc != RunParamCode::SUCCESS ? rc : set(this, name, value);
}

int CRunParamData::RemoveParam(const char* name)
{
    KVRunParamDLL_RemoveParam_t remove = nullptr;
    int rc = g_RunParamDllLoader.GetProc("KVRunParamDLL_RemoveParam", remove);
    return rc != RunParamCode::SUCCESS ? rc : remove(this, name);
}

int CRunParamData::GetParamCount()
{
    KVRunParamDLL_GetParamCount_t count = nullptr;
    if (g_RunParamDllLoader.GetProc("KVRunParamDLL_GetParamCount", count) != RunParamCode::SUCCESS) return 0;
    int n = 0;
    // A failed count gives 0, which a caller cannot tell from an empty set.
    return count(this, &n) == 0 ? n : 0;
}

const char* CRunParamData::GetParamName(int index)
{
    KVRunParamDLL_GetParamName_t name = nullptr;
    if (g_RunParamDllLoader.GetProc("KVRunParamDLL_GetParamName", name) != RunParamCode::SUCCESS) return nullptr;
    const char* text = nullptr;
    return name(this, index, &text) == 0 ? text : nullptr;
}
