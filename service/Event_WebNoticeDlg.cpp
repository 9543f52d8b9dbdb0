/*
 * Runs the web notice, whose login mode picks the background, the visible buttons and the pages
 * they open. ShowIfWanted and the "not today" button share one saved day through the event
 * notice's helpers. The other page buttons leave the dialog open, with addresses taken from the
 * "Web" settings or built by ServicePage.
 */
#include "service/Event_WebNoticeDlg.h"

#include "core/Config.h"
#include "media/Sound.h"
#include "service/Event_NoticeDlg.h"
#include "service/OpenUrlInBrowser.h"
#include "service/PassgateWebCtrl.h"

namespace {

// A page of the notice: a setting of its own, empty when there is none.
void OpenSettingPage(const char* key)
{
    OpenUrlInBrowser(ReadConfigString("Web", key, ""));
}

}  // namespace

CEvent_WebNoticeDlg::CEvent_WebNoticeDlg(int loginMode, CWnd* parent)
    : CSkinnedDialog(IDD, parent,
                     loginMode == 1 ? ".\\image\\Event\\Event20071024_Login_Bg.bmp" : ".\\image\\Event\\Event20071113_Bg.BMP",
                     Shape::None),
      m_LoginMode(loginMode)
{
}

// After DestroyWindow has run the pointer is null and this delete does nothing; it matters only
// when the window was never destroyed that way.
CEvent_WebNoticeDlg::~CEvent_WebNoticeDlg() { delete m_pBrowser; }

INT_PTR CEvent_WebNoticeDlg::ShowIfWanted(int force)
{
    // The key is this notice's own, so silencing the event pop-up does not silence this one.
    if (!force && SilencedToday(ConfigKey::DoNotShowWhatsWebNoticeNewThisDay)) return IDCANCEL;
    return DoModal();
}

void CEvent_WebNoticeDlg::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, kGo, m_Go);
    DDX_Control(dx, kMoreGames, m_MoreGames);
    DDX_Control(dx, kEvent4, m_Event4);
    DDX_Control(dx, kEvent3, m_Event3);
    DDX_Control(dx, kEvent2, m_Event2);
    DDX_Control(dx, kEvent1, m_Event1);
    DDX_Control(dx, IDCANCEL, m_Exit);
    DDX_Control(dx, kNotToday, m_NotToday);
}

BOOL CEvent_WebNoticeDlg::OnInitDialog()
{
    CSkinnedDialog::OnInitDialog();
    if (m_LoginMode == 1) {
        for (CMyButton* b : {&m_Event3, &m_Event4, &m_MoreGames, &m_Go}) b->ShowWindow(SW_HIDE);
    } else {
        for (CMyButton* b : {&m_Event1, &m_Event2, &m_Event3, &m_Event4}) b->ShowWindow(SW_HIDE);
        m_Go.SetStripBitmapAt(203, 386, ".\\image\\Event\\Event20071113_Btn_Go.BMP", 4, nullptr);
        m_MoreGames.SetStripBitmapAt(86, 386, ".\\image\\Event\\Event20071113_Btn_Moregame.BMP", 4, nullptr);
        m_Exit.SetStripBitmapAt(159, 430, ".\\image\\Event\\Event20071113_Btn_ExitGame.BMP", 4, nullptr);
        // Not today has no picture: it keeps its place of the template and shows its caption there.
        m_NotToday.m_PlainFace = true;
    }
    CRect r;
    GetWindowRect(&r);
    // A dialog placed above the screen's top is moved down to 0 so its upper edge can be seen: a
    // top of -40 becomes 0, with left unchanged. The zero width and height are ignored because of
    // SWP_NOSIZE.
    if (r.top < 0) SetWindowPos(nullptr, r.left, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    return TRUE;
}

BOOL CEvent_WebNoticeDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    switch (LOWORD(wParam)) {
    case kNotToday:
        SilenceToday(ConfigKey::DoNotShowWhatsWebNoticeNewThisDay);
        g_Sound.Play(16, 0, 100);
        EndDialog(IDOK);
        return TRUE;
    case kGo:
        // Outside mode 0 the command is still reported as handled, so it does not go on to the
        // base.
        if (m_LoginMode == 0) OpenUrlInBrowser(ServicePage("GameHost", "/igame/").c_str());
        return TRUE;
    case kEvent1:
    case kEvent2: {
        const bool first = LOWORD(wParam) == kEvent1;
        // The same two buttons open event pages at login and product pages otherwise, each from
        // its own setting.
        if (m_LoginMode == 1) OpenSettingPage(first ? "EventPage1" : "EventPage2");
        else OpenSettingPage(first ? "ProductPage1" : "ProductPage2");
        return TRUE;
    }
    case kEvent3:
    case kEvent4:
        if (m_LoginMode == 0) OpenSettingPage(LOWORD(wParam) == kEvent3 ? "ProductPage3" : "ProductPage4");
        return TRUE;
    default:
        return CSkinnedDialog::OnCommand(wParam, lParam);
    }
}

// kMoreGames has the value of IDOK (1), so in MFC its click comes here through OnCommand's default
// branch, as the Enter key does. Mode 0 closes with IDOK; at login nothing happens and the dialog
// stays.
void CEvent_WebNoticeDlg::OnOK()
{
    if (m_LoginMode == 0) EndDialog(IDOK);
}

void CEvent_WebNoticeDlg::OnCancel() { EndDialog(IDCANCEL); }

BOOL CEvent_WebNoticeDlg::DestroyWindow()
{
    delete m_pBrowser;
    // Cleared so that the destructor, which deletes the same pointer, does not free it twice.
    m_pBrowser = nullptr;
    return CSkinnedDialog::DestroyWindow();
}
