/*
 * Runs a private Xvfb server for window tests and acts on it as a user, a task bar or a small
 * window manager would. One connection (m_X) sends XTest input, reads pixels and queries windows;
 * a second (m_Watch) listens on the root window, so iconify requests wait in a queue of their own.
 * The constructor opens both, and a method whose connection is null returns an empty result or
 * does nothing. Requests to a window manager go as client messages to the root, its answers come
 * back as window properties. SmallWindowManager has its own connection and a thread that serves
 * map and configure requests until the destructor stops it.
 */
#include "tests/window/VirtualDisplay.h"

#include "tests/support/VirtualDisplay.h"

#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/shape.h>
#include <X11/keysym.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

namespace window {
namespace {

Display* X(void* p) { return static_cast<Display*>(p); }

// Windows go away while they are looked at or managed; that is no failure of the test.
int IgnoreErrors(Display*, XErrorEvent*) { return 0; }

}  // namespace

VirtualDisplay::VirtualDisplay(int width, int height) : m_Width(width), m_Height(height)
{
    // Comes before the other Xlib calls, because SmallWindowManager uses Xlib from a second
    // thread.
    XInitThreads();
    // Width, height and colour depth: the default size gives "800x600x24".
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    m_Name = testsupport::StartXvfb(screen.c_str(), &m_Pid);
    // Both connections stay null here, so Open() reports false.
    if (m_Name.empty()) return;
    // Xlib's default handler ends the process on a protocol error. The handler is process-wide, so
    // it covers both connections, and queries on a vanished window simply report failure.
    XSetErrorHandler(IgnoreErrors);
    m_X = XOpenDisplay(m_Name.c_str());
    m_Watch = XOpenDisplay(m_Name.c_str());
    if (m_Watch) {
        // Iconify requests are client messages sent to the root, and this mask receives them.
        // Unlike SubstructureRedirectMask, which one client at a time may hold, it leaves room for
        // a window manager.
        XSelectInput(X(m_Watch), DefaultRootWindow(X(m_Watch)), SubstructureNotifyMask);
        // The server has taken the selection in before the constructor returns, so no later
        // request is missed.
        XSync(X(m_Watch), False);
    }
}

VirtualDisplay::~VirtualDisplay()
{
    if (m_X)
        for (unsigned long w : m_Others) XDestroyWindow(X(m_X), w);
    // Both connections close while the server still runs: XCloseDisplay talks to it, and Xlib ends
    // the process when a connection breaks.
    if (m_Watch) XCloseDisplay(X(m_Watch));
    if (m_X) XCloseDisplay(X(m_X));
    if (m_Pid > 0) {
        ::kill(m_Pid, SIGTERM);
        // Waits for the server to end and reaps it, so no zombie process is left.
        int status = 0;
        ::waitpid(m_Pid, &status, 0);
    }
}

Pixels VirtualDisplay::Grab() const
{
    Pixels out;
    if (!m_X) return out;
    Display* d = X(m_X);
    // The root's image takes in what the windows on it show, so one request reads the whole
    // display.
    XImage* img = XGetImage(d, DefaultRootWindow(d), 0, 0, static_cast<unsigned>(m_Width), static_cast<unsigned>(m_Height),
                            AllPlanes, ZPixmap);
    if (!img) return out;
    out.resize(static_cast<size_t>(m_Width) * static_cast<size_t>(m_Height));
    // With this layout a pixel's bytes are blue, green, red and one unused, which on a
    // little-endian host is already 0x00RRGGBB, so whole rows can be copied. Other layouts go
    // through XGetPixel.
    const bool plain = img->bits_per_pixel == 32 && img->byte_order == LSBFirst && img->red_mask == 0xFF0000 &&
                       img->green_mask == 0xFF00 && img->blue_mask == 0xFF;
    for (int y = 0; y < m_Height; ++y) {
        uint32_t* row = out.data() + static_cast<size_t>(y) * static_cast<size_t>(m_Width);
        if (plain) {
            // Source rows are bytes_per_line apart, which may be more than m_Width * 4 because of
            // padding.
            std::memcpy(row, img->data + static_cast<ptrdiff_t>(y) * img->bytes_per_line, static_cast<size_t>(m_Width) * 4);
            // The unused byte may hold anything; cleared, equal colours compare equal.
            for (int x = 0; x < m_Width; ++x) row[x] &= 0xFFFFFF;
        } else {
            for (int x = 0; x < m_Width; ++x) row[x] = XGetPixel(img, x, y) & 0xFFFFFF;
        }
    }
    XDestroyImage(img);
    return out;
}

namespace {

void PointerTo(Display* d, int x, int y)
{
    XTestFakeMotionEvent(d, DefaultScreen(d), x, y, CurrentTime);
    // Waits until the server has handled the event, so a caller's pause counts from then.
    XSync(d, False);
}

// Button 1 is the left one, 2 the middle one, 3 the right one.
void Button(Display* d, unsigned button, bool down)
{
    XTestFakeButtonEvent(d, button, down ? True : False, CurrentTime);
    XSync(d, False);
}
void LeftButton(Display* d, bool down) { Button(d, 1, down); }

// The pause after the move lets the program take in the pointer's new place before the press
// arrives.
void ClickWith(Display* d, unsigned button, int x, int y)
{
    PointerTo(d, x, y);
    ::usleep(100000);
    Button(d, button, true);
    ::usleep(60000);
    Button(d, button, false);
}

}  // namespace

void VirtualDisplay::Click(int x, int y) const
{
    if (m_X) ClickWith(X(m_X), 1, x, y);
}

void VirtualDisplay::DoubleClick(int x, int y) const
{
    if (!m_X) return;
    Display* d = X(m_X);
    PointerTo(d, x, y);
    ::usleep(100000);
    // The second press follows the first by about 100 ms (40 held, 60 released).
    for (int i = 0; i < 2; ++i) {
        LeftButton(d, true);
        ::usleep(40000);
        LeftButton(d, false);
        ::usleep(60000);
    }
}

void VirtualDisplay::RightClick(int x, int y) const
{
    if (m_X) ClickWith(X(m_X), 3, x, y);
}

void VirtualDisplay::MiddleClick(int x, int y) const
{
    if (m_X) ClickWith(X(m_X), 2, x, y);
}

void VirtualDisplay::Drag(int fromX, int fromY, int toX, int toY) const
{
    if (!m_X) return;
    Display* d = X(m_X);
    PointerTo(d, fromX, fromY);
    ::usleep(100000);
    LeftButton(d, true);
    ::usleep(100000);
    constexpr int kSteps = 12;
    for (int i = 1; i <= kSteps; ++i) {
        // Multiplying before dividing keeps rounding from adding up and makes the end exact: from
        // 0 to 100, step 1 is 100 * 1 / 12 = 8 and step 12 is 100.
        PointerTo(d, fromX + (toX - fromX) * i / kSteps, fromY + (toY - fromY) * i / kSteps);
        ::usleep(30000);
    }
    ::usleep(150000);
    LeftButton(d, false);
}

void VirtualDisplay::PressEnter() const
{
    if (!m_X) return;
    Display* d = X(m_X);
    // XTest takes key codes, so the keysym is looked up in the server's keyboard mapping.
    const KeyCode k = XKeysymToKeycode(d, XK_Return);
    XTestFakeKeyEvent(d, k, True, CurrentTime);
    XSync(d, False);
    ::usleep(60000);
    XTestFakeKeyEvent(d, k, False, CurrentTime);
    XSync(d, False);
}

void VirtualDisplay::PressKey(const char* key, const std::vector<const char*>& held) const
{
    if (!m_X) return;
    Display* d = X(m_X);
    // Only the key code is sent, without the shift level a symbol may need, so a shifted character
    // also needs "Shift_L" in held.
    auto send = [d](const char* name, bool down) {
        XTestFakeKeyEvent(d, XKeysymToKeycode(d, XStringToKeysym(name)), down ? True : False, CurrentTime);
        XSync(d, False);
        ::usleep(60000);
    };
    for (const char* h : held) send(h, true);
    send(key, true);
    send(key, false);
    // Released in reverse: for Control_L, Shift_L the order is Shift_L up, then Control_L up.
    for (auto h = held.rbegin(); h != held.rend(); ++h) send(*h, false);
}

namespace {

// A property of 32-bit items (windows, cardinals); empty when the window has none of the type.
std::vector<unsigned long> Longs(Display* d, ::Window w, const char* name, Atom type)
{
    Atom got = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::vector<unsigned long> out;
    // The length counts 32-bit units, so at most 1024 items are read. Xlib hands format 32 data
    // over as C longs, even where a long has 64 bits, hence the cast to unsigned long.
    if (XGetWindowProperty(d, w, XInternAtom(d, name, False), 0, 1024, False, type, &got, &format, &count, &after, &data) == Success &&
        got == type && format == 32 && data)
        out.assign(reinterpret_cast<unsigned long*>(data), reinterpret_cast<unsigned long*>(data) + count);
    // Freed whether or not the checks passed, since Xlib can return a buffer for a property
    // without items.
    if (data) XFree(data);
    return out;
}

std::string Utf8Property(Display* d, ::Window w, const char* name)
{
    Atom got = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::string out;
    const Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
    // 4096 units of 32 bits allow 16384 bytes. Text stored under a type other than UTF8_STRING
    // gives an empty string.
    if (XGetWindowProperty(d, w, XInternAtom(d, name, False), 0, 4096, False, utf8, &got, &format, &count, &after, &data) == Success &&
        got == utf8 && format == 8 && data)
        out.assign(reinterpret_cast<char*>(data), count);
    if (data) XFree(data);
    return out;
}

}  // namespace

bool VirtualDisplay::WaitForWindowManager(int ms) const
{
    if (!m_X) return false;
    Display* d = X(m_X);
    // Looks once even when ms is 0; with ms 100 it looks at 0, 50 and 100.
    for (int waited = 0; waited <= ms; waited += 50) {
        const std::vector<unsigned long> wm = Longs(d, DefaultRootWindow(d), "_NET_SUPPORTING_WM_CHECK", XA_WINDOW);
        // The root names a check window, which must carry the same property naming itself. A
        // property left behind by a manager that has ended fails this, as its window is gone.
        if (!wm.empty() && Longs(d, wm[0], "_NET_SUPPORTING_WM_CHECK", XA_WINDOW) == wm) return true;
        ::usleep(50000);
    }
    return false;
}

std::vector<Managed> VirtualDisplay::ManagedWindows(bool stacked) const
{
    std::vector<Managed> out;
    if (!m_X) return out;
    Display* d = X(m_X);
    for (unsigned long w : Longs(d, DefaultRootWindow(d), stacked ? "_NET_CLIENT_LIST_STACKING" : "_NET_CLIENT_LIST", XA_WINDOW)) {
        XWindowAttributes a;
        int x = 0, y = 0;
        ::Window child = 0;
        // The attributes' x and y are relative to the parent, which may be the manager's frame, so
        // the window's origin is translated to the root. A window that has gone since the list was
        // read is skipped.
        if (!XGetWindowAttributes(d, w, &a) || !XTranslateCoordinates(d, w, DefaultRootWindow(d), 0, 0, &x, &y, &child)) continue;
        Managed m;
        m.id = w;
        m.box = Box{x, y, a.width, a.height};
        // IsViewable also requires the ancestors to be mapped, so a window inside an unmapped
        // frame counts as not shown.
        m.shown = a.map_state == IsViewable;
        m.title = Utf8Property(d, w, "_NET_WM_NAME");
        const std::vector<unsigned long> frame = Longs(d, w, "_NET_FRAME_EXTENTS", XA_CARDINAL);
        // Without the property the frame stays all zeros.
        for (size_t i = 0; i < frame.size() && i < 4; ++i) m.frame[i] = static_cast<int>(frame[i]);
        out.push_back(m);
    }
    return out;
}

unsigned long VirtualDisplay::OpenOtherWindow(int x, int y, int w, int h)
{
    if (!m_X) return 0;
    Display* d = X(m_X);
    const ::Window win = XCreateSimpleWindow(d, DefaultRootWindow(d), x, y, static_cast<unsigned>(w), static_cast<unsigned>(h), 0, 0,
                                             0x3060A0);
    XStoreName(d, win, "another program");
    // Placed where it asks to be, as a program that remembers its place.
    XSizeHints hints{};
    hints.flags = USPosition | PPosition;
    hints.x = x;
    hints.y = y;
    // Set before the map, as a window manager reads the hints when it first handles the window.
    XSetWMNormalHints(d, win, &hints);
    XMapWindow(d, win);
    XSync(d, False);
    // Kept so that the destructor can destroy it.
    m_Others.push_back(win);
    return win;
}

namespace {

// The source indication of the desktop conventions: 2 marks a pager or similar tool acting for the
// user, 1 an ordinary application.
constexpr long kFromAPager = 2;

// A request to the window manager about a window, as pagers and task bars send them.
void AskManager(Display* d, ::Window w, const char* request, long first, long second)
{
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = w;
    e.xclient.message_type = XInternAtom(d, request, False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = first;
    e.xclient.data.l[1] = second;
    e.xclient.data.l[2] = 0;
    // Goes to the root, where the manager listens; the event's window field names the target.
    // m_Watch receives it too, and IconifyWhenAsked drops it because its message type differs.
    XSendEvent(d, DefaultRootWindow(d), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
    XSync(d, False);
}

}  // namespace

void VirtualDisplay::Activate(unsigned long window) const
{
    if (m_X) AskManager(X(m_X), window, "_NET_ACTIVE_WINDOW", kFromAPager, CurrentTime);
}

void VirtualDisplay::Close(unsigned long window) const
{
    // This message takes the time first and the source second, the reverse of Activate.
    if (m_X) AskManager(X(m_X), window, "_NET_CLOSE_WINDOW", CurrentTime, kFromAPager);
}

// Either sign is enough. A window that no longer exists yields neither, so the answer is false.
bool VirtualDisplay::AsksForAttention(unsigned long window) const
{
    if (!m_X) return false;
    Display* d = X(m_X);
    bool urgent = false;
    if (XWMHints* hints = XGetWMHints(d, window)) {
        urgent = (hints->flags & XUrgencyHint) != 0;
        XFree(hints);
    }
    const Atom demands = XInternAtom(d, "_NET_WM_STATE_DEMANDS_ATTENTION", False);
    for (unsigned long state : Longs(d, window, "_NET_WM_STATE", XA_ATOM)) urgent |= state == demands;
    return urgent;
}

bool VirtualDisplay::ShownPart(unsigned long window, Box* out) const
{
    if (!m_X) return false;
    Display* d = X(m_X);
    XWindowAttributes a;
    int x = 0, y = 0;
    ::Window child = 0;
    if (!XGetWindowAttributes(d, window, &a) || !XTranslateCoordinates(d, window, DefaultRootWindow(d), 0, 0, &x, &y, &child))
        return false;
    Bool bounding = False, clip = False;
    int bx = 0, by = 0, cx = 0, cy = 0;
    unsigned bw = 0, bh = 0, cw = 0, ch = 0;
    // An unshaped window, or a failed query, falls back to the whole window. Shape extents are
    // relative to the window's origin: a window at (100, 50) with extents at (10, 10) gives a box
    // at (110, 60).
    if (!XShapeQueryExtents(d, window, &bounding, &bx, &by, &bw, &bh, &clip, &cx, &cy, &cw, &ch) || !bounding) {
        *out = Box{x, y, a.width, a.height};
        return true;
    }
    *out = Box{x + bx, y + by, static_cast<int>(bw), static_cast<int>(bh)};
    return true;
}

unsigned long VirtualDisplay::Focused() const
{
    if (!m_X) return 0;
    ::Window focus = None;
    int revert = 0;
    XGetInputFocus(X(m_X), &focus, &revert);
    // PointerRoot is a focus mode and no window id, so it counts as none; None is already 0.
    return focus == PointerRoot ? 0 : focus;
}

// The first entry of the manager's client list decides alone, and out is filled even if that
// window is not shown. Only with an empty list are the root's children searched.
bool VirtualDisplay::ProgramWindow(Box* out) const
{
    if (!m_X) return false;
    // Under a window manager, the window it manages (inside the frame it may put around it).
    if (const std::vector<Managed> managed = ManagedWindows(); !managed.empty()) {
        *out = managed.front().box;
        return managed.front().shown;
    }
    Display* d = X(m_X);
    ::Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &count)) return false;
    // The largest window that shows on the display: the browser engine's windows stay off it.
    bool found = false;
    long best = 0;
    for (unsigned i = 0; i < count; ++i) {
        XWindowAttributes a;
        if (!XGetWindowAttributes(d, children[i], &a) || a.map_state != IsViewable || a.c_class != InputOutput) continue;
        // True when at least one pixel overlaps the display: x -50 with width 50 ends at 0 and
        // does not count.
        const bool shows = a.x < m_Width && a.y < m_Height && a.x + a.width > 0 && a.y + a.height > 0;
        const long area = static_cast<long>(a.width) * a.height;
        // On equal areas the earlier window stays, which is the lower one, as XQueryTree lists
        // from the bottom up.
        if (!shows || area <= best) continue;
        best = area;
        *out = Box{a.x, a.y, a.width, a.height};
        found = true;
    }
    if (children) XFree(children);
    return found;
}

// Under a manager that puts windows in frames, the root's children are those frames, so the boxes
// are the frames' boxes.
std::vector<Box> VirtualDisplay::ShownWindows() const
{
    std::vector<Box> out;
    if (!m_X) return out;
    Display* d = X(m_X);
    ::Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &count)) return out;
    for (unsigned i = 0; i < count; ++i) {
        XWindowAttributes a;
        if (!XGetWindowAttributes(d, children[i], &a) || a.map_state != IsViewable || a.c_class != InputOutput) continue;
        if (a.x < m_Width && a.y < m_Height && a.x + a.width > 0 && a.y + a.height > 0) out.push_back(Box{a.x, a.y, a.width, a.height});
    }
    if (children) XFree(children);
    return out;
}

