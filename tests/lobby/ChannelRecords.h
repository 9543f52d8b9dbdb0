// Channel records as a channel list brings them, for the channel screen's tests.
#pragma once

#include "net/PacketRecords.h"

inline ChannelRecord Channel(int16_t group, int16_t no, int16_t users, int16_t maxUsers, int8_t closed = 0)
{
    ChannelRecord r{};
    r.groupId = group;
    r.channelNo = no;
    r.users = users;
    r.maxUsers = maxUsers;
    r.closed = closed;
    return r;
}
