// The player panels, the move clock and the digit drawing, in the game room.
#include <algorithm>

#include "modules/FigureView/FigureView.h"
#include "tests/game/RoomFixture.h"

namespace roomtest {
namespace {

class PanelTest : public RoomTest {
protected:
    // A pixel of a panel's page after a paint.
    COLORREF PanelPixel(int panel, int x, int y)
    {
        CCharView& v = m_dlg->m_CharView[panel];
        v.DrawPanel();
        const WORD p = v.m_Page.Pixels()[y * v.m_Page.m_PitchPixels + x];
        return RGB(((p >> 10) & 31) * 255 / 31, ((p >> 5) & 31) * 255 / 31, (p & 31) * 255 / 31);
    }
    static int Sum(COLORREF c) { return GetRValue(c) + GetGValue(c) + GetBValue(c); }
    // The clock's page, as its last paint left it, shows the two digit cuts.
    bool ClockShows(int first, int second)
    {
        xPage expect;
        expect.Create(30, 20, 16);
        expect.FillRect(0, 0, 29, 19, 0x7FFF);
        expect.DrawCut(0, 0, g_SprTime1.Cut(first), 0, 31, 0);
        expect.DrawCut(g_SprTime1.Cut(first)->m_Width, 0, g_SprTime1.Cut(second), 0, 31, 0);
        const xPage& page = m_dlg->m_TimeView.m_Page;
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 30; ++x)
                if (page.Pixels()[y * page.m_PitchPixels + x] != expect.Pixels()[y * expect.m_PitchPixels + x]) return false;
        return true;
    }
    // The "차례" tab of the panel of the player to move lies in the top right corner.
    bool ShowsToMove(int panel)
    {
        const COLORREF c = PanelPixel(panel, 92, 3);
        return GetRValue(c) > 200 && GetGValue(c) > 140 && GetBValue(c) < 130;
    }
    // The colour mark at (80, 165): 0 none, 1 black, 2 white.
    int Mark(int panel)
    {
        const COLORREF c = PanelPixel(panel, 88, 173);
        if (Sum(c) < 150) return 1;
        if (Sum(c) > 600) return 2;
        return 0;
    }
};

TEST_F(PanelTest, TheGameRoomPanelShowsWhoMovesAndTheColours)
{
    const struct {
        bool playing;
        int firstSeat;  // the first mover plays black
        bool ownTurn;
        bool ownToMove, otherToMove;
        int ownMark, otherMark;
    } cases[] = {
        {false, 0, false, false, false, 0, 0},
        {true, 0, true, true, false, 1, 2},
        {true, 0, false, false, true, 1, 2},
        {true, 1, false, false, true, 2, 1},
        {true, 1, true, true, false, 2, 1},
    };
    for (const auto& c : cases) {
        EnterRoom(true);
        if (c.playing) StartGame(c.firstSeat);
        g_Game.m_MyTurn = c.ownTurn;
        EXPECT_EQ(ShowsToMove(0), c.ownToMove) << c.playing << c.firstSeat << c.ownTurn;
        EXPECT_EQ(ShowsToMove(1), c.otherToMove) << c.playing << c.firstSeat << c.ownTurn;
        EXPECT_EQ(Mark(0), c.ownMark) << c.firstSeat;
        EXPECT_EQ(Mark(1), c.otherMark) << c.firstSeat;
        g_Game.ResetGame();
    }
}

TEST_F(PanelTest, AnEmptyPanelShowsItsBackgroundAndTheMasterHisBadge)
{
    EnterRoom(true, true);
    m_dlg->m_CharView[1].Clear();
    // The master's badge (gold) on the own panel only; the empty one shows no name and no score.
    const COLORREF badge = PanelPixel(0, 2, 8);
    EXPECT_GT(GetRValue(badge), 200);
    EXPECT_GT(GetGValue(badge), 130);
    const COLORREF noBadge = PanelPixel(1, 2, 8);
    EXPECT_LT(GetRValue(noBadge), 200);
    for (int x = 4; x < 90; ++x) EXPECT_LT(Sum(PanelPixel(1, x, 162)), 300) << x;
    EXPECT_TRUE(m_dlg->m_CharView[0].HasUser());
    EXPECT_FALSE(m_dlg->m_CharView[1].HasUser());
}

// A seated player's picture stands on the bare panel, and an empty seat's panel is its background
// alone (with the colour mark while a game runs), whoever is to move.
TEST_F(PanelTest, AnEmptySeatsPanelIsItsBackgroundAlone)
{
    LoadAvatars();
    EnterRoom(false, true);
    for (const bool playing : {false, true}) {
        SCOPED_TRACE(playing);
        g_CurRoom.playing = playing;
        g_Game.m_MyTurn = 0;
        for (int panel = 0; panel < 2; ++panel) {
            CCharView& v = m_dlg->m_CharView[panel];
            const bool seated = panel == 0;
            ASSERT_EQ(v.HasUser(), seated);
            v.m_Avatar.SetAvatarAnimationTime(0);
            v.DrawPanel();
            // The same panel drawn from its parts: the background of the player who waits, then the
            // player's picture or, for the empty seat, the colour mark of a game alone.
            xPage parts;
            parts.Create(v.m_Page.m_Width, v.m_Page.m_Height, 16);
            parts.DrawSpriteCut(0, 0, &g_SprCharBack, playing && panel == 1 ? 7 : 8, 0, 31, 0);
            // The background has no stone where the picture stands (below the turn's tab).
            int dark = 0;
            for (int y = 16; y < 123; ++y)
                for (int x = 13; x < 85; ++x) {
                    const WORD p = parts.Pixels()[y * parts.m_PitchPixels + x];
                    dark += ((p >> 10) & 31) + ((p >> 5) & 31) + (p & 31) < 20;
                }
            EXPECT_EQ(dark, 0) << "a stone behind the picture of panel " << panel;
            v.m_Avatar.SetAvatarAnimationTime(0);
            if (seated) {
                ASSERT_EQ(v.m_Avatar.DrawAvatarToMemory(13, 3, parts.m_Width, parts.m_Height, parts.m_Bits, parts.m_Pitch,
                                                        0, FIGUREVIEW_FORMAT_555),
                          1);
            } else if (playing) {
                parts.DrawSpriteCut(80, 165, &g_SprStone, 4, 0, 31, 0);
            }
            // The picture's place, above the name; the empty seat's whole panel.
            int differ = 0;
            for (int y = 0; y < (seated ? 138 : parts.m_Height); ++y)
                for (int x = 0; x < parts.m_Width; ++x)
                    differ += v.m_Page.Pixels()[y * v.m_Page.m_PitchPixels + x] != parts.Pixels()[y * parts.m_PitchPixels + x];
            EXPECT_EQ(differ, 0) << "panel " << panel;
        }
    }
}

// The points and the win rate are written from the panel's left edge down to near its foot; the card
// carries its band on beyond the panel (into the room's background), so that no frame or edge comes
// within 4 pixels of the text's left, right or lower side, on the panel of the player to move and on
// the other one.
TEST_F(PanelTest, TheRecordHasRoomInsideItsCard)
{
    EnterRoom(true);
    StartGame(0);
    platform::RunUntilIdle();
    const GdiBitmap& screen = platform::ComposeScreen();
    for (int panel = 0; panel < 2; ++panel) {
        SCOPED_TRACE(panel);
        CRect r;
        m_dlg->m_CharView[panel].GetWindowRect(&r);
        // The band, right of the record and below the colour mark.
        const uint32_t band = screen.GetXrgb(r.left + 97, r.top + 188);
        // The record's ink: what is not the band, left of the colour mark and below the name.
        int left = 1000, right = -1, top = 1000, bottom = -1;
        for (int y = r.top + 157; y < r.bottom; ++y)
            for (int x = r.left; x < r.left + 76; ++x)
                if (screen.GetXrgb(x, y) != band) {
                    left = std::min(left, x), right = std::max(right, x);
                    top = std::min(top, y), bottom = std::max(bottom, y);
                }
        ASSERT_GE(right, 0) << "no record";
        EXPECT_LE(left, r.left + 2) << "the record starts at the panel's edge";
        constexpr int kRoom = 4;
        for (int y = top; y <= bottom + kRoom; ++y)
            for (int x = left - kRoom; x <= right + kRoom; ++x) {
                if (x >= left && x <= right && y <= bottom) continue;
                const int dx = x < left ? left - x : std::max(0, x - right), dy = std::max(0, y - bottom);
                if (dx * dx + dy * dy > kRoom * kRoom) continue;
                ASSERT_EQ(screen.GetXrgb(x, y), band) << "at " << x - r.left << "," << y - r.top << " of the panel";
            }
    }
}

// A shortened name rolls over half a second after the pointer comes to rest on it: the name, in
// a box that reaches past the narrow panel, on top of the room and on the screen (at x 660 where it
// would pass the right edge).
TEST_F(PanelTest, AShortenedNicknameRollsOverAfterTheMouseRests)
{
    g_Players[0].m_Info = Player(1, "me", "나도아주긴닉네임이다", 1450, 12, 5);
    m_Opponent = Player(2, "rival", "아주아주긴닉네임입니다");
    EnterRoom(true);
    const struct {
        int panel;
        int left;  // of the roll-over, on the screen
    } panels[] = {{0, 568}, {1, 660}};
    for (const auto& p : panels) {
        SCOPED_TRACE(p.panel);
        CCharView& panel = m_dlg->m_CharView[p.panel];
        CRect screen;
        panel.GetWindowRect(&screen);
        const auto rolledOver = [&] {
            panel.DrawPanel();
            return panel.m_RollOver.IsShown();
        };
        m_dlg->m_ChatInput.SetFocus();
        const HWND active = ::GetActiveWindow();
        ::SetCursorPos(screen.left + 50, screen.top + 150);
        EXPECT_FALSE(rolledOver());
        platform::AdvanceClockRaw(300);
        EXPECT_FALSE(rolledOver());
        platform::AdvanceClockRaw(300);
        ASSERT_TRUE(rolledOver());
        platform::RunUntilIdle();
        // It takes neither the activation nor the chat's keys.
        EXPECT_EQ(::GetActiveWindow(), active);
        EXPECT_EQ(::GetFocus(), m_dlg->m_ChatInput.m_hWnd);
        CRect box;
        panel.m_RollOver.GetWindowRect(&box);
        EXPECT_EQ(box.left, p.left);
        EXPECT_LE(box.right, 800);
        EXPECT_GE(box.Width(), CRollOverWnd::kBoxWidth);
        EXPECT_EQ(::WindowFromPoint(box.CenterPoint()), panel.m_RollOver.m_hWnd) << "not on top";
        if (p.panel == 1) WriteSnapshot("game_room_panel_rollover", RECT{540, 50, 800, 252});
        // A click on the name goes through the box to the panel, which opens its user's card.
        int cards = 0;
        platform::SetModalDialogHook([&](CDialog& d) {
            ++cards;
            d.EndDialog(IDCANCEL);
        });
        platform::input::Click(screen.left + 50, screen.top + 150);
        platform::RunUntilIdle();
        platform::SetModalDialogHook(nullptr);
        EXPECT_EQ(cards, 1);
        // Gone as soon as the pointer leaves the name, and the wait starts again on its return.
        ::SetCursorPos(screen.left + 50, screen.top + 60);
        EXPECT_FALSE(rolledOver());
        ::SetCursorPos(screen.left + 50, screen.top + 150);
        EXPECT_FALSE(rolledOver());
        ::SetCursorPos(screen.left + 50, screen.top + 60);
        rolledOver();
    }
    // A box over the panel keeps its name from rolling over; so does a panel that is hidden.
    CCharView& panel = m_dlg->m_CharView[1];
    CRect screen;
    panel.GetWindowRect(&screen);
    ::SetCursorPos(screen.left + 50, screen.top + 150);
    RecordingWnd cover;
    ASSERT_TRUE(cover.CreateTop(screen.left, screen.top, screen.Width(), screen.Height()));
    platform::AdvanceClockRaw(2000);
    panel.DrawPanel();
    EXPECT_FALSE(panel.m_RollOver.IsShown());
    cover.DestroyWindow();
    panel.DrawPanel();
    platform::AdvanceClockRaw(600);
    panel.DrawPanel();
    ASSERT_TRUE(panel.m_RollOver.IsShown());
    m_dlg->ShowWindow(SW_HIDE);
    platform::AdvanceClockRaw(200);
    platform::RunUntilIdle();
    EXPECT_FALSE(panel.m_RollOver.IsShown());
    m_dlg->ShowWindow(SW_SHOW);

    // A name that fits never rolls over.
    g_Players[0].m_Info = Player(1, "me", "나", 1450, 12, 5);
    m_dlg->ReloadPanels();
    m_dlg->m_CharView[0].GetWindowRect(&screen);
    ::SetCursorPos(screen.left + 50, screen.top + 150);
    m_dlg->m_CharView[0].DrawPanel();
    platform::AdvanceClockRaw(2000);
    m_dlg->m_CharView[0].DrawPanel();
    EXPECT_FALSE(m_dlg->m_CharView[0].m_RollOver.IsShown());
}

// The roll-over's box is the sprite's, 140 wide, at x 660 near the screen's right edge: the whole name
// written from its left edge, or as much of it as the box holds, cut with an ellipsis.
TEST_F(PanelTest, TheRollOverWritesTheNameFromTheLeftOfTheSpritesBox)
{
    const struct {
        const char* nick;
        bool cut;
        const char* snapshot;
    } names[] = {{"아주아주긴닉네임입", false, "game_room_panel_rollover_left"},
                 {"WWWWWWWWWWWWWWWWWWW", true, "game_room_panel_rollover_cut"}};
    for (const auto& n : names) {
        SCOPED_TRACE(n.nick);
        m_Opponent = Player(2, "rival", n.nick);
        EnterRoom(true);
        CCharView& panel = m_dlg->m_CharView[1];
        CRect screen;
        panel.GetWindowRect(&screen);
        ::SetCursorPos(screen.left + 50, screen.top + 150);
        panel.DrawPanel();
        platform::AdvanceClockRaw(600);
        panel.DrawPanel();
        CRollOverWnd& box = panel.m_RollOver;
        ASSERT_TRUE(box.IsShown());
        platform::RunUntilIdle();
        CRect r;
        box.GetWindowRect(&r);
        EXPECT_EQ(r.left, 660);
        EXPECT_EQ(r.Width(), CRollOverWnd::kBoxWidth);
        EXPECT_EQ(r.Height(), CRollOverWnd::kBoxHeight);
        WriteSnapshot(n.snapshot, RECT{540, 50, 800, 252});

        // The name as the box holds it, in the panel's bold font.
        CDC dc;
        dc.CreateCompatibleDC(nullptr);
        dc.SelectObject(g_pGameView->m_BoldFont.GetSafeHandle());
        RECT full{0, 0, CRollOverWnd::kBoxWidth, 12}, held = full;
        dc.DrawText(n.nick, -1, &full, DT_CALCRECT);
        dc.DrawText(n.nick, -1, &held, DT_CALCRECT | DT_END_ELLIPSIS);
        ASSERT_EQ(full.right > CRollOverWnd::kBoxWidth, n.cut);
        ASSERT_LE(held.right, CRollOverWnd::kBoxWidth);
        // The name's ink: the columns where the box painted with it differs from the box without it.
        const auto paint = [&box] {
            box.Invalidate(FALSE);
            box.UpdateWindow();
            const xPage& page = box.m_Page;
            return std::vector<WORD>(page.Pixels(), page.Pixels() + page.m_PitchPixels * page.m_Height);
        };
        const std::vector<WORD> named = paint();
        const std::string name = box.m_Name;
        box.m_Name.clear();
        const std::vector<WORD> bare = paint();
        box.m_Name = name;
        int left = 1000, right = -1;
        for (int y = 0; y < box.m_Page.m_Height; ++y)
            for (int x = 0; x < box.m_Page.m_Width; ++x) {
                const size_t i = static_cast<size_t>(y * box.m_Page.m_PitchPixels + x);
                if (named[i] == bare[i]) continue;
                left = std::min(left, x);
                right = std::max(right, x);
            }
        EXPECT_LE(left, 1) << "the name starts at the box's left edge";
        EXPECT_LE(right, held.right) << "the name ends where the box holds it (with its copy one pixel right)";
        EXPECT_GE(right, held.right - 3);
    }
}

TEST_F(PanelTest, TheClockSoundsTheLastSecondsAndReddensTheBar)
{
    EnterRoom(true);
    StartGame(0);
    m_dlg->m_TurnBar.SetRange(0, 35);
    const struct {
        int seconds;
        int eleven, last;  // plays of effects 8 and 6 so far
        bool red;
    } steps[] = {
        {12, 0, 0, false}, {11, 1, 0, false}, {8, 1, 0, false}, {7, 1, 0, true}, {5, 1, 1, true},
        {1, 1, 2, true},   {0, 1, 3, true},   {-3, 1, 4, true},
    };
    for (const auto& s : steps) {
        g_Game.m_RemainingSec = s.seconds;
        m_dlg->m_TimeView.Step();
        EXPECT_EQ(Played(CTimeView::kSoundElevenLeft), s.eleven) << s.seconds;
        EXPECT_EQ(Played(CTimeView::kSoundLastSeconds), s.last) << s.seconds;
        EXPECT_EQ(m_dlg->m_TurnBar.GetColor() == CTimeView::kLateColor, s.red) << s.seconds;
        EXPECT_EQ(m_dlg->m_TurnBar.GetPos(), std::max(0, s.seconds)) << s.seconds;
        if (s.seconds < 0) {
            EXPECT_EQ(g_Game.m_RemainingSec, 0);
        }
    }
    // Nothing on the opponent's turn, nor without a game.
    g_Game.m_MyTurn = 0;
    g_Game.m_RemainingSec = 3;
    m_dlg->m_TimeView.Step();
    g_Game.m_MyTurn = 1;
    g_CurRoom.playing = 0;
    m_dlg->m_TimeView.Step();
    EXPECT_EQ(Played(CTimeView::kSoundLastSeconds), 4);
}

TEST_F(PanelTest, TheClockShowsTheOwnSecondsWithItsDigits)
{
    EnterRoom(true);
    const auto drawn = [&](int first, int second) {
        xPage expect;
        expect.Create(30, 20, 16);
        expect.FillRect(0, 0, 29, 19, 0x7FFF);
        expect.DrawCut(0, 0, g_SprTime1.Cut(first), 0, 31, 0);
        expect.DrawCut(g_SprTime1.Cut(first)->m_Width, 0, g_SprTime1.Cut(second), 0, 31, 0);
        m_dlg->m_TimeView.DrawClock();
        const xPage& page = m_dlg->m_TimeView.m_Page;
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 30; ++x)
                if (page.Pixels()[y * page.m_PitchPixels + x] != expect.Pixels()[y * expect.m_PitchPixels + x]) return false;
        return true;
    };
    // The opponent's turn shows 35 and puts the bar back.
    m_dlg->m_TurnBar.SetColor(CTimeView::kLateColor);
    EXPECT_TRUE(drawn(3, 5));
    EXPECT_EQ(m_dlg->m_TurnBar.GetColor(), CGame::kTurnBarColor);
    EXPECT_EQ(m_dlg->m_TurnBar.GetPos(), 35);
    g_Game.m_MyTurn = 1;
    g_Game.m_RemainingSec = 9;
    EXPECT_TRUE(drawn(0, 9));  // " 9": the space draws as the digit 0
    g_Game.m_RemainingSec = 27;
    EXPECT_TRUE(drawn(2, 7));
    g_Game.m_RemainingSec = -4;
    EXPECT_TRUE(drawn(0, 0));
}

