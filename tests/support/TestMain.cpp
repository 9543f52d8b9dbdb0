#include <gtest/gtest.h>

#include "platform/Platform.h"

// Fontconfig's configuration parser loses a few bytes while it reads the system's font
// configuration once per process (inside FcInit); that is the library's, not ours.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    platform::InitForTests();
    return RUN_ALL_TESTS();
}
