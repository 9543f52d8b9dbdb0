// The client program: the application object's start-up is the whole run; the process-wide
// objects are destroyed when main returns (the messenger service is put back there).
//
// The screen is a real window where there is a display, else headless; --headless forces headless.
// A headless run has nobody to answer a message box, so each box is written to the terminal and
// answered with its default button.
#include <cstdio>
#include <string>

#include "core/ClientApp.h"
#include "platform/base/Messages.h"
#include "platform/present/Presenter.h"
#include "platform/system/TerminalText.h"
#include "platform/windows/MessageBox.h"

namespace {

int AnswerOnTheTerminal(const platform::MessageBoxRequest& box)
{
    platform::Presenter* presenter = platform::ActivePresenter();
    if (presenter && !presenter->IsHeadless()) return 0;  // shown on the screen
    const std::string line = "[" + box.caption + "] " + box.text;
    platform::WriteTerminalLine(stderr, line.c_str());
    const bool second = (box.type & MB_DEFBUTTON2) != 0;
    switch (box.type & MB_TYPEMASK) {
    case MB_OKCANCEL: return second ? IDCANCEL : IDOK;
    case MB_YESNO: return second ? IDNO : IDYES;
    case MB_YESNOCANCEL: return second ? IDNO : IDYES;
    case MB_RETRYCANCEL: return second ? IDCANCEL : IDRETRY;
    case MB_ABORTRETRYIGNORE: return second ? IDRETRY : IDABORT;
    default: return IDOK;
    }
}

}  // namespace

int main(int argc, char** argv)
{
    platform::SetMessageBoxHook(AnswerOnTheTerminal);
    return platform::RunApplication(g_App, argc, argv);
}
