// The notice that a report was received, which the client carries: a shaped picture with an OK
// button, a second button that leads nowhere and closes it, and a line of text. Nothing opens it.
#pragma once

#include "controls/MyButton.h"
#include "controls/SkinnedDialog.h"

class CBadUserComplete : public CSkinnedDialog {
public:
    static constexpr UINT IDD = 313;
    enum Control : int { IDC_QUICK_LINK = 1060 };

    explicit CBadUserComplete(CWnd* parent = nullptr)
        : CSkinnedDialog(IDD, parent, ".\\image\\BadUserCompBack.bmp", Shape::ExactMagenta)
    {
    }

    // Without its picture the notice closes at once, as if OK were pressed.
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnDestroy() override;

    CMyButton m_OkBtn;
    CMyButton m_QuickLinkBtn;
    CFont m_Font;
    CString m_Text;

protected:
    void DrawSkinContents(CDC& dc) override;
};