bool VirtualDisplay::IconifyWhenAsked(int ms)
{
    if (!m_Watch) return false;
    Display* d = X(m_Watch);
    const Atom changeState = XInternAtom(d, "WM_CHANGE_STATE", False);
    for (int waited = 0; waited <= ms; waited += 20) {
        // The queue has filled since the constructor, so a request made before this call is found
        // too. Events that do not match are discarded.
        while (XPending(d)) {
            XEvent e;
            XNextEvent(d, &e);
            if (e.type == ClientMessage && e.xclient.message_type == changeState && e.xclient.data.l[0] == IconicState) {
                m_Iconified = e.xclient.window;
                XUnmapWindow(d, m_Iconified);
                XSync(d, False);
                return true;
            }
        }
        ::usleep(20000);
    }
    return false;
}

void VirtualDisplay::Deiconify()
{
    // The id is cleared after mapping, so a second call does nothing until another window is
    // iconified.
    if (!m_Watch || !m_Iconified) return;
    XMapWindow(X(m_Watch), m_Iconified);
    XSync(X(m_Watch), False);
    m_Iconified = 0;
}

SmallWindowManager::SmallWindowManager(const std::string& display)
{
    XInitThreads();
    Display* d = XOpenDisplay(display.c_str());
    // On failure m_X stays null and no thread starts, so Running() is false.
    if (!d || ::pipe(m_Stop) != 0) {
        if (d) XCloseDisplay(d);
        return;
    }
    XSetErrorHandler(IgnoreErrors);
    // With the redirect mask, other clients' map and configure requests come here as events and
    // take effect only when Run carries them out.
    XSelectInput(d, DefaultRootWindow(d), SubstructureRedirectMask | SubstructureNotifyMask);
    XSync(d, False);
    // Set before the thread starts, because Run reads it.
    m_X = d;
    m_Thread = std::thread([this] { Run(); });
}

