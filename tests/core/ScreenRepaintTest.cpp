// Every screen and dialog of the client, touched as a user touches it (the activation going to another
// window and coming back, the pointer over a button, a button held down and let go elsewhere, a check
// box ticked and unticked, a part of the window invalidated), shows on the composed screen exactly
// what the same screen shows once every window is painted whole.
#include "tests/lobby/LobbyFixture.h"

#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>

#include "controls/KVMsgDlg.h"
#include "controls/MsgBox.h"
#include "game/Field.h"
#include "game/Game.h"
#include "game/GameDlg.h"
#include "game/GameHost.h"
#include "game/GameView.h"
#include "game/Player.h"
#include "game/ShutMouseDlg.h"
#include "lobby/BadUserDlg.h"
#include "lobby/CreateRoomDlg.h"
#include "lobby/InviteDlg.h"
#include "lobby/OptionDlg.h"
#include "lobby/ProfileDlg.h"
#include "lobby/RefuseInviteDlg.h"
#include "lobby/RoomPassDlg.h"
#include "lobby/WhisperDlg.h"
#include "media/Display.h"
#include "platform/web/WebView.h"
#include "service/Event_NoticeDlg.h"
#include "service/Event_WebNoticeDlg.h"
#include "service/NewGameItemDlg.h"
#include "tests/controls/ControlsTestSupport.h"

namespace repaint {
namespace {

using lobbytest::Room;
using lobbytest::User;
using mainwnd::ScriptedServer;
using Step = std::function<bool()>;

enum class Place { Lobby, Service, Channel, Room };

// One screen or dialog: how it comes up, which window it is, what of it is touched, how it goes.
struct Case {
    const char* name;
    Place place;
    std::function<void(std::vector<Step>&)> open;  // its steps; a modal window is opened by a posted message
    std::function<HWND()> window;  // null until it is up
    int button = 0;  // a push button of it, hovered, held and let go outside (0: none)
    int check = 0;   // a check box of it, ticked and unticked (0: none)
    std::function<void(HWND)> close = nullptr;  // null: IDCANCEL to the window
    bool stays = false;  // a screen of the main window: it stays when the case is done
    // What else happens while it is up, after the touches (it may end the window itself).
    std::function<void(std::vector<Step>&, std::shared_ptr<HWND>)> then = nullptr;
};

// The screen as composed now, row after row of 32-bit pixels (0xXXRRGGBB; the X byte means nothing).
struct Pixels {
    int width = 0, height = 0;
    std::unique_ptr<uint32_t[]> px;
    uint32_t At(int x, int y) const { return px[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] & 0xFFFFFF; }
};

Pixels ScreenPixels()
{
    const GdiBitmap& s = platform::ComposeScreen();
    Pixels p{s.width, s.height, std::unique_ptr<uint32_t[]>(new uint32_t[static_cast<size_t>(s.width) * static_cast<size_t>(s.height)])};
    for (int y = 0; y < s.height; ++y)
        std::memcpy(p.px.get() + static_cast<size_t>(y) * static_cast<size_t>(s.width), s.Row(y), static_cast<size_t>(s.width) * 4);
    return p;
}

BOOL InvalidateTopLevel(HWND h, LPARAM)
{
    if (IsWindowVisible(h)) RedrawWindow(h, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
    return TRUE;
}

using mainwnd::Active;
using mainwnd::CentreOf;

std::string FileName(std::string text)
{
    for (char& c : text)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return text;
}

// The application's boxes shown for real while a case wants them, recorded otherwise.
class BoxHost : public mainwnd::RecordingAppHost {
public:
    int RunSkinnedMessageBox(const char* text, const char* caption, UINT type) override
    {
        if (show) return DefaultClientAppHost().RunSkinnedMessageBox(text, caption, type);
        return RecordingAppHost::RunSkinnedMessageBox(text, caption, type);
    }
    bool show = false;
};

// The item shop for real (the rest of the services stay recorded).
class ShopServices : public mainwnd::FakeServices {
public:
    IClientDlgHost* real = nullptr;
    int OpenItemShop(int tab) override { return real->OpenItemShop(tab); }
    void CloseItemDialog() override { real->CloseItemDialog(); }
};

// Runs what it is given from the message loop, as a posted message: a modal window it opens then
// nests its loop there, as the program's own do.
class Runner : public CWnd {
public:
    static constexpr UINT kRun = WM_USER + 77;
    BOOL Make() { return CreateEx(0, nullptr, "runner", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr); }
    void Post(std::function<void()> f)
    {
        m_Jobs.push_back(std::move(f));
        PostMessage(kRun, 0, 0);
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message != kRun) return CWnd::WindowProc(message, wParam, lParam);
        if (m_Jobs.empty()) return 0;
        std::function<void()> f = std::move(m_Jobs.front());
        m_Jobs.erase(m_Jobs.begin());
        f();
        return 0;
    }

private:
    std::vector<std::function<void()>> m_Jobs;
};

class RepaintTest : public lobbytest::LobbyTest {
protected:
    void SetUp() override
    {
        lobbytest::LobbyTest::SetUp();
        platform::web::DisableEngineForTests(true);
        g_App.SetHost(&m_boxes);
        SetClientDlgHost(nullptr);
        m_shop.real = &ClientDlgHost();
        SetClientDlgHost(&m_shop);
    }
    void TearDown() override
    {
        lobbytest::LobbyTest::TearDown();
        platform::web::DisableEngineForTests(false);
    }

