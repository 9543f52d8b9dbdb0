/*
 * Reads result records out of a message body and fills the fixed-size id fields of requests, never
 * going past the source or the destination.
 */
#include "game/GameRecords.h"

#include <algorithm>
#include <bit>

namespace game {

static_assert(std::endian::native == std::endian::little, "records are read as they lie in memory");

int ReadGameResult(const void* body, size_t length, GameResultEntry* out, int maxEntries)
{
    if (body == nullptr || out == nullptr || maxEntries <= 0 || length < sizeof(int32_t)) return 0;
    const BYTE* bytes = static_cast<const BYTE*>(body);
    int32_t count;
    std::memcpy(&count, bytes, sizeof count);
    if (count <= 0) return 0;
    const size_t held = (length - sizeof(int32_t)) / sizeof(GameResultEntry);
    // The smallest limit wins: a count of 5 with two whole entries held and room for three copies
    // 2.
    const int n = static_cast<int>(std::min<size_t>({static_cast<size_t>(count), held, static_cast<size_t>(maxEntries)}));
    std::memcpy(out, bytes + sizeof(int32_t), static_cast<size_t>(n) * sizeof(GameResultEntry));
    return n;
}

void CopyRequestId(char (&dst)[kIdSize], const char* src)
{
    std::memset(dst, 0, sizeof dst);
    if (src == nullptr) return;
    // A 16-character id gives 16 here, so the field stays all zero.
    const size_t len = strnlen(src, kIdSize);
    if (len < kIdSize) std::memcpy(dst, src, len);
}

}  // namespace game
