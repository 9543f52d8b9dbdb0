// The platform layer: what stands in for the application framework and the system services.
#pragma once

#include "platform/base/Clock.h"
#include "platform/base/Encoding.h"
#include "platform/base/Geometry.h"
#include "platform/base/Messages.h"
#include "platform/base/Paths.h"
#include "platform/base/String.h"
#include "platform/base/Time.h"
#include "platform/base/Types.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/GdiClasses.h"
#include "platform/present/Input.h"
#include "platform/present/Presenter.h"
#include "platform/present/Screen.h"
#include "platform/text/Text.h"
#include "platform/windows/CommCtrl.h"
#include "platform/windows/ControlClasses.h"
#include "platform/windows/Controls.h"
#include "platform/windows/Edit.h"
#include "platform/windows/RichEdit.h"
#include "platform/windows/Menu.h"
#include "platform/windows/MessageBox.h"
#include "platform/windows/Queue.h"
#include "platform/windows/WholeRepaint.h"
#include "platform/windows/Window.h"
#include "platform/windows/Wnd.h"

namespace platform {

// Sets the layer up for a test program: the virtual clock, the headless presenter, and connections
// kept on this machine (for the programs it starts too).
void InitForTests();
// Tests: destroys every window and forgets queued messages, input and timers, so the next test
// starts from an empty desktop.
void ResetWindowsForTests();

}  // namespace platform