    using Held = std::shared_ptr<HWND>;

    // Two steps: the first keeps the screen as the touches left it and invalidates every window whole,
    // frames and children too; the second, once the loop has painted that, compares. A snapshot is of
    // the window touched (the main window for a screen of it), as the touches left it.
    void ExpectWhole(std::vector<Step>& steps, const std::string& what, Held w, bool snapshot = false)
    {
        auto kept = std::make_shared<Pixels>();
        // The windows' own ticks first (the lists show a new selection on their next one), the board's
        // among them once it stands still.
        steps.push_back(Do([this] {
            if (m_boardStill) m_dlg->m_GameDlg.m_GameView.PostMessage(WM_GAMEVIEW_TICK, 0, 0);
        }));
        steps.push_back(Settle(2));
        steps.push_back(Advance(100));
        steps.push_back(Settle(2));
        steps.push_back(Do([this, kept, what, snapshot, w] {
            m_where = what;
            // The board shakes a result's title by a random offset at each paint: both looks draw
            // it from the same random numbers.
            if (m_boardStill) {
                std::srand(kBoardSeed);
                m_dlg->m_GameDlg.m_GameView.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
            }
            *kept = ScreenPixels();
            if (snapshot) {
                RECT r{};
                GetWindowRect(GetAncestor(*w, GA_ROOT) == m_dlg->m_hWnd ? m_dlg->m_hWnd : *w, &r);
                InflateRect(&r, 12, 12);
                WriteSnapshot("repaint_" + FileName(what), r);
            }
            EnumChildWindows(nullptr, InvalidateTopLevel, 0);
            std::srand(kBoardSeed);
        }));
        steps.push_back(Do([kept, what] {
            const Pixels whole = ScreenPixels();
            const size_t bytes = static_cast<size_t>(whole.width) * static_cast<size_t>(whole.height) * 4;
            if (std::memcmp(whole.px.get(), kept->px.get(), bytes) == 0) return;
            RECT bad{whole.width, whole.height, 0, 0};
            int differ = 0;
            GdiBitmap before;
            before.Alloc(whole.width, whole.height, 32);
            for (int y = 0; y < whole.height; ++y)
                for (int x = 0; x < whole.width; ++x) {
                    before.SetXrgb(x, y, kept->At(x, y));
                    if (kept->At(x, y) == whole.At(x, y)) continue;
                    ++differ;
                    bad = RECT{std::min<LONG>(bad.left, x), std::min<LONG>(bad.top, y), std::max<LONG>(bad.right, x + 1),
                               std::max<LONG>(bad.bottom, y + 1)};
                }
            if (!differ) return;
            // Both pictures of the difference, for a look.
            const std::string dir = std::string(LUMO_RUN_DIR) + "/../snapshots";
            std::filesystem::create_directories(dir);
            const std::string name = dir + "/repaint_" + FileName(what);
            platform::SaveBitmapPng(before, name + "_incremental.png");
            platform::SaveScreenPng(name + "_whole.png");
            ADD_FAILURE() << what << ": " << differ << " pixels differ from the screen painted whole, within (" << bad.left << ", "
                          << bad.top << ")-(" << bad.right << ", " << bad.bottom << "); see " << name << "_*.png";
        }));
    }

    // The steps, then the ones `more` makes once they are done (they need the main window's screens,
    // which the run makes), played from there as steps of their own.
    void RunThenPlay(std::vector<Step> steps, std::function<std::vector<Step>()> more)
    {
        steps.push_back(Do([this, more] { m_touches = more(); }));
        steps.push_back([this] {
            if (m_next >= m_touches.size()) return true;
            if (m_touches[m_next]()) ++m_next;
            return false;
        });
        Finish(steps);
        RunWindow(std::move(steps), 180000);
        EXPECT_EQ(m_stepsDone, m_stepsTotal);
        EXPECT_EQ(m_next, m_touches.size()) << "stuck after " << m_where;
    }

    // Waits for the condition; a few thousand turns of the loop in vain end the run.
    Step Until(std::function<bool()> condition)
    {
        auto turns = std::make_shared<int>(0);
        return [this, condition, turns] {
            if (condition()) return true;
            if (++*turns < 3000) return false;
            ADD_FAILURE() << "waited in vain after " << m_where;
            m_dlg->m_ExitNow = 1;
            m_dlg->OnCancel();
            return true;
        };
    }

