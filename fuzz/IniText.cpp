// The ini engine over arbitrary file contents: reading never fails badly, and a value written into
// any text reads back.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/system/IniText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string text(reinterpret_cast<const char*>(data), size);
    std::string value;
    platform::ini::Find(text, "alice", "ScreenMode", value);
    platform::ini::Find(text, "", "", value);

    std::string edited = platform::ini::Set(text, "alice", "ScreenMode", "42");
    if (!platform::ini::Find(edited, "alice", "ScreenMode", value) || value != "42") std::abort();
    edited = platform::ini::Set(edited, "bob", "NoInvit", "1");
    if (!platform::ini::Find(edited, "alice", "ScreenMode", value) || value != "42") std::abort();
    if (!platform::ini::Find(edited, "BOB", "noinvit", value) || value != "1") std::abort();

    for (size_t limit : {size_t{0}, size_t{1}, size / 2, size}) {
        if (platform::ini::Cp949Prefix(text, limit) > limit) std::abort();
    }
    return 0;
}
