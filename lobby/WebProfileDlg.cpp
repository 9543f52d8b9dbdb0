/*
 * Keeps one user's id and page address in a dialog and shows that page in a child web view.
 * ShowProfile fills m_UserId and m_Url first, because a window made by Open reads both in
 * OnInitDialog, where the view is created and sent to the address. When the window is already
 * open, the same two fields are applied to it directly.
 */
#include "lobby/WebProfileDlg.h"

#include <cstdio>

#include "core/Globals.h"

namespace {

constexpr const char* kCaption = "이용자 상세 정보";
constexpr const char* kUserCaption = "%s님의 상세 정보";

bool Unreserved(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}

}  // namespace

void SetWebProfileUrl(const char* prefix) { g_WebProfileUrl = prefix ? prefix : ""; }

std::string WebProfileAddress(const std::string& prefix, const std::string& id)
{
    std::string out = prefix;
    // The unsigned type keeps bytes from 0x80 up positive, so %02X gives two digits: a space
    // becomes "%20" and 0xEA becomes "%EA".
    for (unsigned char c : id) {
        if (Unreserved(c)) {
            out += static_cast<char>(c);
            continue;
        }
        char hex[4];
        std::snprintf(hex, sizeof hex, "%%%02X", c);
        out += hex;
    }
    return out;
}

CWebProfileDlg::~CWebProfileDlg() = default;

int CWebProfileDlg::ShowProfile(const char* id)
{
    if (g_WebProfileUrl.empty()) return 0;
    m_UserId = id ? id : "";
    m_Url = WebProfileAddress(g_WebProfileUrl, m_UserId.GetString()).c_str();
    if (!GetSafeHwnd()) return Open();
    SetProfileCaption();
    if (m_WebCtrl && m_WebCtrl->GetSafeHwnd()) Navigate();
    return 1;
}

BOOL CWebProfileDlg::Open()
{
    if (!Create(IDD, AfxGetMainWnd())) return FALSE;
    ShowWindow(SW_SHOWNORMAL);
    return TRUE;
}

BOOL CWebProfileDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    MoveWindow(0, 0, kWidth, kHeight, FALSE);
    CenterWindow();
    SetWindowText(kCaption);
    // OnDestroy drops the view, so a reopened window gets a new one here.
    if (!m_WebCtrl) m_WebCtrl = std::make_unique<CWebCtrl>();
    if (m_WebCtrl->GetSafeHwnd()) return TRUE;
    CRect client;
    GetClientRect(&client);
    // Returning TRUE leaves the dialog open without a page.
    if (!m_WebCtrl->Create(nullptr, "WebControl", WS_CHILD | WS_VISIBLE, client, this, kWebCtrlId))
        return TRUE;
    if (m_Url.IsEmpty()) return TRUE;
    SetProfileCaption();
    Navigate();
    return TRUE;
}

void CWebProfileDlg::OnCancel() { DestroyWindow(); }

void CWebProfileDlg::OnDestroy()
{
    CDialog::OnDestroy();
    m_WebCtrl.reset();
}

void CWebProfileDlg::OnSize(UINT type, int cx, int cy)
{
    CDialog::OnSize(type, cx, cy);
    // Sizing can arrive before OnInitDialog has made the view, hence both tests.
    if (m_WebCtrl && m_WebCtrl->GetSafeHwnd()) m_WebCtrl->MoveWindow(0, 0, cx, cy, TRUE);
}

void CWebProfileDlg::Navigate() { m_WebCtrl->Navigate2(m_Url); }

void CWebProfileDlg::SetProfileCaption()
{
    CString caption;
    caption.Format(kUserCaption, m_UserId.GetString());
    SetWindowText(caption);
}
