#include "platform/present/Input.h"

#include "platform/windows/WindowManager.h"

namespace platform::input {

using platform::win::InputEvent;
using platform::win::QueueInput;

void MouseMove(int x, int y) { QueueInput(InputEvent{InputEvent::Kind::MouseMove, x, y}); }

void MouseDown(int x, int y, int button)
{
    InputEvent e{InputEvent::Kind::MouseDown, x, y};
    e.button = button;
    QueueInput(e);
}

void MouseUp(int x, int y, int button)
{
    InputEvent e{InputEvent::Kind::MouseUp, x, y};
    e.button = button;
    QueueInput(e);
}

void Click(int x, int y, int button)
{
    MouseMove(x, y);
    MouseDown(x, y, button);
    MouseUp(x, y, button);
}

void Wheel(int x, int y, int delta)
{
    InputEvent e{InputEvent::Kind::Wheel, x, y};
    e.wheel = delta;
    QueueInput(e);
}

void KeyDown(UINT vk, bool alt)
{
    InputEvent e{InputEvent::Kind::KeyDown};
    e.vk = vk;
    e.alt = alt;
    QueueInput(e);
}

void KeyUp(UINT vk, bool alt)
{
    InputEvent e{InputEvent::Kind::KeyUp};
    e.vk = vk;
    e.alt = alt;
    QueueInput(e);
}

char ControlCharOf(UINT vk)
{
    switch (vk) {
    case VK_RETURN: return '\r';
    case VK_BACK: return '\b';
    case VK_ESCAPE: return 0x1B;
    case VK_TAB: return '\t';
    default: return 0;
    }
}

void Key(UINT vk, bool alt)
{
    KeyDown(vk, alt);
    if (const char c = ControlCharOf(vk)) Text(std::string_view(&c, 1));
    KeyUp(vk, alt);
}

void Text(std::string_view cp949)
{
    for (char c : cp949) {
        InputEvent e{InputEvent::Kind::Char};
        e.ch = static_cast<BYTE>(c);
        QueueInput(e);
    }
}

}  // namespace platform::input
