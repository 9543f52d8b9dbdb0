// One message body of any type, scrambled with a valid check, through the parse of its type.
// Input: two bytes of type index, one byte of sequence, then the body.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz/FuzzMessage.h"
#include "fuzz/PacketParseAll.h"
#include "net/PacketTypes.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 3) return 0;
    constexpr size_t kTypes = sizeof(kPacketTypes) / sizeof(kPacketTypes[0]);
    const int type = kPacketTypes[(data[0] | (data[1] << 8)) % kTypes];
    std::vector<BYTE> m = fuzzing::ScrambledMessage(type, data[2], data + 3, size - 3);
    fuzzing::ParseAll(type, m.data(), static_cast<int>(m.size()));
    return 0;
}
