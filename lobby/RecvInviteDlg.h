// The card of a received invitation, shown over the lobby: who invites (his panel, nickname and
// record), to which room (its number, picture, title and lock) and his message; Accept joins the
// room, Refuse answers the inviter. One card is made on the first invitation and reused.
#pragma once

#include "controls/MyButton.h"
#include "controls/WindowShape.h"
#include "game/CharView.h"
#include "net/PacketRecords.h"

class CRecvInviteDlg : public CDialog {
public:
    static constexpr UINT IDD = 224;
    static constexpr UINT kCharViewId = 2443;

    CRecvInviteDlg() : CDialog(IDD, nullptr) {}

    // The invitation shown from now on; the inviter's record only when given. The room's picture,
    // title and lock come from the lobby's room list when the room is in it.
    void SetInvitation(int32_t inviterSerial, const char* inviterId, int32_t roomNo, const char* message,
                       const UserInfo* inviter);
    // The record line as the card prints it.
    CString RecordText() const;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnOK() override;      // accept
    void OnCancel() override;  // refuse
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnDestroy() override;

    int32_t m_InviterSerial = 0;
    CString m_InviterId;
    int32_t m_RoomNo = 0;
    CString m_Message;
    CWindowShape m_Shape;
    UserInfo m_InviterInfo{};
    CMyBitmap m_Background;
    CMyBitmap m_RoomPicture;
    CMyBitmap m_Super;
    CMyBitmap m_Lock;
    CFont m_BoldFont;
    CFont m_NormalFont;
    CString m_Sentence;
    CMyButton m_RefuseBtn;
    CMyButton m_AcceptBtn;
    CCharView m_CharView;
    // The room as the lobby's list held it when the invitation came.
    bool m_RoomKnown = false;
    RoomEntry m_Room{};
};
