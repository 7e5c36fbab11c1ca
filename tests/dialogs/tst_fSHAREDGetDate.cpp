#include "dialogs/fSHAREDGetDate.h"

#include "core/cSharedDateSubs.h"
#include "dialogs/cSharedGetDate.h"
#include "tests/core/SharedLogCapture.h"
#include "tests/support/FakeClock.h"
#include "tests/support/ScriptedDialogHost.h"
#include "tests/support/SystemLocaleScope.h"
#include "tests/support/TimeZoneScope.h"
#include "tests/support/VbTestHelpers.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <functional>

namespace {
// The year-length refusal must show exactly this text for the queued answer to match.
const char *const yearLengthMessage = "Year must be 2 or 4 digits. If you enter 2 digits I will guess at the century.";

// Locale facts of a system whose short date of 25 December 2001 is the probe.
class StandInDateSubs : public cSharedDateSubs
{
public:
    // probeDate returns the given probe instead of the system's short date, so the tests pick the
    // locale order.
    explicit StandInDateSubs(QString probe) : m_probe(std::move(probe)) {}

private:
    QString probeDate() const override { return m_probe; }
    QString m_probe;
};

QWidget *focused()
{
    return QApplication::focusWidget();
}

// The user types into whichever box has the focus, one key at a time, as a keyboard does.
void press(Qt::Key key)
{
    // Events are processed after each key so that focus moves made by the dialog take effect
    // before the next key goes to focused().
    QTest::keyClick(focused(), key);
    QCoreApplication::processEvents();
}

void type(const QString &keys)
{
    for (const QChar c : keys) {
        // toLatin1 turns each character into its key code; digits, '/', '.' and '-' match the Qt
        // keys for those characters.
        QTest::keyClick(focused(), c.toLatin1());
        QCoreApplication::processEvents();
    }
}

fSHAREDGetDate &dialogOf(QWidget *form)
{
    // Every form shown in these tests is an fSHAREDGetDate, which makes the downcast hold.
    return *static_cast<fSHAREDGetDate *>(form);
}

// Brings the shown dialog to the front, as the desktop does, so its activation rule runs.
void activate(QWidget *form)
{
    // Without activation, the checks on focus and selection would find no focused box.
    QApplication::setActiveWindow(form);
    QCoreApplication::processEvents();
}

class GetDateTest : public testing::Test
{
protected:
    // Queues one showing of the dialog: the scripted user acts on it once it is active.
    void whenShown(std::function<void(fSHAREDGetDate &)> user)
    {
        // The handler keeps its own copy of user because it runs later, inside GetDate's modal
        // showing, after whenShown has returned.
        host.handleForm([user](QWidget *form) {
            activate(form);
            user(dialogOf(form));
        });
    }

    // The locale, clock and probe are fixed so the box order, today's date and message texts are
    // the same on every machine; dayFirst gives a day-first order with '/'.
    SystemLocaleScope locale {QStringLiteral("en_US")};
    FakeClock clock {QDateTime(QDate(2026, 12, 14), QTime(10, 30))};
    SharedLogCapture log;
    ScriptedDialogHost &host = ScriptedDialogHost::installed();
    StandInDateSubs dayFirst {QStringLiteral("25/12/2001")};
};
}

