// The invitation dialog's list of every user of the channel: ten rows, each with the user's place
// (the waiting room or his room's number); only waiting users can be ticked.
#pragma once

#include "lobby/InviteUserListView.h"

class CInviteAllUserListView : public CInviteUserListView {
public:
    void SetSprites(xSprite* back, xSprite* buttons, xSprite* icons) override;

protected:
    void DrawRightColumn(CDC& dc, const InviteEntry& e, int y) override;
};