    // The touches of one case, each followed by the comparison.
    void Touch(std::vector<Step>& steps, const Case& c)
    {
        const std::string name = c.name;
        auto w = std::make_shared<HWND>();
        auto item = [w](int id) { return GetDlgItem(*w, id); };
        steps.push_back(Do([this, name] { m_where = "the opening of " + name; }));
        c.open(steps);
        steps.push_back(Until([&c, w] {
            *w = c.window();
            return *w && IsWindowVisible(*w);
        }));
        steps.push_back(Settle());
        steps.push_back(Do([this, w] {
            // To the main window, as a click on it does, or (when it is the window's own or disabled
            // under a modal box) to another program.
            HWND root = GetAncestor(*w, GA_ROOT);
            SetActiveWindow(root != m_dlg->m_hWnd && m_dlg->IsWindowEnabled() ? m_dlg->m_hWnd : nullptr);
        }));
        ExpectWhole(steps, name + ", after a deactivation", w, true);
        steps.push_back(Do([w] { SetActiveWindow(GetAncestor(*w, GA_ROOT)); }));
        ExpectWhole(steps, name + ", after the reactivation", w);
        if (c.button) {
            const int id = c.button;
            steps.push_back(Do([item, id] {
                const POINT p = CentreOf(item(id));
                platform::input::MouseMove(p.x, p.y);
            }));
            ExpectWhole(steps, name + ", with the pointer over a button", w);
            steps.push_back(Do([item, id] {
                const POINT p = CentreOf(item(id));
                platform::input::MouseDown(p.x, p.y);
            }));
            ExpectWhole(steps, name + ", with a button held down", w);
            steps.push_back(Do([item, id] {
                RECT r{};
                GetWindowRect(item(id), &r);
                platform::input::MouseMove(r.left - 30, r.top - 30);
                platform::input::MouseUp(r.left - 30, r.top - 30);
            }));
        }
        if (c.check) {
            const int id = c.check;
            for (const char* touch : {", after a tick", ", after the tick was taken back"}) {
                steps.push_back(Do([item, id] {
                    const POINT p = CentreOf(item(id));
                    platform::input::Click(p.x, p.y);
                }));
                steps.push_back(Advance(1000));  // no double click
                ExpectWhole(steps, name + touch, w, true);
            }
        }
        steps.push_back(Do([w] {
            RECT r{};
            GetClientRect(*w, &r);
            const RECT part{r.right / 4, r.bottom / 4, r.right * 3 / 4, r.bottom * 3 / 4};
            InvalidateRect(*w, &part, FALSE);
        }));
        ExpectWhole(steps, name + ", after a part of it was invalidated", w);
        if (c.then) c.then(steps, w);
        if (c.stays) return;
        steps.push_back(Do([&c, w] {
            if (!IsWindow(*w)) return;
            if (c.close)
                c.close(*w);
            else
                PostMessage(*w, WM_COMMAND, IDCANCEL, 0);
        }));
        steps.push_back(Until([w] { return !IsWindow(*w) || !IsWindowVisible(*w); }));
        steps.push_back(Settle());
    }

