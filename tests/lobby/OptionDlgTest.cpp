// The options dialog: what it shows of the main window's options, what OK applies, saves and sends,
// what Cancel leaves alone, and the room's mute list.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>

#include "core/ClientDlg.h"
#include "core/Config.h"
#include "core/Globals.h"
#include "game/Game.h"
#include "game/GameHost.h"
#include "game/Player.h"
#include "lobby/LobyDlg.h"
#include "lobby/OptionDlg.h"
#include "media/Sound.h"
#include "net/Packets.h"
#include "platform/system/Modules.h"
#include "tests/controls/ControlsTestSupport.h"
#include "tests/game/FakeGameHost.h"
#include "tests/support/GameServerEnd.h"

namespace {

constexpr const char* kOwnId = "opt_user";

struct Options {
    int effectsOff, musicOff, screenMode, noInvite, noWhisper;
    bool operator==(const Options&) const = default;
};

void Seat(int slot, const char* id, const char* nick)
{
    std::memset(&g_Players[slot].m_Info, 0, sizeof(UserInfo));
    CopyTextIfShorter(g_Players[slot].m_Info.userId, id);
    CopyTextIfShorter(g_Players[slot].m_Info.nickname, nick);
}

class OptionDialog : public ControlsTest {
protected:
    void SetUp() override
    {
        ControlsTest::SetUp();
        ResetGlobalsForTests();
        g_pClientDlg = &m_Main;
        g_pLobyDlg = &m_Lobby;
        platform::SetExecutablePathForTests((m_Dir.Path() + "/lumo").c_str());
        g_UserId = kOwnId;
        g_Sound.m_EffectsOff = g_Sound.m_MusicOff = 0;
        Seat(0, kOwnId, "나야나");
        Seat(1, "", "");
        g_Players[0].m_InGame = g_Players[1].m_InGame = 0;
        g_Players[0].m_ChatMuted = g_Players[1].m_ChatMuted = 0;
        game::SetGameHost(&m_Host);
        ASSERT_TRUE(m_Felt.Create());
        ASSERT_TRUE(m_Server.Connect(m_Felt.m_hWnd));
    }
    void TearDown() override
    {
        platform::SetModalDialogHook(nullptr);
        game::SetGameHost(nullptr);
        m_Server.Close();
        platform::SetExecutablePathForTests(nullptr);
        g_Sound.m_EffectsOff = g_Sound.m_MusicOff = 0;
        ResetGlobalsForTests();
        ControlsTest::TearDown();
    }
    void SetOptions(const Options& o)
    {
        m_Main.m_OffSndFX = o.effectsOff;
        m_Main.m_OffMusic = o.musicOff;
        m_Main.m_ScreenMode = o.screenMode;
        m_Main.m_NoInvit = o.noInvite;
        m_Main.m_NoWhisper = o.noWhisper;
    }
    Options MainOptions() const
    {
        return {m_Main.m_OffSndFX, m_Main.m_OffMusic, m_Main.m_ScreenMode, m_Main.m_NoInvit, m_Main.m_NoWhisper};
    }
    static Options SavedOptions()
    {
        return {ReadConfigInt(kOwnId, ConfigKey::OffSndFX, -1), ReadConfigInt(kOwnId, ConfigKey::OffMusic, -1),
                ReadConfigInt(kOwnId, ConfigKey::ScreenMode, -1), ReadConfigInt(kOwnId, ConfigKey::NoInvit, -1),
                ReadConfigInt(kOwnId, ConfigKey::NoWhisper, -1)};
    }
    // Runs the dialog, doing `act` once it is up; its result.
    INT_PTR Run(std::function<void(COptionDlg&)> act)
    {
        platform::SetModalDialogHook([act](CDialog& d) {
            if (auto* dlg = dynamic_cast<COptionDlg*>(&d)) act(*dlg);
        });
        return RunOptionDialog();
    }
    // A click on a box or a radio, as the user gives it; OK and Cancel as commands.
    static void Command(COptionDlg& d, int id)
    {
        switch (id) {
        case COptionDlg::IDC_EFFECTS: d.m_EffectsBox.OnClicked(); break;
        case COptionDlg::IDC_MUSIC: d.m_MusicBox.OnClicked(); break;
        case COptionDlg::IDC_NO_INVITE: d.m_InviteBox.OnClicked(); break;
        case COptionDlg::IDC_NO_WHISPER: d.m_WhisperBox.OnClicked(); break;
        case COptionDlg::IDC_WINDOW: d.m_WindowRadio.OnClicked(); break;
        case COptionDlg::IDC_FULL: d.m_FullRadio.OnClicked(); break;
        default: d.SendMessage(WM_COMMAND, static_cast<WPARAM>(id), 0); break;
        }
    }
    static void Snapshot(COptionDlg& d, const char* name) { WriteWindowSnapshot(d, name); }
    // The row's centre in the dialog's client area.
    static CPoint RowPoint(int row)
    {
        return CPoint(COptionDlg::kListLeft + 60, COptionDlg::kListTop + 2 + row * COptionDlg::kRowHeight + 8);
    }
    static void ClickList(COptionDlg& d, CPoint p)
    {
        d.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.x, p.y));
        d.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(p.x, p.y));
    }

    CClientDlg m_Main;
    CLobyDlg m_Lobby;
    gametest::FakeGameHost m_Host;
    FeltWindow m_Felt;
    testsupport::GameServerEnd m_Server;
};

