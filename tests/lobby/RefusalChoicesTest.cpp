// The two refusals (invitations and whispers), chosen in the lobby's boxes or in the options dialog,
// in any order: the boxes, the lobby's flags, the main window's options and the dialog show one choice
// at every moment, a refused invitation is answered for the user, and each change of the whisper
// refusal reaches the server once, with what it means.
#include "tests/lobby/LobbyFixture.h"

#include <memory>

#include "lobby/OptionDlg.h"

namespace lobbytest {
namespace {

using Step = std::function<bool()>;

enum class Act { DialogBoth, DialogInvite, DialogWhisper, DialogNothing, BoxInvite, BoxWhisper };

POINT CentreOf(CWnd& w)
{
    RECT r{};
    w.GetWindowRect(&r);
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

TEST_F(LobbyTest, TheRefusalBoxesTheirFlagsAndTheOptionsDialogAgree)
{
    struct Case {
        Act act;
        int noInvite, noWhisper;  // the choice afterwards
        int sent;                 // the CL_NO_WHISPER it sends, -1 for none
    } cases[] = {
        {Act::DialogBoth, 1, 1, 1},   {Act::BoxWhisper, 1, 0, 0},     {Act::BoxInvite, 0, 0, -1},
        {Act::DialogInvite, 1, 0, -1}, {Act::DialogNothing, 1, 0, -1}, {Act::BoxWhisper, 1, 1, 1},
        {Act::DialogWhisper, 1, 0, 0}, {Act::BoxInvite, 0, 0, -1},    {Act::BoxInvite, 1, 0, -1},
    };
    std::vector<Step> steps = RoadWithLists({});
    auto before = std::make_shared<std::pair<int, int>>(0, 0);
    int whispersSent = 0;
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case c = cases[i];
        const bool inDialog = c.act != Act::BoxInvite && c.act != Act::BoxWhisper;
        if (inDialog) {
            steps.push_back(Do([this, c, i, before] {
                platform::SetModalDialogHook([c, i, before](CDialog& d) {
                    auto* dlg = dynamic_cast<COptionDlg*>(&d);
                    if (!dlg) return;
                    EXPECT_EQ(std::make_pair(dlg->m_InviteBox.GetCheck(), dlg->m_WhisperBox.GetCheck()), *before)
                        << "case " << i << ": the dialog opened with another choice than the lobby's";
                    if (c.act == Act::DialogBoth || c.act == Act::DialogInvite) dlg->m_InviteBox.OnClicked();
                    if (c.act == Act::DialogBoth || c.act == Act::DialogWhisper) dlg->m_WhisperBox.OnClicked();
                    dlg->SendMessage(WM_COMMAND, IDOK, 0);
                });
                Lobby().SendMessage(WM_COMMAND, CLobyDlg::IDC_OPTION, 0);
                platform::SetModalDialogHook(nullptr);
            }));
        } else {
            steps.push_back(Do([this, c] {
                CWnd& box = c.act == Act::BoxInvite ? static_cast<CWnd&>(Lobby().m_NoInviteCheck)
                                                    : static_cast<CWnd&>(Lobby().m_NoWhisperCheck);
                const POINT p = CentreOf(box);
                platform::input::Click(p.x, p.y);
            }));
        }
        if (c.sent >= 0) steps.push_back(WaitReceived(1, CL_NO_WHISPER, ++whispersSent));
        steps.push_back(Settle(20));
        steps.push_back(Advance(1000));
        const int sentSoFar = whispersSent;
        steps.push_back(Do([this, c, i, before, sentSoFar] {
            CLobyDlg& lobby = Lobby();
            EXPECT_EQ(lobby.m_NoInvite, c.noInvite) << "case " << i;
            EXPECT_EQ(lobby.m_NoInviteCheck.GetCheck(), c.noInvite) << "case " << i;
            EXPECT_EQ(m_dlg->m_NoInvit, c.noInvite) << "case " << i;
            EXPECT_EQ(lobby.m_NoWhisper, c.noWhisper) << "case " << i;
            EXPECT_EQ(lobby.m_NoWhisperCheck.GetCheck(), c.noWhisper) << "case " << i;
            EXPECT_EQ(m_dlg->m_NoWhisper, c.noWhisper) << "case " << i;
            const auto sent = Requests<CNoWhisperPacket>(CL_NO_WHISPER);
            ASSERT_EQ(static_cast<int>(sent.size()), sentSoFar) << "case " << i << ": each change is sent once";
            if (c.sent >= 0) {
                EXPECT_EQ(sent.back()->m_Value, c.sent) << "case " << i;
            }
            *before = {c.noInvite, c.noWhisper};
        }));
        if (i == 0) {
            // Refused in the dialog: the next invitation is refused for the user.
            steps.push_back(Send(1, [](ScriptedServer& s, int conn) {
                UserInfo inviter{};
                inviter.serial = 77;
                CopyTextTrunc(inviter.userId, "host77");
                CInvitePacket p;
                p.Build(0, "", 12, "", inviter, "같이 해요");
                s.Send(conn, p);
            }));
            steps.push_back(WaitReceived(1, CL_INVITE_REFUSE));
        }
    }
    Run(std::move(steps));
}

}  // namespace
}  // namespace lobbytest
