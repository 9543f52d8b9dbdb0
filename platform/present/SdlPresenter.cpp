// The real window: the composed screen shown through SDL2, with its mouse, keyboard and text input.
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <thread>  // brings std::chrono's clocks; <chrono> itself has a literal that code page 949 cannot hold
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "platform/base/Encoding.h"
#include "platform/base/WaitSources.h"
#include "platform/gdi/Region.h"
#include "platform/present/Input.h"
#include "platform/present/PictureScale.h"
#include "platform/present/Presenter.h"
#include "platform/present/Screen.h"
#include "platform/present/WindowScale.h"
#include "platform/present/X11Window.h"
#include "platform/windows/WindowManager.h"

namespace platform {
namespace {

using win::InputEvent;

UINT MapKey(SDL_Keycode k)
{
    if (k >= SDLK_a && k <= SDLK_z) return static_cast<UINT>('A' + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9) return static_cast<UINT>('0' + (k - SDLK_0));
    if (k >= SDLK_F1 && k <= SDLK_F12) return VK_F1 + static_cast<UINT>(k - SDLK_F1);
    switch (k) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return VK_RETURN;
    case SDLK_ESCAPE: return VK_ESCAPE;
    case SDLK_BACKSPACE: return VK_BACK;
    case SDLK_TAB: return VK_TAB;
    case SDLK_SPACE: return VK_SPACE;
    case SDLK_LEFT: return VK_LEFT;
    case SDLK_RIGHT: return VK_RIGHT;
    case SDLK_UP: return VK_UP;
    case SDLK_DOWN: return VK_DOWN;
    case SDLK_HOME: return VK_HOME;
    case SDLK_END: return VK_END;
    case SDLK_PAGEUP: return VK_PRIOR;
    case SDLK_PAGEDOWN: return VK_NEXT;
    case SDLK_DELETE: return VK_DELETE;
    case SDLK_INSERT: return VK_INSERT;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT: return VK_SHIFT;
    case SDLK_LCTRL:
    case SDLK_RCTRL: return VK_CONTROL;
    case SDLK_LALT:
    case SDLK_RALT: return VK_MENU;
    }
    return 0;
}

// Where the 800x600 screen stands in the window: scaled to fit with its aspect kept (bars at the sides
// of a wide display, above and below a tall one), each window pixel the mean of the screen pixels it
// covers.
struct Layout {
    int windowW = 0, windowH = 0;
    SDL_Rect picture{0, 0, 0, 0};
    PictureScale scale;

    void Fit(int w, int h, int screenW, int screenH)
    {
        windowW = w;
        windowH = h;
        int pw = w, ph = h;
        if (static_cast<long long>(w) * screenH > static_cast<long long>(h) * screenW)
            pw = static_cast<int>(static_cast<long long>(h) * screenW / screenH);
        else
            ph = static_cast<int>(static_cast<long long>(w) * screenH / screenW);
        picture = SDL_Rect{(w - pw) / 2, (h - ph) / 2, pw, ph};
        scale.Fit(screenW, screenH, pw, ph);
    }
    bool OneToOne(int screenW, int screenH) const { return picture.w == screenW && picture.h == screenH; }
    // A window point as a point of the screen, kept inside it.
    POINT ToScreen(int x, int y, int screenW, int screenH) const
    {
        if (picture.w <= 0 || picture.h <= 0) return POINT{x, y};
        long long sx = static_cast<long long>(x - picture.x) * screenW / picture.w;
        long long sy = static_cast<long long>(y - picture.y) * screenH / picture.h;
        if (x < picture.x) sx = 0;
        if (y < picture.y) sy = 0;
        return POINT{static_cast<LONG>(std::clamp<long long>(sx, 0, screenW - 1)),
                     static_cast<LONG>(std::clamp<long long>(sy, 0, screenH - 1))};
    }
};

// The keyboard's way into the program through SDL and the desktop's input method: keys, the text they
// type, and the input method's composition (SDL_TEXTEDITING) and commits (SDL_TEXTINPUT). Events come
// in batches, one for each time SDL's queue is drained: SDL reads the display's events and then the
// input method's messages, so what a key made the input method do comes after the key in its batch.
//
// Two things are put right here. A key that comes while the input method composes goes on after what
// the input method commits for it, so Enter completes the syllable and then acts as Enter (fcitx gives
// the key first). And IBus hands back the keys its engine does not take (ibus-hangul does so for all of
// them but its letters while it types Hangul: Enter, space, digits, Backspace, Control...) through a
// message SDL 2.26 does not read, so they would be lost: the display's own record of each key (SDL's
// window-system event) shows a key that SDL did not deliver, and one the input method gave back is
// delivered from that record. The input method gave a key back when its composition ends with the key
// and nothing follows; it kept one it composed with (the composition goes on), Backspace while it
// composes, Space with a modifier (its switch between Hangul and Latin), a key after which it does
// nothing at all (a key of its candidate list) and one after which it commits something else than it
// composed (the candidate chosen).
class KeyboardFeed {
public:
    KeyboardFeed() : m_Recovers(SpeaksToIBus()) {}

    // The display's record of a key, which comes before whatever SDL made of it.
    void Raw(const x11::Key& k)
    {
        Settle();
        m_Pending = k;
        m_HavePending = true;
        m_PendingAt = m_Seq++;
        m_PendingComposition = m_Composition;
    }

