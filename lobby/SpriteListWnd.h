// What the lobby's owner-drawn lists share: a child window with its own 16-bit page, sprite scroll
// buttons (up, down and a thumb on a track) drawn on it, a 50 ms timer that draws the page when
// anything may have changed (painted again where it came out different) and repeats a held scroll
// button every fourth tick, the wheel, the normal and pointing cursors, and the list font.
// A list gives its rows, what it draws and where its buttons keep their hover look.
#pragma once

#include <cstdint>
#include <vector>

#include "controls/GraphButton.h"
#include "lobby/ListScroll.h"
#include "media/Page.h"
#include "media/ShownPage.h"
#include "platform/Platform.h"

class CSpriteListWnd : public CWnd {
public:
    // The scroll buttons' command ids are fixed here, so that the wheel of a list without buttons
    // still scrolls it.
    CSpriteListWnd(int visibleRows, int upId, int downId, int thumbId);

    // The visible child with its page of the rectangle's size, the font, the cursors and the timer
    // (whose id is the control id); `flag` 1 makes a list without buttons.
    BOOL CreateList(CWnd* parent, const RECT& rect, UINT id, int flag, DWORD style);
    int TopRow() const { return m_Scroll.m_Top; }
    // The list drawn onto its page, as the paint draws it before it copies the page.
    void DrawPage();

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnDestroy() override;
    BOOL OnMouseWheel(UINT flags, short delta, CPoint point) override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
    void OnTimer(UINT_PTR id) override;

    xPage m_Page;
    CGraphButton m_Up, m_Down, m_Thumb;
    UINT_PTR m_TimerId = 0;
    int m_NoButtons = 0;
    int m_RepeatCount = 0;
    CListScroll m_Scroll;
    int m_HoverRow = -1;
    CPoint m_DragOffset;
    CShownPage m_Shown;
    CFreshPage m_Fresh;
    // The count of changes when a tick last drew the page.
    uint64_t m_DrawnAt = 0;

protected:
    // The rows the scroll buttons move over.
    virtual int ScrollRowCount() const = 0;
    // Whether the scroll buttons and the wheel act now.
    virtual bool Scrolls() const { return true; }
    virtual void Draw(CDC& dc) = 0;
    // Whether the picture may change with the time alone (an animated button, a delay that runs): the
    // tick then draws the page whether or not anything else changed. Here: an animated scroll button
    // or button that keeps its hover look.
    virtual bool PictureMoves() const;
    static bool Animated(const CGraphButton* b);

    // Places the scroll buttons at x, with the up button's top at `upY` and the down button's at
    // `downY`, the thumb at `thumbY`, from cuts 0, 1 and 2 of the buttons sprite.
    void InitScrollButtons(xSprite* buttons, int x, int upY, int downY, int thumbY);
    void ShowScrollButtons(bool show);
    void UpdateThumb();
    // A press on the track above the thumb pages up, below it down.
    void PageOnTrack(CPoint point);
    // A press on the thumb; true when it took it (the drag offset is then kept).
    bool PressThumb(CPoint point);
    // While the thumb is held: true, and the thumb follows the pointer when there is anything to scroll.
    bool DragThumb(CPoint point);
    bool OnScrollButton(CPoint point) const;
    void SetNormalCursor() { ::SetCursor(m_Arrow); }
    void SetHandCursor() { ::SetCursor(m_Hand); }

    CFont m_Font;
    // The buttons whose hover look the timer clears once the list loses the focus or the pointer
    // leaves `m_HoverArea`.
    std::vector<CGraphButton*> m_TimerButtons;
    RECT m_HoverArea{};

private:
    int m_Visible;
    int m_UpId, m_DownId, m_ThumbId;
    HCURSOR m_Arrow = nullptr;
    HCURSOR m_Hand = nullptr;
};
