// The single-sign-on bridge against the real stand-in module (its controls the program's web views,
// the plain frame here) and its test doubles: the folder rule, every way the start can fail, the
// controls' gates and codes, and the end that the module refuses.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/Platform.h"
#include "platform/system/Modules.h"
#include "platform/system/Registry.h"
#include "platform/web/WebHostApi.h"
#include "platform/web/WebView.h"
#include "service/PassgateLoader.h"
#include "service/PassgateWebCtrl.h"
#include "tests/support/ScratchFolder.h"

namespace {

const std::string kRun = LUMO_RUN_DIR;
// Each double sits in a folder of its own here, laid out like an install folder, so a test picks
// one through the registry value.
const std::string kDoubles = std::string(LUMO_RUN_DIR) + "/../testmodules";

// RecordNavigation has no object to write to, so the addresses go into a global, which SetUp
// empties for each test.
std::vector<std::string> g_Navigated;
// A null address is kept as an empty text, since a std::string must not be built from null.
void RecordNavigation(const char* url) { g_Navigated.push_back(url ? url : ""); }

// The loader and the last error are globals that outlive a test, so TearDown has to undo what a
// test did to them. Each test begins with a visible main window and no registry of its own; it
// calls UseRegistry before Init when the module is to be found through the install folder.
class PassgateBridgeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::web::DisableEngineForTests(true);
        m_main = CreateWindowEx(0, "#32770", "main", WS_POPUP | WS_VISIBLE, 0, 0, 800, 600, nullptr, nullptr, nullptr, nullptr);
        g_Navigated.clear();
    }
    void TearDown() override
    {
        // The module is ended first, while the main window it was started with still exists.
        UninitPassgate();
        // A folder or file name set by SetPassgateDllPath would otherwise decide where the next
        // test's module is looked for.
        g_PassgateLoader.m_DllFolder.Set("");
        ResetPassgateDllFileName();
        platform::SetRegistryFile(nullptr);
        platform::ResetWindowsForTests();
    }

    // A registry whose install folder value is the text given (or none).
    void UseRegistry(const std::string* defaultPath)
    {
        std::string text = "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Kelvane]\r\n";
        // With null the key is still written but has no value in it.
        if (defaultPath) {
            std::string quoted;
            for (char c : *defaultPath) {
                // The registry file's quoted texts need a backslash before each backslash and
                // quote, so a folder ending in two backslashes is written with four.
                if (c == '\\' || c == '"') quoted += '\\';
                quoted += c;
            }
            text += "\"DefaultPath\"=\"" + quoted + "\"\r\n";
        }
        platform::SetRegistryFile(m_scratch.Write("Registry.reg", text).c_str());
    }

    int Init() { return InitPassgate(m_main, "auth-1", "data-1", "cp-1", 1); }

    ScratchFolder m_scratch;
    HWND m_main = nullptr;
};

TEST_F(PassgateBridgeTest, TheModuleIsFoundUnderTheInstallFolderWhateverItsValueEndsIn)
{
    // Nothing, two blanks, two backslashes, and both together: each ending has to be trimmed until
    // one backslash joins the folder to the rest.
    for (const std::string& value : {kRun, kRun + "  ", kRun + "\\\\", kRun + "\\\\  "}) {
        SCOPED_TRACE(value);
        UseRegistry(&value);
        CTextString path;
        ASSERT_TRUE(g_PassgateLoader.ModulePath(path));
        EXPECT_STREQ(path.GetText(), (kRun + "\\Common\\Module\\PassgateDLL32.dll").c_str());
    }
}

