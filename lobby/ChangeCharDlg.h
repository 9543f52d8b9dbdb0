// The character choice: three panels a page, pages turned with the previous and next buttons, a
// click on a panel choosing it. The lobby carries it; no command of the client opens it.
#pragma once

#include "controls/MyButton.h"
#include "controls/SkinnedDialog.h"
#include "game/CharView.h"
#include "platform/Platform.h"

class CChangeCharDlg : public CSkinnedDialog {
public:
    static constexpr UINT IDD = 182;
    enum Control : int { IDC_PREV = 1037, IDC_NEXT = 1038, IDC_PANEL_FIRST = 5301, IDC_PANEL_LAST = 5303 };

    explicit CChangeCharDlg(CWnd* parent = nullptr)
        : CSkinnedDialog(IDD, parent, ".\\image\\cchangeback.bmp", Shape::FromTopLeft)
    {
    }

    // The last page: 9 for a male user, 7 for a female one.
    int LastPage() const { return m_Sex != 0 ? 9 : 7; }
    void OnPrevPage();
    void OnNextPage();

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnOK() override;
    void OnCancel() override;

    CCharView m_Spare;
    CCharView m_Panels[3];
    CMyButton m_NextBtn;
    CMyButton m_CancelBtn;
    CMyButton m_OkBtn;
    CMyButton m_PrevBtn;
    int m_Page = 0;
    int m_Chosen = 0;
    int m_Sex = 0;

private:
    void ClearMarks();
};
