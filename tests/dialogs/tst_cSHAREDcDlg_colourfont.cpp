/*
 * Tests the colour and font dialogs of cSHAREDcDlg and the matching cSHAREDcDlgG calls against the
 * scripted host. Each test queues a colour or font answer whose callback checks the request record
 * (flags, colour, size range, custom colour table, font description) and returns a chosen, kept,
 * cancelled or failed result. The test then checks what the wrapper wrote back and, through the
 * CapturedActions fixture, which actions were logged.
 */
#include "dialogs/cSHAREDcDlg.h"

#include "platform/seams/SystemColors.h"
#include "platform/forms/Twips.h"
#include "tests/support/ScriptedDialogHost.h"
#include "tests/support/VbTestHelpers.h"
#include "tests/support/TrapCapture.h"

#include <gtest/gtest.h>

#include <QFont>
#include <QGuiApplication>
#include <QPalette>

#include <functional>
#include <optional>

namespace {
ScriptedDialogHost &host()
{
    return ScriptedDialogHost::installed();
}

// Packs the active palette colour with red in the low byte, then green and blue, so it can be
// compared with the colours in a request.
RgbValue rgbOf(QPalette::ColorRole role)
{
    const QColor c = QGuiApplication::palette().color(QPalette::Active, role);
    return RgbValue(c.red()) | RgbValue(c.green()) << 8 | RgbValue(c.blue()) << 16;
}

// The source that errors raised by ShowColor and ShowFont carry.
QString wrapperSource()
{
    return cSHAREDcDlgG::exeBaseName() + QStringLiteral(".cSHAREDcDlg");
}

class ColourAndFont : public CapturedActions
{
};
}

TEST_F(ColourAndFont, ShowColorPassesOnlyItsThreeFlagsAndTheTranslatedColour)
{
    // Only three of the wrapper's flags reach the request: 0 and 0x8 both send 0x81, while 0x106
    // sends 0x107.
    const struct {
        int32_t flags;
        int32_t color;
        int recordFlags;
        RgbValue recordColor;
    } cases[] = {
        {0, 0x123456, 0x81, 0x123456},
        {0x106, 0, 0x107, 0},
        {0x8, 0, 0x81, 0},
        // The button face's system-colour value opens on the button face's colour.
        {0, int32_t(0x8000000F), 0x81, rgbOf(QPalette::Button)},
    };
    for (const auto &c : cases) {
        cSHAREDcDlg dlg;
        dlg.setFlags(c.flags);
        dlg.setColor(c.color);
        host().answerColorDialog([&](const ColorDialogRequest &r) {
            EXPECT_EQ(r.flags, c.recordFlags) << "flags " << c.flags;
            EXPECT_EQ(r.color, c.recordColor) << "colour " << c.color;
            EXPECT_EQ(r.owner, nullptr);
            // The host picks 0x00FF8040, which ShowColor must store in Color.
            return ScriptedDialogHost::colorChosen(r, 0x00FF8040);
        });
        EXPECT_FALSE(raisedBy([&] { dlg.ShowColor(); }));
        EXPECT_EQ(dlg.Color(), 0x00FF8040);
    }
}

TEST_F(ColourAndFont, ShowColorCancelledOrFailedKeepsTheColour)
{
    cSHAREDcDlg dlg;
    dlg.setColor(0x404040);
    // A cancel without CancelError leaves the colour and raises nothing.
    host().cancelColorDialog();
    EXPECT_FALSE(raisedBy([&] { dlg.ShowColor(); }));
    EXPECT_EQ(dlg.Color(), 0x404040);

    dlg.setCancelError(-1);
    host().cancelColorDialog();
    const auto cancelled = raisedBy([&] { dlg.ShowColor(); });
    ASSERT_TRUE(cancelled);
    EXPECT_EQ(cancelled->number(), VbErr::UserCancel);
    EXPECT_EQ(cancelled->source(), wrapperSource());
    EXPECT_EQ(cancelled->description(), QStringLiteral("User selected cancel."));

    host().answerColorDialog([](const ColorDialogRequest &) {
        ColorDialogResult failed;
        failed.outcome = DialogOutcome::Failed;
        failed.extendedError = 0x1;
        return failed;
    });
    const auto failed = raisedBy([&] { dlg.ShowColor(); });
    ASSERT_TRUE(failed);
    // Extended error 0x1 is raised as 0x348B, the colour stays, and no action was logged during
    // the whole test.
    EXPECT_EQ(failed->number(), 0x348B);
    EXPECT_EQ(dlg.Color(), 0x404040);
    EXPECT_TRUE(actions.isEmpty());
}

