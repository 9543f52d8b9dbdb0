// The game room dialog on its own: a main-window-sized parent on the headless screen, the shared
// sprites of the run folder, a game connection to a loopback peer that reads what the room sends, the
// application's boxes recorded and answered, and the seats of a two-player room. The board's worker
// tick is stopped: a test gives the ticks itself, 50 ms of the virtual clock apart.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/Globals.h"
#include "core/SockMan.h"
#include "game/Field.h"
#include "game/Game.h"
#include "game/GameDlg.h"
#include "game/GameHost.h"
#include "game/Player.h"
#include "media/Sound.h"
#include "media/Sprite.h"
#include "modules/FigureView/FigureParts.h"
#include "net/PacketFramer.h"
#include "net/Packets.h"
#include "platform/Platform.h"
#include "platform/sound/SoundSystem.h"
#include "service/FigureViewBridge.h"
#include "tests/controls/ControlsTestSupport.h"
#include "tests/core/MainWindowFixture.h"
#include "tests/game/FakeGameHost.h"
#include "tests/platform/WindowTestSupport.h"
#include "tests/support/LoopbackPeer.h"
#include "tests/support/SocketLoop.h"

namespace roomtest {

// The shared sprites the room draws, loaded as the main window loads them.
inline void LoadRoomSprites()
{
    static bool loaded = false;
    if (loaded) return;
    loaded = true;
    const struct {
        const char* path;
        xSprite* sprite;
    } files[] = {
        {".\\data\\GameBack.spr", &g_SprGameBack}, {".\\data\\Stone.spr", &g_SprStone},
        {".\\data\\Title.spr", &g_SprTitle},       {".\\data\\TGage.spr", &g_SprTGage},
        {".\\data\\StartTitle.spr", &g_SprStartTitle}, {".\\data\\DieTitle.spr", &g_SprDieTitle},
        {".\\data\\samsam.spr", &g_SprSamsam},     {".\\data\\sakura.spr", &g_SprSakura},
        {".\\data\\Snow.spr", &g_SprSnow},         {".\\data\\PC.spr", &g_SprPC},
        {".\\data\\WaveStone.spr", &g_SprWaveStone}, {".\\data\\Event_coin.spr", &g_SprEventCoin},
        {".\\data\\PeakTime.spr", &g_SprPeakTime}, {".\\data\\CharBack.spr", &g_SprCharBack},
        {".\\data\\Level.spr", &g_SprLevel},       {".\\data\\Etc.spr", &g_SprEtc},
        {".\\data\\Time1.spr", &g_SprTime1},       {".\\data\\NickNameRollOver.spr", &g_SprNickNameRollOver},
    };
    for (const auto& f : files) EXPECT_TRUE(f.sprite->Load(f.path, 555)) << f.path;
}

// One message the room sent, unscrambled.
struct Sent {
    int type;
    std::vector<BYTE> bytes;
    // Parses the message into its packet class; a text the packet points at lies in the message.
    template <typename Packet>
    Packet& Into(Packet& p)
    {
        EXPECT_TRUE(p.Parse(bytes.data(), static_cast<int>(bytes.size())));
        return p;
    }
};

// A player with the avatar module's character of its serial (drawn once a test loads the module).
inline game::UserInfo Player(int serial, const char* id, const char* nick, int points = 1200, int wins = 12,
                             int losses = 7)
{
    game::UserInfo u = gametest::MakeUser(serial, id, nick, wins, losses, 0, points);
    std::memcpy(u.avatar, figure::kCharacters[serial % figure::kCharacterCount], sizeof figure::kCharacters[0]);
    return u;
}

class RoomTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::ResetWindowsForTests();
        ResetGlobalsForTests();
        platform::sound::ResetForTests();
        g_Sound.m_DeviceReady = 0;
        for (int i = 0; i < 20; ++i) g_Sound.SetEffectFile(i, (".\\Sound\\effect" + std::to_string(i) + ".wav").c_str(), 1);
        game::SetGameHost(nullptr);
        g_App.SetHost(&m_app);
        LoadRoomSprites();
        std::srand(7);