    std::vector<Case> Cases()
    {
        CLobyDlg* lobby = &Lobby();
        CGameDlg* room = &m_dlg->m_GameDlg;
        // Opened by the client's own road: a modal window from a posted command, a server message or
        // a call of the client; the rest from the runner, as the client opens them.
        auto run = [this](std::function<void()> f) { return Now([this, f] { m_runner.Post(f); }); };
        return {
            // The lobby and what opens over it (the grade notice first: it goes by itself in 3 s).
            {"the game-grade notice", Place::Lobby, Now([] {}), [lobby] { return lobby->m_GradeDlg.GetSafeHwnd(); }, 0, 0,
             nullptr, true},
            {"the lobby", Place::Lobby, Now([] {}), [lobby] { return lobby->m_hWnd; }, CLobyDlg::IDC_FIND,
             CLobyDlg::IDC_NO_WHISPER, nullptr, true},
            {"the whisper window", Place::Lobby, Now([] { g_WhisperDlg.Open("친구"); }),
             [] { return g_WhisperDlg.GetSafeHwnd(); }, IDOK},
            {"the room creation", Place::Lobby, Post(*lobby, CLobyDlg::IDC_CREATE_ROOM), Active<CCreateRoomDlg>, IDOK,
             CCreateRoomDlg::IDC_LOCK},
            {"the room password", Place::Lobby, Now([] {
                 const POINT row = lobbytest::RoomRow(1);
                 platform::input::Click(row.x, row.y);
                 platform::input::Click(row.x, row.y);
             }),
             Active<CRoomPassDlg>, IDOK},
            {"the options", Place::Lobby, Post(*lobby, CLobyDlg::IDC_OPTION), Active<COptionDlg>, IDOK,
             COptionDlg::IDC_NO_WHISPER},
            {"the abuse report", Place::Lobby,
             [this, lobby](std::vector<Step>& steps) {
                 // Someone to report.
                 steps.push_back(Do([this] {
                     CLobbyChatPacket p;
                     p.BuildRelay("id42", "안녕하세요");
                     m_server.Send(1, p);
                 }));
                 steps.push_back(Until([this] { return LobbyChat().find("친구> 안녕하세요") != std::string::npos; }));
                 Post(*lobby, CLobyDlg::IDC_BAD_USER)(steps);
             },
             Active<CBadUserDlg>, IDOK, CBadUserDlg::IDC_CHECK},
            {"the profile card", Place::Lobby, Now([this] { ServerSends<CProfilePacket>(mainwnd::Record(42, "id42", "친구")); }),
             Active<CProfileDlg>, IDOK},
            {"the invitation card", Place::Lobby, Now([this] {
                 ServerSends<CInvitePacket>(int32_t{9}, "tester", int32_t{5}, "", mainwnd::Record(42, "id42", "친구"), "한 판 어때?");
             }),
             [room] { return room->m_RecvInviteDlg.IsWindowVisible() ? room->m_RecvInviteDlg.m_hWnd : nullptr; }, IDOK},
            {"a message box", Place::Lobby, Now([this] { Box("방 정보를 받지 못했습니다", MB_OK); }), Active<CKVMsgDlg>, IDOK},
            {"the progress box", Place::Lobby,
             Now([lobby] { lobby->m_MsgDlg.ShowProgress(MSGDLG_JOINROOM, "요청한 방에 연결중입니다", MSGSKIN_NORMAL); }),
             [lobby] { return lobby->m_MsgDlg.GetSafeHwnd(); }, 0, 0, [lobby](HWND) { lobby->m_MsgDlg.OnOK(); }},
            // The service's windows.
            {"the item shop", Place::Service, Post(*lobby, CLobyDlg::IDC_ITEM_BAG),
             [] { return MainItemDlg() ? MainItemDlg()->GetSafeHwnd() : nullptr; }, CNewGameItemDlg::kBtnFunctional},
            {"the cash top-up", Place::Service, Now([this, lobby] {
                 lobby->PostMessage(WM_COMMAND, CLobyDlg::IDC_ITEM_BAG, 0);
                 // The shop's own button, once the shop is up.
                 m_runner.Post([] { MainItemDlg()->SendMessage(WM_COMMAND, CNewGameItemDlg::kBtnChargeCash, 0); });
             }),
             Active<CChargeCashDlg>, IDCANCEL, 0,
             [](HWND cash) {
                 PostMessage(cash, WM_COMMAND, IDCANCEL, 0);
                 MainItemDlg()->PostMessage(WM_COMMAND, IDCANCEL, 0);
             }},
            {"the event notice", Place::Service, run([] {
                 CEvent_NoticeDlg notice(1, g_pClientDlg);
                 notice.ShowIfWanted(1);
             }),
             Active<CEvent_NoticeDlg>, 1113},
            {"the web notice", Place::Service, run([] {
                 CEvent_WebNoticeDlg notice(1, g_pClientDlg);
                 notice.ShowIfWanted(1);
             }),
             Active<CEvent_WebNoticeDlg>, 1110},
            // The channel screen, with the list it asked for.
            {"the channel screen", Place::Channel,
             [this, lobby](std::vector<Step>& steps) {
                 steps.push_back(Do([lobby] { lobby->SendMessage(WM_COMMAND, CLobyDlg::IDC_CHANGE_CHANNEL, 0); }));
                 steps.push_back(WaitReceived(1, CL_CHANNEL_LIST_REQ));
                 steps.push_back(Do([this] { ServerSends<CChannelListPacket>(lobbytest::FreeGroup(), lobbytest::FreeChannels(2)); }));
             },
             [this] { return m_dlg->m_TitleDlg.m_ChannelList.Count() ? m_dlg->m_TitleDlg.m_hWnd : nullptr; },
             CTitleDlg::IDC_RETURN, 0, nullptr, true},
            // The room and what opens over it.
            {"the room", Place::Room, Now([] {}), [room] { return room->m_hWnd; }, CGameDlg::IDC_OPTIONS, 0, nullptr, true},
            {"the invitation window", Place::Room, Post(*room, CGameDlg::IDC_INVITE),
             [room] { return room->m_InviteDlg.IsWindowVisible() ? room->m_InviteDlg.m_hWnd : nullptr; },
             CInviteDlg::IDC_INVITE},
            {"the refused invitation", Place::Room,
             Now([this] { ServerSends<CInviteRefusePacket>(int32_t{9}, "tester", "친구", "지금은 바빠요"); }),
             Active<CRefuseInviteDlg>, IDOK},
            {"the picture window", Place::Room, Post(*room, CGameDlg::IDC_PICTURE), Active<CShutMouseDlg>, IDOK},
            {"the forfeit question", Place::Room, Now([this, room] {
                 m_boxes.show = true;
                 room->PostMessage(WM_COMMAND, CGameDlg::IDC_FORFEIT, 0);
             }),
             Active<CKVMsgDlg>, IDOK, 0,
             [this](HWND box) {
                 m_boxes.show = false;
                 PostMessage(box, WM_COMMAND, IDCANCEL, 0);
             }},
            // Last: it is answered with Enter.
            {"the exit question", Place::Room, Post(*room, CGameDlg::IDC_EXIT), Active<CMsgBox>, IDNO, 0, nullptr, false,
             [this](std::vector<Step>& steps, Held box) { ResultUnderTheExitQuestion(steps, box); }},
        };
    }

