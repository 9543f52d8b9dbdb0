/*
 * Holds what the board area shows and turns clicks into moves. CGame sets the state, outcome and
 * points through the game host, and its tick drives Tick, which moves the counters, fades and
 * particles but never changes the state itself. OnClick checks a move locally and sends it; the
 * stone is added later, when CGame receives the echo. Paint chooses the drawing by m_State and
 * also steps some values once a paint rather than once a tick: the gauge level, the blink, the
 * shakes and the wave. Those go through TakeOrKept, so that a whole-screen paint repeats the last
 * picture instead of moving it on.
 */
#include "game/Field.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

#include "core/Globals.h"
#include "game/Game.h"
#include "game/GameHost.h"
#include "game/GameView.h"
#include "game/Player.h"
#include "media/Page.h"
#include "media/Sprite.h"
#include "platform/windows/WholeRepaint.h"
#include "service/FontSubstManager.h"

int g_GaugeLevel = 4;
int g_ParticleCount = 5;

namespace {

constexpr double kPi = 3.141592;
constexpr int kGaugeX = 560, kGaugeY = 255;
constexpr int kGaugeFill = 90;  // pixels of the gauge's filling
constexpr int kPromptLeft = 0, kPromptTop = 530, kPromptRight = 596, kPromptBottom = 570;
constexpr int kResultX = 137;  // x0 = y0 of the result banners
constexpr int kPageWidth = 550;
constexpr int kPlateTop = 528;  // the board's name plate, where the prompts and the points are written
constexpr COLORREF kWhite = RGB(255, 255, 255);

// The stone banner of the waiting board: 8 rows of 30 stones, the lit ones spelling the game's name.
constexpr int kBannerRows = 8;
constexpr int kBannerColumns = 30;
// Each row must hold kBannerColumns characters, as PaintStoneBanner indexes them without looking
// for the string's end.
constexpr const char* kBannerPattern[kBannerRows] = {
    "..##..........................",
    "...#..........................",
    "...#..#...#..###.##....###....",
    "...#..#...#..#..#..#..#...#...",
    "...#..#...#..#..#..#..#...#...",
    "...#..#..##..#..#..#..#...#...",
    "..###..##.#..#..#..#...###....",
    "..............................",
};
// Its wave: process-wide, as the banner goes on from one waiting room to the next; every drawing
// moves it on.
struct Wave {
    double t = 0.0, u = 0.0, v = 0.0;
};
Wave g_Wave;
Wave g_WaveDrawn;  // where the last drawing began

// What a paint takes anew (the shake of a banner, the next turn of the gauge's fade or the prompt's
// colour, the wave): while the screen is painted whole, what the last paint took.
int g_GaugeDrawn = 4;

// Returns the font that was selected before, for Paint to put back, or null when the view or its
// font does not exist and the dc was left alone.
HGDIOBJ SelectNormalFont(CDC* dc)
{
    if (g_pGameView && g_pGameView->m_NormalFont.GetSafeHandle())
        return ::SelectObject(dc->GetSafeHdc(), g_pGameView->m_NormalFont.GetSafeHandle());
    return nullptr;
}

}  // namespace

// The order of the tests matters: a master who is alone is told to wait even if opponentReady is
// set. Blink changes only the START prompt, and the player count is ignored for anyone but the
// master.
WaitingPrompt ChooseWaitingPrompt(bool master, int players, bool opponentReady, bool ownReady, bool blink)
{
    if (master) {
        if (players < 2) return {"다른 참여자를 기다리는 중입니다.", RGB(130, 130, 130)};
        if (opponentReady) return {"게임을 시작하려면 START 버튼을 클릭하세요", blink ? kWhite : RGB(255, 50, 50)};
        return {"다른 플레이어가 아직 READY 버튼을 클릭하지 않았습니다.", RGB(50, 130, 160)};
    }
    if (ownReady) return {"방장이 START 버튼을 클릭하면 게임이 시작됩니다", RGB(50, 130, 160)};
    return {"준비가 되었으면 READY 버튼을 클릭하세요.", RGB(100, 150, 255)};
}

// Reset writes only this object's own members, so constructing the process-wide instance depends
// on no other global object.
CField::CField() { Reset(); }