TEST_F(GetDateTest, BoxesFollowTheLocalesOrderAndStartInTheFirstBox)
{
    struct Case {
        const char *probe, *format, *separator, *first, *second, *logLine;
    };
    // The probe's order decides the boxes: "25/12" puts the day first, "25.12" also puts it first
    // but with '.', "12/25" puts the month first, and a year-first probe falls back to month first
    // with '-'. A default of day 7, month 3 therefore shows "07" then "03" in a day-first layout.
    const Case cases[] = {
        {"25/12/2001", "DD/MM", "/", "07", "03", "Using format: DD/MM, Monthfield: 1, Dayfield: 0"},
        {"25.12.2001", "DD/MM", ".", "07", "03", "Using format: DD/MM, Monthfield: 1, Dayfield: 0"},
        {"12/25/2001", "MM/DD", "/", "03", "07", "Using format: MM/DD, Monthfield: 0, Dayfield: 1"},
        {"2001-12-25", "MM/DD", "-", "03", "07", "Using format: MM/DD, Monthfield: 0, Dayfield: 1"},
    };
    for (const Case &c : cases) {
        StandInDateSubs facts {QString::fromLatin1(c.probe)};
        fSHAREDGetDate dialog(facts);
        whenShown([&](fSHAREDGetDate &shown) {
            EXPECT_EQ(shown.formatLabel()->text(), QString::fromLatin1(c.format));
            EXPECT_EQ(shown.windowTitle(), QStringLiteral("Enter the date (") + c.format + ')');
            for (int i = 0; i < 2; ++i)
                EXPECT_EQ(shown.separatorLabel(i)->text(), QString::fromLatin1(c.separator));
            EXPECT_EQ(shown.dayMonthBox(0)->text(), QString::fromLatin1(c.first));
            EXPECT_EQ(shown.dayMonthBox(1)->text(), QString::fromLatin1(c.second));
            EXPECT_EQ(shown.yearBox()->text(), QStringLiteral("2026"));
            EXPECT_EQ(focused(), shown.dayMonthBox(0));
            EXPECT_EQ(shown.dayMonthBox(0)->selectedText(), QString::fromLatin1(c.first));
            // F10 accepts the date as it stands.
            press(Qt::Key_F10);
        });
        // The default's time of day is dropped from the returned date.
        EXPECT_EQ(dialog.GetDate(QString(), vbDateOf(2026, 3, 7, 18, 45)), vbDateOf(2026, 3, 7)) << c.probe;
        EXPECT_TRUE(log.texts().contains(QString::fromLatin1(c.logLine))) << c.probe;
        EXPECT_EQ(host.pending(), 0);
    }
}

TEST_F(GetDateTest, AZeroDefaultOffersToday)
{
    // Today is the local day: half past midnight in central European summer time is still the
    // day before in UTC.
    const struct {
        const char *zone;
        QDate today;
        QTime time;
    } cases[] = {
        {"UTC0", QDate(2026, 12, 14), QTime(10, 30)},
        {TimeZoneScope::summerTimeZone, QDate(2026, 7, 1), QTime(0, 30)},
    };
    for (const auto &c : cases) {
        TimeZoneScope zone(c.zone);
        clock.setNow(QDateTime(c.today, c.time));
        fSHAREDGetDate dialog(dayFirst);
        whenShown([&](fSHAREDGetDate &shown) {
            // The boxes show the local calendar day in each time zone.
            EXPECT_EQ(shown.dayMonthBox(0)->text(), c.today.toString(QStringLiteral("dd"))) << c.zone;
            EXPECT_EQ(shown.dayMonthBox(1)->text(), c.today.toString(QStringLiteral("MM"))) << c.zone;
            EXPECT_EQ(shown.yearBox()->text(), QStringLiteral("2026"));
            QTest::mouseClick(shown.acceptButton(), Qt::LeftButton);
        });
        EXPECT_EQ(dialog.GetDate(QStringLiteral("When?")), VbDate::fromDate(c.today)) << c.zone;
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("When?"));
        // DateOk reads -1 after an accepted date.
        EXPECT_EQ(dialog.DateOk, -1);
    }
}

