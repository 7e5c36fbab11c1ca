#include "editor/frmSettings.h"

#include "core/cSHAREDSettings.h"
#include "platform/seams/DialogHost.h"
#include "platform/runtime/Variant.h"
#include "platform/runtime/VbConv.h"

#include "tests/support/ScriptedDialogHost.h"
#include "tests/support/SystemLocaleScope.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

namespace {
class frmSettingsTest : public testing::Test
{
protected:
    void SetUp() override { gSHAREDSettings().DeleteAllSettings(); }
    void TearDown() override { gSHAREDSettings().DeleteAllSettings(); }
};

QLineEdit *box(QWidget *form, const char *name)
{
    return form->findChild<QLineEdit *>(QLatin1String(name));
}

struct Shown {
    QString seconds;
    QString words;
};

// Tools > Settings: a new dialog shown modally, then unloaded. The user sees the boxes, may type
// into them and presses OK, or closes the dialog with its close box.
// A refused word count is told in a message once OK is pressed, and the dialog stays.
Shown openDialog(const QString &seconds = {}, const QString &words = {}, bool pressOK = true, bool refused = false)
{
    Shown shown;
    ScriptedDialogHost::installed().handleForm(
        [&](QWidget *form) {
            shown = {box(form, "txtSeconds")->text(), box(form, "txtWords")->text()};
            if (!seconds.isNull())
                box(form, "txtSeconds")->setText(seconds);
            if (!words.isNull())
                box(form, "txtWords")->setText(words);
            if (pressOK)
                form->findChild<QPushButton *>(QStringLiteral("cmdOK"))->click();
            // Refused, the dialog stays for another try; the user leaves it by the close box.
            if (!pressOK || refused)
                form->close();
        },
        QStringLiteral("frmSettings"));
    if (refused)
        ScriptedDialogHost::installed().answerMessageBox(MsgBox::OK, "\"" + words.trimmed() + "\" is not a number of words");
    auto *form = new frmSettings;
    DialogHost::instance().showModal(form);
    delete form;
    return shown;
}

Variant stored(const char *name)
{
    return gSHAREDSettings().sGet(QLatin1String(name));
}
}