TEST_F(PassgateBridgeTest, AFullPathGivesTheFolderAndTheFileName)
{
    // The split is at the last backslash. A name with only a leading backslash and a name with
    // none both give an empty folder.
    const struct {
        std::string path;
        std::string folder;
        const char* file;
    } cases[] = {
        {kRun + "\\Common\\Module\\PassgateDLL32.dll", kRun + "\\Common\\Module", "PassgateDLL32.dll"},
        {"\\Other.dll", "", "Other.dll"},
        {"Alone.dll", "", "Alone.dll"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        ASSERT_EQ(SetPassgateDllPath(c.path.c_str()), 1);
        EXPECT_EQ(std::string(g_PassgateLoader.m_DllFolder.GetText()), c.folder);
        EXPECT_STREQ(g_PassgateLoader.m_DllFileName.GetText(), c.file);
    }
    // Null is refused with 0 and a code, while an accepted path gives 1.
    EXPECT_EQ(SetPassgateDllPath(nullptr), 0);
    EXPECT_EQ(g_PassgateLastError, ERROR_PASSGATE_LIB_INVALIDPARAM);

    // The module is then loaded from that path, without the registry's folder.
    UseRegistry(nullptr);
    // The loop left Alone.dll as the path, so the real one is set again. The registry has no
    // install folder now, so a successful start can only come from this path.
    ASSERT_EQ(SetPassgateDllPath(cases[0].path.c_str()), 1);
    EXPECT_EQ(Init(), 1);
    EXPECT_NE(g_PassgateLoader.m_Module, nullptr);
}

TEST_F(PassgateBridgeTest, EveryWayTheStartCanFailHasItsCode)
{
    // This folder is never made, so the value exists but leads to no module.
    const std::string missing = m_scratch.Path() + "/nothing";
    const std::string noInit = kDoubles + "/PassgateNoInit";
    struct Case {
        const char* what;
        const std::string* defaultPath;
        int result, lastError;
        bool loaded;
    } cases[] = {
        {"the run folder's module", &kRun, 1, 0, true},
        {"no install-folder value", nullptr, 0, ERROR_PASSGATE_LIB_NOT_FOUND_PATH, false},
        {"no module in the folder", &missing, 0, ERROR_PASSGATE_LIB_CANT_LOAD_DLL, false},
        {"a module without its start", &noInit, 0, ERROR_PASSGATE_LIB_NOT_FOUND_DLLPROC, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UseRegistry(c.defaultPath);
        // A value no case expects, which shows that a successful start also writes the last error,
        // as 0.
        g_PassgateLastError = 77;
        EXPECT_EQ(Init(), c.result);
        EXPECT_EQ(g_PassgateLastError, c.lastError);
        // A module that loads but lacks its start function must not stay loaded, so the third
        // failure also ends with a null module.
        EXPECT_EQ(g_PassgateLoader.m_Module != nullptr, c.loaded);
        EXPECT_EQ(g_PassgateLoader.m_Initialised, c.loaded ? 1 : 0);
        // Without this the next round's Init would find the module already started and not read
        // the new registry.
        UninitPassgate();
    }
    // The module's own refusal: a main window that is no window.
    UseRegistry(&kRun);
    // The module does load here and then refuses; its own code comes through as the last error,
    // and the bridge lets the module go again.
    EXPECT_EQ(InitPassgate(nullptr, "a", "d", "c", 1), 0);
    EXPECT_EQ(g_PassgateLastError, 10005);
    EXPECT_EQ(g_PassgateLoader.m_Module, nullptr);
}

TEST_F(PassgateBridgeTest, ASecondStartIsAlreadyDoneAndAFailedEndKeepsTheModule)
{
    UseRegistry(&kRun);
    ASSERT_EQ(Init(), 1);
    // The second start returns 1 like the first, so only the last error tells the two apart.
    EXPECT_EQ(Init(), 1);
    EXPECT_EQ(g_PassgateLastError, ERROR_PASSGATE_LIB_ALREADY_INITIALIZED);
    EXPECT_EQ(UninitPassgate(), 1);
    EXPECT_EQ(g_PassgateLoader.m_Module, nullptr);

    const std::string refusing = kDoubles + "/PassgateUninitFails";
    UseRegistry(&refusing);
    ASSERT_EQ(Init(), 1);
    // When the module refuses to end, the bridge keeps both the handle and the started mark, so
    // its state still matches the module's.
    EXPECT_EQ(UninitPassgate(), 0);
    EXPECT_EQ(g_PassgateLastError, 1);
    EXPECT_NE(g_PassgateLoader.m_Module, nullptr);
    EXPECT_EQ(g_PassgateLoader.m_Initialised, 1);
    // Nothing else can end it: the test lets it go by hand.
    FreeLibrary(g_PassgateLoader.m_Module);
    // Both fields are cleared, so that UninitPassgate in TearDown does not call into a module that
    // is already freed.
    g_PassgateLoader.m_Module = nullptr;
    g_PassgateLoader.m_Initialised = 0;
}

TEST_F(PassgateBridgeTest, ControlsAreTheProgramsWebViewsAndReportTheirNavigations)
{
    CPassgateWebCtrl ctrl;
    // Before the start: no control, no module.
    EXPECT_EQ(NavigatePassgateCtrl(&ctrl, "about:blank"), 0);
    // Neither a control nor a module exists yet, and the missing control is what gets reported.
    // Creating a control, just below, reports the missing module instead.
    EXPECT_EQ(g_PassgateLastError, ERROR_PASSGATE_LIB_WEBCTRL_NOT_CREATED);
    // 476 - 11 gives the width of 465 that is checked on the created window.
    const RECT r{11, 60, 476, 417};
    EXPECT_EQ(CreatePassgateCtrl(&ctrl, WS_CHILD | WS_VISIBLE, &r, m_main, 3321, nullptr), 0);
    EXPECT_EQ(g_PassgateLastError, ERROR_PASSGATE_LIB_NOT_LOADED_DLL);

    UseRegistry(&kRun);
    ASSERT_EQ(Init(), 1);
    ASSERT_EQ(CreatePassgateCtrl(&ctrl, WS_CHILD | WS_VISIBLE, &r, m_main, 3321, nullptr), 1);
    HWND view = GetPassgateCtrlHandle(&ctrl);
    ASSERT_TRUE(platform::web::IsWebView(view));
    EXPECT_EQ(GetDlgCtrlID(view), 3321);
    EXPECT_EQ(GetParent(view), m_main);
    RECT placed;
    GetWindowRect(view, &placed);
    EXPECT_EQ(placed.right - placed.left, 465);

    // A second control on the same object is refused without asking the module.
    EXPECT_EQ(CreatePassgateCtrl(&ctrl, WS_CHILD | WS_VISIBLE, &r, m_main, 3321, nullptr), 0);
    EXPECT_EQ(g_PassgateLastError, ERROR_PASSGATE_LIB_WEBCTRL_ALREADY_CREATED);
    // The refused call leaves the first control in place.
    EXPECT_EQ(GetPassgateCtrlHandle(&ctrl), view);

    // Set before the first navigation, so that the callback hears of that one too.
    EXPECT_EQ(SetPassgateCtrlBeforeNavigate(&ctrl, RecordNavigation), 1);
    EXPECT_EQ(SetPassgateCtrlHideBorder(&ctrl, 1), 1);
    EXPECT_EQ(NavigatePassgateCtrl(&ctrl, "http://127.0.0.1:9/shop?Status=_buyend_"), 1);
    EXPECT_EQ(ResetPassgateCtrlNavCount(&ctrl), 0);
    platform::RunUntilIdle();
    // One navigation is reported exactly once.
    ASSERT_EQ(g_Navigated.size(), 1u);
    EXPECT_EQ(g_Navigated[0], "http://127.0.0.1:9/shop?Status=_buyend_");
    EXPECT_EQ(platform::web::LocationUrl(view), "http://127.0.0.1:9/shop?Status=_buyend_");
    // An address elsewhere is reported and not loaded.
    NavigatePassgateCtrl(&ctrl, "http://127.0.0.2/");
    platform::RunUntilIdle();
    EXPECT_EQ(g_Navigated.back(), "http://127.0.0.2/");
    // The callback heard the new address, yet the view still shows the earlier page: a report is
    // no proof that a page was loaded.
    EXPECT_EQ(platform::web::LocationUrl(view), "http://127.0.0.1:9/shop?Status=_buyend_");

    ShowPassgateCtrl(&ctrl, SW_HIDE);
    EXPECT_FALSE(IsWindowVisible(view));
}

TEST_F(PassgateBridgeTest, DeletingAControlReleasesIt)
{
    UseRegistry(&kRun);
    ASSERT_EQ(Init(), 1);
    // On the heap, so that the test decides when the destructor runs.
    auto* ctrl = new CPassgateWebCtrl;
    const RECT r{0, 0, 100, 50};
    ASSERT_EQ(CreatePassgateCtrl(ctrl, WS_CHILD, &r, m_main, 61321, nullptr), 1);
    // Fetched before the delete, because afterwards the object can no longer be asked for its
    // window.
    HWND view = GetPassgateCtrlHandle(ctrl);
    delete ctrl;
    // The destructor releases the control through the module, and that has to succeed, not only
    // destroy the window.
    EXPECT_EQ(g_PassgateLastError, 0);
    EXPECT_FALSE(IsWindow(view));
}

TEST_F(PassgateBridgeTest, TheCarriedEntryPointsPassTheModulesAnswers)
{
    // Before the start: the module-level entries find no module.
    int lengths[3] = {7, 7, 7};
    EXPECT_EQ(SetPassgateMessageHook(1), 0);
    EXPECT_EQ(g_PassgateLastError, ERROR_PASSGATE_LIB_NOT_LOADED_DLL);
    EXPECT_EQ(PassgatePreTranslateMessage(nullptr), 0);
    EXPECT_STREQ(GetPassgateCookieDomain(), "");
    // This entry returns the code itself, so 0 is its success, unlike the entries that return 1.
    EXPECT_EQ(GetPassgateCookieLengths(&lengths[0], &lengths[1], &lengths[2]), ERROR_PASSGATE_LIB_NOT_LOADED_DLL);
    EXPECT_EQ(lengths[0], -1);
    EXPECT_EQ(lengths[2], -1);

    UseRegistry(&kRun);
    ASSERT_EQ(Init(), 1);
    EXPECT_EQ(SetPassgateMessageHook(1), 1);
    EXPECT_EQ(GetPassgateCookieLengths(&lengths[0], &lengths[1], &lengths[2]), 0);
    EXPECT_EQ(lengths[0], 1024);
    EXPECT_EQ(lengths[2], 2048);
    char value[64] = "x", data[8];
    // The settings beside the module name the cookie domain: a page of that host gets a cookie, an
    // address that only begins like one does not.
    EXPECT_STREQ(GetPassgateCookieDomain(), "127.0.0.1");
    // The cookie's value is the first text that Init handed to the module.
    EXPECT_EQ(GetPassgateCookie("http://127.0.0.1:8081/shop", "SSOValidate", value, sizeof value, data, sizeof data), 0);
    EXPECT_STREQ(value, "auth-1");
    for (const char* elsewhere : {"http://127.0.0.1:1@127.0.0.2/", "http://127.0.0.1.x/", "http://127.0.0.2/",
                                  "//127.0.0.1/", "ftp://127.0.0.1/"}) {
        // Set again each round, so that an unchanged "x" proves a refusal writes nothing.
        std::strcpy(value, "x");
        EXPECT_EQ(GetPassgateCookie(elsewhere, "SSOValidate", value, sizeof value, data, sizeof data), 11002) << elsewhere;
        EXPECT_STREQ(value, "x");
    }
    EXPECT_EQ(OpenPassgateBrowser("http://127.0.0.1/"), 0);
    EXPECT_EQ(g_PassgateLastError, 15003);

    // The control-level entries: 1009 without a control, the module's answer with one.
    LumoDispatch automation{nullptr}, other{nullptr};
    CPassgateWebCtrl ctrl;
    void* out = nullptr;
    // The lambdas hold ctrl by reference, so the same table runs twice: first against the empty
    // control, then after it has been created.
    const struct {
        const char* entry;
        std::function<int()> call;
        int withControl, code;
    } cases[] = {
        {"character set", [&] { return SetPassgateCtrlCharSet(&ctrl, 949); }, 1, 0},
        {"insert HTML", [&] { return InsertPassgateCtrlHtml(&ctrl, 0); }, 1, 0},
        {"resource page", [&] { return NavigatePassgateCtrlResource(&ctrl, 101, nullptr); }, 0, 10001},
        {"resource text", [&] { return NavigatePassgateCtrlResourceString(&ctrl, 101, nullptr); }, 0, 10001},
        {"interface", [&] { return QueryPassgateCtrlInterface(&ctrl, "IDispatch", &out); }, 1, 0},
        {"own automation", [&] { return static_cast<int>(IsPassgateCtrlAutomation(&ctrl, &automation)); }, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        // The module is already running here, so what fails is the control's own check.
        EXPECT_EQ(c.call(), 0);
        EXPECT_EQ(g_PassgateLastError, ERROR_PASSGATE_LIB_WEBCTRL_NOT_CREATED);
    }
    const RECT r{0, 0, 100, 50};
    ASSERT_EQ(CreatePassgateCtrl(&ctrl, WS_CHILD, &r, m_main, 3321, &automation), 1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        // The two resource entries return 0 even with a control, but with the module's code 10001
        // in place of the bridge's.
        EXPECT_EQ(c.call(), c.withControl);
        EXPECT_EQ(g_PassgateLastError, c.code);
    }
    // The interface handed out is the very object given at creation, not a copy.
    EXPECT_EQ(out, &automation);
    EXPECT_FALSE(IsPassgateCtrlAutomation(&ctrl, &other));
    EXPECT_FALSE(IsPassgateCtrlAutomation(&ctrl, nullptr));
}

TEST_F(PassgateBridgeTest, CodesHaveTheirNames)
{
    char text[64];
    EXPECT_EQ(PassgateErrorText(1009, text, sizeof text), 0);
    EXPECT_STREQ(text, "ERROR_PASSGATE_LIB_WEBCTRL_NOT_CREATED");
    // A number without a name still succeeds and gives a text that contains the number.
    EXPECT_EQ(PassgateErrorText(4242, text, sizeof text), 0);
    EXPECT_STREQ(text, "Unknown Error Code(4242)");
    EXPECT_EQ(PassgateErrorText(0, nullptr, 10), ERROR_PASSGATE_LIB_INVALIDPARAM);
    // The size has to include the closing zero: the text for 0 has 22 characters, so 22 bytes are
    // too few and 23 are enough.
    EXPECT_EQ(PassgateErrorText(0, text, 22), ERROR_PASSGATE_LIB_NOT_EOUNGH_BUFFER);
    EXPECT_EQ(PassgateErrorText(0, text, 23), 0);
}

}  // namespace