TEST_F(ColourAndFont, VBChooseColorWithoutOwnerGivesMinusOneWhenCancelled)
{
    cSHAREDcDlgG layer;
    int32_t color = 0xFF;
    host().answerColorDialog([](const ColorDialogRequest &r) {
        EXPECT_EQ(r.owner, nullptr);
        // Without an owner the layer sends flags 0x101.
        EXPECT_EQ(r.flags, 0x101);
        return ColorDialogResult{};
    });
    // A default result counts as a cancel: the call returns 0, the colour becomes -1 and APIReturn
    // is 0.
    EXPECT_EQ(layer.VBChooseColor(color), 0);
    EXPECT_EQ(color, -1);
    EXPECT_EQ(layer.APIReturn(), 0);
}

TEST_F(ColourAndFont, EachWrapperKeepsItsOwnCustomColours)
{
    cSHAREDcDlg first;
    // A new wrapper's table holds the palette's Base colour at index 5 and the SystemColors value
    // at index 15; indexes outside 0 to 15 read as -1.
    EXPECT_EQ(RgbValue(first.CustomColor(5)), rgbOf(QPalette::Base));
    EXPECT_EQ(first.CustomColor(15), int32_t(SystemColors::get(15)));
    EXPECT_EQ(first.CustomColor(-1), -1);
    EXPECT_EQ(first.CustomColor(16), -1);
    // Writing to index 16 must not raise.
    first.setCustomColor(16, 0x111111);
    first.setCustomColor(0, 0x00ABCDEF);
    EXPECT_EQ(first.CustomColor(0), 0x00ABCDEF);

    // The dialog shows the table and the user defines a colour in it.
    host().answerColorDialog([](const ColorDialogRequest &r) {
        // The table set through setCustomColor reaches the dialog, and a slot the user changes in
        // the dialog comes back into it.
        EXPECT_EQ(r.customColors[0], 0x00ABCDEFu);
        ColorDialogResult result = ScriptedDialogHost::colorChosen(r, 0x10);
        result.customColors[1] = 0x00020304;
        return result;
    });
    first.ShowColor();
    EXPECT_EQ(first.CustomColor(1), 0x00020304);

    // A second wrapper starts from the SystemColors defaults, and the first keeps its own slot 0,
    // so the two tables are separate.
    cSHAREDcDlg second;
    host().answerColorDialog([](const ColorDialogRequest &r) {
        EXPECT_EQ(r.customColors[0], SystemColors::get(0));
        EXPECT_EQ(r.customColors[1], SystemColors::get(1));
        return ColorDialogResult{};
    });
    second.ShowColor();
    EXPECT_EQ(first.CustomColor(0), 0x00ABCDEF);
}

TEST_F(ColourAndFont, ShowFontBuildsItsFlagsOnceWhateverTheOutcome)
{
    // Expected request flags: 0x41 at base, 0x100 more with a font colour, and 0x2000 more once
    // Min is set, with Max adding nothing further. Caller flags 0x18 and 0x200 are dropped, and
    // 0x2 turns 0x41 into 0x42.
    const struct {
        int32_t flags, fontColor, min, max;
        int expected;
    } cases[] = {
        {0, 0, 0, 0, 0x41},
        {0, 0xFF, 0, 0, 0x141},
        {0, 0, 8, 0, 0x2041},
        {0, 0, 8, 72, 0x2041},
        {0x18, 0, 0, 0, 0x41},
        {0x200, 0, 0, 0, 0x41},
        // Printer fonts come without screen fonts.
        {0x2, 0, 0, 0, 0x42},
    };
    for (const auto &c : cases) {
        cSHAREDcDlg dlg;
        dlg.setFlags(c.flags);
        dlg.setFontColor(c.fontColor);
        dlg.setMin(c.min);
        dlg.setMax(c.max);
        // Each case makes two calls; the flags are written back after each, and the second call
        // must send the same flags, so bits do not pile up.
        for (int call = 1; call <= 2; ++call) {
            host().answerFontDialog([&](const FontDialogRequest &r) {
                EXPECT_EQ(r.flags, c.expected) << "flags " << c.flags << ", call " << call;
                EXPECT_EQ(r.sizeMin, c.min);
                EXPECT_EQ(r.sizeMax, c.max);
                EXPECT_EQ(r.color, RgbValue(c.fontColor));
                return FontDialogResult{};
            });
            dlg.ShowFont();
            EXPECT_EQ(dlg.flags(), c.expected) << "after call " << call;
        }
    }
}

