#include "core/AppHost.h"

#include <cstdio>
#include <vector>

#include "controls/KVMsgDlg.h"
#include "controls/MsgDlg.h"
#include "core/ClientDlg.h"
#include "core/Globals.h"
#include "platform/Platform.h"
#include "platform/system/TerminalText.h"
#include "platform/windows/FrontRequests.h"
#include "platform/windows/Wnd.h"
#include "service/CrashReportSetup.h"

namespace {

// The window the framework would make a box's owner: the main window, or the active pop-up that
// belongs to it (a modal dialog of a screen, another box); null while the program has no window.
HWND FindOwner()
{
    CWnd* mainWnd = AfxGetMainWnd();
    HWND main = mainWnd ? mainWnd->m_hWnd : nullptr;
    if (!main || !::IsWindow(main)) return nullptr;
    HWND active = ::GetActiveWindow();
    for (HWND w = active; w; w = ::GetWindow(w, GW_OWNER)) {
        if (w == main) return active;
    }
    return main;
}

class CClientAppHost : public IClientAppHost {
public:
    // How long a second copy waits for the running one to answer.
    static constexpr int kFrontAnswerMs = 3000;

    // The running copy's main window carries its version caption, and it lives in that copy's own
    // window tree: the copy is asked, under the program's name, to bring it to the front itself.
    void BringRunningCopyToFront(const char* appName) override
    {
        platform::AskToComeToFront(appName, kFrontAnswerMs);
    }
    void SetupCrashReport(const char* programKey, const char* productKey, int mode) override
    {
        ::SetupCrashReport(programKey, productKey, mode);
    }
    // The sockets are the system's own, with nothing to start.
    bool InitSockets() override { return true; }
    bool InitRichEdit() override { return true; }

    // The whole visit: the main window's modal run, as the framework's main window. Meanwhile a copy
    // started beside it can have it brought to the front.
    int RunMainWindow() override
    {
        CClientDlg dlg;
        CWinApp* app = AfxGetApp();
        if (app) app->m_pMainWnd = &dlg;
        if (app) platform::AnswerFrontRequests(app->m_pszAppName);
        const int result = static_cast<int>(dlg.DoModal());
        platform::StopAnsweringFrontRequests();
        if (app) app->m_pMainWnd = nullptr;
        return result;
    }

    HWND BeginMessageBox() override
    {
        HWND owner = FindOwner();
        OpenBox box{owner, {}, ::GetActiveWindow()};
        // The owner and the application's modeless windows (the item shop, an invitation's card, the
        // whisper window, the progress boxes) take no input while the box waits: the box is answered
        // first.
        if (owner) {
            std::vector<HWND> tops;
            ::EnumChildWindows(nullptr, CollectTopLevel, reinterpret_cast<LPARAM>(&tops));
            for (HWND t : tops) {
                if ((t != owner && !::IsWindowVisible(t)) || !::IsWindowEnabled(t)) continue;
                ::EnableWindow(t, FALSE);
                box.disabled.push_back(t);
            }
        }
        m_Open.push_back(std::move(box));
        return owner;
    }

    void EndMessageBox(HWND owner) override
    {
        // Boxes nest (a box's own loop may open another); each gives back what it took.
        for (size_t i = m_Open.size(); i-- > 0;) {
            if (m_Open[i].owner != owner) continue;
            for (HWND t : m_Open[i].disabled)
                if (::IsWindow(t)) ::EnableWindow(t, TRUE);
            // Activation goes back where it was: a box opened over another box returns to it.
            HWND active = m_Open[i].active;
            if (active && ::IsWindow(active) && ::IsWindowVisible(active) && ::IsWindowEnabled(active))
                ::SetActiveWindow(active);
            m_Open.erase(m_Open.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
    }

    // The screens' progress boxes step aside for the box, and come back after it while their request
    // still waits: a box that answers nothing must not end a wait it did not answer.
    void CloseProgressBoxes() override { m_Aside.push_back(CMsgDlg::StepAsideForMessageBox()); }

    // The skinned box, parented to the main window (the owner when there is none yet).
    int RunSkinnedMessageBox(const char* text, const char* caption, UINT buttons) override
    {
        CWnd* parent = AfxGetMainWnd();
        if (!parent || !parent->m_hWnd) parent = CWnd::FromHandle(FindOwner());
        CKVMsgDlg box(text, caption, static_cast<int>(buttons), parent);
        int result = static_cast<int>(box.DoModal());
        // A box that could not be made still gets its answer from the user.
        if (result == -1) result = ::MessageBox(parent ? parent->m_hWnd : nullptr, text, caption, buttons);
        if (!m_Aside.empty()) {
            CMsgDlg::ReturnAfterMessageBox(m_Aside.back());
            m_Aside.pop_back();
        }
        return result;
    }

    int RunSystemMessageBox(HWND owner, const char* text, const char* caption, UINT type) override
    {
        return ::MessageBox(owner, text, caption, type);
    }

private:
    struct OpenBox {
        HWND owner;
        std::vector<HWND> disabled;  // enabled when the box came, so enabled again when it goes
        HWND active;                 // the active window when the box came
    };
    static BOOL CollectTopLevel(HWND h, LPARAM tops)
    {
        reinterpret_cast<std::vector<HWND>*>(tops)->push_back(h);
        return TRUE;
    }
    std::vector<OpenBox> m_Open;
    std::vector<std::vector<CMsgDlg*>> m_Aside;  // per skinned box open, the progress boxes it set aside
};

}  // namespace

IClientAppHost& DefaultClientAppHost()
{
    static CClientAppHost host;
    return host;
}