// Runs at every game start too, through CGame::ResetGame, before the state is set to intro; that
// is what refills the intro counter for each game. The gauge level and the particle count are
// globals and carry on from one game to the next.
void CField::Reset()
{
    m_State = game::FIELD_WAITING;
    m_Outcome = 0;
    m_PromptZoom = kPromptZoomStart;
    m_Fade = 0;
    m_PointChange = 0;
    m_Extra = 0;
    m_IntroCounter = kIntroCounterStart;
    // Entry i is the cosine of 2 * i degrees, so the 180 entries make one full turn; entry 45
    // stands for 90 degrees.
    for (int i = 0; i < kCosines; ++i) m_Cosine[i] = std::cos(2 * i * kPi / 180);
    for (int i = 0; i < kParticles; ++i) {
        m_Active[i] = 0;
        m_Phase[i] = 0;
    }
}

bool CField::CellAt(int px, int py, int& x, int& y)
{
    // With both limits excluded, pixels 20 to 529 remain. Pixel 45 gives 26 / 27 + 1 = 1, pixel 46
    // gives cell 2, and 529 gives 510 / 27 + 1 = 19, so the result never leaves 1..19.
    if (px <= kCellOrigin || px >= kClickLimit || py <= kCellOrigin || py >= kClickLimit) return false;
    x = (px - kCellOrigin) / kCellSize + 1;
    y = (py - kCellOrigin) / kCellSize + 1;
    return true;
}

void CField::Tick()
{
    // Counts down in every state, not only the intro, and rests at 0 until the next Reset.
    if (m_IntroCounter > 0) --m_IntroCounter;
    switch (m_State) {
    case game::FIELD_WAITING:
        // From 180 this takes eight ticks to reach 100, and PaintWaiting holds the prompt's text
        // back until then.
        if (m_PromptZoom > 100) m_PromptZoom = m_PromptZoom - 10 < 100 ? 100 : m_PromptZoom - 10;
        break;
    case game::FIELD_INTRO:
        // Steps of 3 pass 100 on the 34th tick (99, then 102), hence the clamp. CGame::Tick reads
        // this fade to decide when the intro gives way to playing.
        if (m_Fade < 100) m_Fade = m_Fade + 3 > 100 ? 100 : m_Fade + 3;
        break;
    case game::FIELD_RESULT:
        if (m_Fade > 0) m_Fade = m_Fade - 5 < 0 ? 0 : m_Fade - 5;
        break;
    default: break;
    }
    StepParticles();
}

// Moves the particles in every state, so some are already falling when a result first shows them.
// A particle that leaves the bottom goes inactive and is started again at the top on the next
// tick.
void CField::StepParticles()
{
    const int count = g_ParticleCount < kParticles ? g_ParticleCount : kParticles;
    for (int i = 0; i < count; ++i) {
        if (!m_Active[i]) {
            m_Active[i] = 1;
            m_PartX[i] = std::rand() % 700 - 126;
            m_PartY[i] = 0;
            // The angle is an index into m_Cosine, not degrees: 0 to 150 in tens.
            m_Angle[i] = (std::rand() % 16) * 10;
            m_Speed[i] = std::rand() % 8 + 8;
            m_Phase[i] = std::rand() % 40;
            continue;
        }
        m_PartY[i] += m_Speed[i];
        // The sideways step is 6 to 11 pixels times the cosine, so a particle swings left and
        // right as its angle turns.
        m_PartX[i] += static_cast<int>((std::rand() % 6 + 6) * m_Cosine[m_Angle[i]]);
        // Twenty entries are 40 degrees a tick. The wrap to 0 must come before the next use of
        // m_Cosine, which ends at index 179.
        m_Angle[i] += 20;
        if (m_Angle[i] >= kCosines) m_Angle[i] = 0;
        if (++m_Phase[i] > 46) m_Phase[i] = 0;
        if (m_PartY[i] > 600) m_Active[i] = 0;
    }
    // The count outlives the game: after a win has raised it to 33, a later loss still moves 33
    // particles, and PaintResult's own limit keeps the drawn ones to 25.
    if ((m_Outcome == game::OUTCOME_WIN && g_ParticleCount < kWinParticles) ||
        (m_Outcome == game::OUTCOME_LOSS && g_ParticleCount < kLossParticles))
        ++g_ParticleCount;
}