    // A key SDL delivered.
    void Key(const SDL_KeyboardEvent& key)
    {
        // It is the key of the record just before it.
        if (m_HavePending && key.type == SDL_KEYUP) m_Down.erase(m_Pending.keycode);
        m_HavePending = false;
        const UINT vk = MapKey(key.keysym.sym);
        if (!vk) return;
        const bool ctrl = (key.keysym.mod & KMOD_CTRL) != 0, alt = (key.keysym.mod & KMOD_ALT) != 0;
        InputEvent e{key.type == SDL_KEYDOWN ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp};
        e.vk = vk;
        e.alt = alt;
        Queue(e);
        // Keys that type a control character arrive as characters too, as the system translates them.
        if (key.type == SDL_KEYDOWN)
            if (const char ch = input::ControlCharOf(vk, ctrl && !alt)) QueueChar(static_cast<BYTE>(ch));
    }

    void Editing(const char* utf8)
    {
        Settle();
        m_Composition = Utf8ToCp949(utf8);
        // A composition of something new: what the input method had before was dropped, not handed over.
        if (!m_Composition.empty()) m_Taken.clear();
        (m_Composition.empty() ? m_LastEmpty : m_LastFull) = m_Seq++;
        InputEvent e{InputEvent::Kind::Compose};
        e.text = m_Composition;
        win::QueueInput(e);
    }

    void Text(const char* utf8)
    {
        Settle();
        std::string text = Utf8ToCp949(utf8);
        // What the program completed itself comes now from the input method too: it is typed already.
        if (!m_Taken.empty()) {
            if (text.compare(0, m_Taken.size(), m_Taken) == 0) text.erase(0, m_Taken.size());
            m_Taken.clear();
            if (text.empty()) return;
        }
        m_Committed = std::move(text);
        m_LastCommit = m_Seq++;
        for (char ch : m_Committed) {
            InputEvent c{InputEvent::Kind::Char};
            c.ch = static_cast<BYTE>(ch);
            win::QueueInput(c);
        }
    }

    // Any other event: the record before it was of a key SDL did not deliver.
    void Other() { Settle(); }

    // The program completed the composition into the text itself and the input method was told to
    // start anew: it composes nothing, and the commit that may follow of what it had is no typing.
    void Taken(const std::string& cp949)
    {
        m_Composition.clear();
        m_Taken = cp949;
    }

    // The batch is over: the keys held for the input method go on.
    void EndBatch()
    {
        Settle();
        for (Held& h : m_Held) {
            if (h.raw && !GaveBack(h)) continue;
            if (h.raw) Recover(h.key);
            else win::QueueInput(h.event);
        }
        m_Held.clear();
    }

private:
    struct Held {
        bool raw = false;
        InputEvent event{InputEvent::Kind::KeyDown};  // a delivered key or character
        x11::Key key{};                                // a key SDL did not deliver
        uint64_t at = 0;
        std::string composition;                       // what the input method composed when it came
    };

    // SDL speaks to fcitx where asked to (SDL_IM_MODULE) or where the X input method is fcitx, and to
    // IBus otherwise.
    static bool SpeaksToIBus()
    {
        const char* module = std::getenv("SDL_IM_MODULE");
        if (module && *module) return std::strcmp(module, "fcitx") != 0;
        const char* modifiers = std::getenv("XMODIFIERS");
        return !(modifiers && std::strstr(modifiers, "@im=fcitx"));
    }

    void Settle()
    {
        if (!m_HavePending) return;
        m_HavePending = false;
        if (!m_Recovers) return;
        Held h;
        h.raw = true;
        h.key = m_Pending;
        h.at = m_PendingAt;
        h.composition = m_PendingComposition;
        m_Held.push_back(h);
    }

    bool GaveBack(const Held& h) const
    {
        const x11::Key& k = h.key;
        if (!k.press) return m_Down.count(k.keycode) != 0;
        if (k.sym == SDLK_SPACE && (k.shift || k.ctrl || k.alt || k.super)) return false;
        if (k.sym == SDLK_BACKSPACE && !h.composition.empty()) return false;
        if (!h.composition.empty() && m_LastCommit > h.at && m_Committed != h.composition) return false;
        return m_LastEmpty > h.at && m_LastEmpty > m_LastFull;
    }

    void Recover(const x11::Key& k)
    {
        const UINT vk = MapKey(k.sym);
        if (!k.press) {
            m_Down.erase(k.keycode);
            if (!vk) return;
            InputEvent e{InputEvent::Kind::KeyUp};
            e.vk = vk;
            e.alt = k.alt;
            win::QueueInput(e);
            return;
        }
        if (vk) {
            m_Down.insert(k.keycode);
            InputEvent e{InputEvent::Kind::KeyDown};
            e.vk = vk;
            e.alt = k.alt;
            win::QueueInput(e);
        }
        const char ch = vk ? input::ControlCharOf(vk, k.ctrl && !k.alt) : 0;
        if (ch || k.text) {
            InputEvent c{InputEvent::Kind::Char};
            c.ch = static_cast<BYTE>(ch ? ch : k.text);
            win::QueueInput(c);
        }
    }

