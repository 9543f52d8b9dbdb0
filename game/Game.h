// The one game the client takes part in: the board and its rules, the turn flags, the 35-second move
// clock, the blink phase of a shown five, the seat numbering, and the handlers of the four server
// messages of a game. The server decides every turn, move and result; the client shows them, keeps its
// own clock, refuses illegal clicks and reports its own time-out.
#pragma once

#include "game/Board.h"
#include "game/GameRecords.h"
#include "platform/base/Types.h"

class xPage;

class CGame {
public:
    static constexpr int kTurnMs = 35000;
    static constexpr int kTurnSeconds = 35;
    static constexpr COLORREF kTurnBarColor = RGB(0, 0, 220);
    static constexpr int kIntroFadeDone = 100;  // the field leaves its intro at this fade
    static constexpr int kResultFade = 200;
    static constexpr int kBlinkTicks = 8;       // ticks of 50 ms per blink phase

    // Sound effects of the game.
    static constexpr int kSoundGameStart = 0;
    static constexpr int kSoundWin = 2;
    static constexpr int kSoundLoss = 3;
    static constexpr int kSoundStone = 9;
    static constexpr int kMusicGame = 1;

    CGame() = default;
    CGame(const CGame&) = delete;
    CGame& operator=(const CGame&) = delete;

    // Back to the waiting state: no game, no result, round flags of both seats reset, clock at 35 s
    // from now, board and stone list cleared.
    void ResetGame();
    // SV_GAME_START: clock, colours by the first mover, seat flags, intro. A start whose ids do not
    // match the seats, or whose first mover is no seat, stops the game again and leaves the room.
    void OnGameStart(const game::GameStartInfo* info);
    // SV_TURN: gives the turn to the named player and restarts the clock; a decided game gives no turn.
    void OnTurn(const game::TurnInfo* info);
    // SV_MOVE, the only way stones enter the board: the echo of either player's move. Taken only while
    // a game runs and is not decided, and only for an empty cell of the board with a colour; anything
    // else is dropped. A stone that makes five, or an echo with the win flag, decides the game.
    void OnMove(const game::MoveRecord* move);
    // SV_GAME_RESULT, as its packet class read it: the first two of count entries; ends the game and
    // shows the result.
    void OnGameResult(const game::GameResultEntry* list, int count);
    // Every 50 ms while the client is in a room: blink, field, clock, and the own time-out.
    void Tick();
    // CL_EXIT_RESERVE with flag 1 (leave after the game) or 0 (cancel).
    void SendExitReservation(int flag);
    // Music switched on again during a game.
    void RestartMusic();

    // Seat numbering: the local user is display slot 0 whatever the server seat.
    int SeatToSlot(int seat) const;
    int SlotToSeat(int slot) const;
    // 0 or 1 for the display slot holding that user id, -1 for an empty id or none.
    int SlotOfId(const char* id) const;

    // 1 when a line of exactly five stones of the colour runs through (x, y), whose stone must stand
    // there already; the five is marked in the highlight grid and g_FiveShown set.
    int CheckFive(int x, int y, int color);
    // 1 when placing the colour on the empty cell (x, y) would make exactly two open threes and no
    // four or five.
    int IsDoubleThree(int x, int y, int color) const;

    // The board view's hooks: its page (the stones are drawn there), its mouse and its keys.
    void SetPage(xPage* page) { m_Page = page; }
    void OnLButtonDown(int px, int py);
    void OnMouseMove(int px, int py);
    void OnLButtonUp(int px, int py);
    void OnKeyDown(UINT) {}
    // Draws one grid cell's value on the page: a stone, or nothing for the frame or for a stone of the
    // shown five in the dark half of its blink; the last move gets its marker while no five is shown.
    void DrawStone(int x, int y, int value);

    xPage* m_Page = nullptr;  // the board view's page
    CBoard m_Board;
    int m_FirstSeatSlot = 0;  // display slot of server seat 0
    int m_MySeat = 0;         // the local user's server seat
    int m_ClickLockA = 0;     // clicks on the board are refused while it is 1
    int m_LastMover = 0;      // display slot of the last echoed mover
    int m_Running = 0;        // 1 from game start to result
    int m_ResultShown = 0;    // 1 from a result until the next reset
    int m_TickCount = 0;      // ticks since the last reset
    int m_MyTurn = 0;
    int m_OpponentTurn = 0;
    int m_ClickLockB = 0;     // clicks are refused while it is non-zero
    DWORD m_TurnStart = 0;    // timeGetTime at the start of the current turn
    int m_Remaining = kTurnMs;       // ms left of the current turn
    int m_BlinkPhase = 0;     // 0 or 1, toggled every 8 ticks
    int m_RemainingSec = kTurnSeconds;
    int m_BlinkCounter = 0;
    int m_Countdown = 0;      // counted down by the tick while positive
    int m_GameNumber = 0;     // counts the games started; a question answered after its game ended acts no more
    // 1 once a five stands on the board (or an echo said the game was won), until the next reset: nobody
    // has the turn, no clock runs and nothing is played until the result.
    int m_Decided = 0;
    // GetTickCount when the game last moved on: the reset of a room come into, its start, a turn that
    // passed to the other player or answered the own time-out, a move or its result. While a game runs, nothing else the server says
    // keeps it alive, not even the turn of the player who has it given again.
    DWORD m_MovedAt = 0;
    int m_TurnHolder = -1;     // display slot of the player whose turn it is (-1: nobody's)
    int m_TimeoutReported = 0; // 1 once the own time-out went out, until the next turn or move
};

extern CGame g_Game;
// 1 from the moment CGame::CheckFive marks a five until the next game start or reset.
extern int g_FiveShown;
