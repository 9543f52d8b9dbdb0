/*
 * Keeps the texts in members until the dialog's window exists and OnInitDialog can show them, and
 * ends the dialog with IDOK for Yes and IDCANCEL for No.
 */
#include "controls/MsgBox.h"

INT_PTR CMsgBox::ShowModal(const char* text, const char* caption)
{
    m_Text = text;
    if (caption) m_Caption = caption;
    return DoModal();
}

BOOL CMsgBox::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetDlgItemText(IDC_MSGBOX_TEXT, m_Text);
    if (!m_Caption.IsEmpty()) SetWindowText(m_Caption);
    return TRUE;
}

BOOL CMsgBox::OnCommand(WPARAM wParam, LPARAM lParam)
{
    switch (LOWORD(wParam)) {
    case IDYES: EndDialog(IDOK); return TRUE;
    case IDNO: EndDialog(IDCANCEL); return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}
