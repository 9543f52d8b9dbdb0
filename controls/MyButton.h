// The skinned push button of every bitmap-skinned dialog: a vertical strip of up to four frames
// (normal, hover, pushed, disabled) or four separate bitmaps, hover tracked through the mouse capture,
// and a click posted to the parent as WM_COMMAND. The system's button procedure never sees a press.
#pragma once

#include "controls/MyBitmap.h"
#include "platform/Platform.h"

class CMyButton : public CButton {
public:
    enum State { kNormal = 1, kHover = 2, kPushed = 3 };
    struct Frame {
        int valid = 0;
        int x = 0, y = 0, w = 0, h = 0;
    };

    CMyButton() = default;
    ~CMyButton() override = default;

    // A strip of `frames` frames stacked from the top (1 to 4); the button takes one frame's size.
    // Returns the enabled state.
    int SetStripBitmap(const char* file, int frames, const char* clickSound);
    // The same, then the button moves to (x, y) of its parent's client area; the move's result.
    int SetStripBitmapAt(int x, int y, const char* file, int frames, const char* clickSound);
    // Four bitmap resources (an id of 0 loads none); the button takes the normal one's size.
    int SetBitmaps(UINT idNormal, UINT idHover, UINT idPushed, UINT idDisabled, const char* clickSound);
    // Screens enable and disable the button only through this; it resets the look to normal.
    virtual int EnableButton(int on);
    // Disabled, showing strip frame `frame` (the selected tab of a tab row).
    void DisableWithFrame(int frame);

    int GetButtonState() const { return m_State; }
    bool IsToggle() const { return m_Toggle != 0; }
    const Frame& GetFrame(int i) const { return m_Frames[i]; }

    void DrawItem(LPDRAWITEMSTRUCT) override {}
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    int m_Enabled = 1;
    int m_Captured = 0;
    int m_Pressed = 0;
    int m_State = kNormal;
    int m_StripMode = 0;
    Frame m_Frames[4];
    CMyBitmap m_Strip;
    CMyBitmap m_BmpNormal, m_BmpHover, m_BmpPushed, m_BmpDisabled;
    CString m_ClickSound;
    int m_DisabledFrame = 0;
    int m_Toggle = 0;
    // The size the template gave the button, taken before the first picture sized it; and whether the
    // button shows a plain face with its caption there, having no picture fit to show.
    CSize m_TemplateSize;
    bool m_PlainFace = false;

private:
    void RememberTemplateSize();
    bool Shows(const CMyBitmap& bmp) const;
    // Sized to the face of w x h, or, when that is no face to show, to the template's size.
    void TakeFace(int w, int h);
    void UpdateToggle();
    // After new pictures: the toggle and enabled state read again, the button painted again.
    int PicturesChanged();
    void TakeCapture();
    void DropCapture();
    void Repaint() { ::InvalidateRect(m_hWnd, nullptr, FALSE); }
    bool IsChecked() const { return ::SendMessage(m_hWnd, BM_GETCHECK, 0, 0) == 1; }
    void Paint(HDC dc);
    // The window system's plain button with the caption, pushed while the press is on it.
    void PaintPlainFace(HDC dc);
    void BlitFrame(HDC dc, HDC mem, int frame);
    void BlitBitmap(HDC dc, HDC mem, CMyBitmap& bmp);
    void OnMouse(UINT message, CPoint point);
};
