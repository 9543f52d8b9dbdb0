// The games the room scenarios play against the client: how the client comes into the room, who moves
// first, the opponent's moves, the client's moves the scenario expects, and how the game ends. The
// end-to-end tests read the same plans to know which cells to click and which stones to wait for.
#pragma once

#include <vector>

namespace plans {

struct Cell {
    int x, y;
};

enum class Entry { Guest, Master };
enum class Ending {
    ClientFive,  // the client's fifth stone in a row wins
    BotFive,     // the opponent's does
    Draw,        // the server calls a draw after the client's last planned move
    Timeout,     // the client lets its time run out
    Forfeit,     // the client gives the game up
    Expel,       // the client is removed from the room when it readies
    Leave,       // no game: the client talks and leaves
    // The game never ends: the server says nothing more from a state of the game on.
    SilentOnOwnTurn,        // once the client has the turn (its time-out reports go unanswered)
    SilentOnOpponentsTurn,  // once the opponent has the turn
    SilentAfterOwnMove,     // once the client moved (the move is not echoed)
    SilentAfterOwnFive,     // once the client's five is echoed (no result follows)
    // The game never moves on once the opponent has the turn, but the server keeps talking of
    // everything else (users arriving in the lobby, the opponent's chat, notices, unknown types).
    TalkOnOpponentsTurn,
    // The server takes the client out of its rooms by itself, with a leave's answer the client never
    // asked for: the client's own leave of the first visit goes unanswered (the client gives it up),
    // the lobby's next request for its lists seats the client again, followed by the late answer of
    // the leave given up, and the locked game of that second visit is ended by the server's answer.
    ServerClosesRoom,
};

struct GamePlan {
    const char* name;
    const char* description;
    Entry entry;
    bool clientFirst;             // the first mover plays black
    std::vector<Cell> client;     // the client's moves, in order
    std::vector<Cell> bot;        // the opponent's: one before the client's first when it moves first, then one after each
    Ending ending;
    bool exitLocked = false;      // the client's seat is locked in the game: its exit is a reservation
    std::vector<const char*> chat;  // what the opponent says once the client is in
};

// The opponent and the client of every plan.
constexpr const char* kBotId = "rival";
constexpr const char* kBotNick = "맞수";

inline const std::vector<GamePlan>& GamePlans()
{
    static const std::vector<GamePlan> all = {
        {"room-win", "joins the opponent's room as guest, readies, moves first and wins with a row of five",
         Entry::Guest, true,
         {{8, 10}, {9, 10}, {10, 10}, {11, 10}, {12, 10}},
         {{8, 11}, {9, 11}, {10, 11}, {11, 11}},
         Ending::ClientFive, false, {}},
        {"room-master", "opens a room, the opponent joins and readies, the client starts, moves first and wins",
         Entry::Master, true,
         {{4, 4}, {5, 5}, {6, 6}, {7, 7}, {8, 8}},
         {{4, 5}, {5, 6}, {6, 7}, {7, 8}},
         Ending::ClientFive, false, {}},
        {"room-loss", "joins as guest; the opponent moves first and makes five down a column",
         Entry::Guest, false,
         {{3, 3}, {5, 3}, {7, 3}, {9, 3}},
         {{10, 10}, {10, 11}, {10, 12}, {10, 13}, {10, 14}},
         Ending::BotFive, false, {}},
        {"room-draw", "joins as guest, moves first; the server calls the game a draw after two moves",
         Entry::Guest, true,
         {{4, 4}, {6, 6}},
         {{15, 15}, {13, 13}},
         Ending::Draw, false, {}},
        {"room-timeout", "joins as guest and has the first move, but lets the 35 seconds run out; the server "
                         "leaves the first four reports unanswered, passes the turn to the opponent at the fifth "
                         "and judges the time-out a loss four seconds later",
         Entry::Guest, true, {}, {}, Ending::Timeout, false, {}},
        {"room-forfeit", "joins as guest and gives the game up after twelve stones",
         Entry::Guest, true,
         {{2, 2}, {4, 2}, {6, 2}, {8, 2}, {10, 2}, {12, 2}},
         {{2, 18}, {4, 18}, {6, 18}, {8, 18}, {10, 18}, {12, 18}},
         Ending::Forfeit, false, {}},
        {"room-reserve", "joins as guest into a locked seat, reserves its exit, and leaves when the game ends",
         Entry::Guest, true,
         {{4, 4}, {6, 6}},
         {{15, 15}, {13, 13}},
         Ending::Draw, true, {}},
        {"room-expel", "joins as guest and is removed from the room when it readies", Entry::Guest, true, {}, {},
         Ending::Expel, false, {}},
        {"room-chat", "joins as guest; the opponent talks, a friend in the lobby whispers, the client's own lines are "
                      "relayed back, then it leaves",
         Entry::Guest, true, {}, {}, Ending::Leave, false,
         {"안녕하세요, 한 판 부탁드립니다", "바보 같은 수는 두지 마세요"}},
        {"room-silent-turn", "joins as guest into a locked seat and has the first move; the server then says nothing",
         Entry::Guest, true, {}, {}, Ending::SilentOnOwnTurn, true, {}},
        {"room-silent-opponent", "joins as guest into a locked seat; the server gives the opponent the first move and "
                                 "then says nothing",
         Entry::Guest, false, {}, {}, Ending::SilentOnOpponentsTurn, true, {}},
        {"room-silent-move", "joins as guest into a locked seat and moves first; the server never echoes the move",
         Entry::Guest, true, {{10, 10}}, {}, Ending::SilentAfterOwnMove, true, {}},
        {"room-silent-five", "joins as guest into a locked seat and makes five; the server echoes the winning move "
                             "and then says nothing",
         Entry::Guest, true,
         {{8, 10}, {9, 10}, {10, 10}, {11, 10}, {12, 10}},
         {{8, 11}, {9, 11}, {10, 11}, {11, 11}},
         Ending::SilentAfterOwnFive, true, {}},
        {"room-idle", "joins as guest into a locked seat; the server gives the opponent the first move, then never "
                      "moves the game on but talks every few seconds: users arriving in the lobby, the opponent's "
                      "chat, notices and a type the client does not know",
         Entry::Guest, false, {}, {}, Ending::TalkOnOpponentsTurn, true, {}},
        {"room-closed", "joins as guest and leaves, unanswered; seated again from the lobby, where the answer of "
                        "the leave given up comes late, it plays a locked game that the server ends after the "
                        "client's second move by taking the client out of the room unasked",
         Entry::Guest, true,
         {{4, 4}, {6, 6}},
         {{15, 15}},
         Ending::ServerClosesRoom, true, {}},
    };
    return all;
}

}  // namespace plans