    static std::function<void(std::vector<Step>&)> Now(std::function<void()> f)
    {
        return [f](std::vector<Step>& steps) {
            steps.push_back([f] {
                f();
                return true;
            });
        };
    }
    static std::function<void(std::vector<Step>&)> Post(CWnd& w, int id)
    {
        return Now([&w, id] { w.PostMessage(WM_COMMAND, static_cast<WPARAM>(id), 0); });
    }

    // The game ends while the exit question is up: the question keeps its picture, the activation
    // and the keys, and Enter answers it.
    void ResultUnderTheExitQuestion(std::vector<Step>& steps, Held box)
    {
        steps.push_back(Do([this] {
            GameResultEntry me{}, rival{};
            CopyTextTrunc(me.userId, "tester");
            me.points = 925;
            me.wins = 1;
            me.change = 25;
            CopyTextTrunc(rival.userId, "rival");
            rival.change = -25;
            ServerSends<CGameResultPacket>(std::vector<GameResultEntry>{me, rival});
        }));
        steps.push_back(Until([] { return g_CurRoom.playing == 0; }));
        steps.push_back(Settle());
        ExpectWhole(steps, "the exit question, after the game result arrived", box, true);
        steps.push_back(Do([box] {
            EXPECT_EQ(GetActiveWindow(), *box) << "the result took the activation from the box";
            EXPECT_TRUE(GetFocus() && GetAncestor(GetFocus(), GA_ROOT) == *box) << "the result took the keys from the box";
            platform::input::Key(VK_RETURN);
        }));
        // The focused button (아니오, pressed before) takes Enter: the question is answered.
        steps.push_back(Until([box] { return !IsWindow(*box); }));
    }

    // The room of the tests: the user seated as the guest of "rival", a game between them running.
    void EnterRoomAndStart(std::vector<Step>& steps, bool leaveLocked = true)
    {
        steps.push_back(Send(1, [leaveLocked](ScriptedServer& s, int c) {
            JoinRoomReply r{};
            r.detail.room = Room(8);
            CopyTextTrunc(r.detail.room.ownerId, "rival");
            CopyTextTrunc(r.detail.room.ownerNick, "맞수");
            r.detail.room.players = 2;
            r.detail.players[0] = mainwnd::Record(2, "rival", "맞수");
            r.detail.players[1] = mainwnd::Record(9, "tester", "닉네임");
            r.seats[0].inGame = 1;
            r.seats[1].inGame = 1;
            r.seats[1].leaveLocked = leaveLocked ? 1 : 0;
            CJoinRoomReplyPacket p;
            p.Build(r);
            s.Send(c, p);
        }));
        steps.push_back(WaitFor([] { return g_ClientState == CS_ROOM; }));
        StartGame(steps, 0, leaveLocked);
    }
    // A game between the two seats (the user's seat locked against leaving, so that the exit button
    // asks for a reservation), the rival's turn first: the clock stands still.
    void StartGame(std::vector<Step>& steps, int rivalSeat, bool leaveLocked)
    {
        steps.push_back(Send(1, [rivalSeat, leaveLocked](ScriptedServer& s, int c) {
            GameStartInfo g{};
            CopyTextTrunc(g.userId[rivalSeat], "rival");
            CopyTextTrunc(g.userId[1 - rivalSeat], "tester");
            g.seats[0].inGame = g.seats[1].inGame = 1;
            g.seats[1 - rivalSeat].leaveLocked = leaveLocked ? 1 : 0;
            g.firstSeat = rivalSeat;
            CGameStartPacket p;
            p.Build(g);
            s.Send(c, p);
        }));
        steps.push_back(WaitFor([] { return g_CurRoom.playing == 1; }));
        // The board's ticks come from a thread of their own in real time: here they stand still, once
        // the game's opening banner has gone, so the board looks the same at both looks.
        steps.push_back(Do([this] {
            m_dlg->m_GameDlg.m_GameView.m_Timer.Stop();
            m_boardStill = true;
            for (int i = 0; i < 100 && g_Field.m_State == game::FIELD_INTRO; ++i) g_Game.Tick();
            m_dlg->m_GameDlg.m_GameView.Invalidate(FALSE);
        }));
        steps.push_back(Settle());
    }
    template <typename Packet, typename... Args>
    void ServerSends(Args... args)
    {
        Packet p;
        p.Build(args...);
        m_server.Send(1, p);
    }
    // The skinned box as the application shows it, over whatever is up.
    void Box(const char* text, UINT type)
    {
        m_boxes.show = true;
        m_runner.Post([this, text, type] {
            AfxMessageBox(text, type);
            m_boxes.show = false;
        });
    }

