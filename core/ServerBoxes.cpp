#include "core/ServerBoxes.h"

#include <cstdint>

#include "platform/windows/Queue.h"

namespace {

// Every kind's box up at once, each with a loop of its own inside it (a card's own box, a page's
// pop-up), over the main window's loop and the player's own dialogs: the loops' bound lies above it,
// so no sequence of the server's meets it.
constexpr size_t kOwnDialogDepth = 6;
static_assert(1 + kOwnDialogDepth + 2 * kServerBoxKinds < platform::kMaxModalDepth,
              "the bound on nested modal loops must hold every kind of server box at once");
static_assert(static_cast<size_t>(ServerBox::Count) <= 32, "one bit per kind");

uint32_t g_Up = 0;       // the boxes up, one bit per kind
uint32_t g_Running = 0;  // the handlings under way (RunAlone), one bit per kind

uint32_t Bit(ServerBox kind) { return uint32_t{1} << static_cast<unsigned>(kind); }

bool Valid(ServerBox kind) { return kind != ServerBox::None && kind != ServerBox::Count; }

}  // namespace

bool OpenServerBox(ServerBox kind, const std::function<void()>& open)
{
    if (!Valid(kind) || (g_Up & Bit(kind))) return false;
    g_Up |= Bit(kind);
    open();
    g_Up &= ~Bit(kind);
    return true;
}

bool ServerBoxUp(ServerBox kind) { return Valid(kind) && (g_Up & Bit(kind)); }

bool RunAlone(ServerBox kind, const std::function<void()>& handle)
{
    if (!Valid(kind) || (g_Running & Bit(kind))) return false;
    g_Running |= Bit(kind);
    handle();
    g_Running &= ~Bit(kind);
    return true;
}