        m_owner.onMessage = [](UINT m, WPARAM, LPARAM) -> LRESULT {
            return m >= WM_SOCKET_ACCEPT && m <= WM_SOCKET_CONNECT_FAIL ? 0 : -12345;
        };
        ASSERT_TRUE(m_owner.CreateTop(0, 0, 0, 0, WS_POPUP));
        g_SockMan.SetOwner(m_owner.m_hWnd);
        g_GameSock = g_SockMan.Connect("127.0.0.1", static_cast<UINT>(m_peer.Port()));
        ASSERT_GE(g_GameSock, 0);
        ASSERT_TRUE(sockettest::Pump([&] { return (m_conn = m_conn < 0 ? m_peer.Accept() : m_conn) >= 0; }));
        sockettest::PumpFor(20);

        ASSERT_TRUE(m_main.CreateTop(0, 0, 800, 600));
        // The application's boxes find their owner in the main window, and are recorded.
        g_App.m_pMainWnd = &m_main;
        m_plain.emplace();
        for (CPlayer& p : g_Players) p.Reset();
        g_Players[0].SetInfo(Player(1, "me", "나", 1450, 12, 5));
        g_Game.m_MySeat = 0;
        g_Game.m_FirstSeatSlot = 0;
        g_Game.ResetGame();
        g_Field.Reset();
        m_dlg = std::make_unique<CGameDlg>();
        ASSERT_TRUE(m_dlg->Create(CGameDlg::IDD, &m_main));
        m_dlg->MoveWindow(0, 0, 800, 600, FALSE);
        m_dlg->ShowWindow(SW_SHOW);
        m_dlg->m_Banner.LoadBannerBitmap(319);
        // The ticks come from the test.
        m_dlg->m_GameView.m_Timer.Stop();
        g_ClientState = CS_ROOM;
        platform::RunUntilIdle();
    }

    void TearDown() override
    {
        m_dlg.reset();
        FreeFigureView();
        SetForcedCommonFolder(nullptr);
        g_App.m_pMainWnd = nullptr;
        m_plain.reset();
        g_SockMan.CloseAll();
        g_App.SetHost(nullptr);
        platform::SetModalDialogHook(nullptr);
        ResetGlobalsForTests();
        platform::ResetWindowsForTests();
    }

    // The avatar module of the run folder, as the client loads it: the panels show the players' pictures.
    static void LoadAvatars()
    {
        SetForcedCommonFolder((std::string(LUMO_RUN_DIR) + "/Common").c_str());
        ASSERT_EQ(LoadFigureView(), 1);
    }

    // The room: the own seat 0 and, unless alone, the opponent in seat 1; master says who owns it.
    void EnterRoom(bool master, bool alone = false)
    {
        g_CurRoom = {};
        g_CurRoom.roomNo = 7;
        CopyTextTrunc(g_CurRoom.title, "한 판 두실 분");
        const game::UserInfo& owner = master ? g_Players[0].m_Info : m_Opponent;
        CopyTextTrunc(g_CurRoom.ownerId, FieldText(owner.userId));
        CopyTextTrunc(g_CurRoom.ownerNick, FieldText(owner.nickname));
        g_CurRoom.players = alone ? 1 : 2;
        g_CurRoom.maxPlayers = 2;
        g_Players[1].Reset();
        if (!alone) g_Players[1].SetInfo(m_Opponent);
        g_Players[0].m_Seat = 0;
        g_Players[1].m_Seat = 1;
        m_dlg->ReloadPanels();
        m_dlg->RefreshButtons();
    }

    // A game started as the server starts it: ids by server seat, the first mover's seat.
    void StartGame(int firstSeat, int8_t inGame = 0, int8_t leaveLocked = 0)
    {
        GameStartInfo info{};
        CopyTextTrunc(info.userId[0], FieldText(g_Players[0].m_Info.userId));
        CopyTextTrunc(info.userId[1], FieldText(g_Players[1].m_Info.userId));
        info.seats[0].inGame = inGame;
        info.seats[0].leaveLocked = leaveLocked;
        info.firstSeat = firstSeat;
        g_CurRoom.playing = 1;
        g_Game.OnGameStart(&info);
        m_dlg->RefreshButtons();
    }

    // n ticks of the board view, 50 ms apart, each painted.
    void Ticks(int n)
    {
        for (int i = 0; i < n; ++i) {
            platform::AdvanceClockRaw(50);
            m_dlg->m_GameView.SendMessage(WM_GAMEVIEW_TICK, CGameView::kTimerId, 0);
        }
        platform::RunUntilIdle();
    }

    // The echo of a move, as the server sends it to both players.
    void EchoMove(const char* id, int x, int y, int colour, int win = 0)
    {
        MoveRecord m{};
        CopyTextTrunc(m.userId, id);
        m.win = win;
        m.x = x;
        m.y = y;
        m.colour = colour;
        g_Game.OnMove(&m);
    }

    // A press and release on the board at a cell's middle (page coordinates).
    void ClickCell(int x, int y)
    {
        const int px = CField::kCellOrigin + CField::kCellSize * (x - 1) + 13;
        const int py = CField::kCellOrigin + CField::kCellSize * (y - 1) + 13;
        m_dlg->m_GameView.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(px, py));
        m_dlg->m_GameView.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(px, py));
    }

    // What reached the peer so far (and is kept for the next call).
    std::vector<Sent>& Received()
    {
        sockettest::PumpFor(10);
        std::vector<BYTE> bytes;
        m_peer.Read(m_conn, bytes);
        m_framer.Feed(bytes.data(), static_cast<int>(bytes.size()));
        FramedMessage m;
        while (m_framer.Next(m)) {
            // Attaching checks the message and takes its scrambling off.
            CPacket check;
            if (!check.Attach(m.bytes.data(), m.length())) continue;
            check.Release();
            m_sent.push_back({m.type, m.bytes});
        }
        return m_sent;
    }
    int CountSent(int type)
    {
        int n = 0;
        for (const Sent& s : Received()) n += s.type == type;
        return n;
    }
    Sent* LastSent(int type)
    {
        Sent* last = nullptr;
        for (Sent& s : Received())
            if (s.type == type) last = &s;
        return last;
    }

    // How many times effect `index` played.
    static int Played(int index)
    {
        const std::string name = "effect" + std::to_string(index) + ".wav";
        int n = 0;
        for (const auto& e : platform::sound::RecordedEvents())
            n += e.kind == platform::sound::SoundEvent::Kind::PlaySound && e.text.find(name) != std::string::npos;
        return n;
    }

    // The board page's pixel at page coordinates, as the last paint left it.
    COLORREF PagePixel(int x, int y) const
    {
        const WORD p = m_dlg->m_GameView.m_Page.Pixels()[y * m_dlg->m_GameView.m_Page.m_PitchPixels + x];
        return RGB(((p >> 10) & 31) * 255 / 31, ((p >> 5) & 31) * 255 / 31, (p & 31) * 255 / 31);
    }

    game::UserInfo m_Opponent = Player(2, "rival", "맞수", 1320, 20, 18);
    mainwnd::RecordingAppHost m_app;
    std::optional<testsupport::BoxRecorder> m_plain;
    RecordingWnd m_owner;
    RecordingWnd m_main;
    LoopbackPeer m_peer;
    int m_conn = -1;
    CPacketFramer m_framer;
    std::vector<Sent> m_sent;
    std::unique_ptr<CGameDlg> m_dlg;
};

}  // namespace roomtest
