/*
 * Lets the user report another user's chat lines and sends the report. ReportBadUser drives the
 * whole path: it fills the dialog with candidates from the chat copy, runs it, checks the text's
 * length, builds the header and sends the packet. The dialog itself only gathers and checks the
 * choice and the reason, leaving them in members that are read after it closes. The report count
 * and the lock are globals, so they outlast each dialog and hold for the lobby and the room alike.
 */
#include "lobby/BadUserDlg.h"

#include <cstring>
#include <string>

#include "core/ClientDlg.h"
#include "core/Globals.h"
#include "core/SockMan.h"
#include "game/Player.h"
#include "lobby/HideChatList.h"
#include "lobby/LobbyUsers.h"
#include "media/Sound.h"
#include "net/Packets.h"
#include "service/FontSubstManager.h"

namespace {

constexpr int kClickSound = 16;
constexpr const char* kTextLocked = "신고후 1분간은 신고기능을 이용할 수 없습니다.";
constexpr const char* kTextTooMany = "접속후 총 세번 이상 신고할 수 없습니다.";
constexpr const char* kTextNoCandidate = "신고할 대상이 없습니다";
constexpr const char* kTextPrompt = "신고대상ID선택";
constexpr const char* kTextChooseTarget = "신고 대상 닉네임을 선택하세요.";
constexpr const char* kTextNoReason = "신고 사유를 기입하세요.";
constexpr const char* kTextNoTargetId = "선택된 닉네임의 Id가 검색되지 않습니다. 다시 시도해 주세요";
constexpr const char* kTextConfirm =
    "허위신고 또는 장난신고인 경우 불이익을 받게됩니다.\n정말로 대화내용을 신고하시겠습니까?";
constexpr const char* kTextLobbyTooShort = "신고할 내용이 너무 짧습니다";
constexpr const char* kTextRoomTooShort = "신고할 대화 내용이 너무 짧습니다";
constexpr const char* kHeaderFull = "신고자 %s(닉네임%s) 신고대상자 %s(닉네임%s) ";
constexpr const char* kHeaderShort = "신고자 %s(닉네임%s) 신고대상자 닉네임%s ";

constexpr size_t kContentMax = 4000;
constexpr int kLobbyMinContent = 4;
constexpr int kRoomMinLines = 4;
constexpr int kRoomMinContent = 10;
// Both the id and the nickname must have at least this many bytes for the lobby's full header.
constexpr size_t kHeaderNameMin = 5;
// The combo's first entry asks for a choice; it stands for no candidate.
constexpr DWORD_PTR kPromptData = static_cast<DWORD_PTR>(-1);

template <size_t N>
void CopyField(char (&dst)[N], const char* src)
{
    // A source that fills the field leaves no terminator: a 16-byte id takes all of id[16].
    // Readers must therefore stop at the field's width, as the bounded compares below do.
    std::memset(dst, 0, N);
    if (src) std::memcpy(dst, src, strnlen(src, N));
}

template <size_t N>
std::string FieldString(const char (&field)[N])
{
    return std::string(FieldText(field));
}

}  // namespace

CBadUserDlg::CBadUserDlg(CWnd* parent)
    : CSkinnedDialog(IDD, parent, ".\\Image\\baduser_back.bmp", Shape::FromTopLeft, g_pClientDlg)
{
}

void CBadUserDlg::AddReportCandidate(const char* id, const char* nickname)
{
    if (!id || g_UserId == id) return;
    for (auto it = m_Candidates.begin(); it != m_Candidates.end(); ++it) {
        if (std::strncmp(it->id, id, sizeof it->id) != 0) continue;
        // The same id with the same nickname keeps its place in the list. A null nickname counts
        // as an empty one.
        if (std::strncmp(it->nickname, nickname ? nickname : "", sizeof it->nickname) == 0) return;
        // Erasing invalidates the iterator, so the loop must end here. One match is enough, since
        // this method keeps each id in the list once.
        m_Candidates.erase(it);
        break;
    }
    ReportCandidate c;
    CopyField(c.id, id);
    CopyField(c.nickname, nickname);
    m_Candidates.push_back(c);
}

CString CBadUserDlg::FindCandidateId(const char* nickname) const
{
    // If two candidates share a nickname, the earlier one in the list is found.
    for (const ReportCandidate& c : m_Candidates)
        if (std::strncmp(c.nickname, nickname ? nickname : "", sizeof c.nickname) == 0)
            return CString(FieldString(c.id).c_str());
    return CString();
}

void CBadUserDlg::CommitReport()
{
    ++g_ReportCount;
    g_ReportLocked = 1;
    g_ReportLockedAt = GetTickCount();
}

