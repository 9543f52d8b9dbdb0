// A headless presenter that plays a script of user input into a running program, step by step, each
// step waiting until the screen is ready for it: for end-to-end tests and for unattended demos. The
// script is UTF-8 text, one step a line ('#' starts a comment):
//
//   wait-caption TEXT   wait until a visible top-level window's caption contains TEXT
//   wait-text TEXT      wait until the text of a visible window (a chat log, say) contains TEXT
//   wait-pixel X Y RRGGBB [TOL]  wait until the screen's pixel at (X, Y) is within TOL (32 if none) of
//                       the colour, channel by channel
//   click X Y           press and release the left button at screen point (X, Y)
//   dblclick X Y        two clicks there, at once (a double click)
//   rclick X Y          press and release the right button there
//   move X Y            move the pointer there
//   drag X1 Y1 X2 Y2    press the left button at the first point, move to the second, release
//   wheel X Y DELTA     turn the wheel over a point (120 a notch away from the user)
//   key NAME            press and release a key: RETURN, ESCAPE, SPACE, TAB, BACK, INSERT, DELETE,
//                       HOME, END, LEFT, RIGHT, UP, DOWN, a letter or digit, or a number; with CTRL+
//                       and or SHIFT+ before it, held around it (key CTRL+V, key SHIFT+INSERT)
//   text TEXT           type TEXT
//   compose [TEXT]      the desktop's input method composes TEXT (nothing any more without it): the
//                       focused edit box shows it at its caret, not yet typed
//   commit TEXT         the input method completes its composition as TEXT, which is typed; a key
//                       step while it composes completes it with what it composes, as an input
//                       method does before the key goes on
//   sleep MS            let MS milliseconds of real time pass
//   snapshot PATH       write a PNG of the screen as it is now
//   snapshots N MS PATH write N PNGs of the screen MS milliseconds of real time apart, as one step
//                       (PATH_1.png to PATH_N.png): a moving picture (a blink, a shake) seen in its
//                       phases, with nothing else of the script in between
//   sounds              report how many sounds started playing since the start or the last
//                       `sounds` step ("input: sounds N"), and begin counting anew
//   repaint-check [PATH]  once the screen has stood still for a moment (nothing has happened for a
//                       few of the windows' own ticks, which draw what changed), check it against its
//                       whole repaint: the screen as it stands, then every window made to forget what
//                       it shows and painted whole at once (nothing else runs in between), compared
//                       pixel by pixel; reported as "input: repaint-check N" with N the pixels that
//                       differ (0 when the screen shows what its state paints), followed, when they
//                       differ, by where they lie and, with PATH, the pictures written
//                       (PATH_shown.png, PATH_whole.png, PATH_difference.png;
//                       platform/present/RepaintCheck.h)
//   crash KIND          make the program fail there, for the tests of the crash report: segv, fpe,
//                       ill, abort, stack (a stack overflow) or cpp (an exception nothing catches)
//
// Each step runs when the message loop has nothing else to do, so what it sees is painted.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/base/Types.h"
#include "platform/present/Presenter.h"

namespace platform {

struct InputStep {
    enum Kind {
        WaitCaption, WaitText, WaitPixel, Click, DoubleClick, RightClick, Move, Drag, Wheel, Key, Text, Sleep,
        Snapshot, Sounds, RepaintCheck, Crash, Compose, Commit, Snapshots
    } kind;
    std::string text;     // caption or text (code page 949), typed text (code page 949) or path (may be empty
                          // for repaint-check)
    int x = 0, y = 0;     // the point; key code and its modifiers (kCtrl, kShift); sleep time
    int x2 = 0, y2 = 0;   // where a drag ends; a wheel's delta in x2; a series' count in x, its interval in x2
    COLORREF colour = 0;  // the pixel waited for
    int tolerance = 0;
    static constexpr int kCtrl = 1, kShift = 2;
};

// Parses a script; false with the reason (and its line) in `error`.
bool ParseInputScript(const std::string& utf8, std::vector<InputStep>& steps, std::string& error);
// A headless presenter that plays the steps as the program runs; once the last has run it goes on
// as a plain headless presenter. Each step is reported on standard error as "input: <step>".
std::unique_ptr<Presenter> MakeScriptedPresenter(std::vector<InputStep> steps);

}  // namespace platform
