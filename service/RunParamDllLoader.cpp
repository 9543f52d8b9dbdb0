/*
 * Finds and loads the run-parameter module, resolves its exports and turns result codes into
 * names. One global loader holds the handle for the parameter sets, so freeing it cuts them all
 * off at once. CreateData loads the module on demand through EnsureLoaded, while DeleteData and
 * GetProc need it loaded already. SetDllPath has to come before the first load, because a loaded
 * module is kept.
 */
#include "service/RunParamDllLoader.h"

#include "modules/KVRunParamDLL/KVRunParamDLL.h"
#include "platform/system/Modules.h"
#include "service/RunParamData.h"

CRunParamDllLoader g_RunParamDllLoader;

CDllLoader::~CDllLoader() { Free(); }

void CDllLoader::Free()
{
    if (m_hModule) FreeLibrary(m_hModule);
    // With the handle cleared, a second Free does nothing and EnsureLoaded can load again.
    m_hModule = nullptr;
}

int CRunParamDllLoader::EnsureLoaded()
{
    if (m_hModule) return RunParamCode::SUCCESS;
    CTextBuffer path;
    // A path from SetDllPath is used as it stands and the environment is not read, so 2009 cannot
    // occur with it.
    if (!m_DllPath.IsEmpty()) {
        path = m_DllPath;
    } else {
        const char* common = GetCommonPathEnv();
        if (!common) return RunParamCode::LIB_NOTEXIST_ENVVAR_COMMONPATH;
        path = common;
        // Trailing backslashes go first so that the join has exactly one: "D:\KV\" and "D:\KV"
        // both give "D:\KV\Module\KVRunParamDLL.dll".
        path.TrimRight('\\');
        path += "\\Module\\KVRunParamDLL.dll";
    }
    // Testing for the file first keeps 2003 apart from 2005, which is left for a file that is
    // there but does not load, for example because a DLL it depends on is missing.
    if (!IsPlainFile(path.GetText())) return RunParamCode::LIB_DLL_NOT_EXISTS;
    Free();
    m_hModule = LoadLibraryA(path.GetText());
    // After a failed load the handle is null, so the next call works out the path again and
    // retries.
    return m_hModule ? RunParamCode::SUCCESS : RunParamCode::LIB_DLL_CANT_LOAD;
}

int CRunParamDllLoader::GetProc(const char* name, void** place)
{
    if (!name || !place) return RunParamCode::LIB_INVALID_PARAM;
    if (!m_hModule) return RunParamCode::LIB_DLL_NOT_LOADED;
    FARPROC p = GetProcAddress(m_hModule, name);
    // The place is written only past this check, so it keeps its old value on failure; the
    // template overload gives null instead.
    if (!p) return RunParamCode::LIB_DLLPROC_NOT_FOUND;
    *place = reinterpret_cast<void*>(p);
    return RunParamCode::SUCCESS;
}

int CRunParamDllLoader::CreateData(CRunParamData* set)
{
    int rc = EnsureLoaded();
    if (rc != RunParamCode::SUCCESS) return rc;
    if (!m_hModule) return RunParamCode::LIB_DLL_NOT_LOADED;
    KVRunParamDLL_CreateData_t create = nullptr;
    rc = GetProc("KVRunParamDLL_CreateData", create);
    if (rc != RunParamCode::SUCCESS) return rc;
    // A nonzero return can be a loader code from above or the module's own result.
    return create(set);
}

int CRunParamDllLoader::DeleteData(CRunParamData* set)
{
    KVRunParamDLL_DeleteData_t remove = nullptr;
    int rc = GetProc("KVRunParamDLL_DeleteData", remove);
    if (rc != RunParamCode::SUCCESS) return rc;
    return remove(set);
}

// Built-in names need no module. Any other code makes this try to load it, so asking for a name
// can load the DLL as a side effect.
const char* CRunParamDllLoader::GetRetCodeString(int code)
{
    if (const char* name = RunParamCodeName(code)) return name;
    if (EnsureLoaded() != RunParamCode::SUCCESS) return nullptr;
    KVRunParamDLL_GetRetCodeString_t lookup = nullptr;
    if (GetProc("KVRunParamDLL_GetRetCodeString", lookup) != RunParamCode::SUCCESS) return nullptr;
    const char* text = nullptr;
    // The result of the lookup is not examined: text starts as null, so a call that stores nothing
    // yields none.
    lookup(code, &text);
    return text;
}

