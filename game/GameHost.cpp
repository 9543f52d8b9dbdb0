#include "game/GameHost.h"

#include "game/ClientGameHost.h"

namespace game {
namespace {

IGameHost* g_host = nullptr;

}  // namespace

IGameHost& GameHost()
{
    // Holds no state of its own, so it is usable from the first call on.
    static CClientGameHost program;
    return g_host ? *g_host : program;
}

void SetGameHost(IGameHost* host) { g_host = host; }

}  // namespace game
