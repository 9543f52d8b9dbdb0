// Inside the window system: the window procedures of the combo box and of its dropped list. Not for
// the program's code (it uses the messages of ComboBox.h and CComboBox).
#pragma once

#include "platform/windows/WindowManager.h"

namespace platform::win {

LRESULT ComboBoxWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT ComboListWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

}  // namespace platform::win
