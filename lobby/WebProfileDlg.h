// The web profile: a modeless window with a user's detail page from the service's web site, at the
// address prefix the login gave followed by the user's id. One instance for the whole run,
// g_WebProfileDlg; its window is made anew whenever it was closed. Its content is one web view over
// the whole client area (without a display, the view's plain frame with the page's address).
#pragma once

#include <memory>
#include <string>

#include "platform/Platform.h"
#include "service/WebCtrl.h"

class CWebProfileDlg : public CDialog {
public:
    static constexpr UINT IDD = 301;
    static constexpr UINT kWebCtrlId = 61321;
    static constexpr int kWidth = 475;
    static constexpr int kHeight = 400;

    CWebProfileDlg() : CDialog(IDD, nullptr) {}
    ~CWebProfileDlg() override;

    // Opens the user's page, or shows it in the open window; 0 without an address prefix or when the
    // window cannot be made.
    int ShowProfile(const char* id);
    // Makes the modeless window over the main window and shows it; its start navigates.
    BOOL Open();

    BOOL OnInitDialog() override;
    // Enter does nothing; Escape and the close box close the window.
    void OnOK() override {}
    void OnCancel() override;
    void OnDestroy() override;
    void OnSize(UINT type, int cx, int cy) override;

    std::unique_ptr<CWebCtrl> m_WebCtrl;
    CString m_UserId;
    CString m_Url;

private:
    void Navigate();
    void SetProfileCaption();
};

extern CWebProfileDlg g_WebProfileDlg;

// The prefix of the detail pages (the login's web-profile address).
void SetWebProfileUrl(const char* prefix);
// A user's page: the prefix and the id, the id's bytes outside letters, digits and "-._~" written as
// %XX, so no id can add to the address or change where it leads.
std::string WebProfileAddress(const std::string& prefix, const std::string& id);
