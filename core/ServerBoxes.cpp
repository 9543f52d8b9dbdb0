#include "core/ServerBoxes.h"

#include <cstdint>

namespace {

ServerBox g_Up = ServerBox::None;  // the modal box up
uint32_t g_Running = 0;            // the handlings under way (RunAlone), one bit per kind

uint32_t Bit(ServerBox kind) { return uint32_t{1} << static_cast<unsigned>(kind); }

}  // namespace

bool OpenServerBox(ServerBox kind, const std::function<void()>& open)
{
    if (g_Up != ServerBox::None || kind == ServerBox::None) return false;
    g_Up = kind;
    open();
    g_Up = ServerBox::None;
    return true;
}

ServerBox ServerBoxUp() { return g_Up; }

bool RunAlone(ServerBox kind, const std::function<void()>& handle)
{
    if (g_Running & Bit(kind)) return false;
    g_Running |= Bit(kind);
    handle();
    g_Running &= ~Bit(kind);
    return true;
}