TEST_F(GetDateTest, EnterGuessesTheCenturyOfATwoDigitYearThenAccepts)
{
    struct Case {
        const char *year, *completed;
        int expectedYear;
    };
    // A two-digit 95 becomes 1995, while 89 and 05 become 2089 and 2005, so 89 counts as this
    // century and 95 as the last.
    const Case cases[] = {{"95", "1995", 1995}, {"89", "2089", 2089}, {"05", "2005", 2005}};
    for (const Case &c : cases) {
        fSHAREDGetDate dialog(dayFirst);
        whenShown([&](fSHAREDGetDate &shown) {
            type(QStringLiteral("25/12/") + c.year);
            // The first Return only completes the year and moves the focus to the year box,
            // leaving the dialog open; the second Return accepts.
            press(Qt::Key_Return);
            EXPECT_EQ(shown.yearBox()->text(), QString::fromLatin1(c.completed));
            EXPECT_EQ(focused(), shown.yearBox());
            EXPECT_TRUE(shown.isVisible());
            press(Qt::Key_Return);
        });
        EXPECT_EQ(dialog.GetDate(), vbDateOf(c.expectedYear, 12, 25)) << c.year;
    }
}

TEST_F(GetDateTest, EnterGoesToTheFirstEmptyBoxAndRefusesOddYearLengths)
{
    fSHAREDGetDate dialog(dayFirst);
    whenShown([](fSHAREDGetDate &shown) {
        shown.dayMonthBox(1)->clear();
        shown.yearBox()->setFocus();
        // Return from the year box moves to the first empty box, here the month.
        press(Qt::Key_Return);
        EXPECT_EQ(focused(), shown.dayMonthBox(1));
        // The '/' pads "3" to "03" and moves on to the year box, so the "5" replaces the year. The
        // next Return then refuses a one-digit year, which raises the first of the two year-length
        // messages.
        type(QStringLiteral("3/5"));
        EXPECT_EQ(shown.dayMonthBox(1)->text(), QStringLiteral("03"));
        press(Qt::Key_Return);
        EXPECT_EQ(focused(), shown.yearBox());
        shown.yearBox()->clear();
        // Three digits are refused as well, which raises the second message. Escape then makes
        // GetDate return the zero date.
        type(QStringLiteral("200"));
        press(Qt::Key_Return);
        EXPECT_EQ(focused(), shown.yearBox());
        EXPECT_TRUE(shown.isVisible());
        press(Qt::Key_Escape);
    });
    host.answerMessageBox(MsgBox::OK, QString::fromLatin1(yearLengthMessage));
    host.answerMessageBox(MsgBox::OK, QString::fromLatin1(yearLengthMessage));
    EXPECT_EQ(dialog.GetDate(), VbDate());
    EXPECT_EQ(host.pending(), 0);
}

TEST_F(GetDateTest, OkAndF10TakeTheYearAsItStands)
{
    enum Way { Click, F10, EnterOnTheButton };
    for (const Way way : {Click, F10, EnterOnTheButton}) {
        fSHAREDGetDate dialog(dayFirst);
        whenShown([&](fSHAREDGetDate &shown) {
            type(QStringLiteral("25/12/95"));
            if (way == F10) {
                press(Qt::Key_F10);
            } else if (way == Click) {
                QTest::mouseClick(shown.acceptButton(), Qt::LeftButton);
            } else {
                shown.acceptButton()->setFocus();
                press(Qt::Key_Return);
            }
            // These ways of accepting leave "95" in the box as typed, yet the returned year is
            // still 1995.
            EXPECT_EQ(shown.yearBox()->text(), QStringLiteral("95"));
        });
        EXPECT_EQ(dialog.GetDate(), vbDateOf(1995, 12, 25)) << way;
    }
}

