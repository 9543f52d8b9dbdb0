#include "tests/window/VirtualDisplay.h"

#include "tests/support/VirtualDisplay.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <signal.h>
#include <sys/wait.h>

namespace window {
namespace {

Display* X(void* p) { return static_cast<Display*>(p); }

}  // namespace

VirtualDisplay::VirtualDisplay()
{
    m_Name = testsupport::StartXvfb("800x600x24", &m_Pid);
    if (!m_Name.empty()) m_X = XOpenDisplay(m_Name.c_str());
}

VirtualDisplay::~VirtualDisplay()
{
    if (m_X) XCloseDisplay(X(m_X));
    if (m_Pid > 0) {
        ::kill(m_Pid, SIGTERM);
        int status = 0;
        ::waitpid(m_Pid, &status, 0);
    }
}

Pixels VirtualDisplay::Grab() const
{
    Pixels out;
    if (!m_X) return out;
    Display* d = X(m_X);
    XImage* img = XGetImage(d, DefaultRootWindow(d), 0, 0, kWidth, kHeight, AllPlanes, ZPixmap);
    if (!img) return out;
    out.resize(static_cast<size_t>(kWidth) * kHeight);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) out[static_cast<size_t>(y) * kWidth + x] = XGetPixel(img, x, y) & 0xFFFFFF;
    XDestroyImage(img);
    return out;
}

void VirtualDisplay::Click(int x, int y) const
{
    if (!m_X) return;
    Display* d = X(m_X);
    XTestFakeMotionEvent(d, DefaultScreen(d), x, y, CurrentTime);
    XSync(d, False);
    ::usleep(100000);
    XTestFakeButtonEvent(d, 1, True, CurrentTime);
    XSync(d, False);
    ::usleep(60000);
    XTestFakeButtonEvent(d, 1, False, CurrentTime);
    XSync(d, False);
}

}  // namespace window
