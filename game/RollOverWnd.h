// A nickname's roll-over that reaches past the small window it belongs to: a borderless window of its
// own over the screen, showing the roll-over box half-transparent over what lies beneath it, and the
// name in it. It takes neither the activation nor the mouse: clicks go through it to the window
// beneath, as if it were drawn there.
#pragma once

#include <string>

#include "media/Page.h"
#include "platform/Platform.h"

class CRollOverWnd : public CWnd {
public:
    static constexpr int kBoxWidth = 140;   // the roll-over sprite's size
    static constexpr int kBoxHeight = 28;
    static constexpr int kTextTop = 8;      // the name's line inside the box
    static constexpr int kTextHeight = 12;
    static constexpr int kTextMargin = 8;   // on each side of a name wider than the box

    CRollOverWnd() = default;
    ~CRollOverWnd() override;

    // The box's width for a name of that many pixels: the sprite's, or wider for a name that needs it.
    static int BoxWidth(int textWidth);
    // Where a box of that width wanted at a screen point goes so that it lies on the screen: at
    // x 660 for the sprite's width when it would pass the right edge.
    static POINT PlaceOnScreen(POINT wanted, int width);

    // How the name lies in the box: centred, in a box widened to the whole name where it needs more
    // (the lobby's list), or written from the box's left edge in the sprite's width, cut with an
    // ellipsis where it is longer (the game room's panel).
    enum class Fit { Widened, Cut };

    // Shows the box with the name in the font over the top-level window of `over`, its top-left corner
    // at the screen point or as near as the screen allows, or moves it there.
    void ShowAt(CWnd* over, POINT wanted, const std::string& name, HFONT font, Fit fit = Fit::Widened);
    void Hide();
    bool IsShown() const { return m_hWnd && IsWindowVisible(); }

    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
    LRESULT OnNcHitTest(CPoint) override { return HTTRANSPARENT; }
    int OnMouseActivate(CWnd*, UINT, UINT) override { return MA_NOACTIVATE; }

    xPage m_Page;
    std::string m_Name;
    HFONT m_Font = nullptr;
    Fit m_Fit = Fit::Widened;
    HWND m_Beneath = nullptr;  // the top-level window the box lies over
};
