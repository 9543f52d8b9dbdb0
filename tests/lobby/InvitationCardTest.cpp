// The received invitation's card: what it shows of the inviter and the room, and its two answers.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "core/Globals.h"
#include "lobby/LobbyRooms.h"
#include "lobby/RecvInviteDlg.h"
#include "modules/FigureView/FigureParts.h"
#include "net/Packets.h"
#include "platform/system/Registry.h"
#include "service/FigureViewBridge.h"
#include "tests/controls/ControlsTestSupport.h"
#include "tests/support/GameServerEnd.h"

namespace {

// Takes the lobby's place for the card: FindRoom searches a list the fixture fills, and JoinRoom
// only records the number, so a test can tell whether an answer led to a join.
class Rooms : public ILobbyRooms {
public:
    const RoomEntry* FindRoom(int32_t number) override
    {
        // The pointer returned goes into the vector, so rooms must not grow while a caller still
        // holds it; SetUp adds its one room before the lobby is registered.
        for (const RoomEntry& r : rooms)
            if (r.roomNo == number) return &r;
        return nullptr;
    }
    void JoinRoom(int32_t number) override { joined.push_back(number); }
    std::vector<RoomEntry> rooms;
    std::vector<int32_t> joined;
};

class InvitationCard : public ControlsTest {
protected:
    void SetUp() override
    {
        ControlsTest::SetUp();
        ResetGlobalsForTests();
        g_UserId = "me_id";
        g_ClientState = CS_LOBBY;
        RoomEntry r{};
        r.roomNo = 12;
        CopyTextIfShorter(r.title, "한 판 두실 분 환영");
        r.locked = 1;
        r.playing = 0;
        m_Rooms.rooms.push_back(r);
        // The global lobby pointer now refers to a member of this fixture, so TearDown has to set
        // it back to null before m_Rooms is destroyed.
        SetLobbyRooms(&m_Rooms);
        ASSERT_TRUE(m_Felt.Create());
        ASSERT_TRUE(m_Server.Connect(m_Felt.m_hWnd));
        m_Inviter = UserInfo{};
        m_Inviter.serial = 44;
        CopyTextIfShorter(m_Inviter.userId, "host01");
        CopyTextIfShorter(m_Inviter.nickname, "방장님");
        m_Inviter.sex = 1;
        m_Inviter.wins = 20;
        m_Inviter.losses = 12;
        std::memcpy(m_Inviter.avatar, figure::kCharacters[1], 6);
    }
    void TearDown() override
    {
        // A test that never called Receive has no card window, hence the check. The window goes
        // first, while the room list and the globals it was shown with are still in place.
        if (m_Card.GetSafeHwnd()) m_Card.DestroyWindow();
        SetLobbyRooms(nullptr);
        m_Server.Close();
        ResetGlobalsForTests();
        ControlsTest::TearDown();
    }
    // Creates the card when it has no window and shows the invitation, as the dispatcher does.
    void Receive(int32_t room, const char* message)
    {
        if (!m_Card.GetSafeHwnd()) {
            // A failed ASSERT here leaves only Receive, not the test that called it.
            ASSERT_TRUE(m_Card.Create(CRecvInviteDlg::IDD, &m_Felt));
        }
        m_Card.SetInvitation(m_Inviter.serial, "host01", room, message, &m_Inviter);
        m_Card.CenterWindow();
        m_Card.ShowWindow(SW_SHOW);
        platform::RunUntilIdle();
    }