    // While the input method composes, a key waits for what it commits in this batch.
    void Queue(const InputEvent& e)
    {
        if (m_Composition.empty() && m_Held.empty()) {
            win::QueueInput(e);
            return;
        }
        Held h;
        h.event = e;
        m_Held.push_back(h);
    }
    void QueueChar(BYTE ch)
    {
        InputEvent c{InputEvent::Kind::Char};
        c.ch = ch;
        Queue(c);
    }

    const bool m_Recovers;
    std::string m_Composition;  // what the input method composes now
    std::string m_Committed;    // what it committed last
    std::string m_Taken;        // what the program completed of its composition, until it commits it
    x11::Key m_Pending{};
    bool m_HavePending = false;
    uint64_t m_PendingAt = 0;
    std::string m_PendingComposition;
    // The order of the events: where the last empty and non-empty composition and the last commit came.
    uint64_t m_Seq = 1, m_LastEmpty = 0, m_LastFull = 0, m_LastCommit = 0;
    std::vector<Held> m_Held;
    std::set<unsigned> m_Down;  // keys delivered from the display's record, until they come up
};

class SdlPresenter : public Presenter, public WaitSource {
public:
    ~SdlPresenter() override
    {
        if (m_Waiting) RemoveWaitSource(this);
        if (m_Watching) SDL_DelEventWatch(FollowModifiers, nullptr);
        for (SDL_Cursor* c : m_Cursors)
            if (c) SDL_FreeCursor(c);
        if (m_Window) SDL_DestroyWindow(m_Window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    bool Open(std::string* error)
    {
        // Without a display SDL would fall back to a driver that shows nothing; that is no display.
        const char* x11 = std::getenv("DISPLAY");
        const char* wl = std::getenv("WAYLAND_DISPLAY");
        const char* forced = std::getenv("SDL_VIDEODRIVER");
        if ((!x11 || !*x11) && (!wl || !*wl) && (!forced || !*forced)) {
            if (error) *error = "no display (DISPLAY is not set)";
            return false;
        }
        // Termination signals keep their usual meaning for this process.
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        // The screen is composed here, in memory: the window's own frame buffer takes the rectangles
        // that changed, where a texture would be uploaded and drawn whole for every one of them.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        // As on the desktop, one click on the window while another is active activates it and presses
        // what it lands on (SDL would drop a click that comes with the focus).
        SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            if (error) *error = SDL_GetError();
            return false;
        }
        const int w = ScreenWidth(), h = ScreenHeight();
        // The window's scale: the command line's choice, else the desktop's, as far as the display
        // has room for it.
        const char* driver = SDL_GetCurrentVideoDriver();
        m_DesktopScale = DesktopWindowScale(std::getenv("GDK_SCALE"), driver && std::strcmp(driver, "x11") == 0 ? x11::ResourceDpi() : 0);
        m_Choice = std::max(0, CommandLineWindowScale());
        m_Scale = FittingScale(UsableArea(0));
        // Borderless, as the main window is: its own title strip is the one the user sees and drags.
        m_Window = SDL_CreateWindow("Kelvane Lumo", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w * m_Scale, h * m_Scale,
                                    SDL_WINDOW_BORDERLESS | SDL_WINDOW_HIDDEN);
        if (!m_Window) {
            if (error) *error = SDL_GetError();
            return false;
        }
        // The window comes to the desktop already shaped, to nothing until its first picture sets the
        // shape of what the program's windows cover: the desktop (and its window manager, which
        // follows the shape) never has the whole window to show before that, where the screen holds
        // only a box.
        m_ShapeWhole = !x11::SetShape(m_Window, {}, false);
        SDL_ShowWindow(m_Window);
        if (!SDL_GetWindowSurface(m_Window)) {
            if (error) *error = SDL_GetError();
            return false;
        }
        win::MarkScreenDirty();
        m_Cursors[0] = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
        m_Cursors[1] = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_HAND);
        m_Cursors[2] = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_IBEAM);
        m_Cursors[3] = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_WAIT);
        // The display's record of each key comes too (KeyboardFeed), and SDL's idea of the modifiers held
        // follows the display's before it asks the input method about a key.
        SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
        SDL_AddEventWatch(FollowModifiers, nullptr);
        m_Watching = true;
        SDL_StartTextInput();
        // The loop sleeps until the display's connection has something, rather than looking often.
        m_Fd = x11::EventFd(m_Window);
        if (m_Fd >= 0) {
            AddWaitSource(this);
            m_Waiting = true;
        }
        return true;
    }

    void Pump() override
    {
        // Each look at the display's connection costs a read of it: it is looked at when the loop's
        // poll found it readable or events wait already (in Xlib or in SDL), and otherwise a few times
        // a second for what SDL does on its own clock.
        const auto now = std::chrono::steady_clock::now();
        if (m_Fd >= 0 && !m_Readable && now - m_LastPump < std::chrono::milliseconds(kIdlePumpMs) &&
            !x11::EventsQueued(m_Window) && !SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT))
            return;
        m_Readable = false;
        m_LastPump = now;
        SDL_Event ev;
        while (SDL_PollEvent(&ev)) {
            if (m_Drag != Drag::None && TakenByDrag(ev)) continue;
            if (ev.type != SDL_KEYDOWN && ev.type != SDL_KEYUP && ev.type != SDL_TEXTINPUT && ev.type != SDL_TEXTEDITING &&
                ev.type != SDL_SYSWMEVENT)
                m_Keyboard.Other();
            switch (ev.type) {
            case SDL_QUIT: {
                // The window's close box: the active window is asked to close, as its system menu would.
                HWND target = GetActiveWindow();
                if (!target && !win::TopLevels().empty()) target = win::TopLevels().front();
                if (target) PostMessage(target, WM_SYSCOMMAND, SC_CLOSE, 0);
                break;
            }
            case SDL_MOUSEMOTION: {
                const POINT p = ToScreen(ev.motion.x, ev.motion.y);
                win::QueueInput(InputEvent{InputEvent::Kind::MouseMove, p.x, p.y});
                break;
            }
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                // Where nothing brought a minimised window back (no window manager iconified it), a
                // click on the window does.
                if (m_Minimised && ev.type == SDL_MOUSEBUTTONDOWN) {
                    m_Minimised = AnyMinimised();
                    if (m_Minimised) {
                        Restore();
                        break;
                    }
                }
                const POINT p = ToScreen(ev.button.x, ev.button.y);
                InputEvent e{ev.type == SDL_MOUSEBUTTONDOWN ? InputEvent::Kind::MouseDown : InputEvent::Kind::MouseUp, p.x, p.y};
                e.button = ev.button.button == SDL_BUTTON_RIGHT ? 1 : ev.button.button == SDL_BUTTON_MIDDLE ? 2 : 0;
                win::QueueInput(e);
                break;
            }
            case SDL_MOUSEWHEEL: {
                InputEvent e{InputEvent::Kind::Wheel, win::CursorPos().x, win::CursorPos().y};
                e.wheel = ev.wheel.y * WHEEL_DELTA;
                win::QueueInput(e);
                break;
            }
            case SDL_KEYDOWN:
            case SDL_KEYUP: m_Keyboard.Key(ev.key); break;
            case SDL_TEXTINPUT: m_Keyboard.Text(ev.text.text); break;
            case SDL_TEXTEDITING: m_Keyboard.Editing(ev.edit.text); break;
            case SDL_SYSWMEVENT: {
                x11::Key k;
                if (x11::KeyOf(ev.syswm.msg, &k))
                    m_Keyboard.Raw(k);
                else
                    m_Keyboard.Other();
                break;
            }
            case SDL_WINDOWEVENT:
                switch (ev.window.event) {
                case SDL_WINDOWEVENT_EXPOSED:
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                case SDL_WINDOWEVENT_DISPLAY_CHANGED: m_Redraw = true; break;
                case SDL_WINDOWEVENT_MINIMIZED:
                case SDL_WINDOWEVENT_HIDDEN:
                    if (m_Minimised) m_Iconic = true;
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_SHOWN:
                case SDL_WINDOWEVENT_MAXIMIZED:
                    // The system brings the window back: so do the program's windows.
                    if (m_Iconic) Restore();
                    m_Redraw = true;
                    break;
                }
                break;
            }
        }
        m_Keyboard.EndBatch();
        if (m_Drag == Drag::Follow) FollowDrag();
    }

    bool Present() override
    {
        PlaceInputMethod();
        int cursor = win::CurrentCursorId();
        if (cursor != m_ShownCursor) {
            m_ShownCursor = cursor;
            SDL_Cursor* c = m_Cursors[0];
            if (cursor == 32649 || cursor == 134) c = m_Cursors[1];
            else if (cursor == 32513) c = m_Cursors[2];
            else if (cursor == 32514) c = m_Cursors[3];
            if (c) SDL_SetCursor(c);
        }
        const int sw = ScreenWidth(), sh = ScreenHeight();
        const RECT screen{0, 0, sw, sh};
        Region damage;
        std::vector<RECT> changed;
        SDL_Surface* surface = m_Iconic ? nullptr : SDL_GetWindowSurface(m_Window);
        if (!surface) {
            // Nothing is shown now: what changed meanwhile is drawn whole when the window is back.
            win::TakeScreenDamage(screen, damage);
            m_Redraw = true;
            return false;
        }
        if (surface->w != m_Layout.windowW || surface->h != m_Layout.windowH) {
            m_Layout.Fit(surface->w, surface->h, sw, sh);
            m_Redraw = true;
        }
        // A surface made again holds none of what was shown.
        if (surface->pixels != m_SurfacePixels) {
            m_SurfacePixels = surface->pixels;
            m_Redraw = true;
        }
        // Where the window shows the screen pixel for pixel in its own format, the screen is composed
        // straight into the window's pixels, which are then what is shown; otherwise into a copy that
        // is scaled or converted into them.
        const bool direct = surface->format->format == SDL_PIXELFORMAT_RGB888 || surface->format->format == SDL_PIXELFORMAT_ARGB8888;
        const bool inPlace = direct && m_Layout.OneToOne(sw, sh);
        if (inPlace != m_InPlace) {
            m_InPlace = inPlace;
            m_Redraw = true;
        }
        if (!inPlace && (m_Shown.width != sw || m_Shown.height != sh)) {
            m_Shown.Alloc(sw, sh, 32);
            m_Redraw = true;
        }
        if (!direct && (m_Staging.width != surface->w || m_Staging.height != surface->h)) m_Staging.Alloc(surface->w, surface->h, 32);
        if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return false;
        GdiBitmap target;
        if (direct) {
            target.width = surface->w;
            target.height = surface->h;
            target.stride = surface->pitch;
            target.bits = static_cast<uint8_t*>(surface->pixels);
        }
        GdiBitmap& to = direct ? target : m_Staging;
        const SDL_Rect& p = m_Layout.picture;
        GdiBitmap picture;
        if (inPlace) {
            picture.width = sw;
            picture.height = sh;
            picture.stride = to.stride;
            picture.bits = to.Row(p.y) + p.x * 4;
        }
        GdiBitmap& shown = inPlace ? picture : m_Shown;
        // Only what may have changed is composed, and of that only what did change is shown; a window
        // drawn again takes all of it.
        if (m_Redraw) win::MarkScreenDirty();
        // A window shown, hidden or moved changes the screen: only then can the window's shape.
        if (win::TakeScreenDamage(screen, damage)) {
            FollowWindows(sw, sh);
            ComposeChanges(shown, damage, changed);
        }
        std::vector<SDL_Rect> rects;
        if (m_Redraw) {
            // The bars around the picture, then all of it.
            for (RECT bar : {RECT{0, 0, surface->w, p.y}, RECT{0, p.y + p.h, surface->w, surface->h}, RECT{0, p.y, p.x, p.y + p.h},
                             RECT{p.x + p.w, p.y, surface->w, p.y + p.h}})
                if (bar.right > bar.left && bar.bottom > bar.top) gdi::FillSurfaceRect(&to, bar, 0);
            if (!inPlace) Show(screen, to);
            rects.push_back(SDL_Rect{0, 0, surface->w, surface->h});
        } else if (inPlace) {
            for (const RECT& c : changed) rects.push_back(SDL_Rect{p.x + c.left, p.y + c.top, c.right - c.left, c.bottom - c.top});
        } else {
            for (const RECT& c : changed) {
                const SDL_Rect d = Show(c, to);
                if (d.w > 0 && d.h > 0) rects.push_back(d);
            }
        }
        if (!direct)
            for (const SDL_Rect& r : rects)
                SDL_ConvertPixels(r.w, r.h, SDL_PIXELFORMAT_RGB888, m_Staging.Row(r.y) + r.x * 4, m_Staging.stride,
                                  surface->format->format,
                                  static_cast<uint8_t*>(surface->pixels) + r.y * surface->pitch + r.x * surface->format->BytesPerPixel,
                                  surface->pitch);
        if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
        m_Redraw = false;
        if (rects.empty()) return false;
        SDL_UpdateWindowSurfaceRects(m_Window, rects.data(), static_cast<int>(rects.size()));
        return true;
    }

    // Events are taken from the display's connection when it becomes readable.
    bool NeedsPolling() const override { return m_Fd < 0; }
    void Collect(std::vector<pollfd>& fds) override { fds.push_back(pollfd{m_Fd, POLLIN, 0}); }
    void Dispatch(const pollfd* fds, std::size_t count) override
    {
        if (count > 0 && fds[0].revents != 0) m_Readable = true;
    }
    // Events already read off the connection (while the screen was shown) must not wait for more.
    bool OwnLoop() const override { return true; }
    int TimeoutMs() const override { return x11::EventsQueued(m_Window) || SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT) ? 0 : -1; }

    bool SetFullScreen(bool on) override
    {
        if (on == (m_Full != Full::Off)) return true;
        const int sw = ScreenWidth(), sh = ScreenHeight();
        if (on) {
            SDL_GetWindowPosition(m_Window, &m_WindowedX, &m_WindowedY);
            SDL_Rect display;
            if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(m_Window)), &display) != 0) return false;
            // The display keeps its mode: the window covers it, through the window manager where
            // there is one, else by itself, and the screen is drawn scaled to fit.
            if (x11::HasWindowManager(m_Window)) {
                if (SDL_SetWindowFullscreen(m_Window, SDL_WINDOW_FULLSCREEN_DESKTOP) == 0 && Covers(display))
                    m_Full = Full::Desktop;
                else
                    SDL_SetWindowFullscreen(m_Window, 0);
            }
            if (m_Full == Full::Off) {
                SDL_SetWindowPosition(m_Window, display.x, display.y);
                SDL_SetWindowSize(m_Window, display.w, display.h);
                if (Covers(display)) {
                    m_Full = Full::Borderless;
                } else {
                    BackToWindow(sw * m_Scale, sh * m_Scale);
                    return false;
                }
            }
        } else {
            if (m_Full == Full::Desktop) SDL_SetWindowFullscreen(m_Window, 0);
            BackToWindow(sw * m_Scale, sh * m_Scale);
            m_Full = Full::Off;
        }
        m_Redraw = true;
        return true;
    }

    bool IsFullScreen() const override { return m_Full != Full::Off; }
    bool IsHeadless() const override { return false; }

    void SetWindowScale(int choice) override
    {
        m_Choice = std::max(0, choice);
        const SDL_Rect area = UsableArea(std::max(0, SDL_GetWindowDisplayIndex(m_Window)));
        const int k = FittingScale(area);
        if (k == m_Scale) return;
        // The window keeps its middle where it was, inside the display's usable area; in full screen
        // that is where it comes back.
        const int sw = ScreenWidth(), sh = ScreenHeight();
        int x = m_WindowedX, y = m_WindowedY;
        if (m_Full == Full::Off) SDL_GetWindowPosition(m_Window, &x, &y);
        const int w = sw * k, h = sh * k;
        x = std::clamp(x + (sw * m_Scale - w) / 2, area.x, std::max(area.x, area.x + area.w - w));
        y = std::clamp(y + (sh * m_Scale - h) / 2, area.y, std::max(area.y, area.y + area.h - h));
        m_Scale = k;
        m_WindowedX = x;
        m_WindowedY = y;
        if (m_Full == Full::Off) BackToWindow(w, h);
        m_Redraw = true;
    }
    int WindowScale() const override { return m_Scale; }

    void Minimize() override
    {
        m_Minimised = true;
        m_Iconic = false;
        SDL_MinimizeWindow(m_Window);
        m_Redraw = true;
    }

    void BringToFront() override
    {
        if (m_Minimised) Restore();
        SDL_RaiseWindow(m_Window);
        m_Redraw = true;
    }

    bool DragWindow() override
    {
        if (m_Full != Full::Off || m_Minimised) return false;
        int x = 0, y = 0;
        bool held = false;
        PointerNow(&x, &y, &held);
        if (!held) return false;
        if (x11::HandDragToManager(m_Window)) {
            m_Drag = Drag::Manager;
            return true;
        }
        // No manager to move it: the window follows the pointer from here, while the button is held.
        m_Drag = Drag::Follow;
        m_DragFromX = x;
        m_DragFromY = y;
        SDL_GetWindowPosition(m_Window, &m_DragOriginX, &m_DragOriginY);
        return true;
    }

    void SetCaption(const std::string& text) override { SDL_SetWindowTitle(m_Window, Cp949ToUtf8(text).c_str()); }

    std::string ClipboardText() override
    {
        char* text = SDL_GetClipboardText();
        std::string out = text ? text : "";
        SDL_free(text);
        return out;
    }
    void SetClipboardText(const std::string& utf8) override { SDL_SetClipboardText(utf8.c_str()); }

    // The desktop's primary selection where it has one (X11, Wayland); elsewhere the presenter's own.
    std::string PrimarySelectionText() override
    {
        if (!DesktopHasPrimarySelection()) return Presenter::PrimarySelectionText();
        char* text = SDL_GetPrimarySelectionText();
        std::string out = text ? text : "";
        SDL_free(text);
        return out;
    }
    void SetPrimarySelectionText(const std::string& utf8) override
    {
        if (DesktopHasPrimarySelection())
            SDL_SetPrimarySelectionText(utf8.c_str());
        else
            Presenter::SetPrimarySelectionText(utf8);
    }

    void CompositionTaken(const std::string& cp949) override
    {
        m_Keyboard.Taken(cp949);
        // Text input stopped and started again: SDL tells the input method to start anew (IBus resets
        // its engine, which commits what it composed; the feed leaves that out). It is told again
        // where the caret is.
        SDL_StopTextInput();
        SDL_StartTextInput();
        m_InputRect = SDL_Rect{0, 0, 0, 0};
    }

    void RequestAttention() override
    {
        // Until the user comes to the window (SDL ends it when the window gets the focus): on X the
        // urgency hint, which the window manager shows.
        if (!(SDL_GetWindowFlags(m_Window) & SDL_WINDOW_INPUT_FOCUS)) SDL_FlashWindow(m_Window, SDL_FLASH_UNTIL_FOCUSED);
    }

