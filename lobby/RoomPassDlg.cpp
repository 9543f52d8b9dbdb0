/*
 * Asks for a password modally and leaves it in m_Password for the caller to read after IDOK.
 */
#include "lobby/RoomPassDlg.h"

CRoomPassDlg::CRoomPassDlg(CWnd* parent) : CSkinnedDialog(IDD, parent, ".\\Image\\secret_back.BMP", Shape::FromTopLeft) {}

void CRoomPassDlg::DoDataExchange(CDataExchange* dx)
{
    CSkinnedDialog::DoDataExchange(dx);
    DDX_Control(dx, IDOK, m_OkBtn);
    DDX_Control(dx, IDCANCEL, m_CancelBtn);
    DDX_Text(dx, IDC_PASSWORD, m_Password);
    // Limits the edit to four characters when the dialog opens and checks the length when the text
    // is read back.
    DDV_MaxChars(dx, m_Password, kPasswordMax);
}

BOOL CRoomPassDlg::OnInitDialog()
{
    CSkinnedDialog::OnInitDialog();
    if (CWnd* edit = GetDlgItem(IDC_PASSWORD)) edit->SetFocus();
    m_OkBtn.SetStripBitmapAt(48, 126, ".\\Image\\secret_ok.bmp", 4, nullptr);
    m_CancelBtn.SetStripBitmapAt(154, 126, ".\\Image\\secret_cancel.bmp", 4, nullptr);
    // FALSE keeps the focus on the password edit, where it was just put.
    return FALSE;
}

void CRoomPassDlg::OnOK()
{
    // Must precede EndDialog, as it copies the typed text into m_Password.
    UpdateData(TRUE);
    EndDialog(IDOK);
}
