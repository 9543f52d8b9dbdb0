// A virtual X display for the window tests: Xvfb on the first free display number, of a given size
// and without a window manager of its own, with what a test needs of it: its pixels read back, real
// pointer clicks, drags and keys, the program's window found, what a window manager started on it
// says of its windows, and the little of a window manager's work a test asks for where none runs (a
// window iconified when it asks to be, and mapped again as a task bar would). Kept apart from
// the tests, whose names the X headers' macros would clash with.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

namespace window {

constexpr int kWidth = 800, kHeight = 600;  // the client's screen
using Pixels = std::vector<uint32_t>;       // 0x00RRGGBB, rows top first

struct Box {
    int x = 0, y = 0, w = 0, h = 0;
};

// A window as a window manager has it: where its own area is, whether it shows, its title (UTF-8)
// and the frame the manager draws around it (left, right, top, bottom).
struct Managed {
    unsigned long id = 0;
    Box box;
    bool shown = false;
    std::string title;
    int frame[4] = {0, 0, 0, 0};
};

class VirtualDisplay {
public:
    explicit VirtualDisplay(int width = kWidth, int height = kHeight);
    ~VirtualDisplay();
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    // ":N", empty when no display could be started.
    const std::string& Name() const { return m_Name; }
    bool Open() const { return m_X != nullptr; }
    int Width() const { return m_Width; }
    int Height() const { return m_Height; }
    // What the display shows, read back from it (empty on failure).
    Pixels Grab() const;
    // A press and release of the left button at a point of the display, as the pointer gives them.
    void Click(int x, int y) const;
    // Two presses and releases of the left button there, as quickly as a double click is.
    void DoubleClick(int x, int y) const;
    // The same with the right button, and with the middle one.
    void RightClick(int x, int y) const;
    void MiddleClick(int x, int y) const;
    // A press of the left button at a point, the pointer moved in small steps to another, and the
    // release there, as a hand drags.
    void Drag(int fromX, int fromY, int toX, int toY) const;
    // A press and release of the Enter key.
    void PressEnter() const;
    // A press and release of the key with the X name (a keysym name: "g", "space", "Return",
    // "Insert"), with the keys named in `held` ("Control_L", "Shift_L") pressed before it and released
    // after, each a moment apart as a hand types.
    void PressKey(const char* key, const std::vector<const char*>& held = {}) const;
    // Waits up to ms for a window manager that follows the desktop conventions to say it runs.
    bool WaitForWindowManager(int ms) const;
    // The windows a window manager manages (its client list), as it lists them, or from the bottom of
    // its stacking order to the top.
    std::vector<Managed> ManagedWindows(bool stacked = false) const;
    // A window of another program, of one colour at (x, y): mapped, so that a window manager places and
    // activates it as a new window. Its id, 0 on failure.
    unsigned long OpenOtherWindow(int x, int y, int w, int h);
    // Asks the window manager to activate a window, as a click on its task bar entry does.
    void Activate(unsigned long window) const;
    // Asks the window manager to close a window, as its close button does.
    void Close(unsigned long window) const;
    // Whether a window asks for the user's attention: its urgency hint (WM_HINTS), or the window
    // manager's mark of it (_NET_WM_STATE_DEMANDS_ATTENTION).
    bool AsksForAttention(unsigned long window) const;
    // The part of a window that shows, as its bounding shape's extents gives it, in display
    // coordinates (all of the window where it is not shaped); false when there is no such window.
    bool ShownPart(unsigned long window, Box* out) const;
    // The window that has the keyboard's focus (0 for none).
    unsigned long Focused() const;
    // The mapped top-level window (the program's; under a window manager the one it manages), where it
    // is on the display; false when none is.
    bool ProgramWindow(Box* out) const;
    // The windows that show on the display, top-level and mapped (the program's, and others such as
    // an input method's candidate list), from the bottom of the stack to the top.
    std::vector<Box> ShownWindows() const;
    // Waits up to ms for a window to ask to be iconified, and iconifies it (it is unmapped); false when
    // none asked.
    bool IconifyWhenAsked(int ms);
    // Maps the iconified window again, as a click on its task bar entry would.
    void Deiconify();

private:
    int m_Width, m_Height;
    pid_t m_Pid = -1;
    std::string m_Name;
    void* m_X = nullptr;      // the connection (Display*)
    void* m_Watch = nullptr;  // a connection that watches the root window's requests
    unsigned long m_Iconified = 0;
    std::vector<unsigned long> m_Others;
};

// A window manager that maps windows and lets them move but never grow past the client's screen: on
// it, a switch to full screen cannot cover a larger display.
class SmallWindowManager {
public:
    explicit SmallWindowManager(const std::string& display);
    ~SmallWindowManager();
    SmallWindowManager(const SmallWindowManager&) = delete;
    SmallWindowManager& operator=(const SmallWindowManager&) = delete;
    bool Running() const { return m_X != nullptr; }
    // How many requests to grow it refused.
    int Refused() const { return m_Refused.load(); }

private:
    void Run();
    void* m_X = nullptr;
    int m_Stop[2] = {-1, -1};
    std::atomic<int> m_Refused{0};
    std::thread m_Thread;
};

}  // namespace window
