/*
 * Checks that a PictureBox draws printed text from its current position in the chosen scale units,
 * keeps its canvas when resized, and reports its printed text as its accessible name. Each test
 * builds its own box.
 */
#include "platform/forms/PictureBox.h"
#include "platform/forms/ScaleUnits.h"

#include <gtest/gtest.h>

#include <QFontMetricsF>

TEST(PictureBoxTest, PrintDrawsAtThePositionAndEndsTheLine)
{
    PictureBox box;
    box.resize(200, 100);
    ScaleUnits::setScaleMode(&box, ScaleUnits::Twips);
    box.setBackColor(Qt::white);
    box.setForeColor(Qt::black);
    // At 15 twips per pixel, a line is the font's pixel height times 15, and the 200 x 100 box
    // measures 3000 x 1500.
    const double lineHeight = QFontMetricsF(box.font()).height() * 15;
    EXPECT_DOUBLE_EQ(box.TextHeight(QStringLiteral("x")), lineHeight);
    EXPECT_DOUBLE_EQ(box.TextHeight(QStringLiteral("x\ny")), 2 * lineHeight);
    // A text is as wide as its widest line, so the shorter first line adds nothing.
    EXPECT_DOUBLE_EQ(box.TextWidth(QStringLiteral("ab\nabcd")), box.TextWidth(QStringLiteral("abcd")));
    EXPECT_DOUBLE_EQ(box.ScaleWidth(), 3000);
    EXPECT_DOUBLE_EQ(box.ScaleHeight(), 1500);

    box.setCurrentX(1500);   // 100 px
    box.setCurrentY(300);    // 20 px
    box.Print(QStringLiteral("MMM"));
    // Print ends the line: X goes back to the left edge and Y moves down one line height.
    EXPECT_EQ(box.CurrentX(), 0);
    EXPECT_DOUBLE_EQ(box.CurrentY(), 300 + lineHeight);
    bool inkLeft = false;
    bool inkRight = false;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x)
            if (box.canvas().pixelColor(x, y) != QColor(Qt::white))
                (x < 100 || y < 20 ? inkLeft : inkRight) = true;
    EXPECT_FALSE(inkLeft);
    EXPECT_TRUE(inkRight);

    box.Cls();
    EXPECT_EQ(box.CurrentY(), 0);
    // Pixel 110,30 lies inside the printed text, so white there shows that Cls erased it.
    EXPECT_EQ(box.canvas().pixelColor(110, 30), QColor(Qt::white));
}

TEST(PictureBoxTest, CanvasKeepsWhatWasDrawnWhenTheBoxGrows)
{
    PictureBox box;
    box.resize(10, 10);
    box.setBackColor(Qt::yellow);
    box.canvas().setPixelColor(5, 5, Qt::red);
    box.resize(30, 20);
    EXPECT_EQ(box.canvas().size(), QSize(30, 20));
    EXPECT_EQ(box.canvas().pixelColor(5, 5), QColor(Qt::red));
    // The added area takes the back colour, and the old pixels stay.
    EXPECT_EQ(box.canvas().pixelColor(25, 15), QColor(Qt::yellow));
    // A new background colour erases the drawing.
    box.setBackColor(Qt::green);
    EXPECT_EQ(box.canvas().pixelColor(5, 5), QColor(Qt::green));
}

// What is printed on a box is its text for assistive technology, until the box is cleared.
TEST(PictureBoxTest, ThePrintedTextsAreTheAccessibleName)
{
    PictureBox box;
    box.resize(200, 40);
    box.Print(QStringLiteral("Checking for update"));
    EXPECT_EQ(box.accessibleName(), QStringLiteral("Checking for update"));
    box.Print(QStringLiteral("Data retrieved"));
    EXPECT_EQ(box.accessibleName(), QStringLiteral("Checking for update\nData retrieved"));
    box.Cls();
    EXPECT_EQ(box.accessibleName(), QString());
    box.Print(QStringLiteral("40%"));
    // A new back colour erases the canvas, so it clears the accessible name just as Cls does.
    box.setBackColor(Qt::white);
    EXPECT_EQ(box.accessibleName(), QString());
}
