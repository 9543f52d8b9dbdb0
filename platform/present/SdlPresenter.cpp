// The real window: the composed screen shown through SDL2, with its mouse, keyboard and text input.
#include <SDL.h>

#include <cstdlib>
#include <cstring>

#include "platform/base/Encoding.h"
#include "platform/present/Presenter.h"
#include "platform/present/Screen.h"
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

class SdlPresenter : public Presenter {
public:
    ~SdlPresenter() override
    {
        for (SDL_Cursor* c : m_cursors)
            if (c) SDL_FreeCursor(c);
        if (m_texture) SDL_DestroyTexture(m_texture);
        if (m_renderer) SDL_DestroyRenderer(m_renderer);
        if (m_window) SDL_DestroyWindow(m_window);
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
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            if (error) *error = SDL_GetError();
            return false;
        }
        int w = ScreenWidth(), h = ScreenHeight();
        m_window = SDL_CreateWindow("Kelvane Lumo", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, 0);
        if (!m_window) {
            if (error) *error = SDL_GetError();
            return false;
        }
        m_renderer = SDL_CreateRenderer(m_window, -1, SDL_RENDERER_PRESENTVSYNC);
        if (!m_renderer) m_renderer = SDL_CreateRenderer(m_window, -1, SDL_RENDERER_SOFTWARE);
        if (!m_renderer) {
            if (error) *error = SDL_GetError();
            return false;
        }
        SDL_RenderSetLogicalSize(m_renderer, w, h);
        m_texture = SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, w, h);
        if (!m_texture) {
            if (error) *error = SDL_GetError();
            return false;
        }
        m_cursors[0] = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
        m_cursors[1] = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_HAND);
        m_cursors[2] = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_IBEAM);
        m_cursors[3] = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_WAIT);
        SDL_StartTextInput();
        return true;
    }

    void Pump() override
    {
        SDL_Event ev;
        while (SDL_PollEvent(&ev)) {
            switch (ev.type) {
            case SDL_QUIT: {
                // The window's close box: the active window is asked to close, as its system menu would.
                HWND target = GetActiveWindow();
                if (!target && !win::TopLevels().empty()) target = win::TopLevels().front();
                if (target) PostMessage(target, WM_SYSCOMMAND, SC_CLOSE, 0);
                break;
            }
            case SDL_MOUSEMOTION: {
                InputEvent e{InputEvent::Kind::MouseMove, ev.motion.x, ev.motion.y};
                win::QueueInput(e);
                break;
            }
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                InputEvent e{ev.type == SDL_MOUSEBUTTONDOWN ? InputEvent::Kind::MouseDown : InputEvent::Kind::MouseUp,
                             ev.button.x, ev.button.y};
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
            case SDL_KEYUP: {
                UINT vk = MapKey(ev.key.keysym.sym);
                if (!vk) break;
                InputEvent e{ev.type == SDL_KEYDOWN ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp};
                e.vk = vk;
                e.alt = (ev.key.keysym.mod & KMOD_ALT) != 0;
                win::QueueInput(e);
                // Keys that type a control character arrive as characters too.
                if (ev.type == SDL_KEYDOWN && (vk == VK_RETURN || vk == VK_BACK || vk == VK_ESCAPE || vk == VK_TAB)) {
                    InputEvent c{InputEvent::Kind::Char};
                    c.ch = static_cast<BYTE>(vk == VK_RETURN ? '\r' : vk == VK_BACK ? '\b' : vk == VK_ESCAPE ? 0x1B : '\t');
                    win::QueueInput(c);
                }
                break;
            }
            case SDL_TEXTINPUT: {
                std::string cp = Utf8ToCp949(ev.text.text);
                for (char ch : cp) {
                    InputEvent c{InputEvent::Kind::Char};
                    c.ch = static_cast<BYTE>(ch);
                    win::QueueInput(c);
                }
                break;
            }
            case SDL_WINDOWEVENT:
                if (ev.window.event == SDL_WINDOWEVENT_EXPOSED) win::MarkScreenDirty();
                break;
            }
        }
    }

    bool Present() override
    {
        int cursor = win::CurrentCursorId();
        if (cursor != m_shownCursor) {
            m_shownCursor = cursor;
            SDL_Cursor* c = m_cursors[0];
            if (cursor == 32649 || cursor == 134) c = m_cursors[1];
            else if (cursor == 32513) c = m_cursors[2];
            else if (cursor == 32514) c = m_cursors[3];
            if (c) SDL_SetCursor(c);
        }
        if (!win::TakeScreenDirty()) return false;
        // The windows are composed straight into the texture's memory: no copy of the screen between.
        void* pixels = nullptr;
        int pitch = 0;
        if (SDL_LockTexture(m_texture, nullptr, &pixels, &pitch) == 0) {
            GdiBitmap view;
            view.width = ScreenWidth();
            view.height = ScreenHeight();
            view.stride = pitch;
            view.bits = static_cast<uint8_t*>(pixels);
            ComposeInto(view);
            SDL_UnlockTexture(m_texture);
        } else {
            const GdiBitmap& s = ComposeScreen();
            SDL_UpdateTexture(m_texture, nullptr, s.bits, s.stride);
        }
        SDL_RenderClear(m_renderer);
        SDL_RenderCopy(m_renderer, m_texture, nullptr, nullptr);
        SDL_RenderPresent(m_renderer);
        return true;
    }

    bool NeedsPolling() const override { return true; }

    bool SetFullScreen(bool on) override
    {
        if (on == m_full) return true;
        if (on) {
            SDL_DisplayMode mode{SDL_PIXELFORMAT_RGB565, ScreenWidth(), ScreenHeight(), 0, nullptr};
            SDL_DisplayMode closest;
            if (SDL_GetClosestDisplayMode(SDL_GetWindowDisplayIndex(m_window), &mode, &closest))
                SDL_SetWindowDisplayMode(m_window, &closest);
            if (SDL_SetWindowFullscreen(m_window, SDL_WINDOW_FULLSCREEN) != 0 &&
                SDL_SetWindowFullscreen(m_window, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
                return false;
        } else if (SDL_SetWindowFullscreen(m_window, 0) != 0) {
            return false;
        }
        m_full = on;
        win::MarkScreenDirty();
        return true;
    }

    bool IsFullScreen() const override { return m_full; }
    bool IsHeadless() const override { return false; }

private:
    SDL_Window* m_window = nullptr;
    SDL_Renderer* m_renderer = nullptr;
    SDL_Texture* m_texture = nullptr;
    SDL_Cursor* m_cursors[4] = {};
    int m_shownCursor = -1;
    bool m_full = false;
};

}  // namespace

std::unique_ptr<Presenter> MakeSdlPresenter(std::string* error)
{
    auto p = std::make_unique<SdlPresenter>();
    if (!p->Open(error)) return nullptr;
    return p;
}

}  // namespace platform
