// A virtual X display for the window tests: Xvfb on the first free display number, of exactly the
// screen's size (a switch to full screen then keeps every pixel where it was), with what a test needs
// of it: its pixels read back and real pointer clicks. Kept apart from the tests, whose names the X
// headers' macros would clash with.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

namespace window {

constexpr int kWidth = 800, kHeight = 600;
using Pixels = std::vector<uint32_t>;  // 0x00RRGGBB, rows top first

class VirtualDisplay {
public:
    VirtualDisplay();
    ~VirtualDisplay();
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    // ":N", empty when no display could be started.
    const std::string& Name() const { return m_Name; }
    bool Open() const { return m_X != nullptr; }
    // What the display shows, read back from it (empty on failure).
    Pixels Grab() const;
    // A press and release of the left button at a point of the screen, as the pointer gives them.
    void Click(int x, int y) const;

private:
    pid_t m_Pid = -1;
    std::string m_Name;
    void* m_X = nullptr;  // the connection (Display*)
};

}  // namespace window