TEST_F(GetDateTest, OnlyARealCalendarDateIsAccepted)
{
    struct Case {
        const char *day, *month, *year;
        Qt::Key key;
    };
    const Case refused[] = {
        {"31", "02", "2026", Qt::Key_Return},   // no 31 February
        {"29", "02", "2027", Qt::Key_Return},   // a common year
        {"05", "13", "2026", Qt::Key_Return},   // never carried over into January 2027
        {"ab", "12", "2026", Qt::Key_Return},   // letters pasted in
        {"25", "12", "0000", Qt::Key_Return},   // no year 0
        {"00", "12", "2026", Qt::Key_Return},
        {"25", "12", "095", Qt::Key_F10},       // three digits are no two-digit year
    };
    for (const Case &c : refused) {
        fSHAREDGetDate dialog(dayFirst);
        whenShown([&](fSHAREDGetDate &shown) {
            shown.dayMonthBox(0)->setText(QString::fromLatin1(c.day));
            shown.dayMonthBox(1)->setText(QString::fromLatin1(c.month));
            shown.yearBox()->setText(QString::fromLatin1(c.year));
            shown.yearBox()->setFocus();
            // Each refusal shows "Invalid Date" once, keeps the dialog open and moves the focus
            // back to the first box.
            press(c.key);
            EXPECT_TRUE(shown.isVisible());
            EXPECT_EQ(focused(), shown.dayMonthBox(0)) << c.day << "/" << c.month << "/" << c.year;
            press(Qt::Key_Escape);
        });
        host.answerMessageBox(MsgBox::OK, QStringLiteral("Invalid Date"));
        EXPECT_EQ(dialog.GetDate(), VbDate()) << c.day << "/" << c.month << "/" << c.year;
        EXPECT_EQ(host.pending(), 0) << c.day << "/" << c.month << "/" << c.year;
    }

    // A leap day in a leap year is accepted.
    fSHAREDGetDate leapDay(dayFirst);
    whenShown([](fSHAREDGetDate &) {
        type(QStringLiteral("29/02/2028"));
        press(Qt::Key_Return);
    });
    EXPECT_EQ(leapDay.GetDate(), vbDateOf(2028, 2, 29));
}

TEST_F(GetDateTest, FocusRulesOfTheBoxes)
{
    fSHAREDGetDate dialog(dayFirst);
    whenShown([](fSHAREDGetDate &shown) {
        QLineEdit *day = shown.dayMonthBox(0);
        QLineEdit *month = shown.dayMonthBox(1);
        // Letters and other characters stay out; a separator moves on.
        type(QStringLiteral("7x"));
        EXPECT_EQ(day->text(), QStringLiteral("7"));
        press(Qt::Key_Tab);
        // Tab pads the single digit to two.
        EXPECT_EQ(day->text(), QStringLiteral("07"));
        EXPECT_EQ(focused(), month);
        EXPECT_EQ(month->selectedText(), QStringLiteral("12"));
        // Month 13 is not valid, so Tab leaves the focus in the month box.
        type(QStringLiteral("13"));
        press(Qt::Key_Tab);
        EXPECT_EQ(focused(), month);
        // '.' works as a separator too, padding "4" to "04" and moving on to the year box.
        type(QStringLiteral("4."));
        EXPECT_EQ(month->text(), QStringLiteral("04"));
        EXPECT_EQ(focused(), shown.yearBox());
        // In the year box, separators and letters change nothing.
        type(QStringLiteral("/-a"));
        EXPECT_EQ(shown.yearBox()->text(), QStringLiteral("2026"));
        // Backspace in the empty boxes walks back to the end of the first box.
        press(Qt::Key_Backspace);
        EXPECT_EQ(shown.yearBox()->text(), QString());
        press(Qt::Key_Backspace);
        EXPECT_EQ(focused(), month);
        EXPECT_EQ(month->cursorPosition(), 2);
        EXPECT_FALSE(month->hasSelectedText());
        press(Qt::Key_Backspace);
        // Two Backspaces delete the two month digits before the next one moves on to the day box.
        press(Qt::Key_Backspace);
        EXPECT_EQ(month->text(), QString());
        press(Qt::Key_Backspace);
        EXPECT_EQ(focused(), day);
        EXPECT_EQ(day->cursorPosition(), 2);
        press(Qt::Key_Escape);
    });
    EXPECT_EQ(dialog.GetDate(), VbDate());
}