// The unsigned subtraction stays right when the tick count wraps: locked at 0xFFFFFF00 and asked
// at 0x100, it gives 512 ms. The flag keeps a run without any report from counting as locked.
bool CBadUserDlg::IsLocked() { return g_ReportLocked && GetTickCount() - g_ReportLockedAt < kLockMs; }

void CBadUserDlg::DoDataExchange(CDataExchange* dx)
{
    CSkinnedDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_CHECK, m_CheckBox);
    DDX_Control(dx, IDOK, m_OkBtn);
    DDX_Control(dx, IDCANCEL, m_CancelBtn);
    DDX_Control(dx, IDC_TARGET, m_TargetBox);
    DDX_Text(dx, IDC_REASON, m_Reason);
    DDV_MaxChars(dx, m_Reason, kReasonMax);
}

void CBadUserDlg::Refuse(const char* text)
{
    AfxMessageBox(text);
    // OnCancel also plays the click and ends the dialog with IDCANCEL, so ReportBadUser returns 0
    // and no report is counted.
    OnCancel();
}

BOOL CBadUserDlg::OnInitDialog()
{
    // The lock and the limit are tested before the base class sets up the skin, so a refused
    // dialog does none of that work.
    if (IsLocked()) {
        Refuse(kTextLocked);
        return TRUE;
    }
    // The count rises only in CommitReport. With three reports sent the test is 3 >= 3, and the
    // fourth opening is refused.
    if (g_ReportCount >= kReportsPerRun) {
        Refuse(kTextTooMany);
        return TRUE;
    }
    CSkinnedDialog::OnInitDialog();
    m_OkBtn.SetStripBitmap(".\\image\\alert_ok.bmp", 4, nullptr);
    m_CancelBtn.SetStripBitmap(".\\image\\alert_cancel.bmp", 4, nullptr);
    m_CheckBox.Init(117, 240, ".\\Image\\baduser_checkbtn2.bmp", ".\\Image\\baduser_checkbtn1.bmp", this, 0);
    m_CheckBox.SetCheck(0);
    CreateSkinFont(m_Font, FW_NORMAL);
    m_NickText = FieldString(g_Players[0].m_Info.nickname).c_str();

    // The candidates must be added before DoModal, because an empty list ends the dialog here.
    if (m_Candidates.empty()) {
        AfxMessageBox(kTextNoCandidate);
        EndDialog(IDCANCEL);
        return TRUE;
    }
    // Each entry carries its candidate's place, so a candidate left out (one without a nickname)
    // cannot shift the choice onto another user.
    m_TargetBox.ResetContent();
    // The prompt carries a value no candidate index can have, so OnOK can tell it from a real
    // choice.
    m_TargetBox.SetItemData(m_TargetBox.AddString(kTextPrompt), kPromptData);
    for (size_t i = 0; i < m_Candidates.size(); ++i) {
        const std::string nick = FieldString(m_Candidates[i].nickname);
        if (nick.empty()) continue;
        m_TargetBox.SetItemData(m_TargetBox.AddString(nick.c_str()), i);
    }
    m_TargetBox.SetCurSel(0);
    UpdateData(FALSE);
    return TRUE;
}

void CBadUserDlg::DrawSkinContents(CDC& dc)
{
    CGdiObject* old = m_Font.GetSafeHandle() ? dc.SelectObject(&m_Font) : nullptr;
    dc.SetTextColor(RGB(0, 0, 0));
    dc.SetBkMode(TRANSPARENT);
    FontSubTextOut(dc.GetSafeHdc(), 135, 147, m_NickText, m_NickText.GetLength());
    if (old) dc.SelectObject(old);
}

void CBadUserDlg::OnOK()
{
    g_Sound.Play(kClickSound, 0, 100);
    // Brings the typed reason into m_Reason, which is tested below.
    UpdateData(TRUE);
    const int sel = m_TargetBox.GetCurSel();
    const DWORD_PTR chosen = sel >= 0 ? m_TargetBox.GetItemData(sel) : kPromptData;
    // The item data is used as an index into m_Candidates, so the prompt and anything past the end
    // are turned away first. The dialog stays open for another try.
    if (sel < 0 || chosen == kPromptData || chosen >= m_Candidates.size()) {
        AfxMessageBox(kTextChooseTarget);
        m_TargetBox.SetFocus();
        return;
    }
    // The length is in bytes, so two double-byte characters already meet the minimum of 4.
    if (m_Reason.GetLength() < kReasonMin) {
        AfxMessageBox(kTextNoReason);
        if (CWnd* reason = GetDlgItem(IDC_REASON)) reason->SetFocus();
        return;
    }
    const ReportCandidate& c = m_Candidates[chosen];
    // The choice is copied into members because ReportBadUser reads them once the dialog has
    // closed.
    m_TargetId = FieldString(c.id).c_str();
    m_TargetNick = FieldString(c.nickname).c_str();
    if (m_TargetId.IsEmpty()) {
        AfxMessageBox(kTextNoTargetId);
        return;
    }
    // Answering No closes the whole dialog as Cancel does; it does not lead back to the form.
    if (AfxMessageBox(kTextConfirm, MB_YESNO) == IDYES)
        EndDialog(IDOK);
    else
        OnCancel();
}