// The checks run from the silent ones to the ones that answer with a sound. A refused cell leaves
// the turn with the player, who can click again; only an accepted one gives the turn up and is
// sent.
void CField::OnClick(int px, int py)
{
    game::IGameHost& host = game::GameHost();
    CGame& game = g_Game;
    if (host.RoomPlaying() != 1 || !game.m_MyTurn || game.m_ClickLockB != 0 || game.m_ClickLockA == 1) return;
    int x = 0, y = 0;
    if (!CellAt(px, py, x, y)) return;
    // The counter falls from 45 to 15 in 30 ticks, about a second and a half after the start, and
    // only then are clicks taken.
    if (m_IntroCounter > kIntroClickLock) return;
    const int colour = game.m_Board.m_MyColor;
    if (game.m_Running && game.m_MyTurn && game.m_Board.Cell(x, y) != CBoard::kEmpty) {
        host.PlaySound(kSoundOccupied);
        return;
    }
    if (!game.m_Running || game.m_MyTurn != 1) return;

    // Asked while the cell is still empty. Storing the answer either way also clears a mark left
    // by an earlier refusal.
    m_DoubleThreeMark = game.IsDoubleThree(x, y, colour);
    if (m_DoubleThreeMark == 1) {
        host.PlaySound(kSoundDoubleThree);
        return;
    }
    // The move is taken: no second click can send another.
    game.m_MyTurn = 0;

    // The trial: the stone put in and taken out again; a five it makes is marked at once.
    int& cell = game.m_Board.m_Stones[CBoard::Index(x, y)];
    const int kept = cell;
    cell = colour;
    // More than a test: when it finds a five, CheckFive sets the highlights and g_FiveShown, and
    // those stay after the trial stone is taken out.
    const int win = game.CheckFive(x, y, colour);
    // The cell must be empty again, because CGame::OnMove adds the stone from the echo and drops a
    // move onto a taken cell.
    cell = kept;
    if (win) host.EnableForfeit(false);

    // Zeroed first, so that no field goes out with leftover memory.
    game::MoveRecord move{};
    CopyTextTrunc(move.userId, FieldText(g_Players[0].m_Info.userId));
    move.win = win;
    move.x = x;
    move.y = y;
    move.colour = colour;
    host.SendMove(move);
    host.PlaySound(kSoundStone);
}

// ---- Drawing

void CField::Paint(xPage* page, CDC* dc)
{
    // The page takes the sprites and the dc the texts, so nothing is drawn unless both are there.
    if (!page || !dc) return;
    const int oldMode = dc->SetBkMode(TRANSPARENT);
    const HGDIOBJ oldFont = SelectNormalFont(dc);
    switch (m_State) {
    case game::FIELD_WAITING: PaintWaiting(page, dc); break;
    case game::FIELD_INTRO: {
        // The level drops by one for every ten points of fade: 7 at 0, 4 at 35, 0 from 70 on,
        // while the same fade is also the picture's scale in percent.
        const int level = m_Fade <= 70 ? 7 - m_Fade / 10 : 0;
        page->DrawSpriteCutScaled(358, 354, &g_SprGameBack, 3, m_Fade, m_Fade, BLIT_PERCENT | BLIT_CENTRE | BLIT_ALPHA,
                                  level, 0);
        PaintGauge(page);
        // The banner bids the first mover play black: it is for the first mover's first turn alone,
        // not for a second player whose opponent has moved during the intro.
        const bool firstMove = g_Game.m_Board.m_MyColor == CBoard::kBlack && g_Game.m_Board.m_MoveCount == 0;
        if (g_Game.m_MyTurn && firstMove && m_IntroCounter > 0) {
            // The title unfolds over the first ten ticks: at counter 40, h is 50 and the scales
            // are 150 and 50 percent; at 35 both are 100, which meets the fixed size below without
            // a jump.
            if (m_IntroCounter >= 35) {
                int h = (kIntroCounterStart - m_IntroCounter) * 10;
                if (h < 1) h = 1;
                page->DrawSpriteCutScaled(275, 285, &g_SprStartTitle, 0, 200 - h, h, BLIT_PERCENT | BLIT_CENTRE, 31, 0);
            } else {
                page->DrawSpriteCutScaled(275, 285, &g_SprStartTitle, 0, 100, 100, BLIT_PERCENT | BLIT_CENTRE, 31, 0);
            }
        }
        break;
    }
    case game::FIELD_PLAYING:
        page->DrawSpriteCut(83 + m_OverlayX, 79 + m_OverlayY, &g_SprGameBack, 3, 0, 31, 0);
        PaintGauge(page);
        if (g_Game.m_MyTurn) {
            // Whole seconds are compared, so the warning stands for the one second in which 11000
            // to 11999 ms remain.
            if (g_Game.m_RemainingSec == 11) {
                // Gives -10 to -1, so the first warning picture jitters between x 213 and 222
                // while the second stays still.
                const int x = platform::TakeOrKept(m_WarningShake, [] { return std::rand() % 10 - 10; });
                page->DrawSpriteCut(183 + x + 40, 193, &g_SprDieTitle, 1, BLIT_HOTSPOT, 31, 0);
                page->DrawSpriteCut(163, 243, &g_SprDieTitle, 0, BLIT_HOTSPOT, 31, 0);
            }
            // The mark shows for one paint.
            const int mark = platform::TakeOrKept(m_DoubleThreeDrawn, [this] { return std::exchange(m_DoubleThreeMark, 0); });
            if (mark) page->DrawSpriteCut(163, 243, &g_SprSamsam, 0, BLIT_HOTSPOT, 31, 0);
        }
        break;
    case game::FIELD_RESULT: PaintResult(page, dc); break;
    default: break;
    }
    // The font belongs to the view, and GDI cannot properly delete a font that is still selected
    // into a dc.
    if (oldFont) ::SelectObject(dc->GetSafeHdc(), oldFont);
    dc->SetBkMode(oldMode);
}