TEST_F(ColourAndFont, AGivenPrinterContextAsksForPrinterFonts)
{
    cSHAREDcDlgG layer;
    QFont font;
    int32_t color = 0;
    int32_t flags = 0;
    host().answerFontDialog([](const FontDialogRequest &r) {
        EXPECT_EQ(r.flags, 0x42);
        // A printer context of 7 is passed through and gives 0x42, which is also written back to
        // flags.
        EXPECT_EQ(r.printerDC, 7);
        return FontDialogResult{};
    });
    EXPECT_EQ(layer.VBChooseFont(font, 7, -1, color, 0, 0, flags), 0);
    EXPECT_EQ(flags, 0x42);
}

TEST_F(ColourAndFont, FontSizesGoInTenthsOfAPointAndHeightsInPixels)
{
    // Heights assume 96 DPI: 12 pt is 12 × 96 / 72 = 16 pixels, sent as -16; 10 pt is 13.33, sent
    // as -13; 10.5 pt is exactly 14.
    ASSERT_EQ(Twips::fromPixelsY(1), 15.0) << "the offscreen screen has 96 DPI";
    const struct {
        double points;
        int tenths, height;
    } cases[] = {{12, 120, -16}, {10, 100, -13}, {10.5, 105, -14}};
    for (const auto &c : cases) {
        cSHAREDcDlg dlg;
        dlg.Font()->setPointSizeF(c.points);
        host().answerFontDialog([&](const FontDialogRequest &r) {
            // pointSize is in tenths, so 10.5 pt goes out as 105, and the answer's 105 comes back
            // as 10.5 pt.
            EXPECT_EQ(r.pointSize, c.tenths) << c.points << " pt";
            EXPECT_EQ(r.font.height, c.height) << c.points << " pt";
            FontDialogResult result = ScriptedDialogHost::fontKept(r);
            result.pointSize = 105;
            return result;
        });
        dlg.ShowFont();
        EXPECT_EQ(dlg.Font()->pointSizeF(), 10.5);
    }
}

TEST_F(ColourAndFont, AConfirmedFontComesBackIntoTheCallersObject)
{
    cSHAREDcDlg dlg;
    // The caller's own font object, shared through setFont, is what ShowFont must update.
    auto mine = std::make_shared<QFont>(QStringLiteral("DejaVu Sans"), 11);
    mine->setItalic(true);
    dlg.setFont(mine);
    dlg.setFontColor(0xFF);
    host().answerFontDialog([](const FontDialogRequest &r) {
        EXPECT_EQ(r.font.family(), QStringLiteral("DejaVu Sans"));
        EXPECT_EQ(r.font.weight, 400);
        // Italic goes out as 255 and normal weight as 400.
        EXPECT_EQ(r.font.italic, 255);
        EXPECT_EQ(r.font.underline, 0);
        FontDialogResult result = ScriptedDialogHost::fontKept(r);
        result.font.setFamily(QStringLiteral("DejaVu Serif"));
        result.font.weight = 700;
        result.font.italic = 0;
        result.font.underline = 1;
        result.fontType = FontType::Bold;
        result.color = 0xFF00;
        // The result's flags become the wrapper's flags: 0x141 from the base and the font colour,
        // plus the added 0x400000.
        result.flags = r.flags | 0x400000;
        return result;
    });
    dlg.ShowFont();
    EXPECT_EQ(mine->family(), QStringLiteral("DejaVu Serif"));
    // Bold follows from weight 700.
    EXPECT_TRUE(mine->bold());
    EXPECT_EQ(mine->weight(), 700);
    EXPECT_FALSE(mine->italic());
    EXPECT_TRUE(mine->underline());
    EXPECT_EQ(dlg.FontColor(), 0xFF00);
    EXPECT_EQ(dlg.flags(), 0x400141);

    // The weight has the last word over the font type.
    host().answerFontDialog([](const FontDialogRequest &r) {
        FontDialogResult result = ScriptedDialogHost::fontKept(r);
        result.fontType = FontType::Bold;
        result.font.weight = 400;
        return result;
    });
    dlg.ShowFont();
    EXPECT_FALSE(mine->bold());
}

