#include "editor/MainWindowLayout.h"

#include <gtest/gtest.h>

#include <ostream>

using Box = MainWindowLayout::Box;
using Window = MainWindowLayout::Window;

void PrintTo(const Box &box, std::ostream *out)
{
    *out << "{" << box.left << ", " << box.top << ", " << box.width << ", " << box.height << "}";
}

TEST(MainWindowLayoutTest, BoxFollowsTheWindowLessItsMargins)
{
    struct Case {
        Window window;
        Box expected;
    } cases[] = {
        // The design size: frame 60, title 330, menu 300, status bar 300.
        {{6912, 4980, 60, 330, 300, 300}, {50, 48, 6692, 3852}},
        // No frame or title bar (a window without decorations).
        {{9000, 6000, 0, 0, 300, 300}, {50, 48, 8900, 5202}},
        // An odd difference divides toward zero.
        {{1001, 2000, 0, 0, 0, 0}, {50, 48, 901, 1802}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(MainWindowLayout::resized(Box(), c.window), c.expected) << c.window.width;
}

TEST(MainWindowLayoutTest, SizesBelowTheMarginsKeepTheLastValidOnes)
{
    const Box before{50, 48, 5000, 3000};
    // Too narrow and too low: width and height stay, left follows the kept width.
    EXPECT_EQ(MainWindowLayout::resized(before, {150, 500, 60, 330, 300, 300}), (Box{-2485, 48, 5000, 3000}));
    // Too low only: the width still follows.
    EXPECT_EQ(MainWindowLayout::resized(before, {3000, 500, 0, 0, 300, 300}), (Box{50, 48, 2900, 3000}));
}