// The clock's digits follow the own turn's seconds as they pass, not its once-a-second steps (which
// keep their own phase: here none comes).
TEST_F(PanelTest, TheClockShowsEachSecondAsItPasses)
{
    m_dlg->m_TimeView.KillTimer(CTimeView::kTimerId);
    EnterRoom(true);
    StartGame(0);
    platform::RunUntilIdle();
    ASSERT_TRUE(ClockShows(3, 5));
    Ticks(21);
    EXPECT_TRUE(ClockShows(3, 3));
    Ticks(19);
    EXPECT_TRUE(ClockShows(3, 3));
    Ticks(1);
    EXPECT_TRUE(ClockShows(3, 2));
}

// A turn the server gives shows on the screen at once, without waiting for the panels' next tick: the
// tab of the player to move and the clock's full 35 seconds.
TEST_F(PanelTest, ATurnShowsOnThePanelsAndTheClockAtOnce)
{
    EnterRoom(true);
    StartGame(0);
    platform::RunUntilIdle();
    const auto toMoveShown = [this](int panel) {
        CRect r;
        m_dlg->m_CharView[panel].GetWindowRect(&r);
        const COLORREF c = platform::ComposeScreen().GetXrgb(r.left + 92, r.top + 3);
        const int red = (c >> 16) & 0xFF, green = (c >> 8) & 0xFF, blue = c & 0xFF;
        return red > 200 && green > 140 && blue < 130;
    };
    ASSERT_TRUE(toMoveShown(0));
    for (const int slot : {1, 0, 1}) {
        SCOPED_TRACE(slot);
        g_Game.m_RemainingSec = 4;
        m_dlg->m_TimeView.Step();
        platform::RunUntilIdle();
        TurnInfo turn{};
        CopyTextTrunc(turn.userId, FieldText(g_Players[slot].m_Info.userId));
        g_Game.OnTurn(&turn);
        EXPECT_EQ(toMoveShown(0), slot == 0);
        EXPECT_EQ(toMoveShown(1), slot == 1);
        if (slot == 1) {
            EXPECT_TRUE(ClockShows(3, 5));
        }
    }
}

