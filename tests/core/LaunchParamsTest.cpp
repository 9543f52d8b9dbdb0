/*
 * Checks how values are read from the launcher's spare parameter, a list of key=value pairs split
 * by '|', and how the launch group and the site code follow from it. Keys match in any letter
 * case. The site code is kept in g_SiteCode, so the calls in the last test build on one another.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>

#include "core/Globals.h"
#include "core/LaunchParams.h"

namespace {

TEST(SpareParam, GroupValues)
{
    struct Case {
        const char* text;
        int group;
    } cases[] = {
        {nullptr, -1},
        {"", -1},
        {"x=1", -1},
        {"group=3|x=1", 3},
        {"GROUP=3", 3},
        {"group=", 0},
        {"group=abc", 0},
        {"a=1|group=7", 7},
        {"x=1|Group=12|group=4", 12},  // the first one counts
        {"group=-2", -2},
        {"group= 5", 5},
        {"group=99999999999999", INT_MAX},
        {"|group=8|", 8},
        // Only a whole key: these name other keys that end in "group".
        {"xgroup=5", -1},
        {"tag=mygroup=9", -1},
        {"group", -1},
    };
    for (const Case& c : cases) EXPECT_EQ(GetLaunchGroup(c.text), c.group) << (c.text ? c.text : "(null)");
}

TEST(SpareParam, ValuesAreCopiedWithinTheBuffer)
{
    char small[4];
    // Four bytes hold three characters and the terminator, so abcdef is cut to abc and the call
    // still returns 1.
    EXPECT_EQ(GetParamValue("k=abcdef|z=1", "K", small, sizeof small), 1);
    EXPECT_STREQ(small, "abc");
    // Two double-byte characters do not fit in three bytes: only the first is copied.
    EXPECT_EQ(GetParamValue("k=\xB0\xA1\xB3\xAA", "k", small, sizeof small), 1);
    EXPECT_STREQ(small, "\xB0\xA1");

    std::string huge = "group=" + std::string(5000, '7') + "|site=orvo";
    char value[kSpareValueSize];
    // The fill would expose a missing terminator. A run of 1023 sevens is still far beyond an int,
    // so the group saturates at INT_MAX.
    std::memset(value, 'X', sizeof value);
    EXPECT_EQ(GetParamValue(huge.c_str(), "group", value, sizeof value), 1);
    EXPECT_EQ(std::strlen(value), 1023u);
    EXPECT_EQ(GetLaunchGroup(huge.c_str()), INT_MAX);

    EXPECT_EQ(GetParamValue("a=1", "b", value, sizeof value), 0);
    EXPECT_STREQ(value, "");
    EXPECT_EQ(GetParamValue("a=1", "a", nullptr, 10), 0);
    EXPECT_EQ(GetParamValue("a=1", "a", value, 0), 0);
}

TEST(SpareParam, SiteCode)
{
    // No site below gives 7, so the 2 must come from the call.
    g_SiteCode = 7;
    EXPECT_EQ(SetSiteCode("group=1|site=ORVO"), 1);
    EXPECT_EQ(GetSiteCode(), 2);
    EXPECT_EQ(SetSiteCode("site=kelvane"), 1);
    EXPECT_EQ(GetSiteCode(), 0);
    EXPECT_EQ(SetSiteCode("site=orvo"), 1);
    EXPECT_EQ(SetSiteCode("site=other"), 1);
    EXPECT_EQ(GetSiteCode(), 0);
    EXPECT_EQ(SetSiteCode("site=orvo"), 1);
    EXPECT_EQ(SetSiteCode("group=1"), 0);  // no key: back to 0
    EXPECT_EQ(GetSiteCode(), 0);
}

}  // namespace
