// What the room messages do to the seats, for the client core's server-message handler. Each
// function does the seat part of one message; the handler does the rest (the room record, the phase,
// the view, the panels, the chat lines and the sounds).
#pragma once

#include "game/GameRecords.h"

// SV_ROOM_CREATED: the local user is room master in server seat 0. Resets the game; call it before
// g_CurRoom takes the new room (the reset clears the playing byte).
void SeatsOnRoomCreated();

// SV_JOIN_ROOM: the reply's two seats (user records and seat flags) and the room master's id. Applied
// only when the own id and the master's id are both found, in different seats: the game is reset
// (before g_CurRoom takes the room, as above), the own seat numbers the slots and the other player
// takes slot 1. false: nothing changed, and the handler leaves the room again.
bool SeatsOnJoinRoom(const game::UserInfo (&seats)[2], const game::SeatFlags (&flags)[2], const char* masterId);

// SV_ROOM_USER_JOINED: the newcomer takes the first free slot (not 0, no user) from the slot of
// server seat 0 up to the room's maximum players, then from 0 up to there. The slot, or -1 when none
// is free.
int SeatsOnUserJoined(const game::UserInfo& user, int maxPlayers);

// SV_ROOM_USER_LEFT: empties slot 1 when it holds that user id. The slot, or -1.
int SeatsOnUserLeft(const char* id);

// SV_READY: marks the player ready, or ready for the next game while a result is shown. The slot,
// or -1.
int SeatsOnReady(const char* id);
