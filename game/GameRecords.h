// The server records the game model reads are the client core's message records; this header names
// them for the game model and adds the rules for the user ids they carry.
#pragma once

#include <cstddef>
#include <cstring>

#include "net/PacketRecords.h"
#include "platform/base/Types.h"

namespace game {

constexpr size_t kIdSize = sizeof(UserInfo::userId);  // at most 15 characters, zero-padded, maybe unterminated
constexpr size_t kNicknameSize = sizeof(UserInfo::nickname);

using ::ExitReservation;
using ::GameResultEntry;
using ::GameStartInfo;
using ::MoveRecord;
using ::SeatFlags;
using ::TurnInfo;
using ::UserInfo;

// The result handler looks at the first two entries only.
constexpr int kResultEntriesRead = 2;

// Ids are compared and tested within their 16 bytes: a full-length id has no terminator.
inline bool IdIsEmpty(const char* id) { return id == nullptr || id[0] == '\0'; }
inline bool IdEquals(const char* a, const char* b) { return std::strncmp(a, b, kIdSize) == 0; }
// Copies an id into a 16-byte request field the way the requests want it: only when it is shorter
// than 16 characters, else the field stays all zero.
inline void CopyRequestId(char (&dst)[kIdSize], const char (&src)[kIdSize]) { CopyTextIfShorter(dst, FieldText(src)); }

}  // namespace game
