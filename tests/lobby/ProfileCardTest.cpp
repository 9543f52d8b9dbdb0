// The profile card: what it prints of a record, the one button it shows, the roads that open it (a
// player panel's click) and the kick command it carries.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "core/Globals.h"
#include "game/CharView.h"
#include "game/Player.h"
#include "lobby/ProfileDlg.h"
#include "modules/FigureView/FigureParts.h"
#include "net/Packets.h"
#include "platform/system/Registry.h"
#include "service/FigureViewBridge.h"
#include "tests/controls/ControlsTestSupport.h"
#include "tests/support/BoxRecorder.h"
#include "tests/support/GameServerEnd.h"

namespace {

UserInfo User(const char* id, const char* nick, int sex, int wins, int losses, int draws, int points)
{
    UserInfo u{};
    CopyTextIfShorter(u.userId, id);
    CopyTextIfShorter(u.nickname, nick);
    u.sex = static_cast<int8_t>(sex);
    u.wins = wins;
    u.losses = losses;
    u.draws = draws;
    u.points = points;
    return u;
}

class ProfileCard : public ControlsTest {
protected:
    void SetUp() override
    {
        ControlsTest::SetUp();
        ResetGlobalsForTests();
        g_UserId = "me_id";
        std::memset(&g_Players[0].m_Info, 0, sizeof(UserInfo));
        g_Players[0].m_Info = User("me_id", "나야나", 1, 3, 1, 0, 120);
        ASSERT_TRUE(m_Felt.Create());
        ASSERT_TRUE(m_Server.Connect(m_Felt.m_hWnd));
    }
    void TearDown() override
    {
        platform::SetModalDialogHook(nullptr);
        m_Server.Close();
        ResetGlobalsForTests();
        ControlsTest::TearDown();
    }
    // Every card that opens: its user's id kept, then `act` (Close by default).
    void OnCard(std::function<void(CProfileDlg&)> act = nullptr)
    {
        platform::SetModalDialogHook([this, act](CDialog& d) {
            auto* card = dynamic_cast<CProfileDlg*>(&d);
            if (!card) return;
            m_Opened.push_back(std::string(FieldText(card->m_Info.userId)));
            if (act) act(*card);
            else card->SendMessage(WM_COMMAND, IDOK, 0);
        });
    }
    static bool Visible(CWnd& w) { return w.GetSafeHwnd() && (w.GetStyle() & WS_VISIBLE); }

