/*
 * Tests how cSharedDateSubs learns the system's date facts from one probe date text. From it come
 * the separator, the date picture, the positions of year, month and day, and the full picture with
 * "MMM" and a time part. The thousand-separator flag, month names and boolean words follow the
 * system locale. The probe runs once, logs what it found, and when it fails each reader logs the
 * error and keeps its default.
 */
#include "core/cSharedDateSubs.h"

#include "SharedLogCapture.h"
#include "platform/runtime/SystemLocale.h"
#include "tests/support/SystemLocaleScope.h"
#include "tests/support/VbTestHelpers.h"

#include <gtest/gtest.h>

namespace {
// Shows the probe date of another system.
class StandInDateSubs : public cSharedDateSubs
{
public:
    // `fails` makes probeDate raise TypeMismatch instead of returning the given text.
    explicit StandInDateSubs(QString probe) : m_probe(std::move(probe)) {}
    bool fails = false;

private:
    QString probeDate() const override
    {
        if (fails)
            throw VbError(VbErr::TypeMismatch);
        return m_probe;
    }
    QString m_probe;
};

class cSharedDateSubsTest : public testing::Test
{
protected:
    // Each test starts under the en_US system locale.
    SystemLocaleScope locale {QStringLiteral("en_US")};
    SharedLogCapture log;
};

QString fields(cSharedDateSubs &subs)
{
    // Gives the year, month and day positions as 1 to 3, with 0 for a part the probe did not
    // place.
    return QStringLiteral("%1, %2, %3").arg(subs.SysDateYearField()).arg(subs.SysDateMonthField()).arg(subs.SysDateDayField());
}
}

TEST_F(cSharedDateSubsTest, PicturesFollowTheProbeDate)
{
    struct Case {
        const char *probe, *separator, *picture, *fields, *fullPicture;
    };
    // The full picture is always day, "MMM" month and four-digit year joined by the picture's
    // separator, whatever the order or the year length in the short picture.
    const Case cases[] = {
        {"12/25/2001", "/", "MM/DD/YYYY", "3, 1, 2", "DD/MMM/YYYY"},
        {"25/12/2001", "/", "DD/MM/YYYY", "3, 2, 1", "DD/MMM/YYYY"},
        {"25.12.2001", ".", "DD.MM.YYYY", "3, 2, 1", "DD.MMM.YYYY"},
        {"2001-12-25", "-", "YYYY-MM-DD", "1, 2, 3", "DD-MMM-YYYY"},
        {"2001/25/12", "/", "YYYY/DD/MM", "1, 3, 2", "DD/MMM/YYYY"},
        {"25/12/01", "/", "DD/MM/YY", "3, 2, 1", "DD/MMM/YYYY"},
        {"01/12/25", "/", "YY/MM/DD", "1, 2, 3", "DD/MMM/YYYY"},
        // A month written as a name takes the year-last branch although the day comes first.
        {"25-Dec-2001", "-", "MM-DD-YYYY", "3, 1, 2", "DD-MMM-YYYY"},
        // "/" with another separator: the pictures take the other one, the separator stays "/".
        {"2001/12-25", "/", "YYYY-MM-DD", "1, 2, 3", "DD-MMM-YYYY"},
        // "." and "-" without "/": the first replacement leaves no "/" for the second.
        {"25.12-2001", ".", "DD.MM.YYYY", "3, 2, 1", "DD.MMM.YYYY"},
        // A year first with the month missing places neither month nor day.
        {"2001 Dez 25", "/", "", "1, 0, 0", "DD/MMM/YYYY"},
    };
    for (const Case &c : cases) {
        StandInDateSubs subs(QString::fromLatin1(c.probe));
        EXPECT_EQ(subs.DateSeparator(), QString::fromLatin1(c.separator)) << c.probe;
        EXPECT_EQ(subs.DateFormatString(), QString::fromLatin1(c.picture)) << c.probe;
        // LocalDateFormat gives the same picture as DateFormatString.
        EXPECT_EQ(subs.LocalDateFormat(), QString::fromLatin1(c.picture)) << c.probe;
        EXPECT_EQ(fields(subs), QString::fromLatin1(c.fields)) << c.probe;
        EXPECT_EQ(subs.FullDateFormatString(), QString::fromLatin1(c.fullPicture)) << c.probe;
        EXPECT_EQ(subs.FullDateFormatPlusTimeString(), QString::fromLatin1(c.fullPicture) + QStringLiteral(" HH:MM"))
            << c.probe;
    }
}