    BoxHost m_boxes;
    ShopServices m_shop;
    Runner m_runner;
    std::vector<Step> m_touches;
    size_t m_next = 0;
    std::string m_where = "the start";
    bool m_boardStill = false;
    static constexpr unsigned kBoardSeed = 26;
};

class ScreenRepaint : public RepaintTest, public ::testing::WithParamInterface<Place> {};

TEST_P(ScreenRepaint, TouchedWindowsLookAsWhenPaintedWhole)
{
    std::vector<Step> steps = RoadWithLists({Room(5), Room(6, 0, 1)}, {User(42, "친구")});
    steps.push_back(Do([this] { ASSERT_TRUE(m_runner.Make()); }));
    if (GetParam() == Place::Room) EnterRoomAndStart(steps);
    std::vector<Case> cases;
    RunThenPlay(std::move(steps), [&] {
        cases = Cases();
        std::vector<Step> touches;
        for (const Case& c : cases)
            if (c.place == GetParam()) Touch(touches, c);
        return touches;
    });
}

std::string PlaceName(const ::testing::TestParamInfo<Place>& p)
{
    switch (p.param) {
    case Place::Lobby: return "Lobby";
    case Place::Service: return "Service";
    case Place::Channel: return "Channel";
    case Place::Room: return "Room";
    }
    return "";
}

INSTANTIATE_TEST_SUITE_P(Places, ScreenRepaint, ::testing::Values(Place::Lobby, Place::Service, Place::Channel, Place::Room),
                         PlaceName);

// ---- Screens shown again

// The client's ways from the lobby to somewhere else and back.
enum class Switch { Room, ChannelScreen, ServerMove, Minimise, FullScreen, ModalBox };

// What the lobby's lists hold (the own user comes first in the user list as well).
struct Lists {
    std::vector<RoomEntry> rooms;
    std::vector<UserEntry> users;
};

Lists Rows(int firstRoom, int rooms, const char* name, int users)
{
    Lists l;
    for (int i = 0; i < rooms; ++i) l.rooms.push_back(Room(firstRoom + i, static_cast<int8_t>(i % 3), static_cast<int8_t>(i % 4 == 1)));
    for (int i = 0; i < users; ++i) l.users.push_back(User(100 + firstRoom + i, name + std::to_string(i + 1)));
    return l;
}

// More rows than either list shows at once: both have their scroll buttons.
const Lists kFirst = Rows(1, 14, "사용자", 20);
const Lists kOther = Rows(40, 4, "손님", 26);
const Lists kNone;

// One visit away from the lobby: the lists the server sends while the lobby is not shown (none: it
// sends nothing then), and the ones it gives when the lobby is back (asked for or not).
struct Round {
    const char* name;
    std::optional<Lists> away;
    Lists back;
};

const Round kRounds[] = {
    {"filled again with the same rows", kNone, kFirst},
    {"filled with other rows", std::nullopt, kOther},
    {"emptied", kFirst, kNone},
    {"filled", kFirst, kFirst},
};

class ScreenShownAgain : public RepaintTest, public ::testing::WithParamInterface<Switch> {
protected:
    void TearDown() override
    {
        platform::SetActivePresenter(platform::MakeHeadlessPresenter());
        RepaintTest::TearDown();
    }

    // The server's lists, on the connection to the game server the client has now.
    Step SendLists(const Lists& l)
    {
        return [this, l] {
            if (m_server.Connections() <= m_game) return false;
            UserEntry own = User(9, "닉네임");
            CopyTextTrunc(own.userId, "tester");
            std::vector<UserEntry> users = l.users;
            users.insert(users.begin(), own);
            CRoomListPacket rooms;
            rooms.Build(l.rooms);
            m_server.Send(m_game, rooms);
            CUserListPacket people;
            people.Build(users);
            m_server.Send(m_game, people);
            return true;
        };
    }
    // The next request of a type on the game server's connection: counted before the screen may send
    // it, waited for once it may have (on a new connection, its first).
    struct Request {
        int conn = 0, count = 0;
    };
    Step Counted(int type, std::shared_ptr<Request> r)
    {
        return Do([this, type, r] { *r = Request{m_game, m_server.Count(m_game, type) + 1}; });
    }
    Step Received(int type, std::shared_ptr<Request> r)
    {
        return [this, type, r] { return m_server.Count(m_game, type) >= (m_game == r->conn ? r->count : 1); };
    }
    bool LobbyShown() { return Lobby().IsWindowVisible() && !m_dlg->IsIconic(); }

    // From the lobby to the channel screen, with its two channels listed.
    void ToChannelScreen(std::vector<Step>& steps)
    {
        auto asked = std::make_shared<Request>();
        steps.push_back(Counted(CL_CHANNEL_LIST_REQ, asked));
        steps.push_back(Do([this] { Lobby().PostMessage(WM_COMMAND, CLobyDlg::IDC_CHANGE_CHANNEL, 0); }));
        steps.push_back(Received(CL_CHANNEL_LIST_REQ, asked));
        steps.push_back([this] {
            SendTwoChannels(m_server, m_game);
            return true;
        });
        steps.push_back(Until([this] { return m_dlg->m_TitleDlg.m_ChannelList.Count() == 2; }));
    }

