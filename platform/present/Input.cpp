/*
 * Turns simulated mouse, keyboard and input method actions into InputEvent records and queues them
 * for the window system in the order a user would cause them. Key and Chord first complete a
 * pending composition, then put the typed character, if there is one, between key down and key up.
 * The pending text is kept in g_composing, which Compose replaces, and which Commit and
 * CompositionTaken empty.
 */
#include "platform/present/Input.h"

#include <string>

#include "platform/windows/WindowManager.h"

namespace platform::input {

using platform::win::InputEvent;
using platform::win::QueueInput;

namespace {

// What the input method composes, as fed so far (the window system sees it once it is routed).
std::string g_composing;

// An input method lets no key pass while it composes: it commits what it has first.
void CompleteComposition()
{
    if (!g_composing.empty()) Commit(std::string(g_composing));
}

}  // namespace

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

char ControlCharOf(UINT vk, bool ctrl)
{
    // With Control held just the letters give a character: 'C' is 'C' - 'A' + 1 = 3, while
    // Ctrl+Enter gives none.
    if (ctrl) return vk >= 'A' && vk <= 'Z' ? static_cast<char>(vk - 'A' + 1) : 0;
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
    CompleteComposition();
    KeyDown(vk, alt);
    if (const char c = ControlCharOf(vk)) Text(std::string_view(&c, 1));
    KeyUp(vk, alt);
}

void Chord(UINT vk, bool ctrl, bool shift)
{
    CompleteComposition();
    // The modifiers go down before the key and come up after it in reverse order, so the key
    // arrives while they are held.
    if (ctrl) KeyDown(VK_CONTROL);
    if (shift) KeyDown(VK_SHIFT);
    KeyDown(vk);
    if (const char c = ControlCharOf(vk, ctrl)) Text(std::string_view(&c, 1));
    KeyUp(vk);
    if (shift) KeyUp(VK_SHIFT);
    if (ctrl) KeyUp(VK_CONTROL);
}

void Text(std::string_view cp949)
{
    for (char c : cp949) {
        InputEvent e{InputEvent::Kind::Char};
        // Going through BYTE keeps bytes from 0x80 up from turning negative where char is signed.
        // A double-byte character becomes two events.
        e.ch = static_cast<BYTE>(c);
        QueueInput(e);
    }
}

void Compose(std::string_view cp949)
{
    g_composing = std::string(cp949);
    InputEvent e{InputEvent::Kind::Compose};
    e.text = g_composing;
    QueueInput(e);
}

void Commit(std::string_view cp949)
{
    // Copied first, because the view may point into g_composing, which Compose overwrites.
    const std::string text(cp949);
    Compose({});
    Text(text);
}

void CompositionTaken(std::string_view cp949)
{
    if (g_composing == cp949) g_composing.clear();
}

}  // namespace platform::input
