// The board area's logic: the room's display state (waiting, intro, playing, result), a click turned
// into a cell under the local rules and sent as the move, and everything drawn above the stones:
// prompts, the intro banner, the time gauge, warnings, the result banners, the points and the falling
// particles of a result. One process-wide instance, g_Field; the board view ticks and paints it.
#pragma once

#include "platform/Platform.h"

class xPage;

class CField {
public:
    static constexpr int kParticles = 33;
    static constexpr int kCosines = 180;
    static constexpr int kWinParticles = 33;
    static constexpr int kLossParticles = 25;
    static constexpr int kPromptZoomStart = 180;
    static constexpr int kIntroCounterStart = 45;
    static constexpr int kIntroClickLock = 15;  // clicks are ignored while the intro counter is above this

    // The board's cells: 27 pixels each, the first starting 19 pixels in; clicks are taken strictly
    // inside (19, 530) both ways.
    static constexpr int kCellOrigin = 19;
    static constexpr int kCellSize = 27;
    static constexpr int kClickLimit = 530;

    // Sound effects of the board.
    static constexpr int kSoundOccupied = 4;
    static constexpr int kSoundDoubleThree = 5;
    static constexpr int kSoundStone = 9;

    CField();
    virtual ~CField() = default;
    CField(const CField&) = delete;
    CField& operator=(const CField&) = delete;

    // Back to waiting: no outcome, the prompt zoomed out, the intro counter full, every particle at rest.
    void Reset();
    // One 50 ms step: the intro counter, the zoom or fade of the state, and the particles.
    void Tick();
    // A button press at page coordinates: on the own turn of a running game, the cell under it is
    // checked (occupied, double three) and, when free, sent as the move.
    void OnClick(int px, int py);
    // Draws the state onto the page; dc holds the page's bitmap (for the texts).
    void Paint(xPage* page, CDC* dc);
    void OnMouseMove(int, int) {}
    void OnLButtonUp(int, int) {}

    // The cell (1..19 both ways) under a page point, or false outside the board.
    static bool CellAt(int px, int py, int& x, int& y);

    int m_State = 0;         // game::FieldState
    int m_Outcome = 0;       // game::Outcome, 0 for none
    int m_PromptZoom = kPromptZoomStart;
    int m_Fade = 0;          // intro: 0 up to 100; result: 200 down to 0
    int m_PointChange = 0;   // the own point change of the result
    int m_Extra = 0;         // the result's extra value; stored only
    DWORD m_ResultTick = 0;  // GetTickCount when the result arrived
    int m_PartX[kParticles] = {};
    int m_PartY[kParticles] = {};
    int m_Speed[kParticles] = {};
    int m_Phase[kParticles] = {};
    int m_Angle[kParticles] = {};
    int m_Active[kParticles] = {};
    double m_Cosine[kCosines] = {};
    int m_OverlayX = 0, m_OverlayY = 0;  // added to the playing overlay's place; always 0
    int m_IntroCounter = kIntroCounterStart;
    int m_TurnSpare = 0;
    int m_DoubleThreeMark = 0;  // the last double-three refusal, shown by the next paint while playing

private:
    void StepParticles();
    void PaintGauge(xPage* page);
    // The shake of the waiting title or the result banner: a new random offset each way at every paint.
    POINT Shake();
    void PaintWaiting(xPage* page, CDC* dc);
    void PaintStoneBanner(xPage* page);
    void PaintResult(xPage* page, CDC* dc);

    // What each paint takes anew, kept for the screen painted whole (platform::TakeOrKept).
    int m_PromptBlink = 0;  // the master's START prompt alternates its colour on every paint
    POINT m_Shake{0, 0};    // the waiting title's or the result banner's shake
    int m_WarningShake = 0;
    int m_DoubleThreeDrawn = 0;
};

extern CField g_Field;
// The gauge's level (from 4 at the start of the program) and the number of particles that fall (from
// 5, growing by one a tick during a result up to the outcome's number, and never shrinking).
extern int g_GaugeLevel;
extern int g_ParticleCount;

// The waiting prompt under the board: its text and colour for the local user's place in the room.
struct WaitingPrompt {
    const char* text;
    COLORREF colour;
};
// blink: the paint's turn of the master's START prompt (white on odd turns).
WaitingPrompt ChooseWaitingPrompt(bool master, int players, bool opponentReady, bool ownReady, bool blink);
