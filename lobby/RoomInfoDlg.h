// The room card the client carries: a room's title and its two players, each with his panel, grade,
// nickname, record and win rate. No path of the client opens it.
#pragma once

#include "controls/MyButton.h"
#include "controls/SkinnedDialog.h"
#include "game/CharView.h"
#include "net/PacketRecords.h"
#include "platform/Platform.h"

class CRoomInfoDlg : public CSkinnedDialog {
public:
    static constexpr UINT IDD = 230;

    explicit CRoomInfoDlg(CWnd* parent = nullptr)
        : CSkinnedDialog(IDD, parent, ".\\image\\rinfoback.bmp", Shape::FromTopLeft)
    {
    }

    // Keeps the room and runs the card.
    INT_PTR ShowRoom(const RoomDetail& detail);
    // A player's two record lines as the card prints them.
    static CString RecordLine(const UserInfo& u);
    static CString RateLine(const UserInfo& u);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnOK() override;
    void OnDestroy() override;

    RoomDetail m_Detail{};
    CMyBitmap m_GradeIcons;
    CCharView m_Panels[2];
    CMyButton m_OkBtn;
    CFont m_Font;

protected:
    void DrawSkinContents(CDC& dc) override;
};
