/*
 * Checks how cSharedProgress draws onto a 200 × 20 PictureBox. The width of the bar is its share
 * of the box, the caption goes in the middle, and ordinary updates are dropped by a
 * FakeClock-timed interval. PrintCentered clears and colours only when asked, and a null box is
 * trapped and logged instead of failing. Pixels are read from row 1 of the box's canvas, and the
 * bar's end is found by scanning from the left for its colour.
 */
#include "core/cSharedProgress.h"

#include "FakeClock.h"
#include "TrapCapture.h"

#include "platform/seams/MessagePump.h"
#include "platform/forms/PictureBox.h"

#include <gtest/gtest.h>

#include <QPalette>

using namespace Qt::Literals::StringLiterals;

namespace {
// A box of 200 x 20 pixels, a fresh progress instance and a clock the test moves.
class cSharedProgressTest : public CapturedActions
{
protected:
    void SetUp() override
    {
        CapturedActions::SetUp();
        box.resize(200, 20);
    }

    QColor at(int x) const { return box.canvas().pixelColor(x, 1); }
    QColor window() const { return box.palette().color(QPalette::Base); }
    // Where the bar ends: the first column from the left without the bar's colour.
    int barEnd(const QColor &colour = cSharedProgress::defaultBarColour()) const
    {
        int x = 0;
        while (x < box.width() && at(x) == colour)
            ++x;
        return x;
    }
    // Whether anything was printed over the middle of the box.
    bool printedInMiddle() const
    {
        const QImage &canvas = box.canvas();
        // Any pixel in columns 60 to 139 that is neither the window colour nor the bar colour
        // counts as printed text.
        for (int x = 60; x < 140; ++x) {
            for (int y = 0; y < canvas.height(); ++y) {
                const QColor c = canvas.pixelColor(x, y);
                if (c != window() && c != cSharedProgress::defaultBarColour())
                    return true;
            }
        }
        return false;
    }

    FakeClock clock;
    PictureBox box;
    cSharedProgress progress;
};
}

TEST_F(cSharedProgressTest, BarsFillTheirShareOfTheWidth)
{
    struct Case {
        double current, maximum;
        int end;
    } cases[] = {
        {50, 100, 100},
        {100, 100, 200},
        {3, 0, 200},     // a maximum of 0 counts as 1: three widths, cut at the edge
        {0, 100, 0},
        {-5, 100, 0},
    };
    for (const Case &c : cases) {
        // Moving a full second ahead keeps each case outside the interval, so none is dropped.
        clock.advance(1);
        progress.ShowProgressString(&box, c.current, c.maximum, QString());
        EXPECT_EQ(barEnd(), c.end) << c.current << " of " << c.maximum;
        EXPECT_TRUE(printedInMiddle()) << "the caption";
    }
    EXPECT_TRUE(actions.isEmpty());

    clock.advance(1);
    // 1 of 4 gives 50 red pixels, and column 150 shows the window colour because the earlier full
    // bar was cleared.
    progress.ShowProgressString(&box, 1, 4, u"x"_s, QColor(Qt::red));
    EXPECT_EQ(barEnd(Qt::red), 50);
    EXPECT_EQ(at(150), window());
}

TEST_F(cSharedProgressTest, OrdinaryUpdatesWithinTheIntervalAreDropped)
{
    progress.ShowProgressString(&box, 10, 100, u"first"_s);
    // 10 of 100 gives 20 pixels, drawn without any clock advance.
    EXPECT_EQ(barEnd(), 20) << "the first request of an instance is drawn";
    const long long pumps = MessagePump::pumpCount();

    clock.advance(0.1);
    progress.ShowProgressString(&box, 50, 100, u"dropped"_s);
    EXPECT_EQ(barEnd(), 20);
    EXPECT_EQ(MessagePump::pumpCount(), pumps) << "a dropped request does not pump";

    // A forced request, and then a complete one, are drawn even though the interval has not
    // passed.
    progress.ShowProgressStringForced(&box, 30, 100, u"forced"_s);
    EXPECT_EQ(barEnd(), 60);
    progress.ShowProgressString(&box, 100, 100, u"complete"_s);
    EXPECT_EQ(barEnd(), 200);

    clock.advance(0.1);
    progress.ShowProgressPercent(&box, 70, 100);
    EXPECT_EQ(barEnd(), 200) << "within 0.15 s of the complete bar";
    clock.advance(0.05);
    // 0.15 s after the complete bar, the request is drawn: 70 % of 200 is 140.
    progress.ShowProgressPercent(&box, 70, 100);
    EXPECT_EQ(barEnd(), 140);
}

TEST_F(cSharedProgressTest, PrintCenteredClearsAndColoursOnlyWhenAsked)
{
    progress.ShowProgressString(&box, 100, 100, QString());
    // An empty text with no clearing leaves the full bar as it was.
    progress.PrintCentered(&box, QString(), false);
    EXPECT_EQ(barEnd(), 200) << "no clear, no colour: the bar stays";

    const QColor fore = box.ForeColor();
    const QColor back = box.BackColor();
    progress.PrintCentered(&box, u"Checking for update"_s, true);
    EXPECT_EQ(at(2), back);
    EXPECT_EQ(box.ForeColor(), fore);
    EXPECT_TRUE(printedInMiddle());
    // Printing starts at (ScaleHeight − TextHeight) / 2 and moves one line down, which ends at
    // (ScaleHeight + TextHeight) / 2.
    EXPECT_NEAR(box.CurrentY(), (box.ScaleHeight() + box.TextHeight(u"x"_s)) / 2, 1.0) << "centred down, then one line";

    progress.PrintCentered(&box, u"status"_s, true, QColor(Qt::blue), QColor(Qt::yellow));
    EXPECT_EQ(at(2), QColor(Qt::yellow));
    EXPECT_EQ(box.ForeColor(), QColor(Qt::blue));
}

TEST_F(cSharedProgressTest, AMissingBoxIsLoggedNotFatal)
{
    progress.ShowProgressString(nullptr, 1, 2, u"x"_s);
    progress.PrintCentered(nullptr, u"x"_s, true);
    progress.PrintHorzCenter(nullptr, u"x"_s);
    const QString text = u"Object variable or With block variable not set (91)"_s;
    // Each call logs once and returns, and PrintCentered's failure is recorded under the
    // PrintDeadCenter name.
    EXPECT_EQ(actions, (QList<CapturedAction>{{text, u"ShowProgressString"_s, u"modProgressIndicator"_s},
                                              {text, u"PrintDeadCenter"_s, u"modProgressIndicator"_s},
                                              {text, u"PrintHorzCenter"_s, u"modProgressIndicator"_s}}));
}

TEST(cSharedProgressShared, PrintHorzCenterPrintsOnTheCurrentLineAndResetsBold)
{
    PictureBox box;
    box.resize(200, 60);
    // CurrentY starts beyond the 60-pixel height, which shows that printing stays on the current
    // line instead of being centred down.
    box.setCurrentY(100);
    gSharedProgress().PrintHorzCenter(&box, u"title"_s, QColor(Qt::red), 0, true);
    EXPECT_FALSE(box.font().bold());
    EXPECT_EQ(box.ForeColor(), QColor(Qt::red));
    EXPECT_EQ(box.CurrentX(), 0);
    EXPECT_GT(box.CurrentY(), 100);
    // gSharedProgress gives the same instance on each call.
    EXPECT_EQ(&gSharedProgress(), &gSharedProgress());
}