// The opponent's turn after an own one that ran out, a game that ends on the own turn without an own
// stone, and a room that resets put the clock back to its rest: 35 and a full blue bar, not the second
// where it stopped.
TEST_F(PanelTest, TheClockRestsOnTheOpponentsTurnWhenAGameEndsOrTheRoomResets)
{
    const auto result = [] {
        const GameResultEntry none[] = {GameResultEntry{}};
        g_Game.OnGameResult(none, 1);
    };
    const auto opponentsTurn = [] {
        TurnInfo turn{};
        CopyTextTrunc(turn.userId, FieldText(g_Players[1].m_Info.userId));
        g_Game.OnTurn(&turn);
    };
    const struct {
        const char* name;
        int secondsLeft;
        std::function<void()> end;
    } ends[] = {
        {"the opponent's turn after an own time-out", 0, opponentsTurn},
        {"the result of a time-out", 0, result},
        {"the result of a forfeit", 12, result},
        {"the room's reset", 20, [] { g_Game.ResetGame(); }},
        {"back in the lobby", 27, [this] { m_dlg->BackToLobby(); }},
    };
    for (const auto& e : ends) {
        SCOPED_TRACE(e.name);
        g_ClientState = CS_ROOM;
        EnterRoom(true);
        StartGame(0);
        Ticks(40);
        platform::AdvanceClockRaw(CGame::kTurnMs - 40 * 50 - 50 - e.secondsLeft * 1000);
        Ticks(1);
        m_dlg->m_TimeView.Step();
        platform::RunUntilIdle();
        ASSERT_EQ(g_Game.m_RemainingSec, e.secondsLeft);
        EXPECT_TRUE(ClockShows(e.secondsLeft / 10, e.secondsLeft % 10));
        e.end();
        platform::RunUntilIdle();
        EXPECT_TRUE(ClockShows(3, 5));
        EXPECT_EQ(m_dlg->m_TurnBar.GetColor(), CGame::kTurnBarColor);
        EXPECT_EQ(m_dlg->m_TurnBar.GetPos(), 35);
        g_Game.ResetGame();
    }
}

