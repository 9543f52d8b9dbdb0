// The game model wired to the program: the room's playing byte and the request flag in the core's
// state, its requests on the game connection, its sounds from the sound table and its message boxes.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/Globals.h"
#include "core/RequestWait.h"
#include "core/SockMan.h"
#include "game/ClientGameHost.h"
#include "game/Game.h"
#include "game/Player.h"
#include "game/Seats.h"
#include "media/Sound.h"
#include "media/SoundDevice.h"
#include "net/PacketFramer.h"
#include "net/RoomPackets.h"
#include "platform/sound/SoundSystem.h"
#include "tests/game/FakeGameHost.h"
#include "tests/support/LoopbackPeer.h"
#include "tests/support/SocketLoop.h"

namespace {

using gametest::MakeUser;
using gametest::SetId;
using platform::sound::SoundEvent;

class ClientGameHostTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        game::SetGameHost(nullptr);  // the program's own
        ResetGlobalsForTests();
        for (CPlayer& p : g_Players) p.Reset();
        g_Game.m_MySeat = 0;
        g_Game.ResetGame();
        g_Players[0].SetInfo(me);
    }
    void TearDown() override
    {
        g_SockMan.CloseAll();
        g_Sound.Release();
        xSound::ReleaseDevice();
        platform::sound::ResetForTests();
        for (CPlayer& p : g_Players) p.Reset();
        g_Game.ResetGame();
        platform::ResetWindowsForTests();
        ResetGlobalsForTests();
    }

    // The room the user made, with the bot as guest, and a game in which the user moves first.
    void StartOwnGame()
    {
        SeatsOnRoomCreated();
        g_CurRoom.roomNo = 42;
        g_Players[1].SetInfo(bot);
        game::GameStartInfo s{};
        SetId(s.userId[0], "me");
        SetId(s.userId[1], "bot");
        s.firstSeat = 0;
        g_CurRoom.playing = 1;  // what the core does before it hands the start over
        g_Game.OnGameStart(&s);
    }

    // What the peer received, framed and unscrambled.
    std::vector<FramedMessage> Received(LoopbackPeer& peer, int conn, size_t atLeast)
    {
        std::vector<BYTE> bytes;
        sockettest::Pump([&] {
            peer.Read(conn, bytes);
            return bytes.size() >= atLeast;
        });
        CPacketFramer framer(static_cast<int>(bytes.size()) + 16);
        framer.Feed(bytes.data(), static_cast<int>(bytes.size()));
        std::vector<FramedMessage> out;
        FramedMessage m;
        while (framer.Next(m)) out.push_back(m);
        return out;
    }

    game::UserInfo me = MakeUser(1, "me", "Me", 10, 5, 2, 1500);
    game::UserInfo bot = MakeUser(2, "bot", "Bot", 3, 4, 1, 900);
};

// A result answers no request: a wait of another request (a profile asked for in the room) stays.
TEST_F(ClientGameHostTest, ThePlayingByteIsTheCurrentRoomsAndAResultEndsNoRequestsWait)
{
    StartOwnGame();
    EXPECT_EQ(g_CurRoom.playing, 1);
    EXPECT_EQ(g_Game.m_MyTurn, 1);
    g_RequestWait.Open(WAIT_PROFILE);
    g_Game.OnGameResult(nullptr, 0);
    EXPECT_EQ(g_CurRoom.playing, 0);
    EXPECT_EQ(g_RequestPending, 1);
    g_RequestWait.Reset();
    g_CurRoom.playing = 1;
    g_Game.ResetGame();
    EXPECT_EQ(g_CurRoom.playing, 0);
}

