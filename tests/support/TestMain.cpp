/*
 * Sets up GoogleTest, then the platform layer, before running the tests.
 */
#include <gtest/gtest.h>

#include "platform/Platform.h"

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    platform::InitForTests();
    return RUN_ALL_TESTS();
}