private:
    enum class Full { Off, Desktop, Borderless };

    // Where a key was pressed SDL hands the key to the input method with the modifiers it believes
    // held; one the input method kept (Control, while it types Hangul) never reached that belief, so
    // it is taken from the display's record of the key, which comes first.
    static int SDLCALL FollowModifiers(void*, SDL_Event* ev)
    {
        x11::Key k;
        if (ev->type != SDL_SYSWMEVENT || !x11::KeyOf(ev->syswm.msg, &k)) return 1;
        const SDL_Keymod now = SDL_GetModState();
        int mods = now & ~(KMOD_SHIFT | KMOD_CTRL | KMOD_ALT | KMOD_GUI);
        auto keep = [&](bool held, int both, int left) { mods |= held ? ((now & both) ? (now & both) : left) : 0; };
        keep(k.shift, KMOD_SHIFT, KMOD_LSHIFT);
        keep(k.ctrl, KMOD_CTRL, KMOD_LCTRL);
        keep(k.alt, KMOD_ALT, KMOD_LALT);
        keep(k.super, KMOD_GUI, KMOD_LGUI);
        if (mods != now) SDL_SetModState(static_cast<SDL_Keymod>(mods));
        return 1;
    }

    // The input method's own windows (its candidate list) stand at the caret, wherever the picture
    // shows it in the window.
    void PlaceInputMethod()
    {
        HWND owner = nullptr;
        RECT caret{};
        win::CaretVisibleNow(&owner, &caret);
        if (!owner || !IsWindow(owner) || m_Layout.picture.w <= 0) return;
        POINT at{caret.left, caret.top};
        ClientToScreen(owner, &at);
        const SDL_Rect& p = m_Layout.picture;
        const long sw = ScreenWidth(), sh = ScreenHeight();
        SDL_Rect r{p.x + static_cast<int>(at.x * p.w / sw), p.y + static_cast<int>(at.y * p.h / sh),
                   std::max(1, static_cast<int>((caret.right - caret.left) * p.w / sw)),
                   std::max(1, static_cast<int>((caret.bottom - caret.top) * p.h / sh))};
        if (r.x == m_InputRect.x && r.y == m_InputRect.y && r.w == m_InputRect.w && r.h == m_InputRect.h) return;
        m_InputRect = r;
        SDL_SetTextInputRect(&r);
    }

    static bool DesktopHasPrimarySelection()
    {
        const char* driver = SDL_GetCurrentVideoDriver();
        return driver && (std::strcmp(driver, "x11") == 0 || std::strcmp(driver, "wayland") == 0);
    }

    // A drag of the window: none, followed here, or carried out by the window manager.
    enum class Drag { None, Follow, Manager };

    // The pointer on the desktop now, asked of the display's server where SDL would answer from what
    // it last read.
    void PointerNow(int* x, int* y, bool* leftHeld) const
    {
        if (!x11::QueryPointer(m_Window, x, y, leftHeld)) *leftHeld = (SDL_GetGlobalMouseState(x, y) & SDL_BUTTON_LMASK) != 0;
    }

    // The events that belong to the drag under way rather than to the program's windows: the mouse's
    // while the window follows it (Escape puts the window back where it was), and the release the
    // window manager's drag ended with. A press means that release was lost: the drag is over.
    bool TakenByDrag(const SDL_Event& ev)
    {
        const bool left = (ev.type == SDL_MOUSEBUTTONDOWN || ev.type == SDL_MOUSEBUTTONUP) && ev.button.button == SDL_BUTTON_LEFT;
        if (m_Drag == Drag::Manager) {
            if (ev.type == SDL_MOUSEBUTTONDOWN) m_Drag = Drag::None;
            if (!left || ev.type != SDL_MOUSEBUTTONUP) return false;
            m_Drag = Drag::None;
            return true;
        }
        switch (ev.type) {
        case SDL_MOUSEMOTION: return true;
        case SDL_MOUSEBUTTONDOWN: return true;
        case SDL_MOUSEBUTTONUP:
            if (left) FollowDrag();
            return true;
        case SDL_KEYDOWN:
            if (ev.key.keysym.sym != SDLK_ESCAPE) return false;
            SDL_SetWindowPosition(m_Window, m_DragOriginX, m_DragOriginY);
            m_Drag = Drag::None;
            return true;
        default: return false;
        }
    }

    // Moves the window by what the pointer moved since the drag began; the drag ends with the button.
    void FollowDrag()
    {
        int x = 0, y = 0;
        bool held = false;
        PointerNow(&x, &y, &held);
        int atX = 0, atY = 0;
        SDL_GetWindowPosition(m_Window, &atX, &atY);
        const int toX = m_DragOriginX + x - m_DragFromX, toY = m_DragOriginY + y - m_DragFromY;
        if (toX != atX || toY != atY) SDL_SetWindowPosition(m_Window, toX, toY);
        if (!held) m_Drag = Drag::None;
    }

    POINT ToScreen(int x, int y) const
    {
        if (m_Layout.picture.w <= 0) return POINT{x, y};
        return m_Layout.ToScreen(x, y, ScreenWidth(), ScreenHeight());
    }

    // Draws a rectangle of the shown screen into the window's pixels; the window rectangle it took.
    SDL_Rect Show(const RECT& r, GdiBitmap& to) const
    {
        const int sw = ScreenWidth(), sh = ScreenHeight();
        const SDL_Rect& p = m_Layout.picture;
        if (m_Layout.OneToOne(sw, sh)) {
            for (int y = r.top; y < r.bottom; ++y)
                std::memcpy(to.Row(p.y + y) + (p.x + r.left) * 4, m_Shown.Row(y) + r.left * 4, static_cast<size_t>(r.right - r.left) * 4);
            return SDL_Rect{p.x + r.left, p.y + r.top, r.right - r.left, r.bottom - r.top};
        }
        const RECT area = m_Layout.scale.Covering(r);
        m_Layout.scale.Draw(m_Shown, area, to, p.x, p.y);
        return SDL_Rect{p.x + area.left, p.y + area.top, area.right - area.left, area.bottom - area.top};
    }

    // Whether the window has come to cover the display, as the display's server reports it; a window
    // manager takes a moment.
    bool Covers(const SDL_Rect& display)
    {
        for (int waited = 0;; waited += 10) {
            SDL_PumpEvents();
            x11::Geometry g;
            if (!x11::RealGeometry(m_Window, &g)) {
                SDL_GetWindowPosition(m_Window, &g.x, &g.y);
                SDL_GetWindowSize(m_Window, &g.w, &g.h);
            }
            if (g.x == display.x && g.y == display.y && g.w == display.w && g.h == display.h) return true;
            if (waited >= kSwitchWaitMs) return false;
            SDL_Delay(10);
        }
    }

    void BackToWindow(int w, int h)
    {
        SDL_SetWindowSize(m_Window, w, h);
        SDL_SetWindowPosition(m_Window, m_WindowedX, m_WindowedY);
        SDL_PumpEvents();
    }

    static bool AnyMinimised()
    {
        for (HWND t : win::TopLevels())
            if (IsIconic(t)) return true;
        return false;
    }

    void Restore()
    {
        m_Minimised = m_Iconic = false;
        SDL_RestoreWindow(m_Window);
        win::RestoreMinimized();
        m_Redraw = true;
    }

    static constexpr int kSwitchWaitMs = 1000;

    // The display's area that the desktop leaves to windows (without its panels).
    static SDL_Rect UsableArea(int display)
    {
        SDL_Rect area{0, 0, 0, 0};
        if (SDL_GetDisplayUsableBounds(display, &area) != 0 && SDL_GetDisplayBounds(display, &area) != 0)
            area = SDL_Rect{0, 0, ScreenWidth(), ScreenHeight()};
        return area;
    }

    // The factor the window takes in the area: the one asked for where it fits, else the largest
    // that does, which the terminal is told once.
    int FittingScale(const SDL_Rect& area)
    {
        const int wanted = m_Choice > 0 ? m_Choice : m_DesktopScale;
        const int k = FittingWindowScale(wanted, area.w, area.h, ScreenWidth(), ScreenHeight());
        if (k < wanted && (wanted != m_SaidWanted || k != m_SaidUsed)) {
            m_SaidWanted = wanted;
            m_SaidUsed = k;
            std::fprintf(stderr, "window: a window scale of %d does not fit the display's %dx%d; the window is at scale %d\n", wanted,
                         area.w, area.h, k);
        }
        return k;
    }

    // In a window the desktop shows where the screen has no window of the program's (around the
    // loading box, the second start's box), and takes the clicks there; in full screen the screen
    // covers the display, as the picture does.
    void FollowWindows(int sw, int sh)
    {
        const RECT screen{0, 0, sw, sh};
        // The parts at the window's scale, where the picture is the screen at that scale.
        const int k = m_Scale;
        bool whole = m_Full != Full::Off || !m_Layout.OneToOne(sw * k, sh * k);
        std::vector<x11::Geometry> parts;
        if (!whole) {
            const std::vector<RECT> covered = WindowsArea().Rects();
            // Windows that cover the screen (the main window, shown) leave the window unshaped: a
            // shape set changes what is under the pointer for the display's server.
            whole = covered.size() == 1 && EqualRect(&covered[0], &screen) != FALSE;
            const SDL_Rect& p = m_Layout.picture;
            if (!whole)
                for (const RECT& r : covered)
                    parts.push_back({p.x + r.left * k, p.y + r.top * k, (r.right - r.left) * k, (r.bottom - r.top) * k});
        }
        if (whole == m_ShapeWhole && parts == m_Shape) return;
        // Off X11 the window stays whole; it is not asked again until the windows change.
        x11::SetShape(m_Window, parts, whole);
        m_ShapeWhole = whole;
        m_Shape = std::move(parts);
    }

    SDL_Window* m_Window = nullptr;
    SDL_Cursor* m_Cursors[4] = {};
    int m_ShownCursor = -1;
    Full m_Full = Full::Off;
    int m_WindowedX = 0, m_WindowedY = 0;
    int m_DesktopScale = 1;  // the desktop's convention
    int m_Choice = 0;        // the player's, 0 for none
    int m_Scale = 1;         // the window's, as it fits the display
    int m_SaidWanted = 0, m_SaidUsed = 0;  // the last factor said not to fit, and the one used
    Drag m_Drag = Drag::None;
    int m_DragFromX = 0, m_DragFromY = 0;      // the pointer on the desktop where the drag began
    int m_DragOriginX = 0, m_DragOriginY = 0;  // the window's place then
    GdiBitmap m_Shown;    // the screen as the window shows it, where it is not composed in place
    bool m_InPlace = false;
    const void* m_SurfacePixels = nullptr;
    GdiBitmap m_Staging;  // the window's pixels, where its surface has another format
    Layout m_Layout;
    // The window's shape as last set: all of it (as it is made), or the parts the program's windows
    // cover.
    bool m_ShapeWhole = true;
    std::vector<x11::Geometry> m_Shape;
    bool m_Redraw = true;      // the whole window is to be drawn again
    bool m_Minimised = false;  // the program's main window is minimised
    bool m_Iconic = false;     // and the system shows the window so
    int m_Fd = -1;
    bool m_Waiting = false;
    bool m_Watching = false;
    KeyboardFeed m_Keyboard;
    SDL_Rect m_InputRect{0, 0, 0, 0};
    static constexpr int kIdlePumpMs = 250;
    bool m_Readable = true;  // the last poll found the connection readable
    std::chrono::steady_clock::time_point m_LastPump{};
};

}  // namespace

std::unique_ptr<Presenter> MakeSdlPresenter(std::string* error)
{
    auto p = std::make_unique<SdlPresenter>();
    if (!p->Open(error)) return nullptr;
    return p;
}

}  // namespace platform