TEST_F(ClientGameHostTest, RequestsGoOutOnTheGameConnection)
{
    LoopbackPeer peer;
    g_GameSock = g_SockMan.Connect("127.0.0.1", static_cast<UINT>(peer.Port()));
    ASSERT_GE(g_GameSock, 0);
    int conn = -1;
    ASSERT_TRUE(sockettest::Pump([&] { return (conn = conn < 0 ? peer.Accept() : conn) >= 0; }));

    StartOwnGame();
    g_Game.SendExitReservation(1);
    // The own clock runs out: a time-out on each tick that follows.
    platform::AdvanceClockRaw(CGame::kTurnMs + 50);
    for (int i = 0; i < 3; ++i) {
        g_Game.Tick();
        platform::AdvanceClockRaw(50);
    }
    auto messages = Received(peer, conn, 44 + 3 * 32);
    ASSERT_EQ(messages.size(), 4u);
    for (size_t i = 1; i < messages.size(); ++i) EXPECT_EQ(messages[i].type, CL_TIMEOUT) << i;

    CExitReservePacket exit;
    ASSERT_EQ(messages[0].type, CL_EXIT_RESERVE);
    ASSERT_TRUE(exit.Parse(messages[0].bytes.data(), messages[0].length()));
    EXPECT_EQ(exit.m_Reservation.roomNo, 42);
    EXPECT_EQ(exit.m_Reservation.serial, 1);
    EXPECT_EQ(FieldText(exit.m_Reservation.userId), "me");
    EXPECT_EQ(exit.m_Reservation.flag, 1);

    CTimeoutPacket timeout;
    ASSERT_EQ(messages[1].type, CL_TIMEOUT);
    ASSERT_TRUE(timeout.Parse(messages[1].bytes.data(), messages[1].length()));
    EXPECT_EQ(FieldText(timeout.m_UserId), "me");

    // Without a game connection nothing is sent, and nothing breaks.
    g_SockMan.CloseAll();
    g_GameSock = -1;
    g_Game.SendExitReservation(0);
}

TEST_F(ClientGameHostTest, SoundsComeFromTheSoundTable)
{
    // The run folder holds the generated effects; the recording device keeps what played.
    ASSERT_EQ(g_Sound.Init(nullptr), 1);
    platform::sound::ClearRecordedEvents();
    StartOwnGame();
    game::MoveRecord echo{};
    SetId(echo.userId, "bot");
    echo.x = 3;
    echo.y = 4;
    echo.colour = 2;
    g_Game.m_MyTurn = 0;
    g_Game.OnMove(&echo);
    std::vector<uint32_t> samples;
    for (const SoundEvent& e : platform::sound::RecordedEvents())
        if (e.kind == SoundEvent::Kind::Play) samples.push_back(e.sample);
    ASSERT_EQ(samples.size(), 2u);
    EXPECT_EQ(samples[0], platform::sound::SampleId(g_Sound.m_Slots[CGame::kSoundGameStart].m_Buffers[0]));
    EXPECT_EQ(samples[1], platform::sound::SampleId(g_Sound.m_Slots[CGame::kSoundStone].m_Buffers[0]));

    // The result stops what sounds and closes the music.
    platform::sound::ClearRecordedEvents();
    g_Game.OnGameResult(nullptr, 0);
    bool closed = false;
    for (const SoundEvent& e : platform::sound::RecordedEvents()) closed |= e.kind == SoundEvent::Kind::Mci && e.text == "close all";
    EXPECT_TRUE(closed);
}

TEST_F(ClientGameHostTest, AnInvalidStartIsShownInTheApplicationsMessageBox)
{
    testsupport::BoxRecorder boxes;
    SeatsOnRoomCreated();
    g_Players[1].SetInfo(bot);
    game::GameStartInfo s{};
    SetId(s.userId[0], "someone");
    SetId(s.userId[1], "bot");
    g_Game.OnGameStart(&s);
    ASSERT_EQ(boxes.boxes.size(), 2u);
    EXPECT_EQ(boxes.boxes[0].text, "잘못된 게임 시작정보로 인하여 퇴장합니다");
    EXPECT_EQ(boxes.boxes[1].text, "0: me, someone\n1: bot, bot\n");
    EXPECT_EQ(g_CurRoom.playing, 0);
}

}  // namespace