TEST_F(OptionDialog, ItShowsTheMainWindowsOptionsAndOkSavesAndAppliesEachChange)
{
    struct Case {
        Options before;
        std::vector<int> commands;
        Options after;
        int whisperSent;  // the CL_NO_WHISPER flag sent, or -1 for none
        const char* snapshot;
    } cases[] = {
        {{0, 0, 1, 0, 0}, {COptionDlg::IDC_EFFECTS, COptionDlg::IDC_NO_WHISPER, COptionDlg::IDC_WINDOW},
         {1, 0, 0, 0, 1}, 1, "social_options"},
        {{1, 1, 0, 1, 1}, {COptionDlg::IDC_EFFECTS, COptionDlg::IDC_MUSIC, COptionDlg::IDC_NO_INVITE, COptionDlg::IDC_NO_WHISPER,
          COptionDlg::IDC_FULL}, {0, 0, 1, 0, 0}, 0, nullptr},
        {{0, 1, 1, 1, 0}, {}, {0, 1, 1, 1, 0}, -1, nullptr},
    };
    for (const Case& c : cases) {
        SetOptions(c.before);
        g_Sound.m_EffectsOff = c.before.effectsOff;
        g_Sound.m_MusicOff = c.before.musicOff;
        m_Lobby.m_NoInviteCheck.SetCheck(c.before.noInvite);
        m_Lobby.m_NoWhisperCheck.SetCheck(c.before.noWhisper);
        Options shown{};
        const INT_PTR result = Run([&](COptionDlg& d) {
            shown = {d.m_EffectsBox.GetCheck(), d.m_MusicBox.GetCheck(), d.m_FullRadio.GetCheck(),
                     d.m_InviteBox.GetCheck(), d.m_WhisperBox.GetCheck()};
            EXPECT_EQ(d.m_WindowRadio.GetCheck(), c.before.screenMode == 0 ? 1 : 0);
            EXPECT_EQ(d.m_ScreenMode, c.before.screenMode);
            EXPECT_TRUE(d.m_MuteRows.empty()) << "no mute list outside a room";
            for (int id : c.commands) Command(d, id);
            if (c.snapshot) Snapshot(d, c.snapshot);
            Command(d, IDOK);
        });
        EXPECT_EQ(result, IDOK);
        EXPECT_EQ(shown, c.before);
        EXPECT_EQ(MainOptions(), c.after);
        EXPECT_EQ(SavedOptions(), c.after);
        EXPECT_EQ(g_Sound.m_EffectsOff, c.after.effectsOff);
        EXPECT_EQ(g_Sound.m_MusicOff, c.after.musicOff);
        EXPECT_EQ(m_Lobby.m_NoInviteCheck.GetCheck(), c.after.noInvite);
        EXPECT_EQ(m_Lobby.m_NoWhisperCheck.GetCheck(), c.after.noWhisper);
        const auto sent = m_Server.Sent();
        if (c.whisperSent < 0) {
            EXPECT_TRUE(sent.empty());
        } else {
            ASSERT_EQ(sent.size(), 1u);
            EXPECT_EQ(sent[0].type, CL_NO_WHISPER);
            CNoWhisperPacket p;
            ASSERT_TRUE(testsupport::Request(sent[0]).Parse(p));
            EXPECT_EQ(p.m_Value, c.whisperSent);
        }
        EXPECT_TRUE(m_Host.log.empty()) << "outside a game no music restarts";
    }
}

