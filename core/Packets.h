// Every packet class of the protocol.
#pragma once

#include "core/ConnectPackets.h"
#include "core/LobbyPackets.h"
#include "core/RoomPackets.h"