SmallWindowManager::~SmallWindowManager()
{
    if (m_Thread.joinable()) {
        const char c = 0;
        (void)!::write(m_Stop[1], &c, 1);
        // The byte in the pipe wakes the poll in Run. The thread must end before the connection it
        // uses is closed.
        m_Thread.join();
    }
    if (m_X) XCloseDisplay(X(m_X));
    // The descriptors start at -1, so only those that pipe opened are closed.
    for (int fd : m_Stop)
        if (fd >= 0) ::close(fd);
}

void SmallWindowManager::Run()
{
    Display* d = X(m_X);
    for (;;) {
        // Emptied before polling, because Xlib may already have read events into its own queue,
        // where poll cannot see them.
        while (XPending(d)) {
            XEvent e;
            XNextEvent(d, &e);
            if (e.type == MapRequest) {
                XMapWindow(d, e.xmaprequest.window);
            } else if (e.type == ConfigureRequest) {
                const XConfigureRequestEvent& r = e.xconfigurerequest;
                XWindowChanges c{};
                c.x = r.x;
                c.y = r.y;
                c.width = r.width;
                c.height = r.height;
                c.border_width = r.border_width;
                c.sibling = r.above;
                c.stack_mode = r.detail;
                // Only the fields named in the mask are applied, so the others copied into c have
                // no effect.
                unsigned long mask = r.value_mask;
                // One oversized dimension drops both: 1024x500 keeps the old width and height,
                // while a move in the same request still happens. Exactly 800x600 passes.
                if (((mask & CWWidth) && r.width > kWidth) || ((mask & CWHeight) && r.height > kHeight)) {
                    mask &= ~static_cast<unsigned long>(CWWidth | CWHeight);
                    // Counts once per request; atomic because Refused() may be read from another
                    // thread.
                    ++m_Refused;
                }
                XConfigureWindow(d, r.window, static_cast<unsigned>(mask), &c);
            }
            XFlush(d);
        }
        pollfd p[2] = {{ConnectionNumber(d), POLLIN, 0}, {m_Stop[0], POLLIN, 0}};
        // Only the stop pipe ends the loop; X events and the 100 ms timeout lead back to the
        // queue.
        if (::poll(p, 2, 100) > 0 && p[1].revents) return;
    }
}

}  // namespace window
