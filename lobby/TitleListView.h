// The channel list of the channel screen: a child window that draws everything on its own page with
// sprite cuts and windowless sprite buttons. It keeps the channels of the last channel list in
// arrival order and shows 17 rows of 27 pixels (state icon, name, users), scrolled by its buttons,
// its thumb and the wheel; a double click on a row or the row's enter button picks the channel and
// asks the channel screen to enter it (WM_COMMAND 1017).
#pragma once

#include <cstdint>
#include <deque>

#include "controls/GraphButton.h"
#include "media/Page.h"
#include "net/PacketRecords.h"
#include "platform/Platform.h"

class xSprite;

// One listed channel.
struct ChannelEntry {
    int16_t group;
    int16_t channel;
    int16_t users;
    int16_t maxUsers;
    int8_t closed;
    char name[128];  // at most 127 bytes, zero-terminated
    uint8_t state;   // CTitleListView::ChannelState
};
static_assert(sizeof(ChannelEntry) == 138);

class CTitleListView : public CWnd {
public:
    static constexpr int kRows = 17;
    static constexpr int kRowHeight = 27;
    static constexpr int kCapacity = 38;
    static constexpr int kTop = 40;  // the rows start below the header pictures
    static constexpr UINT kTickMs = 50;
    // The enter command this list sends the channel screen.
    static constexpr int kEnterCommand = 1017;
    enum ButtonId : int {
        IDC_SCROLL_UP = 100,
        IDC_SCROLL_DOWN = 101,
        IDC_THUMB = 102,
        IDC_HEADER_STATE = 1127,
        IDC_HEADER_NAME = 1128,
        IDC_HEADER_END = 1129,
        IDC_ROW_ENTER = 1133,
    };
    enum ChannelState : uint8_t { STATE_CURRENT = 1, STATE_CLOSED = 10, STATE_NORMAL = 21, STATE_BUSY = 31, STATE_FULL = 40 };
    // The cursors of the board view the list shows: the arrow, and the pointing hand over buttons.
    static constexpr UINT kArrowCursor = 133;
    static constexpr UINT kHandCursor = 134;

    CTitleListView() = default;
    ~CTitleListView() override;

    // A visible child window with a page of its size and its 50 ms timer (whose id is the window's).
    // Layout 1 has no rows and no buttons; other values count as 0.
    using CWnd::Create;
    BOOL Create(CWnd* parent, const RECT& rect, UINT id, int layout);
    // The sprites stay the caller's.
    void SetSprites(xSprite* back, xSprite* buttons, xSprite* states);

    // False, changing nothing, for a channel already listed or a list that is full.
    bool AddChannel(const ChannelRecord& record, const char* name);
    // By the users against the capacity; the current channel is 1 (unless it is closed); closed is 10.
    static uint8_t GetChannelState(const ChannelEntry& entry);
    static bool CanEnter(uint8_t state) { return state % 10 != 0; }
    void Clear();
    // Makes the current channel's row the top row as far as the list allows.
    void ScrollToCurrentChannel();
    // The channel picked for entering: group << 16 | channel; 0 none.
    int GetSelectedChannel() const { return m_SelectedChannel; }
    // Whether a channel was picked (group 0 channel 0 is a channel too).
    bool HasSelectedChannel() const { return m_HasSelection; }
    // Copies the channels into the display table and returns the view to the top row.
    void RebuildChannelRows();

    // Carried for the lists that share this window's shape.
    bool UpdateChannel(int channelNo, int users, int maxUsers);
    bool RemoveChannel(int channelNo);
    ChannelEntry* FindChannel(int channelNo);
    void SetFirstRow(int row);
    int GetClickedIndex() const { return m_ClickedIndex; }
    void EnableRowButtons(int on);

    int Count() const { return static_cast<int>(m_Channels.size()); }
    const ChannelEntry* Row(int index) const { return index >= 0 && index < kCapacity ? m_Rows[index] : nullptr; }

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
    void OnTimer(UINT_PTR id) override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    void OnLButtonDblClk(UINT flags, CPoint point) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    BOOL OnMouseWheel(UINT flags, short delta, CPoint point) override;
    void OnRButtonDown(UINT, CPoint) override {}
    void OnDestroy() override;

    xPage m_Page;
    xSprite* m_BackSprite = nullptr;
    xSprite* m_ButtonSprite = nullptr;
    xSprite* m_StateSprite = nullptr;
    CGraphButton m_BtnUp;
    CGraphButton m_BtnDown;
    CGraphButton m_Thumb;
    CGraphButton m_HeaderPics[3];
    CGraphButton m_RowButtons[kRows];
    int m_TimerId = 0;
    int m_Layout = 0;
    int m_HoldTicks = 0;
    RECT m_RowRects[kRows]{};
    RECT m_TrackRect{};
    int m_FirstRow = 0;
    int m_HoverRow = -1;
    // The row whose enter button is being let go, while its command runs.
    int m_ReleasedRow = -1;
    int m_ClickedIndex = -1;
    POINT m_DragOffset{0, 0};
    ChannelEntry* m_Rows[kCapacity]{};
    std::deque<ChannelEntry> m_Channels;
    int m_SelectedChannel = 0;

private:
    // The scroll buttons, the thumb and the header pictures, in that order.
    CGraphButton* SpriteButton(int i);
    void OnScroll(int command);
    void OnRowEnter();
    void UpdateThumb();
    void DragThumb(CPoint point);
    int RowAt(CPoint point) const;
    void Pick(const ChannelEntry& entry);
    void SetCursorFor(bool overButton);

    bool m_HasSelection = false;
    CFont m_Font;
};
