// Inside the window system: the window records behind the handles, and what the queue, painting,
// input and the framework classes share. Not for the program's code.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/Region.h"
#include "platform/windows/Window.h"

class CWnd;

namespace platform::win {

struct WindowClass {
    std::string name;
    UINT style = 0;
    WNDPROC proc = nullptr;
    HCURSOR cursor = nullptr;
    HBRUSH background = nullptr;
};

// State a window class keeps per window (a control's check state, an edit's text, ...).
struct ClassData {
    virtual ~ClassData() = default;
};

struct ScrollState {
    int min = 0, max = 100;
    UINT page = 0;
    int pos = 0, trackPos = 0;
    bool visible = true;
    bool enabled = true;
    bool flat = false;          // InitializeFlatSB
    bool flatDisabled = false;  // every arrow disabled through FlatSB_EnableScrollBar: no bar shown
};

struct Window {
    HWND handle = nullptr;
    const WindowClass* cls = nullptr;
    WNDPROC proc = nullptr;  // the current window procedure (subclassing replaces it)
    DWORD style = 0;
    DWORD exStyle = 0;
    HWND parent = nullptr;  // child windows
    HWND owner = nullptr;   // top-level windows
    std::vector<HWND> children;  // z-order, top first
    RECT rect{};            // children: in the parent's client coordinates; top-level: screen
    std::string text;
    int id = 0;
    LONG_PTR userData = 0;
    LONG_PTR dlgResult = 0;
    HFONT font = nullptr;
    std::unique_ptr<Region> region;  // window coordinates
    Region update;                   // client coordinates
    bool erase = false;
    bool ncDirty = false;
    bool internalPaint = false;
    unsigned paintSerial = 0;
    CWnd* object = nullptr;
    std::unique_ptr<CWnd> wrapper;   // the object the layer made for FromHandle
    std::unique_ptr<GdiBitmap> surface;  // top-level windows
    std::unique_ptr<ClassData> data;
    std::map<std::string, HANDLE> props;
    ScrollState vscroll, hscroll;
    HWND lastFocus = nullptr;        // top-level windows: the focus to restore on activation
    bool hiddenWithOwner = false;    // top-level windows: hidden while their owner is minimised
    bool destroying = false;
    bool created = false;
    bool quietTimers = false;        // its WM_TIMER ticks do not move the count of changes
    uint32_t shownCount = 0;         // platform::ShownCount
    bool painting = false;           // between BeginPaint and EndPaint
    Region paintArea;                // what that paint draws, client coordinates
};

// The record of a live window; null for a stale or null handle.
Window* Get(HWND hwnd);
bool IsTopLevel(const Window* w);
// Top-level windows, top of the z-order first.
const std::vector<HWND>& TopLevels();
HWND RootOf(HWND hwnd);
// The inset of the client area inside the window rectangle (frame, caption, scroll bars).
RECT ClientInset(const Window* w);
// Window and client rectangles in the root's surface coordinates.
RECT WindowRectInRoot(const Window* w);
RECT ClientRectInRoot(const Window* w);
// What of a window may be painted: its area clipped by its ancestors, every window region and the
// siblings above it and above its ancestors, in the root surface's coordinates. Empty when it or an
// ancestor is hidden.
Region VisibleRegion(const Window* w, bool clientOnly);
bool IsVisibleChain(const Window* w);
bool IsEnabledChain(const Window* w);
// The system restores the program: every minimised top-level window comes back.
void RestoreMinimized();
// Marks the screen for a new composition: all of it, or a part of it (screen coordinates).
void MarkScreenDirty();
void MarkScreenDirty(const RECT& screenRect);
void MarkScreenDirty(const Region& screenPart);
// Whether anything changed since the last call; forgets it.
bool TakeScreenDirty();
// What may have changed since the last call, in screen coordinates inside `screen`; forgets it.
// False when nothing did.
bool TakeScreenDamage(const RECT& screen, Region& out);
// A window DC goes away: what it drew is to be shown again.
void NoteDrawn(HDC dc);
// What a window and the windows inside it show may have changed without a paint of theirs (it was
// hidden, shown, moved, ...): their shown counts move. With `drawn` (root surface coordinates), only
// the windows whose area meets it.
void NoteShownChanged(Window* w, const Region* drawn = nullptr);

// Binds a framework object to a window (before WM_NCCREATE when creating).
void BindObject(HWND hwnd, CWnd* obj);
void UnbindObject(HWND hwnd);
CWnd* BoundObject(HWND hwnd);
CWnd* WrapperFor(HWND hwnd);
// The object that the next CreateWindowEx binds to (the framework's creation hook).
void SetCreatingObject(CWnd* obj);

// Paint generation: the first visible window that needs WM_PAINT, null when none.
HWND FindWindowToPaint();
void ValidateAfterPaint(HWND hwnd, unsigned serialBefore);

// Input that the presenters and tests feed in, routed when the queue takes it.
struct InputEvent {
    // Compose: what the input method composes now (`text`; empty once it composes nothing).
    enum class Kind { MouseMove, MouseDown, MouseUp, Wheel, KeyDown, KeyUp, Char, Compose } kind;
    int x = 0, y = 0;  // screen
    int button = 0;    // 0 left, 1 right, 2 middle
    int wheel = 0;
    UINT vk = 0;
    BYTE ch = 0;
    bool alt = false;
    std::string text{};  // code page 949
};
void QueueInput(const InputEvent& e);
// What the input method composes as the last composition routed says (code page 949, whole
// characters; empty when nothing). The focused window is told of each change by WM_IME_COMPOSITION
// with GCS_COMPSTR; the composition is not part of any window's text until the input method commits
// it as characters.
const std::string& CompositionText();
// The input method completes its composition into the window (the edit box that shows it, as the
// focus leaves the box or a button of its window is pressed): the composition is empty, its
// characters are typed there (WM_IME_CHAR each), and the input method is told, so that it hands
// nothing of it over again later. Nothing when it composes nothing.
void CompleteComposition(HWND into);
// Turns the next input event into a message for its window; false when there is none left.
bool NextInputMessage(MSG* out);
bool HasInput();
// Whether a posted message waits to be handled.
bool HasPostedMessages();
// The descriptor whose write (of 8 bytes) wakes the message loop: from another thread or from a
// signal handler.
int LoopWakeFd();
// Called when a window goes away, so nothing keeps pointing at it.
void ForgetWindowInput(HWND hwnd);
void ForgetWindowTimers(HWND hwnd);
void ForgetWindowMessages(HWND hwnd);

// Timers.
bool NextTimerMessage(MSG* out);
// Milliseconds until the next timer is due (-1: none).
int64_t NextTimerDelay();

// Window scroll bar of WS_VSCROLL/WS_HSCROLL windows.
ScrollState* ScrollFor(HWND hwnd, int bar);
// Whether the window's vertical / horizontal bar takes room and is drawn.
bool VScrollShown(const Window* w);
bool HScrollShown(const Window* w);

// The modal move loop of a caption drag (WM_NCLBUTTONDOWN with HTCAPTION). The main window's drag
// moves the program's window on the desktop (the presenter's), never the main window in the screen.
void RunMoveLoop(HWND hwnd, POINT start);
// Whether the window is the application's main window, which the program's window on the desktop
// stands for.
bool IsMainWindow(HWND hwnd);
// The window menu: shown at the window's top-left corner, or at a screen point (a pick posts
// WM_SYSCOMMAND with the item's id), and forgotten with its window.
void TrackSystemMenu(HWND hwnd);
void TrackSystemMenu(HWND hwnd, POINT at, UINT flags);
void ForgetSystemMenu(HWND hwnd);

// The cursor the mouse shows (set by WM_SETCURSOR handling).
int CurrentCursorId();

// Registers the system's window classes ("#32770", "Button", "Static", "Edit", ...) once.
void EnsureSystemClasses();
// The focus a top-level window takes when it is activated, or enabled again while it is active
// without the focus: the control that had it last (or was given it while the window could not take
// it), else the window itself. So when a box or modal dialog ends, the focus goes back where it was.
void FocusOnActivation(HWND top);
// Focus, capture and activation forget a window that is destroyed or hidden.
void ForgetFocusAndActivation(HWND hwnd);
void OnWindowHidden(HWND hwnd);
// Draws a window's frame and caption (the default WM_NCPAINT).
void PaintNonClient(HWND hwnd);
// The vertical window scroll bar and its thumb, in window coordinates.
RECT VScrollBarRect(const Window* w);
RECT VScrollThumb(const ScrollState& s, RECT bar);
// Where the mouse is, in screen coordinates.
POINT CursorPos();

}  // namespace platform::win

namespace platform::win {
// The caret's part in painting: before a window's WM_PAINT, whether the caret it owns is showing
// and its rectangle was touched (the whole rectangle is then added to the update region); after it,
// the caret is drawn over what the window painted.
bool CaretTouchedByPaint(HWND hwnd);
void DrawCaretAfterPaint(HWND hwnd);
// A window going away takes its caret with it.
void ForgetCaret(HWND hwnd);
// Tests: where the caret is drawn and whether it shows now (client coordinates of its owner).
bool CaretVisibleNow(HWND* owner, RECT* rect);
}  // namespace platform::win
