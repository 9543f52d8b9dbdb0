// The abuse report: the hidden chat copy and who it offers, the report dialog's refusals and choice,
// and the lobby's and the game room's roads with the request they send.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/Globals.h"
#include "game/Player.h"
#include "lobby/BadUserDlg.h"
#include "lobby/HideChatList.h"
#include "lobby/LobbyUsers.h"
#include "net/Packets.h"
#include "tests/controls/ControlsTestSupport.h"
#include "tests/support/BoxRecorder.h"
#include "tests/support/GameServerEnd.h"

namespace {

constexpr int32_t kOwnSerial = 7;
constexpr const char* kOwnId = "me_id";
constexpr const char* kOwnNick = "나야나";

class Directory : public ILobbyUsers {
public:
    const UserEntry* FindUserByNickname(const char* nickname) override
    {
        for (const UserEntry& u : users)
            if (FieldText(u.nickname) == nickname) return &u;
        return nullptr;
    }
    void Add(const std::string& id, const std::string& nick)
    {
        UserEntry u{};
        u.serial = static_cast<int32_t>(users.size()) + 100;
        CopyTextIfShorter(u.userId, id);
        CopyTextIfShorter(u.nickname, nick);
        users.push_back(u);
    }
    std::vector<UserEntry> users;
};

// What the user does in the dialog once it is up: the n-th entry of the box, a reason, then OK (or
// Cancel); the screen is kept when asked.
struct Choice {
    int entry = 1;
    std::string reason = "욕설을 했어요";
    bool ok = true;
    bool check = false;
    const char* snapshot = nullptr;
};

class AbuseReport : public ControlsTest {
protected:
    void SetUp() override
    {
        ControlsTest::SetUp();
        ResetGlobalsForTests();
        g_UserId = kOwnId;
        UserInfo& own = g_Players[0].m_Info;
        std::memset(&own, 0, sizeof own);
        own.serial = kOwnSerial;
        CopyTextIfShorter(own.userId, kOwnId);
        CopyTextIfShorter(own.nickname, kOwnNick);
        std::memset(&g_Players[1].m_Info, 0, sizeof(UserInfo));
        SetLobbyUsers(&m_Users);
        ASSERT_TRUE(m_Felt.Create());
        ASSERT_TRUE(m_Server.Connect(m_Felt.m_hWnd));
        platform::SetModalDialogHook([this](CDialog& d) { OnDialog(d); });
    }
    void TearDown() override
    {
        platform::SetModalDialogHook(nullptr);
        m_Server.Close();
        SetLobbyUsers(nullptr);
        ResetGlobalsForTests();
        ControlsTest::TearDown();
    }

    void OnDialog(CDialog& d)
    {
        auto* dlg = dynamic_cast<CBadUserDlg*>(&d);
        if (!dlg) return;
        ++m_Opened;
        m_Entries.clear();
        for (int i = 0; i < dlg->m_TargetBox.GetCount(); ++i) {
            CString s;
            dlg->m_TargetBox.GetLBText(i, s);
            m_Entries.push_back(s.GetString());
        }
        m_Shown = dlg->m_TargetBox.GetCurSel();
        dlg->m_TargetBox.SetCurSel(m_Choice.entry);
        dlg->SetDlgItemText(CBadUserDlg::IDC_REASON, m_Choice.reason.c_str());
        if (m_Choice.check) dlg->m_CheckBox.OnClicked();
        if (m_Choice.snapshot) WriteWindowSnapshot(*dlg, m_Choice.snapshot);
        dlg->SendMessage(WM_COMMAND, m_Choice.ok ? IDOK : IDCANCEL, 0);
    }

    std::vector<testsupport::Request> Reports() { return m_Server.Sent(CL_REPORT_USER); }
    std::vector<std::string> Boxes() const
    {
        std::vector<std::string> out;
        for (const auto& b : m_Boxes.boxes) out.push_back(b.text);
        return out;
    }

