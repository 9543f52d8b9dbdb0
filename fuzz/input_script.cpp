// Any text as an input script: the parser either names a reason or gives steps that the scripted
// presenter can play as they stand (a known kind, a point on the screen, a key code, a text or path).
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/present/InputScript.h"

namespace {

bool OnScreenRange(const platform::InputStep& s)
{
    return s.x >= -100000 && s.x <= 100000 && s.y >= -100000 && s.y <= 100000;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<platform::InputStep> steps;
    std::string error;
    if (!platform::ParseInputScript(text, steps, error)) {
        if (error.empty()) std::abort();
        return 0;
    }
    using platform::InputStep;
    for (const InputStep& s : steps) {
        bool sound = false;
        switch (s.kind) {
        case InputStep::WaitCaption:
        case InputStep::WaitText:
        case InputStep::Text:
        case InputStep::Snapshot:
        case InputStep::Crash: sound = !s.text.empty(); break;  // parsed only: nothing here plays it
        case InputStep::Sounds: sound = s.text.empty(); break;
        case InputStep::Snapshots: sound = !s.text.empty() && s.x >= 1 && s.x <= 100 && s.x2 >= 0; break;
        case InputStep::RepaintCheck: sound = true; break;  // with a path or without
        case InputStep::Key: sound = s.x > 0 && s.x < 256 && (s.y & ~(InputStep::kCtrl | InputStep::kShift)) == 0; break;
        case InputStep::Compose: sound = true; break;  // empty: nothing composed any more
        case InputStep::Commit: sound = !s.text.empty(); break;
        case InputStep::Sleep: sound = s.x >= 0 && s.x <= 100000; break;
        case InputStep::Click:
        case InputStep::DoubleClick:
        case InputStep::RightClick:
        case InputStep::Move:
        case InputStep::Wheel: sound = OnScreenRange(s); break;  // a wheel's delta is any turn
        case InputStep::Drag:
            sound = OnScreenRange(s) && s.x2 >= -100000 && s.x2 <= 100000 && s.y2 >= -100000 && s.y2 <= 100000;
            break;
        case InputStep::WaitPixel:
            sound = OnScreenRange(s) && s.colour <= 0xFFFFFF && s.tolerance >= 0 && s.tolerance <= 255;
            break;
        }
        if (!sound || s.text.size() > size) std::abort();  // nothing made up beyond the script
    }
    return 0;
}
