#include "core/ClientApp.h"

#include <cstdio>
#include <cstring>

#include "core/Config.h"
#include "core/Globals.h"
#include "core/LaunchParams.h"
#include "core/TraceConsole.h"
#include "media/Jpeg.h"
#include "net/Packets.h"
#include "platform/base/Messages.h"
#include "platform/system/Errors.h"
#include "platform/system/Modules.h"
#include "platform/system/NamedMutex.h"
#include "service/RunParamDllLoader.h"
#include "service/RunParamEnv.h"
#include "service/WebHostsSetting.h"

namespace {

constexpr const char* kMutexName = "ZefantaMutex";
constexpr const char* kCrashKey = "KelvaneLumo";
constexpr int kMaxServerAddress = 16;

constexpr const char* kTextAlreadyRunning = "이미 다른 켈베인 프로그램이 실행중입니다";
constexpr const char* kTextInitFailed = "프로그램에 필요한 환경을 초기화할 수 없습니다.\r\n\r\n코드 : %s";
constexpr const char* kTextBadEnvironment = "프로그램에 필요한 환경이 올바르지 않습니다.";
constexpr const char* kTextNotAuthenticated = "인증이 되지 않았습니다. 로그인 하시기 바랍니다.";
// "Windows 소켓 초기화에 실패하였습니다."
constexpr UINT kStringSocketInitFailed = 103;
constexpr const char* kTraceTitle = "루모";

// The JPEG library's warnings (a stream it can step over): a plain box over the active window.
void ShowJpegWarning(const char* title, const char* text) { ::MessageBox(::GetActiveWindow(), text, title, MB_OK); }

bool LoginCanCarryCookies()
{
    CLoginPacket login;
    login.Build(LoginRequest{}, g_AuthCookie, g_DataCookie, g_CpCookie);
    return login.GetSize() > 0;
}

}  // namespace

const std::string& CClientApp::AppName()
{
    if (m_AppName.empty()) {
        char path[MAX_PATH];
        DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
        std::string p(path, n < MAX_PATH ? n : 0);
        size_t slash = p.find_last_of("\\/");
        std::string base = slash == std::string::npos ? p : p.substr(slash + 1);
        size_t dot = base.rfind('.');
        if (dot != std::string::npos && dot > 0) base.resize(dot);
        m_AppName = base;
        // The framework's own boxes take the same caption.
        m_strAppName = m_AppName.c_str();
        m_pszAppName = m_strAppName.GetString();
    }
    return m_AppName;
}

BOOL CClientApp::Refuse(const char* text)
{
    AfxMessageBox(text, MB_OK);
    m_exitCode = 1;
    return FALSE;
}

BOOL CClientApp::InitInstance()
{
    m_exitCode = 1;
    AppName();
    IClientAppHost& host = Host();
    // Once for the run, before anything is decoded.
    SetJpegMessageHook(ShowJpegWarning);

    // 1. One copy at a time, among all the service's programs that take this name.
    g_SingleInstanceMutex = CreateMutexA(nullptr, TRUE, kMutexName);
    if (GetLastError() == ERROR_ALREADY_EXISTS) {
        host.BringRunningCopyToFront(AppName().c_str());
        CloseHandle(g_SingleInstanceMutex);
        g_SingleInstanceMutex = nullptr;
        return Refuse(kTextAlreadyRunning);
    }

    // 2. The crash reporter, with the program's own names.
    host.SetupCrashReport(kCrashKey, kCrashKey, 1);

    // 3. The command line itself holds nothing the client reads: the launcher's parameters come
    // through the run-parameter module.

    // 4. The launcher's parameters.
    if (int rc = LoadRunParams(); rc != RunParamCode::SUCCESS) {
        const char* name = GetRunParamErrorName(rc);
        char code[16];
        if (!name || !*name) {
            std::snprintf(code, sizeof code, "E%05d", rc);
            name = code;
        }
        char message[512];
        std::snprintf(message, sizeof message, kTextInitFailed, name);
        return Refuse(message);
    }

    // 5. A server address the connect calls can take, a port that can be connected to, and cookies
    // that the login message can carry (one that cannot be built is never sent, and the loading
    // screen would wait for an answer that cannot come).
    if (g_ServIP.empty() || g_ServIP.size() > kMaxServerAddress || g_ServPort < 1 || g_ServPort > 65535 ||
        !LoginCanCarryCookies())
        return Refuse(kTextBadEnvironment);

    // 6. Without the authentication cookie the login cannot succeed.
    if (g_AuthCookie.empty()) return Refuse(kTextNotAuthenticated);

    // 7. Every relative path of the program (data, image, Sound, config\config.ini) starts here;
    // a folder that cannot be made current is no reason to stop.
    SetCurrentDirToExeDir();
    // Saves of the options killed on the way (this copy is the only one now) leave their
    // temporary files behind; they go before this run saves anything.
    RemoveStaleConfigTemps();
    // Whether the options can be saved at all is decided here, once, and said here if they cannot.
    CheckConfigFileAtStart();
    // The web hosts whose pages the client shows are the service's setting.
    LoadWebHostsSetting();

    // 8.
    if (!host.InitSockets()) {
        AfxMessageBox(kStringSocketInitFailed, MB_OK);
        m_exitCode = 1;
        return FALSE;
    }

    // 9. The chat views are rich-edit controls; their library's result is not needed.
    host.InitRichEdit();

    // 10. The trace console (all of it without effect).
    CTraceConsole& trace = GetTraceConsole();
    trace.Open(kTraceTitle, 1, 32000);
    trace.SetLogFile(kTraceTitle);
    trace.SetEcho(1);
    trace.SetTimestamps(1);
    trace.SetLevel(3);
    trace.Trace("%s start", kTraceTitle);
    trace.SetLevel(0);

    // 11. The whole visit is the main window's modal run.
    host.RunMainWindow();
    m_exitCode = 0;
    return FALSE;
}

int CClientApp::DoMessageBox(LPCSTR text, UINT type, UINT)
{
    IClientAppHost& host = Host();
    HWND owner = host.BeginMessageBox();

    const UINT buttons = type & MB_TYPEMASK;
    if ((type & MB_ICONMASK) == 0 &&
        (buttons == MB_OK || buttons == MB_OKCANCEL || buttons == MB_YESNO || buttons == MB_YESNOCANCEL))
        type |= MB_ICONEXCLAMATION;

    const char* caption = AppName().c_str();
    int result;
    if (owner && (buttons == MB_OK || buttons == MB_OKCANCEL || buttons == MB_YESNO)) {
        host.CloseProgressBoxes();
        result = host.RunSkinnedMessageBox(text, caption, buttons);
    } else {
        result = host.RunSystemMessageBox(owner, text, caption, type);
    }

    host.EndMessageBox(owner);
    return result;
}
