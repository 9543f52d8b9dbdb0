// Every packet class of the protocol.
#pragma once

#include "net/ConnectPackets.h"
#include "net/LobbyPackets.h"
#include "net/RoomPackets.h"
