#include "platform/Platform.h"

#include <cstdlib>
#include <vector>

#include "platform/sockets/AsyncSocket.h"
#include "platform/windows/WindowManager.h"

namespace platform {

void InitForTests()
{
    // No test reaches off this machine, nor does any program a test starts.
    SetLoopbackOnly(true);
    ::setenv("LUMO_LOOPBACK_ONLY", "1", 1);
    UseVirtualClock();
    SetActivePresenter(MakeHeadlessPresenter());
}

void ResetWindowsForTests()
{
    std::vector<HWND> tops = win::TopLevels();
    for (HWND h : tops) DestroyWindow(h);
    ReleaseCapture();
    SetIdleHandler(nullptr);
    SetMessageBoxHook(nullptr);
    RunUntilIdle();
    ResetQueueForTests();
    // Nor does the input method compose anything any more.
    input::Compose({});
    MSG m;
    while (win::NextInputMessage(&m)) {
    }
}

}  // namespace platform
