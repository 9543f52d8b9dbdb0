// Presenters show the composed screen and bring in the user's input: headless (a framebuffer that
// tests and snapshots read) or a real window through SDL2.
#pragma once

#include <memory>
#include <string>

namespace platform {

class Presenter {
public:
    virtual ~Presenter() = default;
    // Moves the system's pending events (mouse, keyboard, text, close) into the input queue.
    virtual void Pump() {}
    // Shows the screen if it changed since the last frame; true when a frame was shown.
    virtual bool Present() = 0;
    // True when the presenter's events can only be polled, so the loop must not sleep long.
    virtual bool NeedsPolling() const { return false; }
    // The switch to exclusive full screen at 800x600 and back; false when it cannot be done.
    virtual bool SetFullScreen(bool on) { return !on; }
    virtual bool IsFullScreen() const { return false; }
    virtual bool IsHeadless() const { return true; }
    // The window's whole scale factor (WindowScale.h): the player's choice, 0 for the desktop's. A
    // window takes the largest factor up to it that fits the display; full screen and headless, the
    // factor waits for the window.
    virtual void SetWindowScale(int) {}
    virtual int WindowScale() const { return 1; }
    // The main window was minimised: the program's window goes to the system's task list, and the
    // presenter restores the windows (RestoreMinimized) when the user brings it back.
    virtual void Minimize() {}
    // Another program asks for the main window: the program's window comes back when it is minimised
    // (the windows restored as when the user brings it back) and is raised over the desktop's others.
    virtual void BringToFront() {}
    // A drag of the main window (its caption or background pressed): the program's window follows the
    // mouse until the left button is released, moved by the window manager where there is one, while
    // the screen stays at the window's origin. True when the drag took the rest of the press, whose
    // release then comes as no input; false when nothing is to move (full screen, no window of its
    // own, the button already up).
    virtual bool DragWindow() { return false; }
    // The main window's caption (code page 949), for the window manager's title and the task list.
    virtual void SetCaption(const std::string&) {}
    // The desktop's clipboard, as UTF-8 text (empty when it holds none); headless, the presenter's own.
    virtual std::string ClipboardText() { return m_Clipboard; }
    virtual void SetClipboardText(const std::string& utf8) { m_Clipboard = utf8; }
    // The desktop's primary selection (X's: the text selected last, which the middle button pastes),
    // as UTF-8; headless, the presenter's own.
    virtual std::string PrimarySelectionText() { return m_Primary; }
    virtual void SetPrimarySelectionText(const std::string& utf8) { m_Primary = utf8; }
    // The program completed what the desktop's input method composed (code page 949) into an edit
    // box itself (the focus left the box, a button of its window was pressed): the input method is
    // to compose nothing now, and what it hands over of that composition afterwards is not typed a
    // second time.
    virtual void CompositionTaken(const std::string&) {}
    // A box or card opened: where the program's window is not the one the user works in, the desktop
    // is asked to draw the user to it (its entry in the task bar is marked) until the user comes.
    virtual void RequestAttention() {}

private:
    std::string m_Clipboard;
    std::string m_Primary;
};

Presenter* ActivePresenter();
void SetActivePresenter(std::unique_ptr<Presenter> p);
std::unique_ptr<Presenter> MakeHeadlessPresenter();
// A real window; null (with the reason in `error`) when there is no display.
std::unique_ptr<Presenter> MakeSdlPresenter(std::string* error);

}  // namespace platform