    // The room, alternately one the server seats the user in as the rival's guest and one the user
    // opens (방만들기, 확인) that the rival joins; either way a game runs with the rival's stone in the
    // same cell, and the players' panels show the same two users.
    void ToRoom(std::vector<Step>& steps, int round)
    {
        if (round % 2 == 0) {
            EnterRoomAndStart(steps, false);
        } else {
            auto asked = std::make_shared<Request>();
            steps.push_back(Counted(CL_CREATE_ROOM, asked));
            steps.push_back(Do([this] { Lobby().PostMessage(WM_COMMAND, CLobyDlg::IDC_CREATE_ROOM, 0); }));
            steps.push_back(Until([] { return Active<CCreateRoomDlg>() != nullptr; }));
            steps.push_back(Do([] { ::PostMessage(Active<CCreateRoomDlg>(), WM_COMMAND, IDOK, 0); }));
            steps.push_back(Received(CL_CREATE_ROOM, asked));
            steps.push_back(SendPacket<CRoomCreatedPacket>(Room(7)));
            steps.push_back(Until([] { return g_ClientState == CS_ROOM; }));
            steps.push_back(Settle());
            steps.push_back(SendPacket<CRoomUserJoinedPacket>(0, mainwnd::Record(2, "rival", "맞수")));
            steps.push_back(Until([this] { return m_dlg->m_GameDlg.m_CharView[1].HasUser(); }));
            StartGame(steps, 1, false);
        }
        steps.push_back(SendPacket<CMovePacket>("rival", 0, 10, 10, 1));
        steps.push_back(Until([] { return g_Game.m_Board.m_MoveCount == 1; }));
    }
    // 나가기, and the server lets the user go.
    void LeaveRoom(std::vector<Step>& steps)
    {
        auto asked = std::make_shared<Request>();
        steps.push_back(Counted(CL_LEAVE_ROOM, asked));
        steps.push_back(Do([this] { m_dlg->m_GameDlg.PostMessage(WM_COMMAND, CGameDlg::IDC_EXIT, 0); }));
        steps.push_back(Received(CL_LEAVE_ROOM, asked));
        steps.push_back(SendPacket<CLeaveRoomOkPacket>());
    }
    // From the channel screen into the other channel, whose server moves the user: a new connection,
    // the ticket handed back, the new server's lobby.
    void ThroughAMove(std::vector<Step>& steps)
    {
        auto asked = std::make_shared<Request>();
        steps.push_back(Counted(CL_ENTER_CHANNEL, asked));
        steps.push_back(Advance(1000));  // no click pairs with one of the last round
        // The second row, double-clicked.
        steps.push_back(Do([] {
            platform::input::Click(110, 169);
            platform::input::Click(110, 169);
        }));
        steps.push_back(Received(CL_ENTER_CHANNEL, asked));
        auto connections = std::make_shared<int>();
        steps.push_back([this, connections] {
            *connections = m_server.Connections();
            MoveTicket t{};
            for (int i = 0; i < 28; ++i) t.data[i] = static_cast<BYTE>(i + 1);
            CMoveServerPacket m;
            m.Build("127.0.0.1", m_server.Port(), t);
            m_server.Send(m_game, m);
            return true;
        });
        steps.push_back(Until([this, connections] { return m_server.Connections() > *connections; }));
        steps.push_back(Do([this] { m_game = m_server.Connections() - 1; }));
        steps.push_back([this] {
            SendVersion(m_server, m_game, PROTOCOL_VERSION);
            return true;
        });
        steps.push_back([this] { return m_server.Count(m_game, CL_RELOGIN) >= 1; });
        steps.push_back([this] {
            SendLoginOk(m_server, m_game, "tester", "고수-2");
            return true;
        });
    }
    template <typename Packet, typename... Args>
    Step SendPacket(Args... args)
    {
        return [this, args...] {
            Packet p;
            p.Build(args...);
            m_server.Send(m_game, p);
            return true;
        };
    }

