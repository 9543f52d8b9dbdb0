// Puts the run-parameter bridge back to a fresh process's state around a test: the module
// unloaded, KVENV_CommonPath and the command line as they were.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/system/CommandLine.h"
#include "service/RunParamDllLoader.h"

inline const std::string kCommonDir = std::string(LUMO_RUN_DIR) + "/Common";
inline const std::string kTestModules = std::string(LUMO_RUN_DIR) + "/../testmodules";

class RunParamBridgeFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (const char* v = std::getenv("KVENV_CommonPath")) m_saved = v;
        ::unsetenv("KVENV_CommonPath");
        g_RunParamDllLoader.Free();
        g_RunParamDllLoader.SetDllPath("");
    }
    void TearDown() override
    {
        g_RunParamDllLoader.Free();
        g_RunParamDllLoader.SetDllPath("");
        if (m_saved)
            ::setenv("KVENV_CommonPath", m_saved->c_str(), 1);
        else
            ::unsetenv("KVENV_CommonPath");
        platform::SetCommandLineForTests(nullptr);
    }
    static void SetCommonPath(const std::string& path) { ::setenv("KVENV_CommonPath", path.c_str(), 1); }

private:
    std::optional<std::string> m_saved;
};
