#include "platform/Platform.h"

#include <vector>

#include "platform/windows/WindowManager.h"

namespace platform {

void InitForTests()
{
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
    MSG m;
    while (win::NextInputMessage(&m)) {
    }
}

}  // namespace platform