    Rooms m_Rooms;
    FeltWindow m_Felt;
    testsupport::GameServerEnd m_Server;
    CRecvInviteDlg m_Card;
    UserInfo m_Inviter{};
};

TEST_F(InvitationCard, ItShowsTheInviterAndTheListedRoom)
{
    // The registry file is set before the figure view loads and is put back to null only after the
    // view is freed.
    platform::SetRegistryFile((std::string(LUMO_RUN_DIR) + "/Registry.reg").c_str());
    LoadFigureView();
    Receive(12, "같이 한 판 두어요!");
    EXPECT_TRUE(m_Card.m_RoomKnown);
    EXPECT_TRUE(m_Card.m_RoomPicture.IsLoaded());
    // 20 wins and 12 losses make 32 games, and 20 / 32 is 62.5%.
    EXPECT_EQ(std::string(m_Card.RecordText().GetString()), "전적 : 20승 12패 (62.5%)");
    EXPECT_EQ(std::string(FieldText(m_Card.m_CharView.m_User.userId)), "host01");
    WriteWindowSnapshot(m_Card, "social_invitation_card");
    FreeFigureView();
    platform::SetRegistryFile(nullptr);

    // A room the lobby does not list: no picture, the same card reused.
    m_Inviter.wins = m_Inviter.losses = 0;
    Receive(99, "");
    EXPECT_FALSE(m_Card.m_RoomKnown);
    EXPECT_FALSE(m_Card.m_RoomPicture.IsLoaded());
    // With no games there is nothing to divide by, and the rate reads 0.0, padded to the width of
    // a two-digit rate.
    EXPECT_EQ(std::string(m_Card.RecordText().GetString()), "전적 : 0승 0패 ( 0.0%)");

    // A record at the ends of the server's numbers: its games are counted, and the card painted,
    // without an overflow.
    const struct {
        // INT32_MAX + 1 does not fit in 32 bits, so the sum of games needs a wider type; the rate
        // then rounds up to 100.0%. Twice INT32_MIN is -4294967296, and the quotient is 0.5.
        int32_t wins, losses;
        const char* text;
    } records[] = {
        {INT32_MAX, 1, "전적 : 2147483647승 1패 (100.0%)"},
        {INT32_MIN, INT32_MIN, "전적 : -2147483648승 -2147483648패 (50.0%)"},
    };
    for (const auto& r : records) {
        m_Inviter.wins = r.wins;
        m_Inviter.losses = r.losses;
        Receive(12, "");
        EXPECT_EQ(std::string(m_Card.RecordText().GetString()), r.text);
    }
}

TEST_F(InvitationCard, AcceptJoinsFromTheLobbyAndRefuseAnswersTheInviter)
{
    struct Case {
        ClientState state;
        int answer;
        std::vector<int32_t> joined;
        bool refused;
    } cases[] = {
        {CS_LOBBY, IDOK, {12}, false},
        {CS_ROOM, IDOK, {}, false},  // already in a room: the card only hides
        {CS_LOBBY, IDCANCEL, {}, true},
    };
    for (const Case& c : cases) {
        m_Rooms.joined.clear();
        // The invitation arrives in the lobby and the state changes only afterwards, so the case
        // shows that the state at the moment of the answer decides.
        g_ClientState = CS_LOBBY;
        Receive(12, "초대합니다");
        g_ClientState = c.state;
        // SendMessage returns once the command has been handled, so the checks can follow
        // directly.
        m_Card.SendMessage(WM_COMMAND, static_cast<WPARAM>(c.answer), 0);
        EXPECT_FALSE(m_Card.IsWindowVisible());
        EXPECT_TRUE(m_Card.GetSafeHwnd()) << "the card is kept for the next invitation";
        EXPECT_EQ(m_Rooms.joined, c.joined);
        const auto sent = m_Server.Sent();
        ASSERT_EQ(sent.size(), c.refused ? 1u : 0u);
        if (!c.refused) continue;
        CInviteRefusePacket p;
        ASSERT_TRUE(testsupport::Request(sent[0]).Parse(p));
        EXPECT_EQ(p.m_InviterSerial, 44);
        EXPECT_STREQ(p.m_InviterId, "host01");
        // The body is 40 bytes in all; a refusal that carried any text would be longer.
        EXPECT_EQ(sent[0].BodySize(), 4 + 16 + 16 + 4) << "an empty text";
    }
}

}  // namespace
