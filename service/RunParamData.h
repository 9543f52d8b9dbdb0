// One launcher parameter set of the run-parameter module. Its address is the set's key inside the
// module: constructing it asks the module to create the set (loading the module when it can),
// destroying it asks the module to delete it.
#pragma once

#include "platform/base/Types.h"

class CRunParamData {
public:
    CRunParamData();
    CRunParamData(const CRunParamData&) = delete;
    CRunParamData& operator=(const CRunParamData&) = delete;
    virtual ~CRunParamData();

    // 0 when loaded; while the module is not loaded, the code of loading it (2009, 2003, 2005);
    // otherwise the code of finding the entry point or the module's own result.
    int Load(const char* text, BYTE flag);
    // True only when the module says the parameter exists.
    bool ExistsParam(const char* name);
    // The module's text for the parameter (copy it at once), or none.
    const char* GetParam(const char* name);

    int Save(const char* text);
    int RunProgram(const char* program, const char* arguments, int flags);
    int SetParam(const char* name, const char* value);
    int RemoveParam(const char* name);
    // The number of parameters, 0 when the module cannot say.
    int GetParamCount();
    // The name of parameter `index`, or none.
    const char* GetParamName(int index);
};