TEST_F(ColourAndFont, FaceNamesAreCutAtACharacterBoundary)
{
    // In the third row, seven B's and six four-byte characters fill exactly 31 bytes; a seventh
    // such character would need 35.
    const struct {
        QString name, sent;
    } cases[] = {
        {QString(40, u'A'), QString(31, u'A')},
        // Two bytes a character: 15 whole characters fill 30 of the 31 bytes.
        {QString(20, u'\u00E9'), QString(15, u'\u00E9')},
        // A character outside the basic plane is never split.
        {QString(7, u'B') + QString::fromUtf8("\xF0\x9D\x84\x9E").repeated(7), QString(7, u'B') + QString::fromUtf8("\xF0\x9D\x84\x9E").repeated(6)},
    };
    for (const auto &c : cases) {
        cSHAREDcDlg dlg;
        dlg.setFontname(c.name);
        host().answerFontDialog([&](const FontDialogRequest &r) {
            // The face name buffer is 32 long, and the name sent fills at most 31 bytes of it.
            EXPECT_EQ(r.font.faceName.size(), 32);
            EXPECT_EQ(r.font.family(), c.sent);
            return FontDialogResult{};
        });
        dlg.ShowFont();
    }
}

TEST_F(ColourAndFont, ShowFontLogsCancelsAndFailuresAndRaisesThemWhenAsked)
{
    cSHAREDcDlg dlg;
    host().cancelFontDialog();
    // A plain cancel neither raises nor logs.
    EXPECT_FALSE(raisedBy([&] { dlg.ShowFont(); }));
    EXPECT_TRUE(actions.isEmpty());

    const auto failing = [](const FontDialogRequest &) {
        FontDialogResult failed;
        failed.outcome = DialogOutcome::Failed;
        failed.extendedError = 0x2;
        return failed;
    };
    host().answerFontDialog(failing);
    // Without CancelError a failure is not raised, but it is logged once under ShowFont and module
    // tag clscDlg, with its text ending in 13450.
    EXPECT_FALSE(raisedBy([&] { dlg.ShowFont(); }));
    ASSERT_EQ(actions.size(), 1);
    EXPECT_EQ(actions[0].routine, QStringLiteral("ShowFont"));
    EXPECT_EQ(actions[0].moduleTag, QStringLiteral("clscDlg"));
    EXPECT_TRUE(actions[0].text.endsWith(QStringLiteral("(13450)"))) << actions[0].text.toStdString();

    actions.clear();
    dlg.setCancelError(-1);
    host().cancelFontDialog();
    // With CancelError the cancel is both logged and raised.
    const auto cancelled = raisedBy([&] { dlg.ShowFont(); });
    ASSERT_TRUE(cancelled);
    EXPECT_EQ(cancelled->number(), VbErr::UserCancel);
    EXPECT_EQ(cancelled->source(), wrapperSource());
    ASSERT_EQ(actions.size(), 1);
    EXPECT_EQ(actions[0], (CapturedAction{QStringLiteral("User selected cancel. (20001)"), QStringLiteral("ShowFont"),
                                          QStringLiteral("clscDlg")}));

    host().answerFontDialog(failing);
    const auto failed = raisedBy([&] { dlg.ShowFont(); });
    ASSERT_TRUE(failed);
    // The same failure, extended error 0x2, now raises 0x348A, the 13450 that was only logged
    // before.
    EXPECT_EQ(failed->number(), 0x348A);
}
