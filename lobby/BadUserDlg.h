// The abuse report: a dialog that offers the users whose lines are in the hidden chat copy, takes a
// reason and asks once more before the report goes; and the two roads that send it, the lobby's and
// the game room's, which share the copy, the dialog and the request. At most three reports a run,
// and one minute between a report and the next opening of the dialog.
#pragma once

#include <vector>

#include "controls/CheckButton.h"
#include "controls/MyButton.h"
#include "controls/SkinnedDialog.h"

class CHideChatList;

// A user the report may name: both fields as wide as the server's, NUL-padded when shorter.
struct ReportCandidate {
    char id[16];
    char nickname[20];
};

class CBadUserDlg : public CSkinnedDialog {
public:
    static constexpr UINT IDD = 249;
    enum Control : int { IDC_REASON = 1052, IDC_CHECK = 1053, IDC_TARGET = 1086 };
    static constexpr int kReasonMax = 60;
    static constexpr int kReasonMin = 4;
    static constexpr int kReportsPerRun = 3;
    static constexpr DWORD kLockMs = 60000;

    explicit CBadUserDlg(CWnd* parent);

    // Adds a candidate at the end: never the user himself; a user listed with another nickname moves
    // to the end with the new one.
    void AddReportCandidate(const char* id, const char* nickname);
    // The id of the candidate with that nickname, or an empty text.
    CString FindCandidateId(const char* nickname) const;
    // A report went out: one more of the run's three, and the minute's lock from now.
    static void CommitReport();
    // Whether the minute after the last report is still running.
    static bool IsLocked();
    int GetCheck() const { return m_CheckBox.GetCheck(); }

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnOK() override;
    void OnCancel() override;
    void OnDestroy() override;

    CCheckButton m_CheckBox;
    CMyButton m_OkBtn;
    CMyButton m_CancelBtn;
    CComboBox m_TargetBox;
    CString m_TargetId;
    CString m_Reason;
    CString m_TargetNick;
    CString m_NickText;
    CFont m_Font;
    std::vector<ReportCandidate> m_Candidates;

protected:
    void DrawSkinContents(CDC& dc) override;

private:
    // Ends as Cancel does, before the dialog was ever shown.
    void Refuse(const char* text);
};

// The report's two roads: the lobby's report button and the game room's. Each collects the
// candidates, runs the dialog and, when the user confirms, sends CL_REPORT_USER with the copy's text
// and takes one report of the run. Returns 1 when a report was sent.
enum class ReportRoad { Lobby, Room };
int ReportBadUser(ReportRoad road, CHideChatList& copy);

// The copy's text as a report sends it: its last 4000 bytes, cut at a character's start.
CString ReportContent(const CString& joined);
