// The window's scale factor: what the player may write for it, the desktop's convention without a
// choice, and the largest factor that the display has room for.
#include <gtest/gtest.h>

#include <string>

#include "platform/present/WindowScale.h"

namespace {

TEST(WindowScale, AChoiceIsAutoOrAWholeNumberFromOne)
{
    struct Case {
        const char* text;
        bool valid;
        int factor;
    };
    for (const Case& c : {Case{"auto", true, 0}, Case{"1", true, 1}, Case{"2", true, 2}, Case{"003", true, 3},
                          Case{"99999", true, 1000}, Case{"0", false, 0}, Case{"x", false, 0}, Case{"", false, 0},
                          Case{"-1", false, 0}, Case{"2x", false, 0}, Case{" 2", false, 0}, Case{"1.5", false, 0},
                          Case{"Auto", false, 0}, Case{"9999999999999", false, 0}}) {
        int factor = -7;
        EXPECT_EQ(platform::ParseWindowScale(c.text, &factor), c.valid) << '"' << c.text << '"';
        if (c.valid) {
            EXPECT_EQ(factor, c.factor) << c.text;
            int again = -7;
            EXPECT_TRUE(platform::ParseWindowScale(platform::WindowScaleText(factor), &again));
            EXPECT_EQ(again, factor) << "written back as " << platform::WindowScaleText(factor);
        }
    }
    const std::string message = platform::BadWindowScaleMessage("--scale=x", "x");
    EXPECT_NE(message.find("--scale=x"), std::string::npos) << message;
    EXPECT_NE(message.find("desktop's"), std::string::npos) << message;
}

TEST(WindowScale, WithoutAChoiceTheDesktopsConventionHolds)
{
    struct Case {
        const char* gdkScale;
        double dpi;
        int factor;
    };
    for (const Case& c : {Case{nullptr, 0, 1}, Case{"2", 0, 2}, Case{"3", 96, 3}, Case{"1", 192, 1}, Case{nullptr, 96, 1},
                          Case{nullptr, 143.9, 1}, Case{nullptr, 144, 1}, Case{nullptr, 192, 2}, Case{nullptr, 287, 2},
                          Case{nullptr, 288.5, 3}, Case{nullptr, 72, 1}, Case{"", 192, 2}, Case{"x", 192, 2},
                          Case{"0", 0, 1}, Case{"auto", 192, 2}})
        EXPECT_EQ(platform::DesktopWindowScale(c.gdkScale, c.dpi), c.factor)
            << "GDK_SCALE " << (c.gdkScale ? c.gdkScale : "unset") << ", Xft.dpi " << c.dpi;
}

TEST(WindowScale, TheFactorIsTheLargestUpToTheWantedOneThatFits)
{
    struct Case {
        int wanted, w, h, factor;
    };
    for (const Case& c : {Case{2, 3840, 2160, 2}, Case{3, 3840, 2160, 3}, Case{4, 3840, 2160, 3}, Case{3, 1920, 1080, 1},
                          Case{2, 1600, 1200, 2}, Case{2, 1599, 1200, 1}, Case{2, 1600, 1199, 1}, Case{1, 640, 480, 1},
                          Case{1000, 3840, 2160, 3}, Case{2, 3840, 1150, 1}})
        EXPECT_EQ(platform::FittingWindowScale(c.wanted, c.w, c.h, 800, 600), c.factor)
            << c.wanted << " on " << c.w << "x" << c.h;
}

}  // namespace
