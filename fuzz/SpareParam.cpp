// The launcher's spare parameter, as any text: every value is copied within its buffer.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/LaunchParams.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string text(reinterpret_cast<const char*>(data), size);  // stops at an embedded zero
    GetLaunchGroup(text.c_str());
    SetSiteCode(text.c_str());
    for (int bufSize : {1, 2, 3, 16, kSpareValueSize}) {
        std::string buf(static_cast<size_t>(bufSize) + 8, '\x5a');
        if (GetParamValue(text.c_str(), "group", buf.data(), bufSize)) {
            if (std::strlen(buf.c_str()) >= static_cast<size_t>(bufSize)) std::abort();
        }
        for (size_t i = static_cast<size_t>(bufSize); i < buf.size(); ++i)
            if (buf[i] != '\x5a') std::abort();  // nothing written past the buffer
    }
    return 0;
}