// Steps the shared level and draws the frame. The filling is added only in a running game on the
// own turn, once the level has reached 0: from 4 that is the fourth paint after the intro.
void CField::PaintGauge(xPage* page)
{
    // The frame fades in while no game is played and out while one is, a level a paint.
    const bool resting = m_State == game::FIELD_WAITING || m_State == game::FIELD_INTRO;
    const int level = platform::TakeOrKept(g_GaugeDrawn, [resting] {
        if (resting && g_GaugeLevel < 4) ++g_GaugeLevel;
        if (!resting && g_GaugeLevel > 0) --g_GaugeLevel;
        return g_GaugeLevel;
    });
    if (resting || level > 0) {
        page->DrawSpriteCut(kGaugeX, kGaugeY, &g_SprTGage, 0, BLIT_ALPHA, level, 0);
        return;
    }
    // CGame::Tick holds the time at zero only on the own turn, so it can be negative here.
    const int remaining = g_Game.m_Remaining < 0 ? 0 : g_Game.m_Remaining;
    page->DrawSpriteCut(kGaugeX, kGaugeY, &g_SprTGage, 0, 0, 31, 0);
    if (game::GameHost().RoomPlaying() == 1 && g_Game.m_MyTurn) {
        // k is the number of pixels cut off the top of the filling: 0 with 35000 ms left, 45 with
        // 17500, 90 with none. A longer time would make it negative, so it is held at 0.
        int k = kGaugeFill - static_cast<int>(static_cast<float>(remaining / 35000.0) * 90.0);
        if (k < 0) k = 0;
        page->SetClip(0, kGaugeY + k, 590, 600);
        page->DrawSpriteCut(kGaugeX, kGaugeY, &g_SprTGage, 1, BLIT_CLIP | BLIT_ALPHA, 6, 0);
    }
}

// Each offset lies between -2 and 3 pixels.
POINT CField::Shake()
{
    return platform::TakeOrKept(m_Shake, [] {
        const int x = std::rand() % 6 - 2;
        return POINT{x, std::rand() % 6 - 2};
    });
}

