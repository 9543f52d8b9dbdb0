// The one-line chat input of the lobby (mode 0) and of the game room (mode 1). Enter takes the line,
// keeps it in a recall history (Up and Down bring earlier lines back), passes it through the flood
// guard g_NoChat, and sends it: a whisper ("/w name message", or "/ㅈ name message"), a user-detail
// request ("/#GetDetailUserInfo name"), or else lobby or room chat. Ordinary chat is not shown here;
// it appears when the server relays it. Only the flood notice and the two commands' echoes are
// written into the owning screen's chat log.
//
// The owning dialog subclasses its edit control with this class (DDX_Control) and sets m_Mode; the
// game room also sets black text on white (SetTextColor, SetBkColor).
#pragma once

#include "platform/Platform.h"

class CChatViewEdit;

class CSendEdit : public CEdit {
public:
    static constexpr int kHistory = 10;
    // The longest line taken: 127 bytes (what a read with a 128-byte buffer gives).
    static constexpr int kMaxLine = 127;
    static constexpr COLORREF kNoticeColour = RGB(200, 0, 0);

    CSendEdit() = default;
    ~CSendEdit() override = default;

    void SetTextColor(COLORREF colour);
    void SetBkColor(COLORREF colour);

    void OnKeyDown(UINT ch, UINT repeat, UINT flags) override;
    void OnChar(UINT ch, UINT repeat, UINT flags) override;
    // A paste brings one line, as into a one-line box: the box is multi-line only to take Enter.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    HBRUSH CtlColor(CDC* dc, UINT ctlColor) override;
    void OnDestroy() override;
    void PreSubclassWindow() override;

    int m_Mode = 0;
    int m_HistoryPos = 0;
    CString m_History[kHistory];
    int m_TextColorSet = 0;
    int m_BkColorSet = 0;
    CBrush m_TextBrush;
    CBrush m_BkBrush;
    COLORREF m_TextColor = RGB(0, 0, 0);
    COLORREF m_BkColor = RGB(255, 255, 255);

private:
    // Enter: false when the key's default handling must not follow.
    bool OnEnter();
    void Recall(int position);
    // The chat log of the screen that owns this input, or none.
    CChatViewEdit* ChatLog() const;
    void Echo(const char* line, COLORREF colour);
};
