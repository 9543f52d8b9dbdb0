#include "controls/ControlsHost.h"

#include "platform/Platform.h"

namespace {
IControlsHost* g_host = nullptr;
}

void CDefaultControlsHost::CancelClient()
{
    // The main window is a dialog: its cancel command is its quit path.
    if (CWnd* main = AfxGetMainWnd(); main && main->m_hWnd)
        ::SendMessage(main->m_hWnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
}

IControlsHost& ControlsHost()
{
    static CDefaultControlsHost fallback;
    return g_host ? *g_host : fallback;
}
void SetControlsHost(IControlsHost* host) { g_host = host; }
