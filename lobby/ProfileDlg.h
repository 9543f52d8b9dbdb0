// The profile card: one user's character, sex, grade, nickname, greeting, record, win rate and
// points, opened on the server's answer to a profile request or by a click on a player panel. Close
// is its only visible button; the kick and detail commands it carries are hidden.
#pragma once

#include "controls/MyButton.h"
#include "controls/SkinnedDialog.h"
#include "game/CharView.h"
#include "net/PacketRecords.h"

class CProfileDlg : public CSkinnedDialog {
public:
    static constexpr UINT IDD = 170;
    enum Control : int { IDC_DETAIL = 1028, IDC_KICK = 1052, IDC_HOMEPAGE = 1053, IDC_CHAR_VIEW = 3222 };

    explicit CProfileDlg(CWnd* parent);

    // The user shown (the whole record) and whether the server's answer opened the card.
    void SetUser(const UserInfo& info, int openedByServer);
    // The texts the card prints, as it prints them.
    CString SexText() const;
    CString RecordText() const;
    CString WinRateText() const;
    CString PointsText() const;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnOK() override;
    void OnCancel() override;
    void OnDestroy() override;
    void OnDetail();
    void KickUser();

    CCharView m_CharView;
    CFont m_BoldFont;
    CFont m_NormalFont;
    UserInfo m_Info{};
    int m_OpenedByServer = 0;
    CMyButton m_KickBtn;
    CMyButton m_HomepageBtn;
    CMyButton m_CloseBtn;
    CMyButton m_DetailBtn;
    CMyBitmap m_GradeIcons;

protected:
    void DrawSkinContents(CDC& dc) override;
};

// What a player panel's click opens: the card of the panel's user, without a request.
void ShowProfileCard(const UserInfo& info, int openedByServer);