TEST_F(frmSettingsTest, ShowsItsControlsWithTheirTexts)
{
    frmSettings form;
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Settings"));
    EXPECT_FALSE(form.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    const struct {
        const char *name;
        const char *text;
    } labels[] = {{"Label1", "Autosave every:"}, {"Label2", "seconds"}, {"Label3", "words"}, {"Label4", "Initial wordcount:"}};
    for (const auto &label : labels)
        EXPECT_EQ(form.findChild<QLabel *>(QLatin1String(label.name))->text(), QLatin1String(label.text));
    EXPECT_EQ(form.findChild<QPushButton *>(QStringLiteral("cmdOK"))->text(), QStringLiteral("OK"));
    EXPECT_EQ(box(&form, "txtSeconds")->maxLength(), 4);
    EXPECT_EQ(box(&form, "txtWords")->maxLength(), 5);
    // Design positions in twips, at no less than 15 twips a pixel; the layout stretches as a
    // whole where the font needs it.
    const double across = form.width() / 4392.0;
    const double down = form.height() / 2124.0;
    EXPECT_GE(form.width(), 293);
    EXPECT_GE(form.height(), 142);
    EXPECT_NEAR(box(&form, "txtSeconds")->x(), 1776 * across, 1);
    EXPECT_NEAR(box(&form, "txtSeconds")->y(), 336 * down, 1);
    EXPECT_NEAR(box(&form, "txtWords")->y(), 816 * down, 1);
    // Each label names its entry.
    EXPECT_EQ(form.findChild<QLabel *>("Label1")->buddy(), box(&form, "txtSeconds"));
    EXPECT_EQ(form.findChild<QLabel *>("Label4")->buddy(), box(&form, "txtWords"));
}

// The word count is a whole number, its thousands grouped in the locale's way; any other entry is
// refused with a message, and nothing is stored until OK finds both boxes readable.
TEST_F(frmSettingsTest, OKStoresTheBoxesAsNumbersWithinTheirLimits)
{
    SystemLocaleScope locale(QStringLiteral("en_US"));
    struct Case {
        const char *seconds;
        double storedSeconds;
        const char *words;
        double storedWords;
        bool refused;
    } cases[] = {
        {"30", 60, "0", 500, false},
        {"abc", 60, "-100", 500, false},
        {"", 60, "1200", 1200, false},
        {"60", 60, "1 500", 1500, false},
        {"90.5", 90.5, "12abc", 1500, true},
        {"1e3", 1000, "99999", 99999, false},
        {"9e99", 32767, "1e400", 99999, true},
        {"-1e9", 60, "-1e99", 99999, true},
        {"120", 120, "1,500", 1500, false},
        {"120", 120, "2.5k", 1500, true},
        {"120", 120, "1.500", 1500, true},
    };
    for (const Case &c : cases) {
        const double secondsBefore = stored("Seconds").isEmpty() ? 0 : Vb::CDbl(stored("Seconds"));
        openDialog(QLatin1String(c.seconds), QLatin1String(c.words), true, c.refused);
        EXPECT_EQ(stored("Seconds").type(), Variant::Type::Double) << c.seconds;
        EXPECT_EQ(Vb::CDbl(stored("Seconds")), c.refused ? secondsBefore : c.storedSeconds) << c.seconds;
        EXPECT_EQ(Vb::CDbl(stored("Words")), c.storedWords) << c.words;
        EXPECT_EQ(ScriptedDialogHost::installed().pending(), 0) << c.words;
    }
}

// In the locale's way: "1.500" is the count in de_DE, one and a half in en_US.
TEST_F(frmSettingsTest, OKReadsTheWordCountInTheLocalesWay)
{
    SystemLocaleScope locale(QStringLiteral("de_DE"));
    openDialog({}, QStringLiteral("1.500"));
    EXPECT_EQ(Vb::CDbl(stored("Words")), 1500);
    openDialog({}, QStringLiteral("1,5"), true, true);
    EXPECT_EQ(Vb::CDbl(stored("Words")), 1500);
    EXPECT_EQ(ScriptedDialogHost::installed().pending(), 0);
}

TEST_F(frmSettingsTest, OpeningShowsTheStoredValuesWithinTheirLimits)
{
    struct Case {
        Variant seconds;
        Variant words;
        const char *shownSeconds;
        const char *shownWords;
    } cases[] = {
        {Variant(), Variant(), "300", "500"},
        {Variant(" 45 "), Variant(" -5 "), "60", "500"},           // as a hand-edited file loads
        {Variant(" 600 "), Variant(" 1200 "), " 600 ", " 1200 "},
        {Variant(" 86400 "), Variant("abc"), " 86400 ", "500"},    // shown whole, longer than the box
        {Variant(90.5), Variant(int32_t(7)), "90.5", "7"},
    };
    for (const Case &c : cases) {
        gSHAREDSettings().DeleteAllSettings();
        if (!c.seconds.isEmpty())
            gSHAREDSettings().sSet(QStringLiteral("Seconds"), c.seconds);
        if (!c.words.isEmpty())
            gSHAREDSettings().sSet(QStringLiteral("Words"), c.words);
        const Shown shown = openDialog({}, {}, false);
        EXPECT_EQ(shown.seconds, QLatin1String(c.shownSeconds));
        EXPECT_EQ(shown.words, QLatin1String(c.shownWords));
    }
}

// The box takes five digits as typed; a longer count from a hand-edited file is shown whole, and
// OK refuses one past what a target holds as it refuses any other, storing nothing.
TEST_F(frmSettingsTest, OKRefusesAStoredCountPastWhatATargetHolds)
{
    SystemLocaleScope locale(QStringLiteral("en_US"));
    for (const char *words : {"99999999999", "99,999,999,999", "99 999 999 999", "2147483648"}) {
        gSHAREDSettings().DeleteAllSettings();
        gSHAREDSettings().sSet(QStringLiteral("Words"), Variant(QLatin1String(words)));
        QString shown;
        ScriptedDialogHost::installed().handleForm(
            [&](QWidget *form) {
                shown = box(form, "txtWords")->text();
                form->findChild<QPushButton *>(QStringLiteral("cmdOK"))->click();
                form->close();
            },
            QStringLiteral("frmSettings"));
        ScriptedDialogHost::installed().answerMessageBox(MsgBox::OK, QStringLiteral("\"%1\" is not a number of words")
                                                                         .arg(QLatin1String(words)));
        auto *form = new frmSettings;
        DialogHost::instance().showModal(form);
        delete form;
        EXPECT_EQ(shown, QLatin1String(words));
        EXPECT_TRUE(stored("Seconds").isEmpty()) << words;
        EXPECT_EQ(stored("Words").toString(), QLatin1String(words));
        EXPECT_EQ(ScriptedDialogHost::installed().pending(), 0) << words;
    }
    gSHAREDSettings().sSet(QStringLiteral("Words"), Variant(QStringLiteral("2,147,483,647")));
    openDialog();
    EXPECT_EQ(Vb::CDbl(stored("Words")), 2147483647);
}

TEST_F(frmSettingsTest, TheCloseBoxStoresNothingAndTheNextOpeningShowsWhatOKStored)
{
    gSHAREDSettings().sSet(QStringLiteral("Seconds"), Variant(" 45 "));
    openDialog(QStringLiteral("120"), QStringLiteral("800"), false);
    EXPECT_EQ(stored("Seconds").toString(), QStringLiteral(" 45 "));
    EXPECT_TRUE(stored("Words").isEmpty());

    openDialog({}, QStringLiteral("1200"));
    EXPECT_EQ(Vb::CDbl(stored("Seconds")), 60);
    const Shown second = openDialog({}, {}, false);
    EXPECT_EQ(second.seconds, QStringLiteral("60"));
    EXPECT_EQ(second.words, QStringLiteral("1200"));
}

TEST_F(frmSettingsTest, WhatOKStoresIsReadAtTheNextStart)
{
    // Stored, saved at shutdown, loaded at the next start and read as the main window reads them.
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("settings.ini"));
    struct Case {
        const char *seconds;
        int16_t startSeconds;
        const char *words;
        int32_t startWords;
    } cases[] = {{"90.5", 90, "1200", 1200}, {"91.5", 92, "99999", 99999}, {"9e99", 32767, "1,500", 1500}};
    for (const Case &c : cases) {
        openDialog(QLatin1String(c.seconds), QLatin1String(c.words));
        ASSERT_TRUE(gSHAREDSettings().SaveSettings(file));
        gSHAREDSettings().LoadSettings(file);
        EXPECT_EQ(Vb::CInt(stored("Seconds")), c.startSeconds) << c.seconds;
        EXPECT_EQ(Vb::CLng(stored("Words")), c.startWords) << c.words;
    }
}