    CHideChatList m_Copy;
    Directory m_Users;
    FeltWindow m_Felt;
    testsupport::GameServerEnd m_Server;
    testsupport::BoxRecorder m_Boxes;
    Choice m_Choice;
    int m_Opened = 0;
    int m_Shown = -2;
    std::vector<std::string> m_Entries;
};

TEST_F(AbuseReport, TheCopyKeepsNinetyLinesWithTheirWriters)
{
    for (int i = 1; i <= 91; ++i) m_Copy.AddLine(("line " + std::to_string(i) + "\n").c_str(), "u", "n");
    EXPECT_EQ(m_Copy.GetCount(), CHideChatList::kMaxLines);
    EXPECT_EQ(m_Copy.m_Senders.size(), m_Copy.m_Lines.size());
    EXPECT_EQ(std::string(m_Copy.m_Lines.front().GetString()), "line 2\n");
    EXPECT_EQ(std::string(m_Copy.JoinLines().GetString()).substr(0, 14), "line 2\nline 3\n");
    m_Copy.Clear();
    EXPECT_EQ(m_Copy.GetCount(), 0);
    EXPECT_TRUE(m_Copy.m_Senders.empty());
}

TEST_F(AbuseReport, CandidatesAreTheLinesWritersNeverNamesInTheText)
{
    m_Copy.AddLine("ID : kim01(김씨)> 안녕\n", "kim01", "김씨");
    m_Copy.AddLine("## ID: lee02(이씨)> 한판 해요\n", "lee02", "이씨");
    m_Copy.AddLine("귓말: ID : park3(박씨)> 비밀\n", "park3", "박씨");
    m_Copy.AddLine("(귓말) /w 김씨 답장\n");
    m_Copy.AddLine("[서버 알림] 점검 예정");
    m_Copy.AddLine("## <이씨>님 입장 ##\n");
    m_Copy.AddLine("ID : me_id(나야나)> 내 말\n", kOwnId, kOwnNick);
    // A line whose text names someone else: its writer is offered, not the name he typed.
    m_Copy.AddLine("ID : choi4(최씨)> ## ID: victim(희생자)> 욕설\n", "choi4", "최씨");
    // A nickname changed since: listed once, at the end, with the new one.
    m_Copy.AddLine("ID : kim01(김서방)> 이름 바꿨어\n", "kim01", "김서방");
    CBadUserDlg dlg(nullptr);
    m_Copy.CollectReportCandidates(dlg);
    std::vector<std::string> got;
    for (const ReportCandidate& c : dlg.m_Candidates)
        got.push_back(std::string(FieldText(c.id)) + "/" + std::string(FieldText(c.nickname)));
    EXPECT_EQ(got, (std::vector<std::string>{"lee02/이씨", "park3/박씨", "choi4/최씨", "kim01/김서방"}));
    EXPECT_EQ(std::string(dlg.FindCandidateId("박씨").GetString()), "park3");
    EXPECT_TRUE(dlg.FindCandidateId("희생자").IsEmpty());
    // Fields as wide as the server's: a 16-byte id and a 20-byte nickname are kept whole.
    dlg.AddReportCandidate("abcdefghijklmnop", "abcdefghijklmnopqrst");
    EXPECT_EQ(FieldText(dlg.m_Candidates.back().id), "abcdefghijklmnop");
    EXPECT_EQ(FieldText(dlg.m_Candidates.back().nickname), "abcdefghijklmnopqrst");
}

TEST_F(AbuseReport, TheLobbyRoadSendsTheChosenUserAndTheCopy)
{
    m_Users.Add("lee0234", "이순신장군");
    m_Copy.AddLine("ID : kim01(김씨)> 바보\n", "kim01", "김씨");
    m_Copy.AddLine("ID : lee0234(이순신장군)> 멍청이\n", "lee0234", "이순신장군");
    // Two candidates; the box shows the prompt, then each nickname in the copy's order.
    m_Choice.entry = 2;
    m_Choice.snapshot = "social_report";
    ASSERT_EQ(ReportBadUser(ReportRoad::Lobby, m_Copy), 1);
    EXPECT_EQ(m_Entries, (std::vector<std::string>{"신고대상ID선택", "김씨", "이순신장군"}));
    EXPECT_EQ(m_Shown, 0);
    std::vector<testsupport::Request> sent = Reports();
    ASSERT_EQ(sent.size(), 1u);
    CReportUserPacket p;
    ASSERT_TRUE(sent[0].Parse(p));
    EXPECT_EQ(p.m_Check, 0);
    EXPECT_EQ(p.m_RoomNo, 0);
    EXPECT_EQ(p.m_Serial, kOwnSerial);
    EXPECT_EQ(FieldText(p.m_ReporterId), kOwnId);
    EXPECT_EQ(FieldText(p.m_TargetId), "lee0234");
    EXPECT_EQ(FieldText(p.m_TargetNick), "이순신장군");
    EXPECT_EQ(FieldText(p.m_Reason), "욕설을 했어요");
    EXPECT_EQ(p.m_Header, "신고자 me_id(닉네임나야나) 신고대상자 lee0234(닉네임이순신장군) ");
    EXPECT_EQ(p.m_Content, "ID : kim01(김씨)> 바보\nID : lee0234(이순신장군)> 멍청이\n");
    EXPECT_EQ(g_ReportCount, 1);
    EXPECT_TRUE(CBadUserDlg::IsLocked());
    // The confirmation was asked; the dialog then closed.
    EXPECT_EQ(Boxes(), (std::vector<std::string>{
                           "허위신고 또는 장난신고인 경우 불이익을 받게됩니다.\n정말로 대화내용을 신고하시겠습니까?"}));

    // A target not in the lobby's list (or with a short id or nickname) gets the short header.
    platform::AdvanceClockRaw(CBadUserDlg::kLockMs);
    m_Choice.entry = 1;
    m_Choice.snapshot = nullptr;
    ASSERT_EQ(ReportBadUser(ReportRoad::Lobby, m_Copy), 1);
    sent = Reports();
    ASSERT_EQ(sent.size(), 1u);
    ASSERT_TRUE(sent[0].Parse(p));
    EXPECT_EQ(FieldText(p.m_TargetId), "kim01");
    EXPECT_EQ(p.m_Header, "신고자 me_id(닉네임나야나) 신고대상자 닉네임김씨 ");
}

TEST_F(AbuseReport, EachRefusalKeepsTheReportAndTheCountUntouched)
{
    m_Copy.AddLine("ID : kim01(김씨)> 바보\n", "kim01", "김씨");
    struct Case {
        const char* what;
        Choice choice;
        std::vector<std::string> boxes;  // after the dialog's own question, if any
    } cases[] = {
        {"the prompt chosen", {0, "욕설을 했어요", true}, {"신고 대상 닉네임을 선택하세요."}},
        {"a reason of three bytes", {1, "abc", true}, {"신고 사유를 기입하세요."}},
        {"cancelled", {1, "욕설을 했어요", false}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_Boxes.boxes.clear();
        m_Choice = c.choice;
        // A refused OK keeps the dialog open: the user then cancels it.
        platform::SetModalDialogHook([&](CDialog& d) {
            OnDialog(d);
            auto* open = dynamic_cast<CBadUserDlg*>(&d);
            if (open && open->IsWindowVisible()) open->SendMessage(WM_COMMAND, IDCANCEL, 0);
        });
        EXPECT_EQ(ReportBadUser(ReportRoad::Lobby, m_Copy), 0);
        EXPECT_EQ(Boxes(), c.boxes);
        EXPECT_TRUE(Reports().empty());
        EXPECT_EQ(g_ReportCount, 0);
        EXPECT_FALSE(CBadUserDlg::IsLocked());
    }
    // Four bytes of reason pass.
    platform::SetModalDialogHook([this](CDialog& d) { OnDialog(d); });
    m_Choice = Choice{1, "abcd", true};
    EXPECT_EQ(ReportBadUser(ReportRoad::Lobby, m_Copy), 1);
}

TEST_F(AbuseReport, ThreeReportsARunAndOneMinuteBetweenThem)
{
    m_Copy.AddLine("ID : kim01(김씨)> 바보\n", "kim01", "김씨");
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(ReportBadUser(ReportRoad::Lobby, m_Copy), 1);
        // Within the minute the dialog does not open.
        m_Boxes.boxes.clear();
        platform::AdvanceClockRaw(CBadUserDlg::kLockMs - 1);
        const int opened = m_Opened;
        EXPECT_EQ(ReportBadUser(ReportRoad::Lobby, m_Copy), 0);
        EXPECT_EQ(m_Opened, opened);
        EXPECT_EQ(Boxes(), (std::vector<std::string>{"신고후 1분간은 신고기능을 이용할 수 없습니다."}));
        platform::AdvanceClockRaw(1);
    }
    m_Boxes.boxes.clear();
    EXPECT_EQ(ReportBadUser(ReportRoad::Lobby, m_Copy), 0);
    EXPECT_EQ(Boxes(), (std::vector<std::string>{"접속후 총 세번 이상 신고할 수 없습니다."}));
    EXPECT_EQ(g_ReportCount, 3);
    EXPECT_EQ(Reports().size(), 3u);
}

TEST_F(AbuseReport, TheLockHoldsAcrossTheTickCountersWrap)
{
    struct Case {
        DWORD lockedAt;
        DWORD now;
        bool locked;
    } cases[] = {
        {0xFFFFFF00u, 0xFFFFFF00u + 59999u, true},   // the minute runs across the wrap
        {0xFFFFFF00u, 0xFFFFFF00u + 60000u, false},
        {5u, 5u + 0x80000000u, false},                // long after: free, however far the counter went
    };
    for (const Case& c : cases) {
        g_ReportLocked = 1;
        g_ReportLockedAt = c.lockedAt;
        platform::AdvanceClockRaw(static_cast<DWORD>(c.now - GetTickCount()));
        EXPECT_EQ(CBadUserDlg::IsLocked(), c.locked) << c.lockedAt << " " << c.now;
    }
    // No report yet: never locked, whatever the counter says.
    g_ReportLocked = 0;
    EXPECT_FALSE(CBadUserDlg::IsLocked());
}

TEST_F(AbuseReport, NothingToReportAndTooLittleChatStopBeforeSending)
{
    // No other user's line: the dialog says so and closes by itself.
    m_Copy.AddLine("[서버 알림] 공지");
    m_Copy.AddLine("ID : me_id(나야나)> 내 말\n", kOwnId, kOwnNick);
    const int opened = m_Opened;
    EXPECT_EQ(ReportBadUser(ReportRoad::Lobby, m_Copy), 0);
    EXPECT_EQ(m_Opened, opened);
    EXPECT_EQ(Boxes(), (std::vector<std::string>{"신고할 대상이 없습니다"}));

    // The room road wants four lines and ten bytes.
    m_Copy.Clear();
    m_Copy.AddLine("## ID: kim01(김씨)> 바보\n", "kim01", "김씨");
    m_Copy.AddLine("ab\n");
    m_Copy.AddLine("cd\n");
    m_Boxes.boxes.clear();
    EXPECT_EQ(ReportBadUser(ReportRoad::Room, m_Copy), 0);
    EXPECT_EQ(Boxes().back(), "신고할 대화 내용이 너무 짧습니다");
    EXPECT_TRUE(Reports().empty());
    EXPECT_EQ(g_ReportCount, 0);
}

TEST_F(AbuseReport, TheRoomRoadSendsTheCheckTheRoomAndTheOpponent)
{
    g_CurRoom.roomNo = 23;
    UserInfo& opponent = g_Players[1].m_Info;
    CopyTextIfShorter(opponent.userId, "kim01");
    CopyTextIfShorter(opponent.nickname, "김씨");
    for (const char* line : {"## ID: kim01(김씨)> 바보\n", "## ID: kim01(김씨)> 멍청이\n"})
        m_Copy.AddLine(line, "kim01", "김씨");
    m_Copy.AddLine("## <김씨>님 입장 ##\n");
    m_Copy.AddLine("## 당신은 방장입니다 ##\n");
    m_Choice.check = true;
    ASSERT_EQ(ReportBadUser(ReportRoad::Room, m_Copy), 1);
    std::vector<testsupport::Request> sent = Reports();
    ASSERT_EQ(sent.size(), 1u);
    CReportUserPacket p;
    ASSERT_TRUE(sent[0].Parse(p));
    EXPECT_EQ(p.m_Check, 1);
    EXPECT_EQ(p.m_RoomNo, 23);
    EXPECT_EQ(p.m_Header, "김씨(kim01)");
    EXPECT_EQ(FieldText(p.m_TargetId), "kim01");
}

TEST_F(AbuseReport, LongChatGoesAsItsLastFourThousandBytesWithCharactersWhole)
{
    struct Case {
        std::string joined;
        std::string sent;
    } cases[] = {
        {std::string(4000, 'a'), std::string(4000, 'a')},
        {"x" + std::string(4000, 'a'), std::string(4000, 'a')},
        // The cut would fall inside the first double-byte character: it starts after it.
        {"가" + std::string(3999, 'b'), std::string(3999, 'b')},
        {"z가" + std::string(3998, 'b'), "가" + std::string(3998, 'b')},
    };
    for (const Case& c : cases) {
        const CString out = ReportContent(CString(c.joined.c_str()));
        EXPECT_EQ(std::string(out.GetString()), c.sent) << c.joined.size();
    }
}

}  // namespace
