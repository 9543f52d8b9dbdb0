// The event's pop-ups (dialog 109): in mode 0 (Pop) it announces the event the server has started,
// in mode 1 (End) it stops the user on quitting while the event runs and shows the event points the
// user has collected. Built on the stack, shown with ShowIfWanted and gone after it returns.
//
// "Not today" silences the announcement for the rest of the day: the day of the month (local clock)
// is kept per user in the options file, so the same day of a later month is silent too.
#pragma once

#include <utility>
#include <vector>

#include "controls/MyButton.h"
#include "controls/SkinnedDialog.h"
#include "service/WebCtrl.h"

class CEvent_NoticeDlg : public CSkinnedDialog {
public:
    enum { IDD = 109 };
    enum Mode { kPop = 0, kEnd = 1 };
    enum Control { kNotToday = 1110, kCloseX = 1112, kViewEvent = 1113, kPlayMore = 1114, kGamePage = 1115 };
    static constexpr int kDigitW = 20, kDigitH = 25;

    CEvent_NoticeDlg(int mode, CWnd* parent);

    // Force 0 and mode 0: IDCANCEL without showing anything on the day the user chose not to see it.
    // Otherwise DoModal's result.
    virtual INT_PTR ShowIfWanted(int force);

    // The counter's digits as drawn: (digit, x) from the left; leading zeros left out, the last digit
    // always drawn. The counter is held within 0 to 99999.
    static std::vector<std::pair<int, int>> CounterDigits(int64_t counter);
    // The own user's counter: the sum of the second and third event counters.
    static int64_t OwnCounter();

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnOK() override;
    void OnCancel() override;

    int m_Mode;
    CMyBitmap m_DigitStrip;
    CMyBitmap m_Spare;
    CWebCtrl m_Web;  // never created
    CMyButton m_PlayMore, m_GamePage, m_ViewEvent, m_CloseX, m_Cancel, m_NotToday;

protected:
    void DrawSkinContents(CDC& dc) override;
};

// Today's day of the month (1 to 31) of the local clock, and whether the user chose not to see a
// notice on this day of the month.
int TodayOfMonth();
bool SilencedToday(const char* key);
void SilenceToday(const char* key);
// A page of the service's web site: the host is a setting ("Web" section of the options file; else
// the origin of the item shop's address the server gave), the path is the page's own.
std::string ServicePage(const char* hostKey, const char* path);
