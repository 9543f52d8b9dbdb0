#include "platform/Platform.h"

namespace platform {

void InitForTests()
{
    UseVirtualClock();
}

}  // namespace platform
