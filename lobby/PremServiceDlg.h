// A premium-service notice the client carries: the basic or the plus premium's picture from the
// service's shared folder, on top of everything for three and a half seconds, with a close button.
// Made once and shown without blocking; nothing opens it.
#pragma once

#include "controls/MyButton.h"
#include "controls/SkinnedDialog.h"

class CPremServiceDlg : public CSkinnedDialog {
public:
    static constexpr UINT IDD = 302;
    static constexpr UINT_PTR kCloseTimer = 434;
    static constexpr UINT kCloseMs = 3500;
    static constexpr int kBasic = 19;
    static constexpr int kPlus = 20;

    CPremServiceDlg() : CSkinnedDialog(IDD, nullptr, "", Shape::None) {}

    // Opens the notice of the premium kind (19 basic, 20 plus) when it has no window: 1, or 0 for
    // another kind or an open notice.
    int Show(CWnd* parent, int premium);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnOK() override { OnCancel(); }
    void OnCancel() override { DestroyWindow(); }
    void OnTimer(UINT_PTR id) override;
    void OnDestroy() override;

    CMyButton m_CloseBtn;
    CString m_CommonFolder;
};
