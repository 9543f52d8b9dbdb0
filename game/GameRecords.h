// The server records the game model reads, laid out byte for byte as they travel (little-endian,
// 4-byte fields on 4-byte offsets, so no packing is needed), and the bounded reading of the result
// message. The client core's packet classes hand these records over whole.
//
// They live in namespace game until the core's own records (core/PacketRecords.h) are in, with the
// same names and field names; this header then includes those and keeps only using-declarations.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/base/Types.h"

namespace game {

constexpr size_t kIdSize = 16;        // user ids: at most 15 characters, zero-padded, maybe unterminated
constexpr size_t kNicknameSize = 20;

// The 220-byte user record a seat copies. Only the fields the game room reads are named; the rest
// are kept as they came, so a seat holds the whole record.
struct UserInfo {
    int32_t serial;                 // +0
    char userId[kIdSize];           // +4
    char nickname[kNicknameSize];   // +20
    BYTE block40[20];               // +40: sex, term count, premium kind, ...
    int32_t character;              // +60
    int32_t wins;                   // +64
    int32_t losses;                 // +68
    int32_t unused72;               // +72
    int32_t draws;                  // +76
    int32_t points;                 // +80
    int32_t gameValue;              // +84: written from the game messages
    BYTE avatar[52];                // +88
    char greeting[64];              // +140
    int32_t eventCount[3];          // +204
    int32_t siteCode;               // +216
};
static_assert(sizeof(UserInfo) == 220);
static_assert(offsetof(UserInfo, userId) == 4 && offsetof(UserInfo, nickname) == 20);
static_assert(offsetof(UserInfo, wins) == 64 && offsetof(UserInfo, losses) == 68);
static_assert(offsetof(UserInfo, draws) == 76 && offsetof(UserInfo, points) == 80);
static_assert(offsetof(UserInfo, gameValue) == 84 && offsetof(UserInfo, eventCount) == 204);

// One seat's pair of flags as the room messages carry it (sign-extended when stored).
struct SeatFlags {
    int8_t inGame;
    int8_t leaveLocked;
    BYTE unused[2];
};
static_assert(sizeof(SeatFlags) == 4);

// SV_GAME_START (1004), 52 bytes.
struct GameStartInfo {
    char userId[2][kIdSize];  // +0, +16: user ids in server seat order
    SeatFlags seats[2];       // +32 + 4i
    int32_t value[2];         // +40 + 4i: into the seat's UserInfo +84
    int32_t firstSeat;        // +48: server seat of the first mover, who plays black
};
static_assert(sizeof(GameStartInfo) == 52 && offsetof(GameStartInfo, firstSeat) == 48);

// SV_TURN (1012), 24 bytes.
struct TurnInfo {
    char userId[kIdSize];  // the player to move
    float mine;            // stored, never read
    float other;
};
static_assert(sizeof(TurnInfo) == 24);

// CL_MOVE and its echo SV_MOVE (1014), 40 bytes.
struct MoveRecord {
    char userId[kIdSize];  // the mover
    int32_t win;           // 1 when the mover's client found an exact five by its trial placement
    int32_t zero20;
    int32_t x;             // 1..19
    int32_t y;             // 1..19
    int32_t colour;        // 1 black, 2 white
    int32_t zero36;
};
static_assert(sizeof(MoveRecord) == 40 && offsetof(MoveRecord, x) == 24 && offsetof(MoveRecord, colour) == 32);

// One entry of SV_GAME_RESULT (163): an i32 count, then count entries of 44 bytes.
struct GameResultEntry {
    char userId[kIdSize];
    int32_t gameValue;    // +16: into UserInfo +84
    int32_t points;       // +20
    int32_t wins;         // +24
    int32_t losses;       // +28
    int32_t unused32;     // +32
    int32_t change;       // +36: above 0 win, below 0 loss, 0 draw
    int32_t extra;        // +40: extra points shown with the result
};
static_assert(sizeof(GameResultEntry) == 44 && offsetof(GameResultEntry, change) == 36);

// The result handler looks at the first two entries only.
constexpr int kResultEntriesRead = 2;

// Reads the entries of a SV_GAME_RESULT body into out (at most maxEntries): as many as its count
// says and its length holds. Returns how many were read; 0 for a body too short for its count word.
int ReadGameResult(const void* body, size_t length, GameResultEntry* out, int maxEntries);

// Ids are compared and tested within their 16 bytes: a full-length id has no terminator.
inline bool IdIsEmpty(const char* id) { return id == nullptr || id[0] == '\0'; }
inline bool IdEquals(const char* a, const char* b) { return std::strncmp(a, b, kIdSize) == 0; }
// Copies an id into a 16-byte request field the way the requests want it: only when it is shorter
// than 16 characters, else the field stays all zero.
void CopyRequestId(char (&dst)[kIdSize], const char* src);

}  // namespace game