TEST_F(cSharedDateSubsTest, LocalesOfTheUsersSystem)
{
    struct Case {
        const char *locale, *separator, *picture, *fields, *december;
        int16_t comma, translate;
    };
    const Case cases[] = {
        {"en_US", "/", "MM/DD/YYYY", "3, 1, 2", "DEC", 0, 0},
        {"de_DE", ".", "DD.MM.YYYY", "3, 2, 1", "DEZ", -1, -1},
        // "2.29" is no number where the decimal point is a comma and "." no separator at all.
        {"fr_FR", "/", "DD/MM/YYYY", "3, 2, 1", "DÉC.", -1, -1},
    };
    for (const Case &c : cases) {
        SystemLocale::set(QLocale(QString::fromLatin1(c.locale)));
        cSharedDateSubs subs;
        // CommaThousandSeparator is -1 for de_DE and fr_FR and 0 for en_US.
        EXPECT_EQ(subs.CommaThousandSeparator(), c.comma) << c.locale;
        EXPECT_EQ(subs.DateSeparator(), QString::fromLatin1(c.separator)) << c.locale;
        EXPECT_EQ(subs.DateFormatString(), QString::fromLatin1(c.picture)) << c.locale;
        EXPECT_EQ(fields(subs), QString::fromLatin1(c.fields)) << c.locale;
        // TranslateMonthNames is -1 where the locale's upper-case short name for December differs
        // from the English one.
        EXPECT_EQ(subs.TranslateMonthNames(), c.translate) << c.locale;
        EXPECT_EQ(subs.ShortMonthNames(12), QString::fromUtf8(c.december)) << c.locale;
        EXPECT_EQ(subs.EnglishMonthNames(12), QStringLiteral("DEC")) << c.locale;
        EXPECT_EQ(subs.FullEnglishMonthNames(12), QStringLiteral("December")) << c.locale;
        // The runtime has no translated words for the booleans.
        EXPECT_EQ(subs.TrueStr(), QStringLiteral("TRUE")) << c.locale;
        EXPECT_EQ(subs.FalseStr(), QStringLiteral("FALSE")) << c.locale;
    }
}

TEST_F(cSharedDateSubsTest, MonthTablesHaveEmptyEndsAndRaiseOutsideThem)
{
    cSharedDateSubs subs;
    for (int16_t month = 1; month <= 12; ++month)
        EXPECT_EQ(subs.ShortMonthNames(month), subs.EnglishMonthNames(month)) << month;
    EXPECT_EQ(subs.FullEnglishMonthNames(1), QStringLiteral("January"));
    for (int16_t end : {int16_t(0), int16_t(13)}) {
        // Slots 0 and 13 exist but are empty.
        EXPECT_EQ(subs.ShortMonthNames(end), QString());
        EXPECT_EQ(subs.EnglishMonthNames(end), QString());
        EXPECT_EQ(subs.FullEnglishMonthNames(end), QString());
    }
    for (int16_t outside : {int16_t(-1), int16_t(14)})
        EXPECT_EQ(vbErrorOf([&] { subs.ShortMonthNames(outside); }), VbErr::SubscriptOutOfRange) << outside;
}

TEST_F(cSharedDateSubsTest, TheProbeRunsOnceAndLogsWhatItLearnt)
{
    SystemLocale::set(QLocale(QStringLiteral("de_DE")));
    cSharedDateSubs subs;
    for (int i = 0; i < 3; ++i) {
        subs.DateFormatString();
        subs.CommaThousandSeparator();
        subs.ShortMonthNames(1);
    }
    // Three rounds of reads log the learnt facts only once, in this order.
    EXPECT_EQ(log.texts(), QStringList({
                                 "Date format: DD.MM.YYYY",
                                 "Full date format: DD.MMM.YYYY",
                                 "Full date format plus time: DD.MMM.YYYY HH:MM",
                                 "Date separator: .",
                                 "True string: TRUE False string: FALSE",
                             }));
}

TEST_F(cSharedDateSubsTest, AFailedProbeIsLoggedByEachReaderAndTheDefaultsStand)
{
    StandInDateSubs subs({});
    subs.fails = true;
    EXPECT_EQ(subs.DateSeparator(), QStringLiteral("/"));
    EXPECT_EQ(subs.FullDateFormatString(), QStringLiteral("DD/MMM/YYYY"));
    EXPECT_EQ(subs.CommaThousandSeparator(), 0);
    // Only the first three lines are checked. Each names the routine that failed and the module
    // "cDateSubs", one for each fact that was asked for.
    const QStringList errorLines = log.texts().mid(0, 3);
    EXPECT_EQ(errorLines, QStringList({
                              "Type mismatch (13) in fLocalDateFormatString of module cDateSubs",
                              "Type mismatch (13) in fLocalFullDateFormat of module cDateSubs",
                              "Type mismatch (13) in fDateSeparator of module cDateSubs",
                          }));
}
