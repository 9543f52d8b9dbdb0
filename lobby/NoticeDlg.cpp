/*
 * Turns one block of text into a window that fits it. SetText cuts the text into lines and records
 * the longest. OnInitDialog computes the window size from those two results, and OnPaint draws the
 * same lines over stretched pictures. SetText therefore has to run before the dialog opens, since
 * the size is worked out only once.
 */
#include "lobby/NoticeDlg.h"

#include <algorithm>
#include <cstring>

#include "service/FontSubstManager.h"

namespace {

constexpr int kBackW = 373, kBackH = 293, kTitleH = 30;
constexpr COLORREF kHeading = RGB(255, 11, 11);
constexpr COLORREF kOutline = RGB(255, 255, 11);

}  // namespace

int CNoticeDlg::SetText(const char* text)
{
    // A null text is refused like an overlong one, before the old lines are cleared, so a failed
    // call keeps the previous notice.
    if (!text || std::strlen(text) >= static_cast<size_t>(kMaxText)) return 0;
    m_Lines.clear();
    m_Longest = 0;
    const char* p = text;
    while (*p && static_cast<int>(m_Lines.size()) < kMaxLines) {
        const char* end = std::strchr(p, '\n');
        const size_t len = end ? static_cast<size_t>(end - p) : std::strlen(p);
        std::string line(p, len);
        // Without a '\r', find gives npos and substr keeps the whole line. For "Title\r\nBody" the
        // first piece has 6 bytes and is cut to "Title".
        line = line.substr(0, line.find('\r'));
        // The length is in bytes, which is also what the width calculation multiplies.
        m_Longest = std::max(m_Longest, static_cast<int>(line.size()));
        m_Lines.push_back(line);
        if (!end) break;
        // A final '\n' leaves p on the terminator and adds no empty line, while one in the middle
        // does: "a\n" gives one line, "a\n\nb" three.
        p = end + 1;
    }
    return 1;
}

BOOL CNoticeDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_Background.LoadFromFile(".\\image\\NoticeDlg.BMP");
    m_Title.LoadFromFile(".\\image\\NoticeDlgTitle.bmp");
    // OnDestroy deletes the font, so a reopened dialog creates it afresh here.
    if (!m_Font.GetSafeHandle())
        m_Font.CreateFont(-14, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                          DEFAULT_QUALITY, FIXED_PITCH | FF_MODERN, "굴림체");
    m_OkBtn.SubclassDlgItem(IDC_OK, this);
    m_OkBtn.SetStripBitmap("image\\Noticebtn.BMP", 4, nullptr);
    CRect button;
    m_OkBtn.GetWindowRect(&button);
    // Wide enough for the button too, whatever the text.
    const int w = std::max(m_Longest * kCharWidth + 20, static_cast<int>(button.Width()) + 20);
    // With 5 lines the height is 5 * 16 + 50 = 130; a longest line of 40 bytes asks for a width of
    // 40 * 7 + 20 = 300.
    const int h = GetLineCount() * kLineHeight + 50;
    MoveWindow(0, 0, w, h, FALSE);
    // Centring uses the window's current size, so it comes after the resize.
    CenterWindow(GetParent());
    m_OkBtn.MoveWindow((w - button.Width()) / 2, h - button.Height() - 6, button.Width(), button.Height(), FALSE);
    return TRUE;
}

BOOL CNoticeDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // The button has its own id instead of IDOK, so the base class would not close the dialog for
    // it.
    if (LOWORD(wParam) == IDC_OK) {
        EndDialog(IDOK);
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

void CNoticeDlg::OnPaint()
{
    // OnEraseBkgnd erases nothing, so the stretched background is what covers the old contents.
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    CDC mem;
    mem.CreateCompatibleDC(&dc);
    if (m_Background.IsLoaded()) {
        CGdiObject* old = mem.SelectObject(&m_Background);
        dc.StretchBlt(0, 0, client.Width(), client.Height(), &mem, 0, 0, kBackW, kBackH, SRCCOPY);
        // The bitmap is taken out of the memory DC again, because GDI cannot delete a bitmap that
        // is still selected.
        mem.SelectObject(old);
    }
    if (m_Title.IsLoaded()) {
        CGdiObject* old = mem.SelectObject(&m_Title);
        dc.StretchBlt(0, 0, client.Width(), kTitleH, &mem, 0, 0, kBackW, kTitleH, SRCCOPY);
        mem.SelectObject(old);
    }
    CGdiObject* oldFont = m_Font.GetSafeHandle() ? dc.SelectObject(&m_Font) : nullptr;
    dc.SetBkMode(TRANSPARENT);
    HDC hdc = dc.GetSafeHdc();
    for (int i = 0; i < GetLineCount(); ++i) {
        const std::string& line = m_Lines[static_cast<size_t>(i)];
        const int n = static_cast<int>(line.size());
        if (i == 0) {
            dc.SetTextColor(kOutline);
            // The heading is drawn at the eight neighbouring positions in yellow, then once in the
            // middle in red, which leaves a one-pixel outline.
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    if (dx || dy) FontSubTextOut(hdc, 10 + dx, 10 + dy, line.c_str(), n);
            dc.SetTextColor(kHeading);
            FontSubTextOut(hdc, 10, 10, line.c_str(), n);
            continue;
        }
        dc.SetTextColor(RGB(0, 0, 0));
        FontSubTextOut(hdc, 10, 33 + (i - 1) * kLineHeight, line.c_str(), n);
    }
    if (oldFont) dc.SelectObject(oldFont);
}

void CNoticeDlg::OnDestroy()
{
    CDialog::OnDestroy();
    m_Background.DeleteObject();
    m_Title.DeleteObject();
    m_Font.DeleteObject();
}