void CField::PaintWaiting(xPage* page, CDC* dc)
{
    PaintGauge(page);
    const POINT shake = Shake();
    page->DrawSpriteCut(91 + shake.x, 91 + shake.y, &g_SprTitle, 0, BLIT_HOTSPOT, 31, 0);
    if (m_PromptZoom <= 100) {
        // The second test keeps an empty local slot from passing as the master, whatever the id
        // comparison says.
        const bool master = game::IdEquals(g_CurRoom.ownerId, g_Players[0].m_Info.userId) && !g_Players[0].IsEmpty();
        // The lambda flips the stored value and the result is read from the member afterwards, so
        // the flip must come before the prompt is chosen.
        platform::TakeOrKept(m_PromptBlink, [this] { return m_PromptBlink ^ 1; });
        const WaitingPrompt prompt = ChooseWaitingPrompt(master, g_CurRoom.players, g_Players[1].m_Ready != 0,
                                                         g_Players[0].m_Ready != 0, m_PromptBlink == 0);
        dc->SetTextColor(prompt.colour);
        RECT r{kPromptLeft, kPromptTop, kPromptRight, kPromptBottom};
        FontSubDrawText(dc->GetSafeHdc(), prompt.text, &r, DT_CENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
    PaintStoneBanner(page);
}

// Works on a copy of the wave and stores it back only at the end. A whole-screen paint starts from
// where the last drawing began and stores nothing, so it produces the same picture.
void CField::PaintStoneBanner(xPage* page)
{
    // Cut 2 is the lit stone, so the banner needs three cuts.
    if (g_SprWaveStone.CutCount() < 3) return;
    Wave w = platform::TakeOrKept(g_WaveDrawn, [] { return g_Wave; });
    w.t += 0.01;
    const double wave = std::sin(w.t);
    // Swings between 6 and 14 pixels.
    const double amplitude = wave * 4 + 10;
    double shift[kBannerColumns];
    for (int c = 0; c < kBannerColumns; ++c) {
        const double r = c * 0.5;
        // The factor r - 7 is zero at column 14, so the columns spread and close around it by at
        // most 7 pixels.
        shift[c] = std::trunc(wave * std::cos(w.u) * (r - 7));
        w.u += 0.005;
    }
    // The wave carries the lowest rows down to the name plate: they stay on the wood, clear of the
    // prompt written on the plate.
    page->SetClip(0, 0, kPageWidth - 1, kPlateTop - 1);
    for (int p = 0; p < kBannerRows; ++p) {
        for (int c = 0; c < kBannerColumns; ++c) {
            const double r = c * 0.5;
            // Since r grows by a half, columns are 11 pixels apart: column 0 rests at 120, column
            // 29 at 439.
            const int x = static_cast<int>(std::trunc(shift[c] + 22 * r + 120));
            const int y = static_cast<int>(std::trunc(std::sin(w.v + r) * amplitude + 410 + 16 * p));
            page->DrawSpriteCut(x, y, &g_SprWaveStone, kBannerPattern[p][c] == '#' ? 2 : 0, BLIT_HOTSPOT | BLIT_CLIP, 31, 0);
        }
        w.v += 0.01;
    }
    if (!platform::PaintingScreenWhole()) g_Wave = w;
}

// The outcome picks banner, text and particles together; a draw has neither points nor particles.
// Leaving the room is the last step, after all drawing.
void CField::PaintResult(xPage* page, CDC* dc)
{
    PaintGauge(page);
    const POINT shake = Shake();
    const char* format = nullptr;
    const xSprite* particles = nullptr;
    int particleLimit = 0;
    switch (m_Outcome) {
    case game::OUTCOME_WIN:
        page->DrawSpriteCut(kResultX + shake.x, kResultX + shake.y, &g_SprTitle, 1, BLIT_HOTSPOT, 31, 0);
        page->DrawSpriteCut(212, 212, &g_SprTitle, 3, BLIT_HOTSPOT, 31, 0);
        format = "      승점: +%d";
        particles = &g_SprSakura;
        particleLimit = kWinParticles;
        break;
    case game::OUTCOME_LOSS:
        page->DrawSpriteCut(kResultX + shake.x, kResultX + shake.y, &g_SprTitle, 2, BLIT_HOTSPOT, 31, 0);
        page->DrawSpriteCut(222, 182, &g_SprTitle, 4, BLIT_HOTSPOT, 31, 0);
        // No sign in the text: a loss has a negative change, so -12 brings its own minus, whereas
        // the winning text has to add the plus.
        format = "      승점: %d";
        particles = &g_SprSnow;
        particleLimit = kLossParticles;
        break;
    case game::OUTCOME_DRAW:
        page->DrawSpriteCut(kResultX, kResultX, &g_SprTitle, 1, BLIT_HOTSPOT, 31, 0);
        page->DrawSpriteCut(kResultX + shake.x, kResultX + shake.y, &g_SprTitle, 3, BLIT_HOTSPOT, 31, 0);
        break;
    default: break;
    }
    if (format) {
        char text[64];
        std::snprintf(text, sizeof text, format, m_PointChange);
        dc->SetTextColor(kWhite);
        FontSubTextOut(dc->GetSafeHdc(), 337, 529, text, -1);
    }
    if (particles) {
        // Only the cuts the sprite has: a short or missing file draws fewer particles.
        for (int i = 0; i < particleLimit && i < kParticles; ++i)
            if (m_Active[i])
                if (const xCut* cut = particles->Cut(i)) page->DrawCut(m_PartX[i], m_PartY[i], cut, 0, 31, 0);
    }
    page->DrawSpriteCut(634, 441, &g_SprPC, 0, BLIT_HOTSPOT, 31, 0);
    if (g_EventCoinOn && m_Outcome == game::OUTCOME_WIN)
        page->DrawSpriteCut(230, 450, &g_SprEventCoin, 44, BLIT_ALPHA_PLANE, 31, 0);
    // The screen painted whole leaves the room to the paints that show it.
    if (game::GameHost().ExitReserved() && !platform::PaintingScreenWhole()) game::GameHost().LeaveRoom();
}