// The own turn that follows the opponent's time-out starts with its full seconds: the clock shows 35 at
// once, and its once-a-second step, falling before the board's next tick, neither sounds the last
// seconds nor reddens the bar.
TEST_F(PanelTest, TheOwnTurnAfterTheOpponentsTimeOutStartsWithItsFullSeconds)
{
    m_dlg->m_TimeView.KillTimer(CTimeView::kTimerId);
    EnterRoom(true);
    StartGame(1);
    const auto turnOf = [](int slot) {
        TurnInfo turn{};
        CopyTextTrunc(turn.userId, FieldText(g_Players[slot].m_Info.userId));
        g_Game.OnTurn(&turn);
    };
    turnOf(1);
    Ticks(40);
    platform::AdvanceClockRaw(CGame::kTurnMs);
    Ticks(1);
    ASSERT_LT(g_Game.m_RemainingSec, 0) << "the opponent's time ran out";
    EXPECT_TRUE(ClockShows(3, 5));

    turnOf(0);
    platform::RunUntilIdle();
    EXPECT_EQ(g_Game.m_RemainingSec, CGame::kTurnSeconds);
    EXPECT_TRUE(ClockShows(3, 5));
    m_dlg->m_TimeView.Step();
    platform::RunUntilIdle();
    EXPECT_EQ(Played(CTimeView::kSoundLastSeconds), 0);
    EXPECT_EQ(Played(CTimeView::kSoundElevenLeft), 0);
    EXPECT_EQ(m_dlg->m_TurnBar.GetColor(), CGame::kTurnBarColor);
    EXPECT_EQ(m_dlg->m_TurnBar.GetPos(), 35);
    EXPECT_TRUE(ClockShows(3, 5));
}