TEST_F(GetDateTest, CancelEscAndF9GiveTheZeroDate)
{
    const std::function<void(fSHAREDGetDate &)> ways[] = {
        [](fSHAREDGetDate &shown) { QTest::mouseClick(shown.abortButton(), Qt::LeftButton); },
        [](fSHAREDGetDate &) { press(Qt::Key_Escape); },
        [](fSHAREDGetDate &) { press(Qt::Key_F9); },
    };
    for (const auto &way : ways) {
        fSHAREDGetDate dialog(dayFirst);
        whenShown(way);
        EXPECT_EQ(dialog.GetDate(QStringLiteral("Due"), vbDateOf(2026, 5, 1)), VbDate());
        // Every way of cancelling sets Cancelled to -1 and DateOk to 0.
        EXPECT_EQ(dialog.Cancelled, -1);
        EXPECT_EQ(dialog.DateOk, 0);
    }
}

TEST_F(GetDateTest, TheCurrentMonthWindowEndsAtTheDefaultDay)
{
    // A zero default stands for today, 14 December 2026, in the check and in the message too.
    // The first of the month and the default day itself are in the window.
    const struct {
        const char *typed;
        VbDate accepted;
    } accepted[] = {{"01/12/2026", vbDateOf(2026, 12, 1)}, {"14/12/2026", vbDateOf(2026, 12, 14)}};
    // Each pass runs with an explicit default and again with a zero default; both stand for the
    // same day.
    for (const VbDate defaultDate : {vbDateOf(2026, 12, 14), VbDate()}) {
        for (const auto &a : accepted) {
            fSHAREDGetDate dialog(dayFirst);
            const auto enter = [&](const char *date) {
                whenShown([date](fSHAREDGetDate &) {
                    type(QString::fromLatin1(date));
                    press(Qt::Key_F10);
                });
            };
            const QString refusal = QStringLiteral("The date must be in the current month (up to 14-Dec-2026)");
            // The day after the default and a day in the previous month are both refused with the
            // same message, and the dialog is shown again after each refusal.
            enter("15/12/2026");
            host.answerMessageBox(MsgBox::OK, refusal);
            enter("14/11/2026");
            host.answerMessageBox(MsgBox::OK, refusal);
            enter(a.typed);
            // Should the date be refused, the next showing cancels rather than the loop going on.
            host.answerMessageBox(MsgBox::OK, refusal);
            whenShown([](fSHAREDGetDate &) { press(Qt::Key_Escape); });
            EXPECT_EQ(dialog.GetDateInCurrentMonth(QStringLiteral("Pick a day"), defaultDate), a.accepted) << a.typed;
            EXPECT_EQ(host.pending(), 2) << a.typed;
            host.reset();
            EXPECT_EQ(dialog.DateOk, 0);
        }
    }
}

TEST_F(GetDateTest, TheWrapperShowsOneDialogAndGivesItsDate)
{
    // Each wrapper call shows a single fSHAREDGetDate. F10 returns the default unchanged, and
    // Escape returns the zero date.
    host.handleForm([](QWidget *form) {
        activate(form);
        press(Qt::Key_F10);
    });
    EXPECT_EQ(cSharedGetDate().GetDate(QStringLiteral("Start"), vbDateOf(2026, 1, 31)), vbDateOf(2026, 1, 31));
    host.handleForm([](QWidget *form) {
        activate(form);
        press(Qt::Key_Escape);
    });
    EXPECT_EQ(cSharedGetDate().GetDate(QStringLiteral("Start"), vbDateOf(2026, 1, 31)), VbDate());
    // Both calls are recorded under the form's name, and the title passed to GetDate reaches the
    // request.
    EXPECT_EQ(host.requests().size(), 2);
    EXPECT_EQ(host.requests().at(0).formName, QStringLiteral("fSHAREDGetDate"));
    EXPECT_EQ(host.requests().at(0).title, QStringLiteral("Start"));
}