    // Away from the lobby and back, once for each round; what is shown instead is compared too, and
    // then the lobby, once the lists of the round are in.
    void Visits(std::vector<Step>& steps, Switch how)
    {
        CGameDlg* room = &m_dlg->m_GameDlg;
        CTitleDlg* channels = &m_dlg->m_TitleDlg;
        auto lobby = std::make_shared<HWND>(Lobby().m_hWnd);
        auto instead = std::make_shared<HWND>();
        int round = 0;
        for (const Round& r : kRounds) {
            const std::string visit = std::string(SwitchName(how)) + ", " + r.name;
            steps.push_back(Do([this, visit] { m_where = "the way to " + visit; }));
            bool asks = false;  // the lobby asks for its lists again when it is back
            switch (how) {
            case Switch::Room:
                ToRoom(steps, round);
                steps.push_back(Do([instead, room] { *instead = room->m_hWnd; }));
                asks = true;
                break;
            case Switch::ChannelScreen:
            case Switch::ServerMove:
                ToChannelScreen(steps);
                steps.push_back(Do([instead, channels] { *instead = channels->m_hWnd; }));
                asks = how == Switch::ServerMove;
                break;
            case Switch::Minimise: steps.push_back(Do([this] { m_dlg->ShowWindow(SW_MINIMIZE); })); break;
            case Switch::FullScreen:
                steps.push_back(Do([this, instead] {
                    Lobby().SendMessage(WM_COMMAND, CLobyDlg::IDC_FULL_SCREEN, 0);
                    EXPECT_TRUE(g_Display.m_Active);
                    *instead = Lobby().m_hWnd;
                }));
                break;
            case Switch::ModalBox:
                steps.push_back(Do([this] { Box("방 정보를 받지 못했습니다", MB_OK); }));
                steps.push_back(Until([] { return Active<CKVMsgDlg>() != nullptr; }));
                steps.push_back(Do([instead] { *instead = Active<CKVMsgDlg>(); }));
                break;
            }
            steps.push_back(Settle());
            if (how != Switch::Minimise) ExpectWhole(steps, visit + ", the screen away from the lobby", instead, round == 1);
            if (r.away) steps.push_back(SendLists(*r.away));
            steps.push_back(Settle());
            auto rooms = std::make_shared<Request>(), users = std::make_shared<Request>();
            steps.push_back(Counted(CL_ROOM_LIST_REQ, rooms));
            steps.push_back(Counted(CL_USER_LIST_REQ, users));
            switch (how) {
            case Switch::Room: LeaveRoom(steps); break;
            case Switch::ChannelScreen:
                steps.push_back(Do([channels] { channels->PostMessage(WM_COMMAND, CTitleDlg::IDC_RETURN, 0); }));
                break;
            case Switch::ServerMove: ThroughAMove(steps); break;
            case Switch::Minimise: steps.push_back(Do([this] { m_dlg->ShowWindow(SW_RESTORE); })); break;
            case Switch::FullScreen:
                steps.push_back(Do([this] {
                    Lobby().SendMessage(WM_COMMAND, CLobyDlg::IDC_FULL_SCREEN, 0);
                    EXPECT_FALSE(g_Display.m_Active);
                }));
                break;
            case Switch::ModalBox: steps.push_back(Do([instead] { ::PostMessage(*instead, WM_COMMAND, IDOK, 0); })); break;
            }
            steps.push_back(Until([this] { return LobbyShown() && !Active<CKVMsgDlg>(); }));
            if (asks) {
                steps.push_back(Received(CL_ROOM_LIST_REQ, rooms));
                steps.push_back(Received(CL_USER_LIST_REQ, users));
            }
            steps.push_back(SendLists(r.back));
            const int roomCount = static_cast<int>(r.back.rooms.size()), userCount = static_cast<int>(r.back.users.size()) + 1;
            steps.push_back(Until([this, roomCount, userCount] {
                return Lobby().m_RoomList.GetRoomCount() == roomCount && Lobby().m_UserList.GetUserCount() == userCount &&
                       !Lobby().m_MsgDlg.IsWindowVisible();
            }));
            steps.push_back(Settle());
            ExpectWhole(steps, "the lobby after " + visit, lobby, true);
            ++round;
        }
    }

    static const char* SwitchName(Switch s)
    {
        switch (s) {
        case Switch::Room: return "the room";
        case Switch::ChannelScreen: return "the channel screen";
        case Switch::ServerMove: return "a channel on another server";
        case Switch::Minimise: return "a minimise";
        case Switch::FullScreen: return "the full screen";
        case Switch::ModalBox: return "a message box";
        }
        return "";
    }

    int m_game = 1;  // the connection to the game server
};

TEST_P(ScreenShownAgain, LooksAsWhenPaintedWhole)
{
    std::vector<Step> steps = RoadWithLists(kFirst.rooms, kFirst.users);
    steps.push_back(Do([this] {
        ASSERT_TRUE(m_runner.Make());
        if (GetParam() == Switch::FullScreen) platform::SetActivePresenter(std::make_unique<lobbytest::FullScreenDisplay>());
    }));
    RunThenPlay(std::move(steps), [this] {
        std::vector<Step> visits;
        ExpectWhole(visits, "the lobby at first", std::make_shared<HWND>(Lobby().m_hWnd));
        Visits(visits, GetParam());
        return visits;
    });
}

INSTANTIATE_TEST_SUITE_P(Switches, ScreenShownAgain,
                         ::testing::Values(Switch::Room, Switch::ChannelScreen, Switch::ServerMove, Switch::Minimise,
                                           Switch::FullScreen, Switch::ModalBox),
                         [](const ::testing::TestParamInfo<Switch>& p) {
                             switch (p.param) {
                             case Switch::Room: return "Room";
                             case Switch::ChannelScreen: return "ChannelScreen";
                             case Switch::ServerMove: return "ServerMove";
                             case Switch::Minimise: return "Minimise";
                             case Switch::FullScreen: return "FullScreen";
                             case Switch::ModalBox: return "ModalBox";
                             }
                             return "";
                         });

}  // namespace
}  // namespace repaint
