// A dialog made from a template of the test's own, recording what reaches it, and input helpers
// that type and click as a user does.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/Platform.h"
#include "platform/windows/WindowManager.h"
#include "tests/platform/WindowTestSupport.h"

namespace controls_test {

constexpr UINT kTemplateId = 60001;

class TestDialog : public CDialog {
public:
    int oks = 0, cancels = 0;
    std::vector<std::pair<int, WORD>> notes;  // (control id, notification) in arrival order

    BOOL Open(std::vector<platform::DialogItemTemplate> items, short cx = 260, short cy = 160)
    {
        platform::DialogTemplate t{kTemplateId, WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE | DS_MODALFRAME,
                                   0, 10, 10, cx, cy, "Controls", "굴림", 9, std::move(items)};
        platform::RegisterDialogTemplate(t);
        return Create(kTemplateId, nullptr);
    }
    void OnOK() override { ++oks; }
    void OnCancel() override { ++cancels; }
    BOOL OnCommand(WPARAM w, LPARAM l) override
    {
        if (l) notes.emplace_back(LOWORD(w), HIWORD(w));
        return CDialog::OnCommand(w, l);
    }
    size_t Count(int id, WORD code) const
    {
        size_t n = 0;
        for (const auto& e : notes) n += e.first == id && e.second == code;
        return n;
    }
    HWND Item(int id) const { return ::GetDlgItem(m_hWnd, id); }
};

inline std::string Text(HWND h)
{
    int n = GetWindowTextLength(h);
    std::string s(static_cast<size_t>(n) + 1, '\0');
    GetWindowText(h, s.data(), n + 1);
    s.resize(static_cast<size_t>(n));
    return s;
}

inline std::pair<DWORD, DWORD> Selection(HWND h)
{
    DWORD a = 0, b = 0;
    SendMessage(h, EM_GETSEL, reinterpret_cast<WPARAM>(&a), reinterpret_cast<LPARAM>(&b));
    return {a, b};
}

// A point inside a control, in screen coordinates, at (x, y) of its client area.
inline POINT ScreenAt(HWND h, int x, int y)
{
    POINT p{x, y};
    ClientToScreen(h, &p);
    return p;
}

inline void ClickAt(HWND h, int x, int y)
{
    POINT p = ScreenAt(h, x, y);
    platform::input::Click(p.x, p.y);
    platform::RunUntilIdle();
}

// A key as the presenter gives it: the key, and for keys that type a control character, that
// character too.
inline void Press(UINT vk)
{
    platform::input::Key(vk);
    platform::RunUntilIdle();
}

inline void PressShifted(UINT vk)
{
    platform::input::KeyDown(VK_SHIFT);
    platform::input::Key(vk);
    platform::input::KeyUp(VK_SHIFT);
    platform::RunUntilIdle();
}

inline void Type(std::string_view cp949)
{
    platform::input::Text(cp949);
    platform::RunUntilIdle();
}

// Appends one line in its own colour, as the chat logs do: caret to the end, the colour on the
// empty selection, then the text.
inline void AppendColoured(HWND rich, const char* text, COLORREF colour)
{
    SendMessage(rich, EM_SETSEL, static_cast<WPARAM>(-1), -1);
    CHARFORMAT cf{};
    cf.cbSize = sizeof cf;
    cf.dwMask = CFM_COLOR | CFM_BOLD | CFM_UNDERLINE;
    cf.dwEffects = 0;
    cf.crTextColor = colour;
    SendMessage(rich, EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&cf));
    SendMessage(rich, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(text));
}

inline COLORREF ColourAt(HWND rich, LONG pos)
{
    SendMessage(rich, EM_SETSEL, static_cast<WPARAM>(pos), pos + 1);
    CHARFORMAT cf{};
    cf.cbSize = sizeof cf;
    SendMessage(rich, EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&cf));
    return cf.crTextColor;
}

}  // namespace controls_test
