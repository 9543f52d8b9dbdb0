#include "controls/ChatViewEdit.h"

#include <cstring>
#include <string>

namespace {

// The end of the oldest `n` bytes of `text`, moved on past a double-byte character that n would cut.
int TrimPoint(const std::string& text, int n)
{
    size_t cut = platform::Cp949SafeCut(text, static_cast<size_t>(n));
    if (cut < static_cast<size_t>(n)) cut += platform::Cp949CharLength(text, cut);
    return static_cast<int>(cut);
}

}  // namespace

void CChatViewEdit::AddChatText(const char* text, COLORREF colour, int)
{
    if (!m_hWnd || !text) return;
    // 1. Is the reader at the bottom (within two scroll units of the limit)?
    const int pos = GetScrollPos(SB_VERT);
    const bool scrolledUp = pos < GetScrollLimit(SB_VERT) - 2;
    // 2. The length before the append.
    const int before = GetWindowTextLength();

    SetSel(-1, -1);
    CHARFORMAT cf{};
    cf.dwMask = CFM_COLOR | CFM_BOLD | CFM_UNDERLINE;
    cf.dwEffects = 0xBFFFFFFA;  // not bold, not underlined, not the automatic colour
    cf.crTextColor = colour;
    SetSelectionCharFormat(cf);
    ReplaceSel(text, FALSE);
    HideSelection(TRUE, FALSE);

    if (before > kTrimAbove) {
        const int n = static_cast<int>(std::strlen(text));
        CString all;
        GetWindowText(all);
        // Never half of a double-byte character: the next one would be read from its trail byte.
        SetSel(0, TrimPoint(all.str(), n));
        ReplaceSel("", FALSE);
    }

    int minPos = 0, maxPos = 0;
    ::GetScrollRange(m_hWnd, SB_VERT, &minPos, &maxPos);
    if (maxPos <= 0) return;
    if (::GetFocus() == m_hWnd && scrolledUp) {
        SendMessage(WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, static_cast<DWORD>(pos)), 0);
        ::ShowCaret(m_hWnd);
    } else {
        SendMessage(WM_VSCROLL, SB_BOTTOM, 0);
    }
}

void CChatViewEdit::OnSetFocus(CWnd* oldWnd)
{
    CRichEditCtrl::OnSetFocus(oldWnd);
    // Nobody types into a log: the focus goes back where it came from.
    if (oldWnd && oldWnd->m_hWnd && oldWnd->m_hWnd != m_hWnd) ::SetFocus(oldWnd->m_hWnd);
}
