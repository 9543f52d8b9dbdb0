/*
 * Shows a notice with a background picture, two buttons and a centred line of text. The base class
 * handles the skin, and this class adds the buttons, the font and the text drawn over it. The font
 * is created at start and released on destruction.
 */
#include "lobby/BadUserComplete.h"

#include "service/FontSubstManager.h"

void CBadUserComplete::DoDataExchange(CDataExchange* dx)
{
    CSkinnedDialog::DoDataExchange(dx);
    DDX_Control(dx, IDOK, m_OkBtn);
    DDX_Control(dx, IDC_QUICK_LINK, m_QuickLinkBtn);
}

BOOL CBadUserComplete::OnInitDialog()
{
    CSkinnedDialog::OnInitDialog();
    // The base class must run first. Without a background the dialog ends here, before buttons and
    // font are set up.
    if (!m_Background.IsLoaded()) {
        OnOK();
        return TRUE;
    }
    m_OkBtn.SetStripBitmapAt(135, 266, ".\\image\\Btn_Ok.BMP", 4, nullptr);
    m_QuickLinkBtn.SetStripBitmapAt(86, 120, ".\\image\\Btn_QuickLink.BMP", 4, nullptr);
    CreateSkinFont(m_Font, FW_BOLD);
    return TRUE;
}

BOOL CBadUserComplete::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // The second button cancels the dialog instead of reaching the base handler.
    if (LOWORD(wParam) == IDC_QUICK_LINK) {
        OnCancel();
        return TRUE;
    }
    return CSkinnedDialog::OnCommand(wParam, lParam);
}

void CBadUserComplete::DrawSkinContents(CDC& dc)
{
    CGdiObject* old = m_Font.GetSafeHandle() ? dc.SelectObject(&m_Font) : nullptr;
    dc.SetTextColor(RGB(99, 99, 99));
    RECT r{20, 65, 110, 77};
    FontSubDrawText(dc.GetSafeHdc(), m_Text, &r, DT_CENTER | DT_SINGLELINE | DT_VCENTER);
    // The previous font goes back so that m_Font is not left selected in the device context.
    if (old) dc.SelectObject(old);
}

void CBadUserComplete::OnDestroy()
{
    CSkinnedDialog::OnDestroy();
    m_Background.DeleteObject();
    m_Font.DeleteObject();
}
