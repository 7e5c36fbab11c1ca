/*
 * Drives Qt's colour and font dialogs through QtDialogHost offscreen and checks how request
 * records map into the dialogs and back. Colours are packed with red in the lowest byte, the
 * reverse of reading QColor's channels from high to low. Custom colours go both ways through Qt's
 * shared custom-colour slots. Font sizes travel in tenths of a point, weight and italic become
 * bold and italic, and a size limit caps the returned size.
 */
#include "platform/seams/DialogHost.h"
#include "tests/support/WhenShown.h"

#include <gtest/gtest.h>

#include <QColorDialog>
#include <QFontDialog>

// Qt's colour and font dialogs, driven offscreen: how colours, custom colours and sizes cross
// between the records and the dialogs.

TEST(QtDialogHostColour, ColoursCrossWithRedInTheLowestByte)
{
    ColorDialogRequest request;
    request.flags = ColorDialogFlag::RgbInit;
    // With red in the lowest byte, 0x0000FF is pure red, which the dialog shows as QColor(255, 0,
    // 0).
    request.color = 0x0000FF;
    request.customColors[3] = 0x00FF00;
    QColor shown, shownCustom;
    whenShown<QColorDialog>([&](QColorDialog *dialog) {
        shown = dialog->currentColor();
        shownCustom = QColorDialog::customColor(3);
        // A custom colour set while the dialog is open comes back in the result's array at the
        // same slot.
        QColorDialog::setCustomColor(4, QColor(10, 20, 30));
        dialog->setCurrentColor(QColor(1, 2, 3));
        dialog->accept();
    });
    const ColorDialogResult result = QtDialogHost().colorDialog(request);
    EXPECT_EQ(shown, QColor(255, 0, 0));
    EXPECT_EQ(shownCustom, QColor(0, 255, 0));
    EXPECT_EQ(result.outcome, DialogOutcome::Chosen);
    // QColor(1, 2, 3) comes back as 0x030201, with blue in the highest of the three bytes.
    EXPECT_EQ(result.color, 0x030201u);
    EXPECT_EQ(result.customColors[3], 0x00FF00u);
    // Slot 4's QColor(10, 20, 30) packs to 0x1E140A.
    EXPECT_EQ(result.customColors[4], 0x1E140Au);

    whenShown<QColorDialog>([](QColorDialog *dialog) { dialog->reject(); });
    EXPECT_EQ(QtDialogHost().colorDialog(request).outcome, DialogOutcome::Cancelled);
}

TEST(QtDialogHostFont, SizesCrossInTenthsOfAPoint)
{
    FontDialogRequest request;
    request.font.setFamily(QStringLiteral("DejaVu Sans"));
    request.font.weight = 700;
    request.font.italic = 255;
    // Weight 700 shows as bold and italic 255 as italic; 105 tenths is 10.5 points.
    request.pointSize = 105;
    request.flags = FontDialogFlag::ScreenFonts | FontDialogFlag::InitToLogFont;
    request.color = 0xFF;
    QFont shown;
    whenShown<QFontDialog>([&](QFontDialog *dialog) {
        shown = dialog->currentFont();
        dialog->accept();
    });
    const FontDialogResult kept = QtDialogHost().fontDialog(request);
    EXPECT_EQ(shown.family(), QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(shown.pointSizeF(), 11) << "Qt's dialog offers whole sizes";
    EXPECT_TRUE(shown.bold());
    EXPECT_TRUE(shown.italic());
    // Accepted unchanged, the request's own 105 tenths comes back, not the 11 points the dialog
    // showed.
    EXPECT_EQ(kept.pointSize, 105);
    EXPECT_EQ(kept.font.height, -14);
    EXPECT_EQ(kept.fontType, FontType::Screen | FontType::Bold | FontType::Italic);

    // A plain font opens upright, and a size the user picks comes back in tenths.
    request.font.weight = 400;
    request.font.italic = 0;
    whenShown<QFontDialog>([&](QFontDialog *dialog) {
        shown = dialog->currentFont();
        QFont serif(QStringLiteral("DejaVu Serif"), 14);
        serif.setStyleName(QStringLiteral("Book"));
        dialog->setCurrentFont(serif);
        dialog->accept();
    });
    const FontDialogResult result = QtDialogHost().fontDialog(request);
    EXPECT_FALSE(shown.italic());
    EXPECT_FALSE(shown.bold());
    ASSERT_EQ(result.outcome, DialogOutcome::Chosen);
    EXPECT_EQ(result.font.family(), QStringLiteral("DejaVu Serif"));
    // The 14 points picked come back as 140 tenths.
    EXPECT_EQ(result.pointSize, 140);
    EXPECT_EQ(result.font.height, -19);
    EXPECT_EQ(result.font.weight, 400);
    EXPECT_EQ(result.font.italic, 0);
    EXPECT_EQ(result.fontType, FontType::Screen | FontType::Regular);
    EXPECT_EQ(result.flags, request.flags);
    // Flags and colour pass through from the request unchanged.
    EXPECT_EQ(result.color, 0xFFu);

    // A size beyond the limit comes back as the limit.
    request.flags |= FontDialogFlag::LimitSize;
    // With LimitSize, a sizeMax of 12 points caps the 20 points picked, so 120 tenths comes back.
    request.sizeMax = 12;
    whenShown<QFontDialog>([](QFontDialog *dialog) {
        dialog->setCurrentFont(QFont(QStringLiteral("DejaVu Sans"), 20));
        dialog->accept();
    });
    EXPECT_EQ(QtDialogHost().fontDialog(request).pointSize, 120);

    whenShown<QFontDialog>([](QFontDialog *dialog) { dialog->reject(); });
    EXPECT_EQ(QtDialogHost().fontDialog(request).outcome, DialogOutcome::Cancelled);
}