TEST_F(OptionDialog, CancelAfterEveryToggleChangesNothing)
{
    const Options before{0, 1, 1, 0, 1};
    SetOptions(before);
    WriteConfigInt(kOwnId, ConfigKey::OffSndFX, 7);  // a value the dialog would never write
    const int clicks = Clicks();
    EXPECT_EQ(Run([](COptionDlg& d) {
                  for (int id : {COptionDlg::IDC_EFFECTS, COptionDlg::IDC_MUSIC, COptionDlg::IDC_NO_INVITE,
                                 COptionDlg::IDC_NO_WHISPER, COptionDlg::IDC_WINDOW})
                      Command(d, id);
                  Command(d, IDCANCEL);
              }),
              IDCANCEL);
    EXPECT_EQ(MainOptions(), before);
    EXPECT_EQ(ReadConfigInt(kOwnId, ConfigKey::OffSndFX, -1), 7);
    EXPECT_EQ(ReadConfigInt(kOwnId, ConfigKey::NoInvit, -1), -1);
    EXPECT_EQ(g_Sound.m_EffectsOff, 0);
    EXPECT_EQ(m_Lobby.m_NoWhisperCheck.GetCheck(), 0);
    EXPECT_TRUE(m_Server.Sent().empty());
    EXPECT_EQ(Clicks() - clicks, 2) << "the command's click and Cancel's";
}

TEST_F(OptionDialog, WithEffectsSwitchedOffOkClosesWithoutTheClick)
{
    SetOptions({0, 0, 1, 0, 0});
    int clicksBeforeOk = -1;
    Run([&](COptionDlg& d) {
        Command(d, COptionDlg::IDC_EFFECTS);
        clicksBeforeOk = Clicks();
        Command(d, IDOK);
    });
    EXPECT_EQ(Clicks(), clicksBeforeOk);
    EXPECT_EQ(g_Sound.m_EffectsOff, 1);
}

TEST_F(OptionDialog, InARoomTheOpponentsChatIsIgnoredFromTheMuteList)
{
    g_ClientState = CS_ROOM;
    Seat(1, "rival01", "맞수");
    g_Players[0].m_InGame = 1;
    g_Sound.m_MusicOff = 1;
    SetOptions({0, 1, 1, 0, 0});
    struct Case {
        int clicks;
        int startMuted;
        int muted;
    } cases[] = {{1, 0, 1}, {2, 0, 0}, {1, 1, 0}, {0, 1, 1}};
    for (const Case& c : cases) {
        g_Players[1].m_ChatMuted = c.startMuted;
        Run([&](COptionDlg& d) {
            ASSERT_EQ(d.m_MuteRows.size(), 1u);
            EXPECT_EQ(d.m_MuteRows[0].nickname, "맞수");
            EXPECT_EQ(d.m_MuteRows[0].muted, c.startMuted);
            EXPECT_EQ(d.RowAt(RowPoint(1)), -1);
            ClickList(d, RowPoint(1));  // below the only row: no change
            for (int i = 0; i < c.clicks; ++i) ClickList(d, RowPoint(0));
            EXPECT_EQ(d.m_MuteRows[0].muted, c.muted);
            EXPECT_EQ(g_Players[1].m_ChatMuted, c.startMuted) << "only OK applies the list";
            if (c.clicks == 1 && !c.startMuted) {
                Command(d, COptionDlg::IDC_MUSIC);
                Snapshot(d, "social_options_room");
            }
            Command(d, IDOK);
        });
        EXPECT_EQ(g_Players[1].m_ChatMuted, c.muted);
        EXPECT_EQ(g_Players[0].m_ChatMuted, 0);
    }
    // Music switched on in the first case, while the own seat plays: the game music starts again.
    EXPECT_EQ(g_Sound.m_MusicOff, 0);
    EXPECT_EQ(std::count(m_Host.log.begin(), m_Host.log.end(), "music " + std::to_string(CGame::kMusicGame)), 1);
}

}  // namespace
