// The bridge to the service's run-parameter module, KVRunParamDLL.dll, found in the Module folder
// of the service's shared folder (KVENV_CommonPath). Every entry point is looked up by name at each
// call; failures are result codes (RunParamCode).
#pragma once

#include "platform/system/SystemTypes.h"
#include "service/RunParamEnv.h"
#include "service/TextBuffer.h"

class CRunParamData;

// A loaded module: the handle, released when the loader goes.
class CDllLoader {
public:
    CDllLoader() = default;
    CDllLoader(const CDllLoader&) = delete;
    CDllLoader& operator=(const CDllLoader&) = delete;
    virtual ~CDllLoader();

    bool IsLoaded() const { return m_hModule != nullptr; }
    // Unloads the module (the handle is cleared).
    void Free();

protected:
    HMODULE m_hModule = nullptr;
};

class CRunParamDllLoader : public CDllLoader {
public:
    // 0 when loaded (now or before); 2009 without KVENV_CommonPath, 2003 when the module is no
    // file there, 2005 when it does not load.
    int EnsureLoaded();
    // 2002 without a name or a place, 2006 while the module is not loaded, 2008 for a missing
    // export, else 0 with the address in the place.
    int GetProc(const char* name, void** place);
    template <class F>
    int GetProc(const char* name, F& function)
    {
        void* p = nullptr;
        int rc = GetProc(name, &p);
        function = rc == 0 ? reinterpret_cast<F>(p) : nullptr;
        return rc;
    }

    int CreateData(CRunParamData* set);
    int DeleteData(CRunParamData* set);
    // The name of a result code: the built-in table, else the module's own; none when neither has it.
    const char* GetRetCodeString(int code);
    // Sets the whole path of the module, used instead of the shared folder; 2007 once loaded.
    int SetDllPath(const char* path);

private:
    CTextBuffer m_DllPath;
};

extern CRunParamDllLoader g_RunParamDllLoader;

// The built-in name of a result code, or none.
const char* RunParamCodeName(int code);
// The name of a result code for messages: built-in, else the module's, else none.
const char* GetRunParamErrorName(int code);