    FeltWindow m_Felt;
    testsupport::GameServerEnd m_Server;
    testsupport::BoxRecorder m_Boxes;
    std::vector<std::string> m_Opened;
};

TEST_F(ProfileCard, ItPrintsTheSexTheRecordTheWinRateAndThePoints)
{
    struct Case {
        UserInfo user;
        const char* sex;
        const char* record;
        const char* rate;
        const char* points;
    } cases[] = {
        {User("a", "가", 0, 0, 0, 0, 0), "여성", "☞ 0승 0패 0무", "☞ 승률:  0.0%", "☞ 승점: 0"},
        {User("b", "나", 1, 7, 3, 2, 1500), "남성", "☞ 7승 3패 2무", "☞ 승률: 58.3%", "☞ 승점: 1500"},
        {User("c", "다", -3, 1, 0, 0, -20), "남성", "☞ 1승 0패 0무", "☞ 승률: 100.0%", "☞ 승점: -20"},
    };
    for (const Case& c : cases) {
        CProfileDlg card(&m_Felt);
        card.SetUser(c.user, 1);
        EXPECT_EQ(std::string(card.SexText().GetString()), c.sex);
        EXPECT_EQ(std::string(card.RecordText().GetString()), c.record);
        EXPECT_EQ(std::string(card.WinRateText().GetString()), c.rate);
        EXPECT_EQ(std::string(card.PointsText().GetString()), c.points);
    }
}

TEST_F(ProfileCard, OnlyCloseShowsAndCloseOrCancelEndsWithTheClick)
{
    // Even the master of a super room sees no kick button on his guest's card.
    g_ClientState = CS_ROOM;
    g_CurRoom.superRoom = 1;
    CopyTextIfShorter(g_CurRoom.ownerId, "me_id");
    platform::SetRegistryFile((std::string(LUMO_RUN_DIR) + "/Registry.reg").c_str());
    const bool avatars = LoadFigureView() == 1;
    UserInfo user = User("guest01", "손님이요", 0, 12, 5, 1, 860);
    std::memcpy(user.avatar, figure::kCharacters[2], 6);
    CopyTextIfShorter(user.greeting, "오늘도 즐거운 오목 한 판! 같이 두실 분 환영해요.");
    for (int way : {IDOK, IDCANCEL}) {
        const int clicks = Clicks();
        INT_PTR result = -1;
        OnCard([&](CProfileDlg& d) {
            EXPECT_TRUE(Visible(d.m_CloseBtn));
            EXPECT_FALSE(Visible(d.m_KickBtn));
            EXPECT_FALSE(Visible(d.m_HomepageBtn));
            EXPECT_FALSE(Visible(d.m_DetailBtn));
            EXPECT_FALSE(d.m_HomepageBtn.IsWindowEnabled());
            EXPECT_TRUE(d.m_CharView.GetSafeHwnd());
            EXPECT_EQ(std::string(FieldText(d.m_CharView.m_User.userId)), "guest01");
            if (way == IDOK && avatars) WriteWindowSnapshot(d, "social_profile");
            d.SendMessage(WM_COMMAND, static_cast<WPARAM>(way), 0);
        });
        CProfileDlg card(&m_Felt);
        card.SetUser(user, 1);
        result = card.DoModal();
        EXPECT_EQ(result, IDOK) << way;
        EXPECT_EQ(Clicks() - clicks, 1) << way;
    }
    EXPECT_TRUE(m_Server.Sent().empty());
    FreeFigureView();
    platform::SetRegistryFile(nullptr);
}

TEST_F(ProfileCard, APlayerPanelsClickOpensItsUsersCard)
{
    const UserInfo rival = User("rival01", "맞수", 1, 1, 1, 1, 10);
    struct Case {
        int mode;
        bool withUser;
        const char* opened;  // nullptr: no card
    } cases[] = {
        {CCharView::MODE_LOBBY, false, "me_id"},       // the lobby's own panel: the own record
        {CCharView::MODE_GAME_ROOM, true, "rival01"},  // a room's panel: the user it shows
        {CCharView::MODE_GAME_ROOM, false, nullptr},   // an empty seat
        {CCharView::MODE_PROFILE, true, nullptr},      // the card's own panel
    };
    for (const Case& c : cases) {
        m_Opened.clear();
        OnCard();
        CCharView panel;
        ASSERT_TRUE(panel.Create(&m_Felt, CRect(10, 10, 109, 200), c.mode, 3000));
        if (c.withUser) panel.SetInfo(rival);
        panel.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 20));
        panel.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(20, 20));
        if (c.opened) {
            ASSERT_EQ(m_Opened.size(), 1u) << c.mode;
            EXPECT_EQ(m_Opened[0], c.opened);
        } else {
            EXPECT_TRUE(m_Opened.empty()) << c.mode;
        }
        panel.DestroyWindow();
    }
    EXPECT_TRUE(m_Server.Sent().empty()) << "a panel's card asks the server nothing";
}

TEST_F(ProfileCard, TheCarriedKickAsksOnlyTheSuperRoomsMaster)
{
    struct Case {
        ClientState state;
        int super;
        const char* owner;
        const char* box;  // nullptr: none
        bool sent;
    } cases[] = {
        {CS_LOBBY, 1, "me_id", nullptr, false},
        {CS_ROOM, 0, "me_id", "슈퍼방이 아니므로 강제 추방시킬 수 없습니다.\r\n아이템을 구매하거나 사용하셔서 슈퍼방을 개설하시기 바랍니다.", false},
        {CS_ROOM, 1, "other", "슈퍼방장이 아니므로 강제 추방시킬 수 없습니다.", false},
        {CS_ROOM, 1, "me_id", "[손님이요] 회원을 '강제 추방'하시겠습니까?", true},
    };
    for (const Case& c : cases) {
        g_ClientState = c.state;
        g_CurRoom.superRoom = static_cast<int8_t>(c.super);
        CopyTextIfShorter(g_CurRoom.ownerId, c.owner);
        m_Boxes.boxes.clear();
        OnCard([](CProfileDlg& d) { d.KickUser(); });
        CProfileDlg card(&m_Felt);
        card.SetUser(User("guest01", "손님이요", 0, 0, 0, 0, 0), 1);
        EXPECT_EQ(card.DoModal(), IDOK) << "the command closes the card";
        if (c.box) {
            ASSERT_EQ(m_Boxes.boxes.size(), 1u);
            EXPECT_EQ(m_Boxes.boxes[0].text, c.box);
        } else {
            EXPECT_TRUE(m_Boxes.boxes.empty());
        }
        const auto sent = m_Server.Sent();
        ASSERT_EQ(sent.size(), c.sent ? 1u : 0u);
        if (c.sent) {
            CKickUserPacket p;
            ASSERT_TRUE(testsupport::Request(sent[0]).Parse(p));
            EXPECT_STREQ(p.m_UserId, "guest01");
        }
    }
}

}  // namespace
