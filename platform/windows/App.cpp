/*
 * Keeps the one application object and starts the program around it. RunApplication takes the
 * layer's own options out of the command line, makes sure a presenter is active, and then calls
 * InitInstance and, if that succeeds, Run. Run pumps messages until GetMessage returns 0 and hands
 * its result to ExitInstance. The free Afx functions reach the object through g_app, which the
 * CWinApp constructor sets, so before an app is constructed they answer null or show their box
 * without an owner.
 */
#include <cstdio>
#include <cstring>
#include <map>
#include <string>

#include "platform/base/Resources.h"
#include "platform/present/Presenter.h"
#include "platform/present/WindowScale.h"
#include "platform/windows/Queue.h"
#include "platform/windows/WindowManager.h"
#include "platform/windows/Wnd.h"

namespace {
CWinApp* g_app = nullptr;
}

CWinApp::CWinApp(LPCSTR appName)
{
    g_app = this;
    // m_pszAppName points into m_strAppName's buffer, so changing that string later means fetching
    // the pointer again.
    m_strAppName = appName ? appName : "";
    m_pszAppName = m_strAppName.GetString();
}

CWinApp::~CWinApp()
{
    // An app destroyed after another was constructed must not clear the newer one's registration.
    if (g_app == this) g_app = nullptr;
}

BOOL CWinApp::InitInstance() { return TRUE; }
int CWinApp::ExitInstance() { return m_exitCode; }
BOOL CWinApp::PreTranslateMessage(MSG*) { return FALSE; }
BOOL CWinApp::OnIdle(LONG) { return FALSE; }

int CWinApp::Run()
{
    MSG m;
    while (::GetMessage(&m, nullptr, 0, 0)) platform::PumpMessage(m);
    // WM_QUIT ends the loop and carries the exit code in wParam. It is stored first because the
    // base ExitInstance returns m_exitCode.
    m_exitCode = static_cast<int>(m.wParam);
    return ExitInstance();
}

int CWinApp::DoMessageBox(LPCSTR prompt, UINT type, UINT)
{
    HWND owner = ::GetActiveWindow();
    if (!owner && m_pMainWnd) owner = m_pMainWnd->m_hWnd;
    return ::MessageBox(owner, prompt, m_pszAppName, type);
}

CWinApp* AfxGetApp() { return g_app; }
CWnd* AfxGetMainWnd() { return g_app ? g_app->m_pMainWnd : nullptr; }
HINSTANCE AfxGetInstanceHandle() { return nullptr; }
HINSTANCE AfxGetResourceHandle() { return nullptr; }

bool platform::win::IsMainWindow(HWND hwnd)
{
    const CWnd* main = AfxGetMainWnd();
    return hwnd && main && main->m_hWnd == hwnd;
}

int AfxMessageBox(LPCSTR text, UINT type, UINT helpId)
{
    if (g_app) return g_app->DoMessageBox(text, type, helpId);
    return ::MessageBox(nullptr, text, "", type);
}

int AfxMessageBox(UINT stringId, UINT type, UINT helpId)
{
    const char* s = platform::LoadResourceString(stringId);
    return AfxMessageBox(s ? s : "", type, helpId);
}

LPCSTR AfxRegisterWndClass(UINT classStyle, HCURSOR cursor, HBRUSH background, HICON)
{
    static std::map<std::string, std::string> names;
    char buf[96];
    // The name is made from the values themselves, so equal arguments find the class already
    // registered: style 3 with no cursor and no brush gives "Afx:3:0:0".
    std::snprintf(buf, sizeof buf, "Afx:%x:%lx:%lx", classStyle, static_cast<unsigned long>(reinterpret_cast<uintptr_t>(cursor)),
                  static_cast<unsigned long>(reinterpret_cast<uintptr_t>(background)));
    auto it = names.find(buf);
    if (it != names.end()) return it->second.c_str();
    WNDCLASS wc{};
    wc.style = classStyle;
    wc.lpfnWndProc = DefWindowProc;
    wc.hCursor = cursor;
    wc.hbrBackground = background;
    // Map entries don't move when others are added, so the returned pointer stays good for later
    // callers.
    std::string& stored = names[buf];
    stored = buf;
    wc.lpszClassName = stored.c_str();
    RegisterClass(&wc);
    return stored.c_str();
}

int platform::RunApplication(CWinApp& app, int argc, char** argv)
{
    // --headless and --scale=N|auto are the layer's own options: they choose the presenter and the
    // window's scale, and are not the program's.
    bool headless = false;
    // Static because the app keeps only a pointer to this text.
    static std::string cmdLine;
    cmdLine.clear();
    constexpr const char* kScale = "--scale=";
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--headless") == 0) {
            headless = true;
            continue;
        }
        if (std::strncmp(argv[i], kScale, std::strlen(kScale)) == 0) {
            int factor = 0;
            if (ParseWindowScale(argv[i] + std::strlen(kScale), &factor))
                SetCommandLineWindowScale(factor);
            else
                std::fprintf(stderr, "%s\n", BadWindowScaleMessage(argv[i], argv[i] + std::strlen(kScale)).c_str());
            continue;
        }
        // What remains is joined by single spaces, without quotes: "a --headless b" becomes "a b".
        if (!cmdLine.empty()) cmdLine += ' ';
        cmdLine += argv[i];
    }
    app.m_lpCmdLine = cmdLine.c_str();
    // A presenter chosen before (by a test, say) stays. Otherwise a real window where there is a
    // display, else the framebuffer.
    if (!ActivePresenter()) {
        std::unique_ptr<Presenter> presenter;
        if (!headless) {
            std::string why;
            presenter = MakeSdlPresenter(&why);
        }
        SetActivePresenter(presenter ? std::move(presenter) : MakeHeadlessPresenter());
    }
    // A failed InitInstance skips the message loop but still goes through ExitInstance, which
    // otherwise Run calls.
    if (!app.InitInstance()) return app.ExitInstance();
    return app.Run();
}