// A five on the board whose echo carries no win flag leaves nobody to move: neither panel shows the
// tab, and the clock rests at 35 and sounds nothing.
TEST_F(PanelTest, AFiveOnTheBoardLeavesNobodyToMove)
{
    EnterRoom(true);
    StartGame(1);
    Ticks(40);
    for (int i = 0; i < 4; ++i) {
        EchoMove("rival", 6 + i, 10, CBoard::kBlack);
        EchoMove("me", 6 + i, 12, CBoard::kWhite);
    }
    EchoMove("rival", 10, 10, CBoard::kBlack);
    Ticks(1);
    while (g_Game.m_BlinkPhase == 0) Ticks(1);  // the five in the lit half of its blink
    EXPECT_FALSE(ShowsToMove(0));
    EXPECT_FALSE(ShowsToMove(1));
    EXPECT_TRUE(ClockShows(3, 5));
    WriteSnapshot("game_room_five_unflagged", RECT{0, 0, 800, 600});
    g_Game.m_RemainingSec = 3;
    m_dlg->m_TimeView.Step();
    EXPECT_EQ(Played(CTimeView::kSoundLastSeconds), 0);
}

TEST_F(PanelTest, NumbersAreDrawnLeftToRightWithTheirDigitCuts)
{
    // Digit cuts of the event coin: 8 pixels wide from cut 45 on.
    const xCut* base = g_SprEventCoin.Cut(45);
    ASSERT_NE(base, nullptr);
    const int w = base->m_Width;
    const struct {
        long long value;
        int firstX;  // where the first digit starts, from x = 100; -1: nothing drawn
        int digits;
    } cases[] = {{0, 100, 1}, {7, 100, 1}, {42, 100 - w, 2}, {123, 100, 3}, {-1, -1, 0}, {9876543210LL, 100, 10}};
    for (const auto& c : cases) {
        xPage page;
        page.Create(200, 20, 16);
        page.FillRect(0, 0, 199, 19, 0);
        DrawNumber(100, 2, c.value, &g_SprEventCoin, &page, 45);
        int left = -1, right = -1;
        for (int x = 0; x < 200; ++x)
            for (int y = 0; y < 20; ++y)
                if (page.Pixels()[y * page.m_PitchPixels + x]) {
                    if (left < 0) left = x;
                    right = x;
                }
        if (c.firstX < 0) {
            EXPECT_EQ(left, -1) << c.value;
            continue;
        }
        EXPECT_GE(left, c.firstX) << c.value;
        EXPECT_LT(left, c.firstX + w) << c.value;
        EXPECT_LT(right, c.firstX + w * c.digits) << c.value;
        EXPECT_GE(right, c.firstX + w * (c.digits - 1)) << c.value;
        EXPECT_EQ(DigitCount(c.value), c.digits == 0 ? 1 : c.digits);
    }
}

}  // namespace
}  // namespace roomtest
