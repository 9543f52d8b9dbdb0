// The client program: the application object's start-up is the whole run; the process-wide
// objects are destroyed when main returns (the messenger service is put back there).
//
// The screen is a real window where there is a display, else headless; --headless forces headless.
// A headless run has nobody to answer a message box, so each box is written to the terminal and
// answered with its default button. --input-script=FILE runs headless and plays the file's input
// steps into the program (platform/present/InputScript.h), for end-to-end tests and demos.
// --repaint-check-on-signal=PREFIX makes each SIGUSR2 check the screen against its whole repaint
// (platform/present/RepaintCheck.h), for the tests of the program in a real window (SIGUSR1 is the
// browser engine's).
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "controls/KVMsgDlg.h"
#include "core/ClientApp.h"
#include "platform/base/Messages.h"
#include "platform/present/InputScript.h"
#include "platform/present/Presenter.h"
#include "platform/present/RepaintCheck.h"
#include "platform/system/TerminalText.h"
#include "platform/windows/MessageBox.h"
#include "service/CrashReportSetup.h"

namespace {

// The early crash-report registration, made during the program's static initialisation (this file's
// objects may be built before those of any other file): from here on, a crash is reported (with the
// program's own names once the start-up has registered them). What it reads is constant-initialised
// or built on first use, never an object another file builds when its turn comes.
const bool g_EarlyCrashReport = (SetupCrashReportEarly(), true);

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

// The application's skinned box, headless: written like a plain box and answered as Enter answers it
// (OK, or Yes), before it is made, so that it costs nothing but its line.
bool AnswerSkinnedBoxOnTheTerminal(CDialog& dlg, INT_PTR& answer)
{
    platform::Presenter* presenter = platform::ActivePresenter();
    if (presenter && !presenter->IsHeadless()) return false;
    auto* box = dynamic_cast<CKVMsgDlg*>(&dlg);
    if (!box) return false;
    const char* caption = box->Caption() && *box->Caption() ? box->Caption() : AfxGetApp()->m_pszAppName;
    const std::string line = std::string("[") + (caption ? caption : "") + "] " + (box->Text() ? box->Text() : "");
    platform::WriteTerminalLine(stderr, line.c_str());
    answer = box->AnswerUnshown();
    return true;
}

// Takes --input-script=FILE out of the arguments and makes the presenter that plays it. False when
// the file cannot be read or understood.
bool TakeInputScript(std::vector<char*>& args)
{
    constexpr const char* kOption = "--input-script=";
    for (size_t i = 1; i < args.size(); ++i) {
        if (std::strncmp(args[i], kOption, std::strlen(kOption)) != 0) continue;
        const std::string path = args[i] + std::strlen(kOption);
        args.erase(args.begin() + static_cast<std::ptrdiff_t>(i));
        // A folder opens as a stream that reads nothing: only a file is a script.
        std::error_code ec;
        const bool file = std::filesystem::is_regular_file(path, ec);
        std::ifstream in;
        if (file) in.open(path, std::ios::binary);
        std::stringstream text;
        if (in) text << in.rdbuf();
        const bool read = file && in && !in.bad();
        std::vector<platform::InputStep> steps;
        std::string error;
        if (!read || !platform::ParseInputScript(text.str(), steps, error)) {
            platform::WriteTerminalLine(stderr, ("input script " + path + ": " + (read ? error : "cannot be read")).c_str());
            return false;
        }
        platform::SetActivePresenter(platform::MakeScriptedPresenter(std::move(steps)));
        return true;
    }
    return true;
}

// Takes --repaint-check-on-signal=PREFIX out of the arguments and has SIGUSR2 ask for the check.
void TakeRepaintCheckOnSignal(std::vector<char*>& args)
{
    constexpr const char* kOption = "--repaint-check-on-signal=";
    for (size_t i = 1; i < args.size(); ++i) {
        if (std::strncmp(args[i], kOption, std::strlen(kOption)) != 0) continue;
        platform::CheckRepaintsOnSignal(SIGUSR2, args[i] + std::strlen(kOption));
        args.erase(args.begin() + static_cast<std::ptrdiff_t>(i));
        return;
    }
}

}  // namespace

int main(int argc, char** argv)
{
    // A write beyond the file-size limit fails with its error, as on a full disk, instead of ending
    // the program: an options file that cannot be saved must not take the visit with it.
    std::signal(SIGXFSZ, SIG_IGN);
    std::vector<char*> args(argv, argv + argc);
    if (!TakeInputScript(args)) return 2;
    TakeRepaintCheckOnSignal(args);
    platform::SetMessageBoxHook(AnswerOnTheTerminal);
    platform::SetModalAnswerHook(AnswerSkinnedBoxOnTheTerminal);
    return platform::RunApplication(g_App, static_cast<int>(args.size()), args.data());
}