int CRunParamDllLoader::SetDllPath(const char* path)
{
    if (m_hModule) return RunParamCode::LIB_DLL_ALREADY_LOADED;
    m_DllPath = path;
    return RunParamCode::SUCCESS;
}

// The cases are plain numbers because many, such as 5104, have no RunParamCode constant. A
// constant added there needs a case here too, or its name depends on the module.
const char* RunParamCodeName(int code)
{
    switch (code) {
    case 0: return "SUCCESS";
    case 1001: return "COMMON_NOT_IMPLEMENTED";
    case 1002: return "COMMON_NOT_SUPPORT";
    case 2001: return "LIB_NOTINIT";
    case 2002: return "LIB_INVALID_PARAM";
    case 2003: return "LIB_DLL_NOT_EXISTS";
    case 2005: return "LIB_DLL_CANT_LOAD";
    case 2006: return "LIB_DLL_NOT_LOADED";
    case 2007: return "LIB_DLL_ALREADY_LOADED";
    case 2008: return "LIB_DLLPROC_NOT_FOUND";
    case 2009: return "LIB_NOTEXIST_ENVVAR_COMMONPATH";
    case 2010: return "LIB_MISSING_PARAM";
    case 3001: return "API_INVALID_PARAM";
    case 3002: return "API_NOTENOUGHBUFFER";
    case 3003: return "API_ENVVAR_NOTEXIST";
    case 3004: return "API_ENVVAR_SET_FAIL";
    case 3101: return "API_ENVVAR_NOTEXISTS";
    case 3102: return "API_ENVVAR_FAIL_LOAD_DATA";
    case 3201: return "API_CMDARG_GET_FAIL";
    case 3202: return "API_CMDARG_INVALIDPARAM";
    case 3203: return "API_CMDARG_NOTENOUGHBUFFER";
    case 3204: return "API_CMDARG_OUT_OF_MEMORY";
    case 3205: return "API_CMDARG_NOT_EXISTS_PARAM";
    case 3206: return "API_CMDARG_RUNPROGRAM_NOT_HAVE_PATH";
    case 3207: return "API_CMDARG_CURPATH_CANT_CHANGE";
    case 5001: return "MODULE_INVALID_PARAM";
    case 5002: return "MODULE_NOT_ENOUGH_MEM";
    case 5003: return "MODULE_ALREADY_CREATED";
    case 5004: return "MODULE_NOTFOUND_DATA";
    case 5005: return "MODULE_ENV_INVALID_FORMAT";
    case 5006: return "MODULE_CMDARGKEY_NOTEXISTS";
    case 5101: return "MODULE_DATAMAP_INSERT_FAIL";
    case 5102: return "MODULE_PARAMDATA_NEW_FAIL";
    case 5103: return "MODULE_PARAMDATA_SETDATA_FAIL";
    case 5104: return "MODULE_PARAMDATA_INSERT_FAIL";
    case 5105: return "MODULE_PARAMDATA_NOT_EXISTS";
    case 5106: return "MODULE_PARAMDATA_EMPTYDATA";
    case 5107: return "MODULE_PARAMDATA_GETESCAPEDDATA_FAIL";
    case 5108: return "MODULE_PARAMDATA_NOTENOUGHBUFFER";
    case 5109: return "MODULE_PARAMDATA_SETENV_FAIL";
    case 5110: return "MODULE_PARAMDATA_RUNPROGRAM_FAIL";
    case 5301: return "MODULE_TDES_INIT_FAIL";
    case 5302: return "MODULE_TDES_ENCRYPT_FAIL";
    case 5303: return "MODULE_TDES_DECRYPT_FAIL";
    case 5304: return "MODULE_TDES_NOTENOUGHBUFFER";
    case 5305: return "MODULE_TDES_INVALID_DATALENGTH";
    default: return nullptr;
    }
}

const char* GetRunParamErrorName(int code) { return g_RunParamDllLoader.GetRetCodeString(code); }
