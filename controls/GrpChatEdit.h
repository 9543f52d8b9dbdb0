// The lobby's chat log: a chat view whose own scroll bar gives way to the skinned bar beside it.
#pragma once

#include "controls/ChatViewEdit.h"
#include "controls/SkinVerticleScrollbar.h"

class CGrpChatEdit : public CChatViewEdit {
public:
    // Sets up the skinned bar, a child of the view's parent at (345 + dx, 440 + dy) beside the log.
    void Init(int dx, int dy);

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    CSkinVerticleScrollbar m_ScrollBar;
    int m_OffsetX = 0;
    int m_OffsetY = 0;

private:
    CRect BarRect(int width) const;
    int LineHeight();
};
