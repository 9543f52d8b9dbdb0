/*
 * Gives the base list ten rows and a right column that tells where each user is.
 */
#include "lobby/InviteAllUserListView.h"

#include "service/FontSubstManager.h"

void CInviteAllUserListView::SetSprites(xSprite* back, xSprite* buttons, xSprite* icons)
{
    m_BackSprite = back;
    m_ButtonSprite = buttons;
    m_IconSprite = icons;
    // The track runs from y 23 to 196, where the down button begins.
    Configure({10, 196, RECT{360, 23, 360 + 21, 23 + 173}, 1});
}

void CInviteAllUserListView::DrawRightColumn(CDC& dc, const InviteEntry& e, int y)
{
    CString place;
    // Only place 3 shows a room number.
    if (e.user.place == 3) place.Format("%d번방", e.user.roomNo);
    else place = "대기실";
    RECT r{303, y + 2, 358, y + 14};
    FontSubDrawText(dc.GetSafeHdc(), place.GetString(), &r, DT_CENTER | DT_SINGLELINE | DT_VCENTER);
}
