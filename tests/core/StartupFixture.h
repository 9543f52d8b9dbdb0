// A recording stand-in for what the start-up reaches outside the core, and a fixture that gives each
// start-up test a fresh process's state: its own named-object folder, the globals at their start
// values, the run-parameter module unloaded, the environment and the current folder restored.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/AppHost.h"
#include "core/ClientApp.h"
#include "core/Globals.h"
#include "platform/base/Messages.h"
#include "platform/base/Paths.h"
#include "platform/system/CommandLine.h"
#include "platform/system/NamedMutex.h"
#include "service/RunParamDllLoader.h"
#include "tests/support/ScratchFolder.h"

struct RecordedBox {
    bool skinned = false;
    HWND owner = nullptr;
    std::string text;
    std::string caption;
    UINT type = 0;
};

class FakeAppHost : public IClientAppHost {
public:
    void BringRunningCopyToFront(const char* appName) override { calls.push_back(std::string("Front ") + appName); }
    void SetupCrashReport(const char* program, const char* product, int mode) override
    {
        calls.push_back(std::string("SetupCrashReport ") + program + " " + product + " " + std::to_string(mode));
    }
    bool InitSockets() override
    {
        calls.push_back("InitSockets");
        return socketsOk;
    }
    bool InitRichEdit() override
    {
        calls.push_back("InitRichEdit");
        return false;  // not looked at
    }
    int RunMainWindow() override
    {
        calls.push_back("RunMainWindow");
        return IDCANCEL;
    }
    HWND BeginMessageBox() override
    {
        calls.push_back("BeginMessageBox");
        return owner;
    }
    void EndMessageBox(HWND o) override { calls.push_back(o == owner ? "EndMessageBox" : "EndMessageBox(other)"); }
    // Only recorded: the program's own host sets the boxes aside and leaves their wait alone.
    void CloseProgressBoxes() override { calls.push_back("CloseProgressBoxes"); }
    int RunSkinnedMessageBox(const char* text, const char* caption, UINT buttons) override
    {
        calls.push_back("SkinnedBox");
        boxes.push_back({true, nullptr, text, caption, buttons});
        return skinnedAnswer;
    }
    int RunSystemMessageBox(HWND o, const char* text, const char* caption, UINT type) override
    {
        calls.push_back("SystemBox");
        boxes.push_back({false, o, text, caption, type});
        return systemAnswer;
    }

    std::vector<std::string> calls;
    std::vector<RecordedBox> boxes;
    HWND owner = nullptr;
    bool socketsOk = true;
    int skinnedAnswer = IDOK;
    int systemAnswer = IDOK;
};

inline const std::string kRunDir = LUMO_RUN_DIR;
inline const std::string kTestModuleDir = kRunDir + "/../testmodules";

class StartupFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* name : kEnv) {
            const char* v = std::getenv(name);
            m_savedEnv.push_back(v ? std::optional<std::string>(v) : std::nullopt);
            ::unsetenv(name);
        }
        m_cwd = std::filesystem::current_path();
        ResetGlobalsForTests();
        g_RunParamDllLoader.Free();
        platform::SetNamedObjectFolder((m_scratch / "named").c_str());
        // The program's file in the run folder, and a command line that names it by another way.
        platform::SetExecutablePathForTests((kRunDir + "/lumo").c_str());
        platform::SetCommandLineForTests("lumo");
        m_app.SetHost(&m_host);
    }
    void TearDown() override
    {
        m_app.SetHost(nullptr);
        ResetGlobalsForTests();
        g_RunParamDllLoader.Free();
        platform::SetNamedObjectFolder(nullptr);
        platform::SetCommandLineForTests(nullptr);
        platform::SetExecutablePathForTests(nullptr);
        for (size_t i = 0; i < std::size(kEnv); ++i) {
            if (m_savedEnv[i])
                ::setenv(kEnv[i], m_savedEnv[i]->c_str(), 1);
            else
                ::unsetenv(kEnv[i]);
        }
        std::filesystem::current_path(m_cwd);
    }

    // Starts as the launcher would: the parameters through the test double of the module that
    // reads them from the environment.
    static void Launch(const std::vector<std::string>& params, const char* loadResult = nullptr)
    {
        std::string joined;
        for (const auto& p : params) joined += p + "\n";
        ::setenv("KVENV_CommonPath", (kTestModuleDir + "/EnvArgs").c_str(), 1);
        ::setenv("LUMO_TEST_RUN_PARAMS", joined.c_str(), 1);
        if (loadResult) ::setenv("LUMO_TEST_RUN_PARAMS_RESULT", loadResult, 1);
    }
    static std::vector<std::string> GoodParams()
    {
        return {"ServIP=127.0.0.3", "ServPort=21100", "AuthCookie=auth-secret", "DataCookie=data-secret",
                "CpCookie=cp-secret"};
    }

    static constexpr const char* kEnv[] = {"KVENV_CommonPath", "LUMO_TEST_RUN_PARAMS", "LUMO_TEST_RUN_PARAMS_RESULT"};

    ScratchFolder m_scratch;
    FakeAppHost m_host;
    // The program's own application object, the one the framework's message-box calls reach.
    CClientApp& m_app = g_App;

private:
    std::vector<std::optional<std::string>> m_savedEnv;
    std::filesystem::path m_cwd;
};