void CBadUserDlg::OnCancel()
{
    g_Sound.Play(kClickSound, 0, 100);
    EndDialog(IDCANCEL);
}

void CBadUserDlg::OnDestroy()
{
    CSkinnedDialog::OnDestroy();
    m_Background.DeleteObject();
    m_Font.DeleteObject();
}

CString ReportContent(const CString& joined)
{
    const std::string_view all(joined.GetString(), static_cast<size_t>(joined.GetLength()));
    // A text of exactly 4000 bytes still goes unchanged.
    if (all.size() <= kContentMax) return joined;
    // The first character start at or after the cut keeps a double-byte character whole.
    size_t i = 0;
    // The walk starts at the beginning because a trail byte can be told from a lead byte only by
    // what precedes it. With 4001 bytes starting with a double-byte character, the cut is wanted
    // at 1 but i moves from 0 to 2, and 3999 bytes remain.
    while (i < all.size() - kContentMax)
        i += (text::IsLeadByte(static_cast<unsigned char>(all[i])) && i + 1 < all.size()) ? 2 : 1;
    return CString(std::string(all.substr(i)).c_str());
}

int ReportBadUser(ReportRoad road, CHideChatList& copy)
{
    g_Sound.Play(kClickSound, 0, 100);
    // The dialog object outlives DoModal, so its target, reason and check mark can still be read
    // for the packet.
    CBadUserDlg dlg(g_pClientDlg);
    copy.CollectReportCandidates(dlg);
    if (dlg.DoModal() != IDOK) return 0;

    const CString& joined = copy.JoinLines();
    // The length is tested only after the user has confirmed, on the full joined text before it is
    // trimmed. Returning here uses up no report.
    if (road == ReportRoad::Lobby && joined.GetLength() < kLobbyMinContent) {
        AfxMessageBox(kTextLobbyTooShort);
        return 0;
    }
    // The room asks for both enough lines and enough bytes: three long lines are refused, and so
    // are four lines with 9 bytes in total.
    if (road == ReportRoad::Room && (copy.GetCount() < kRoomMinLines || joined.GetLength() < kRoomMinContent)) {
        AfxMessageBox(kTextRoomTooShort);
        return 0;
    }
    const CString content = ReportContent(joined);

    const UserInfo& own = g_Players[0].m_Info;
    const std::string ownNick = FieldString(own.nickname);
    const std::string targetNick(dlg.m_TargetNick.GetString());
    CString header;
    if (road == ReportRoad::Lobby) {
        // The user may no longer be found in the lobby by that nickname. The short header then
        // names the target by nickname alone.
        const UserEntry* user = FindLobbyUserByNickname(targetNick.c_str());
        const std::string userId = user ? FieldString(user->userId) : std::string();
        const std::string userNick = user ? FieldString(user->nickname) : std::string();
        if (user && userId.size() >= kHeaderNameMin && userNick.size() >= kHeaderNameMin)
            header.Format(kHeaderFull, g_UserId.c_str(), ownNick.c_str(), userId.c_str(), userNick.c_str());
        else
            header.Format(kHeaderShort, g_UserId.c_str(), ownNick.c_str(), targetNick.c_str());
    } else {
        const UserInfo& opponent = g_Players[1].m_Info;
        const std::string opponentId = FieldString(opponent.userId);
        // In the room the header names the player in slot 1, whoever was chosen in the dialog. It
        // stays empty when that slot has no id.
        if (!opponentId.empty()) header.Format("%s(%s)", FieldString(opponent.nickname).c_str(), opponentId.c_str());
    }

    CReportUserPacket p;
    // The check mark and the room number count only for a room report; the lobby sends 0 for both.
    p.Build(road == ReportRoad::Room ? dlg.GetCheck() : 0, road == ReportRoad::Room ? g_CurRoom.roomNo : 0,
            own.serial, g_UserId, dlg.m_TargetId.GetString(), targetNick, dlg.m_Reason.GetString(), header.GetString(),
            content.GetString());
    SendOnGameSock(p);
    // Only this path counts a report and starts the lock, so a cancelled or too short one costs
    // nothing.
    CBadUserDlg::CommitReport();
    if (g_pClientDlg) g_pClientDlg->StartReportCooldown();
    return 1;
}
