// A notice the client carries: up to 50 lines of text, the first one as a red heading, in a window
// sized to the text with a paper background and a title strip stretched over it, and an OK button
// centred under the text. Nothing opens it.
#pragma once

#include <string>
#include <vector>

#include "controls/MyBitmap.h"
#include "controls/MyButton.h"

class CNoticeDlg : public CDialog {
public:
    static constexpr UINT IDD = 312;
    enum Control : int { IDC_OK = 1054 };
    static constexpr int kMaxText = 1024;  // a text must be shorter
    static constexpr int kMaxLines = 50;
    static constexpr int kCharWidth = 7;
    static constexpr int kLineHeight = 16;

    explicit CNoticeDlg(CWnd* parent = nullptr) : CDialog(IDD, parent) {}

    // Breaks the text into its lines (at '\n'; a line's text ends at a '\r'), keeping the first 50:
    // 1, or 0 for a text of 1024 bytes or more, which changes nothing.
    int SetText(const char* text);
    int GetLineCount() const { return static_cast<int>(m_Lines.size()); }
    int GetLongest() const { return m_Longest; }
    const std::string& Line(int i) const { return m_Lines[static_cast<size_t>(i)]; }

    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
    void OnDestroy() override;

    CMyBitmap m_Background;
    CMyBitmap m_Title;
    CMyButton m_OkBtn;
    CFont m_Font;

private:
    std::vector<std::string> m_Lines;
    int m_Longest = 0;
};
