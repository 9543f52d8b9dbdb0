// The field's logic: a click to a cell and the order of its refusals, the move it sends, and the
// display states, fades, zoom and particles over the ticks.
#include <gtest/gtest.h>

#include <cstring>

#include "game/Field.h"
#include "game/Game.h"
#include "game/Player.h"
#include "tests/game/FakeGameHost.h"

namespace {

using gametest::MakeUser;
using gametest::SetId;

// A page point in the middle of a cell.
int Mid(int cell) { return CField::kCellOrigin + CField::kCellSize * (cell - 1) + 13; }

class FieldTest : public gametest::GameFixture {
public:
    void SetUp() override
    {
        GameFixture::SetUp();
        g_Field.Reset();
        g_Players[0].SetInfo(MakeUser(1, "me", "나"));
        g_Players[1].SetInfo(MakeUser(2, "rival", "맞수"));
        // The particle count is a global that the field's ticks raise and Reset leaves alone, so
        // it is put back to 5 by hand.
        g_ParticleCount = 5;
    }

    // The own turn of a running game, black, the intro's click lock over.
    void OwnTurn()
    {
        // Each value opens one gate of OnClick; RefusedClicksSendNothing starts from this state
        // and closes a single gate per case.
        host.playing = 1;
        g_Game.m_Running = 1;
        g_Game.m_MyTurn = 1;
        g_Game.m_Board.m_MyColor = CBoard::kBlack;
        g_Field.m_IntroCounter = CField::kIntroClickLock;
    }
    void Put(int x, int y, int colour) { g_Game.m_Board.m_Stones[CBoard::Index(x, y)] = colour; }
    // A test body is a class derived from FieldTest, which may not reach the protected host
    // through a FieldTest reference. The lambdas of the refusal table hold just such a reference,
    // hence this public accessor.
    gametest::FakeGameHost& Host() { return host; }
    static void Ticks(int n)
    {
        // Ticks the field alone, past the game model, so neither the turn clock nor a state change
        // made by g_Game takes part.
        for (int i = 0; i < n; ++i) g_Field.Tick();
    }
};

TEST_F(FieldTest, PagePointsToCells)
{
    // Cells are 26 pixels wide from 20 on: 20 to 45 is cell 1, 46 opens cell 2, and 275 gives (275
    // - 20) / 26 = 9, counted from 1 as cell 10. Nineteen such cells end at 513, yet the board
    // reaches to 529, and the strip between still belongs to cell 19.
    const struct {
        int px, py;
        bool on;
        int x, y;
    } cases[] = {
        {19, 100, false, 0, 0}, {100, 19, false, 0, 0}, {530, 100, false, 0, 0}, {531, 100, false, 0, 0},
        {100, 530, false, 0, 0}, {-5, 100, false, 0, 0},   {20, 20, true, 1, 1},    {45, 45, true, 1, 1},
        {46, 46, true, 2, 2},   {505, 505, true, 19, 19},  {529, 529, true, 19, 19}, {275, 20, true, 10, 1},
    };
    for (const auto& c : cases) {
        int x = -1, y = -1;
        EXPECT_EQ(CField::CellAt(c.px, c.py, x, y), c.on) << c.px << "," << c.py;
        if (c.on) {
            EXPECT_EQ(x, c.x) << c.px;
            EXPECT_EQ(y, c.y) << c.py;
        }
    }
}

TEST_F(FieldTest, AFreeCellOnTheOwnTurnIsSentOnce)
{
    OwnTurn();
    // Mid gives the pixel (111, 423), for instance 20 + 26 * 3 + 13 = 111; the record sent has to
    // carry the cell (4, 16) instead.
    g_Field.OnClick(Mid(4), Mid(16));
    ASSERT_EQ(host.moves.size(), 1u);
    const game::MoveRecord& m = host.moves[0];
    EXPECT_STREQ(m.userId, "me");
    EXPECT_EQ(m.win, 0);
    EXPECT_EQ(m.x, 4);
    EXPECT_EQ(m.y, 16);
    EXPECT_EQ(m.colour, CBoard::kBlack);
    EXPECT_EQ(m.zero20, 0);
    EXPECT_EQ(m.zero36, 0);
    EXPECT_EQ(host.sounds, std::vector<int>{CField::kSoundStone});
    // The turn is given up at once: the stone itself comes only with the echo.
    EXPECT_EQ(g_Game.m_MyTurn, 0);
    EXPECT_EQ(g_Game.m_Board.Cell(4, 16), CBoard::kEmpty);
    // The cell (5, 16) is free as well, so it is the turn given up by the first click that refuses
    // this one.
    g_Field.OnClick(Mid(5), Mid(16));
    EXPECT_EQ(host.moves.size(), 1u);
}

TEST_F(FieldTest, RefusedClicksSendNothing)
{
    const struct {
        const char* name;
        void (*set)(FieldTest&);
        int sound;  // -1: none
        int mark;
    } cases[] = {
        {"during the intro", [](FieldTest&) { g_Field.m_IntroCounter = CField::kIntroClickLock + 1; }, -1, 0},
        {"no game playing", [](FieldTest& t) { t.Host().playing = 0; }, -1, 0},
        {"the opponent's turn", [](FieldTest&) { g_Game.m_MyTurn = 0; }, -1, 0},
        {"click lock A", [](FieldTest&) { g_Game.m_ClickLockA = 1; }, -1, 0},
        {"click lock B", [](FieldTest&) { g_Game.m_ClickLockB = 1; }, -1, 0},
        {"an occupied cell", [](FieldTest& t) { t.Put(10, 10, CBoard::kWhite); }, CField::kSoundOccupied, 0},
        {"not running", [](FieldTest&) { g_Game.m_Running = 0; }, -1, 0},
        {"a double three",
         [](FieldTest& t) {
             // With a black stone on (10, 10), the row from 8 to 10 and the column from 8 to 10
             // both become threes with open ends, which is the pair this refusal is about.
             t.Put(8, 10, CBoard::kBlack);
             t.Put(9, 10, CBoard::kBlack);
             t.Put(10, 8, CBoard::kBlack);
             t.Put(10, 9, CBoard::kBlack);
         },
         CField::kSoundDoubleThree, 1},
    };
    for (const auto& c : cases) {
        // One test body holds all the cases, so SetUp is run again by hand: it empties the host's
        // records and undoes the last case's change before OwnTurn opens the gates and the case
        // closes its own.
        SetUp();
        OwnTurn();
        c.set(*this);
        g_Field.OnClick(Mid(10), Mid(10));
        EXPECT_TRUE(host.moves.empty()) << c.name;
        EXPECT_EQ(host.sounds, c.sound < 0 ? std::vector<int>{} : std::vector<int>{c.sound}) << c.name;
        EXPECT_EQ(g_Field.m_DoubleThreeMark, c.mark) << c.name;
        // Nothing was taken: the turn stays, and so does the cell.
        if (c.sound >= 0) {
            EXPECT_EQ(g_Game.m_MyTurn, 1) << c.name;
        }
    }
}

TEST_F(FieldTest, AWinningClickSendsItsFlagAndMarksTheFour)
{
    OwnTurn();
    // Stones on 5 to 8 and the click on 9 make exactly five. The marks have to cover the clicked
    // cell too, although its trial stone is gone again afterwards.
    for (int x = 5; x <= 8; ++x) Put(x, 3, CBoard::kBlack);
    host.forfeitEnabled = true;
    g_Field.OnClick(Mid(9), Mid(3));
    ASSERT_EQ(host.moves.size(), 1u);
    EXPECT_EQ(host.moves[0].win, 1);
    EXPECT_FALSE(host.forfeitEnabled);
    EXPECT_EQ(g_FiveShown, 1);
    for (int x = 5; x <= 9; ++x) EXPECT_EQ(g_Game.m_Board.m_Highlight[CBoard::Index(x, 3)], 1) << x;
    // The trial stone is taken out again.
    EXPECT_EQ(g_Game.m_Board.Cell(9, 3), CBoard::kEmpty);
    // A six is no win.
    SetUp();
    OwnTurn();
    // Five stones on 4 to 8 and the click on 9 make six in a row, so the move is still sent but
    // without the win flag.
    for (int x = 4; x <= 8; ++x) Put(x, 3, CBoard::kBlack);
    g_Field.OnClick(Mid(9), Mid(3));
    ASSERT_EQ(host.moves.size(), 1u);
    EXPECT_EQ(host.moves[0].win, 0);
    EXPECT_EQ(g_FiveShown, 0);
}

TEST_F(FieldTest, TheIntroLocksClicksForItsFirstThirtyTicks)
{
    OwnTurn();
    // OwnTurn leaves the counter at the value that lets clicks through, so the intro is put back
    // to its start here. The click after tick 29 is refused and the same click after tick 30
    // passes, which pins the limit to a single tick.
    g_Field.m_IntroCounter = CField::kIntroCounterStart;
    Ticks(29);
    g_Field.OnClick(Mid(3), Mid(3));
    EXPECT_TRUE(host.moves.empty());
    Ticks(1);
    g_Field.OnClick(Mid(3), Mid(3));
    EXPECT_EQ(host.moves.size(), 1u);
}

TEST_F(FieldTest, TheIntroBecomesThePlayAfterThirtyFourTicks)
{
    // The program's own host: the game model hands its field states to g_Field.
    game::SetGameHost(nullptr);
    game::GameStartInfo start{};
    SetId(start.userId[0], "me");
    SetId(start.userId[1], "rival");
    g_Game.OnGameStart(&start);
    ASSERT_EQ(g_Field.m_State, game::FIELD_INTRO);
    // The loop runs 33 ticks, which at 3 a tick bring the fade to 99; the tick after it passes 100
    // and starts the play. The clock is not advanced, so the change depends on the number of ticks
    // and not on the time.
    for (int tick = 1; tick < 34; ++tick) g_Game.Tick();
    EXPECT_EQ(g_Field.m_State, game::FIELD_INTRO);
    g_Game.Tick();
    EXPECT_EQ(g_Field.m_State, game::FIELD_PLAYING);
    EXPECT_EQ(g_Field.m_Fade, 0);
    EXPECT_EQ(g_Field.m_IntroCounter, 11);
    g_Game.ResetGame();
    EXPECT_EQ(g_Field.m_State, game::FIELD_WAITING);
}

TEST_F(FieldTest, ZoomAndFadesStopAtTheirEnds)
{
    Ticks(7);
    EXPECT_EQ(g_Field.m_PromptZoom, 110);
    // The eighth tick takes the zoom from 110 to its end at 100, and the five that follow must not
    // carry it lower.
    Ticks(1);
    EXPECT_EQ(g_Field.m_PromptZoom, 100);
    Ticks(5);
    EXPECT_EQ(g_Field.m_PromptZoom, 100);

    g_Field.m_State = game::FIELD_RESULT;
    g_Field.m_Fade = CGame::kResultFade;
    Ticks(39);
    EXPECT_EQ(g_Field.m_Fade, 5);
    Ticks(3);
    EXPECT_EQ(g_Field.m_Fade, 0);
}

TEST_F(FieldTest, ResultParticlesGrowToTheOutcomesNumberAndStay)
{
    // Fixes the sequence of rand, so a failure can be repeated.
    std::srand(3);
    g_Field.m_State = game::FIELD_RESULT;
    g_Field.m_Outcome = game::OUTCOME_LOSS;
    // One particle joins on each tick: 5 + 19 = 24. The next tick reaches the limit of a loss, 25,
    // and the other four add none; a win then lifts the limit to 33.
    Ticks(19);
    EXPECT_EQ(g_ParticleCount, 24);
    Ticks(5);
    EXPECT_EQ(g_ParticleCount, 25);
    g_Field.m_Outcome = game::OUTCOME_WIN;
    Ticks(40);
    EXPECT_EQ(g_ParticleCount, 33);
    // A later loss keeps them all falling.
    g_Field.Reset();
    g_Field.m_Outcome = game::OUTCOME_LOSS;
    Ticks(3);
    EXPECT_EQ(g_ParticleCount, 33);
    // They fall, and come back from the top once past the bottom.
    int active = 0;
    for (int i = 0; i < CField::kParticles; ++i) active += g_Field.m_Active[i];
    EXPECT_EQ(active, CField::kParticles);
    for (int i = 0; i < 80; ++i) g_Field.Tick();
    for (int i = 0; i < CField::kParticles; ++i) {
        EXPECT_LE(g_Field.m_PartY[i], 600 + 15) << i;
        EXPECT_GE(g_Field.m_Angle[i], 0);
        EXPECT_LT(g_Field.m_Angle[i], CField::kCosines);
    }
}

TEST_F(FieldTest, TheWaitingPromptByPlaceInTheRoom)
{
    // The second row keeps opponentReady set with one player in the room, so the number of players
    // has to outrank the flag. The START rows differ in blink alone, which turns the red text
    // white.
    const struct {
        bool master;
        int players;
        bool opponentReady, ownReady, blink;
        const char* text;
        COLORREF colour;
    } cases[] = {
        {true, 1, false, false, false, "다른 참여자를 기다리는 중입니다.", RGB(130, 130, 130)},
        {true, 1, true, false, false, "다른 참여자를 기다리는 중입니다.", RGB(130, 130, 130)},
        {true, 2, true, false, false, "게임을 시작하려면 START 버튼을 클릭하세요", RGB(255, 50, 50)},
        {true, 2, true, false, true, "게임을 시작하려면 START 버튼을 클릭하세요", RGB(255, 255, 255)},
        {true, 2, false, true, false, "다른 플레이어가 아직 READY 버튼을 클릭하지 않았습니다.", RGB(50, 130, 160)},
        {false, 2, true, true, false, "방장이 START 버튼을 클릭하면 게임이 시작됩니다", RGB(50, 130, 160)},
        {false, 2, false, false, true, "준비가 되었으면 READY 버튼을 클릭하세요.", RGB(100, 150, 255)},
    };
    for (const auto& c : cases) {
        const WaitingPrompt p = ChooseWaitingPrompt(c.master, c.players, c.opponentReady, c.ownReady, c.blink);
        EXPECT_STREQ(p.text, c.text);
        EXPECT_EQ(p.colour, c.colour) << c.text;
    }
}

}  // namespace
