// The platform layer: what stands in for the application framework and the system services.
#pragma once

#include "platform/base/Clock.h"
#include "platform/base/Messages.h"
#include "platform/base/Types.h"

namespace platform {

// Sets the layer up for a test program: the virtual clock, the headless presenter, and the run
// folder of the build (where the generated assets and the stand-in modules are).
void InitForTests();

}  // namespace platform
