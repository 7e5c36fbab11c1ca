/*
 * Checks how cSharedMath picks the larger, smaller or lowest non-zero of two values, works out
 * percentages, reads money text and writes fixed decimals, under en_US unless a case sets another
 * locale. The fixture derives from CapturedActions, which collects the errors that routines trap
 * and log. actionTexts keeps only the lines tagged "cMath", so each test can end by comparing the
 * exact sequence of logged errors, or by expecting none. Routines that trap give back a fallback
 * value, and LowestNonZero lets its errors reach the caller.
 */
#include "core/cSharedMath.h"

#include "core/cSharedDateSubs.h"
#include "core/cSharedLogging.h"
#include "tests/support/SystemLocaleScope.h"
#include "tests/support/TrapCapture.h"
#include "tests/support/VbTestHelpers.h"

#include <gtest/gtest.h>

#include <limits>

namespace {
// One Null value shared by every case table.
const Variant null = Variant::null();

// Builds a 16-bit integer Variant, so that an expected integer result is told apart from a Double
// of the same value.
Variant v(int value)
{
    return Variant(int16_t(value));
}

// Readable values in failure messages.
QString shown(const Variant &value)
{
    if (value.isNull())
        return QStringLiteral("Null");
    if (value.isEmpty())
        return QStringLiteral("Empty");
    // The type number is part of the text, so two values that print alike but differ in type still
    // show as different.
    return QStringLiteral("%1 (type %2)").arg(value.toString()).arg(int(value.type()));
}

std::string both(const Variant &a, const Variant &b)
{
    return (shown(a) + QStringLiteral(", ") + shown(b)).toStdString();
}

bool same(const Variant &a, const Variant &b)
{
    // Compares type and shown text instead of the values themselves, so v(3) never matches
    // Variant(3.0) even where the two compare equal.
    return a.type() == b.type() && shown(a) == shown(b);
}

class cSharedMathTest : public CapturedActions
{
protected:
    // The shared log, made on first use, connects the trap to itself: it must exist before the
    // capture does.
    void SetUp() override
    {
        gSharedLogging();
        CapturedActions::SetUp();
    }

    // Members are built in declaration order, so the locale is in place before localeFacts is
    // built and before math is built from it.
    SystemLocaleScope locale {QStringLiteral("en_US")};
    cSharedDateSubs localeFacts;
    cSharedMath math {localeFacts};

    // The action lines of this class, one a line (the logger's own lines left out).
    QString actionTexts() const
    {
        QStringList texts;
        for (const CapturedAction &a : actions) {
            // Lines from other module tags, such as the logger's own, are left out.
            if (a.moduleTag == QLatin1String("cMath"))
                texts << a.text + QStringLiteral(" in ") + a.routine;
        }
        // An empty QString when nothing was logged, which is what the error-free tests expect.
        return texts.join(QLatin1Char('\n'));
    }
};
}

TEST_F(cSharedMathTest, MaximumAndMinimumPassOverNull)
{
    struct Case {
        Variant first, second, max, min;
    };
    // Null on one side gives the other value, and two Nulls give the integer 0.
    const Case cases[] = {
        {null, v(7), v(7), v(7)},
        {v(7), null, v(7), v(7)},
        {null, null, v(0), v(0)},
        {v(3), Variant(3.0), Variant(3.0), Variant(3.0)},   // equal values give the second
        {v(0), v(5), v(5), v(5)},                           // a zero first value counts as absent
        {v(5), v(0), v(5), v(0)},                           // a zero second value does not
        {v(-2), v(0), v(0), v(-2)},
        {Variant(2.5), "10", "10", Variant(2.5)},           // text that reads as a number compares as one
    };
    for (const Case &c : cases) {
        EXPECT_TRUE(same(math.SetToMax(c.first, c.second), c.max)) << both(c.first, c.second);
        EXPECT_TRUE(same(math.SetToMin(c.first, c.second), c.min)) << both(c.first, c.second);
    }
    // None of these comparisons logs, including the Null and text rows.
    EXPECT_EQ(actionTexts(), QString());
}

TEST_F(cSharedMathTest, AFailedComparisonIsLoggedAndTakesTheFirstBranch)
{
    // "four" cannot be compared with a number, so the mismatch is trapped and the first value, 4,
    // comes back.
    EXPECT_TRUE(same(math.SetToMax(v(4), "four"), v(4)));
    // The test against zero fails first: the second value.
    EXPECT_TRUE(same(math.SetToMin("four", v(4)), v(4)));
    // The zero test passes, the comparison of the two fails: the first value.
    EXPECT_TRUE(same(math.SetToMin(v(4), "four"), v(4)));
    // One line for each failed call, in call order.
    EXPECT_EQ(actionTexts(), QStringLiteral("Type mismatch (13) in SetToMax\n"
                                         "Type mismatch (13) in SetToMin\n"
                                         "Type mismatch (13) in SetToMin"));
}

TEST_F(cSharedMathTest, LowestNonZero)
{
    struct Case {
        Variant one, two, lowest;
    };
    // A zero on either side gives the other value, and two zeros give 0. A Null on either side
    // gives Empty, not Null.
    const Case cases[] = {
        {v(0), v(5), v(5)}, {v(3), v(0), v(3)}, {v(0), v(0), v(0)}, {v(-5), v(3), v(-5)},
        {v(3), v(3), v(3)}, {null, v(4), Variant()}, {v(4), null, Variant()},
        // The first rule holds: the later ones, which could not compare "b" with 0, are not tried.
        {"5", "b", "5"},
    };
    for (const Case &c : cases)
        EXPECT_TRUE(same(math.LowestNonZero(c.one, c.two), c.lowest)) << both(c.one, c.two);
    // It traps nothing: the mismatch reaches the caller, also where a zero side makes the test false.
    EXPECT_EQ(vbErrorOf([&] { math.LowestNonZero(v(0), "lots"); }), VbErr::TypeMismatch);
    // The escaped mismatch is not logged, so no cMath lines are found.
    EXPECT_EQ(actionTexts(), QString());
}

TEST_F(cSharedMathTest, ANaNComesOutWhicheverSideItIsOn)
{
    // A NaN compares false with everything, so these rows show which branch each routine takes
    // when every test fails.
    const Variant nan(std::numeric_limits<double>::quiet_NaN());
    const Variant inf(std::numeric_limits<double>::infinity());
    const Variant minusInf(-std::numeric_limits<double>::infinity());
    struct Case {
        Variant value, other, max, min, lowest;
    };
    const Case cases[] = {
        {nan, v(5), nan, nan, nan},
        {nan, v(0), nan, nan, nan},
        {nan, null, nan, nan, nan},
        {inf, v(5), inf, v(5), v(5)},
        {minusInf, v(5), v(5), minusInf, minusInf},
    };
    for (const Case &c : cases) {
        // Each case runs with its arguments both ways round, so the expected result must not
        // depend on their order.
        for (const bool swapped : {false, true}) {
            const Variant &first = swapped ? c.other : c.value;
            const Variant &second = swapped ? c.value : c.other;
            EXPECT_TRUE(same(math.SetToMax(first, second), c.max)) << both(first, second);
            EXPECT_TRUE(same(math.SetToMin(first, second), c.min)) << both(first, second);
            // LowestNonZero is left out when the other value is Null, because a Null side gives
            // Empty.
            if (!c.other.isNull()) {
                EXPECT_TRUE(same(math.LowestNonZero(first, second), c.lowest)) << both(first, second);
            }
        }
    }
    EXPECT_EQ(actionTexts(), QString());

    // Neither is a number to write: the overflow is logged and nothing comes back.
    for (const int16_t decimals : {int16_t(2), int16_t(-1)}) {
        EXPECT_EQ(math.fFormat(nan, decimals), QString());
        EXPECT_EQ(math.fFormat(minusInf, decimals), QString());
    }
    const QString overflow = QStringLiteral("Overflow (6) in fFormat");
    const QString negative = QStringLiteral("Invalid procedure call or argument (5) in fFormat");
    EXPECT_EQ(actionTexts(), QStringList({overflow, overflow, negative, overflow, negative, overflow}).join(u'\n'));
}

TEST_F(cSharedMathTest, Percentages)
{
    struct Case {
        Variant first, second;
        float percentage, realPercent;
    };
    // Percentage is first / second − 1, and RealPercent is second / first × 100. For example, 150
    // and 100 give 0.5 and 66.667. A zero on either side gives −1 and 0 without logging.
    const Case cases[] = {
        {v(150), v(100), 0.5f, 66.66667f},
        {v(100), v(100), 0.0f, 100.0f},
        {v(50), v(100), -0.5f, 200.0f},
        {v(7), v(0), -1.0f, 0.0f},
        {v(0), v(50), -1.0f, 0.0f},
        {v(200), v(50), 3.0f, 25.0f},
        {"150", v(100), 0.5f, 66.66667f},
    };
    for (const Case &c : cases) {
        EXPECT_FLOAT_EQ(math.Percentage(c.first, c.second), c.percentage) << both(c.first, c.second);
        EXPECT_FLOAT_EQ(math.RealPercent(c.first, c.second), c.realPercent) << both(c.first, c.second);
    }
    EXPECT_EQ(actionTexts(), QString());
}

TEST_F(cSharedMathTest, AFailedPercentageIsLoggedAndGivesItsFallback)
{
    EXPECT_FLOAT_EQ(math.Percentage(null, v(4)), -1.0f);
    EXPECT_FLOAT_EQ(math.Percentage(v(4), "many"), -1.0f);
    // 1e300 / 1e-300 is 1e600, far beyond the range of the result, so Overflow is logged and −1
    // comes back.
    EXPECT_FLOAT_EQ(math.Percentage(Variant(1e300), Variant(1e-300)), -1.0f);
    EXPECT_FLOAT_EQ(math.RealPercent(v(4), null), 0.0f);
    // 1e-300 / 1e300 × 100 fails the same way, and RealPercent falls back to 0.
    EXPECT_FLOAT_EQ(math.RealPercent(Variant(1e-300), Variant(1e300)), 0.0f);
    EXPECT_EQ(actionTexts(), QStringLiteral("Invalid use of Null (94) in Percentage\n"
                                         "Type mismatch (13) in Percentage\n"
                                         "Overflow (6) in Percentage\n"
                                         "Invalid use of Null (94) in RealPercent\n"
                                         "Overflow (6) in RealPercent"));
}

TEST_F(cSharedMathTest, MoneyTextAndFixedDecimalsFollowTheLocale)
{
    struct Case {
        const char *locale, *money;
        int64_t tenThousandths;
    };
    // Currency is held as whole ten-thousandths, so 125000 is 12.5. "12,5" under en_US gives 12,
    // "1.234,5" under de_DE gives 1.234, "-0.123456" rounds to −0.1235, and text that is not money
    // gives 0.
    const Case money[] = {
        {"en_US", "12.5", 125000}, {"en_US", "12,5", 120000}, {"en_US", " 1 234.5 ", 12345000},
        {"de_DE", "12,5", 125000}, {"de_DE", "12.5", 125000}, {"de_DE", "1.234,5", 12340},
        {"fr_FR", "12,5", 125000}, {"en_US", "no money", 0},  {"en_US", "-0.123456", -1235},
    };
    for (const Case &c : money) {
        // The facts and the cSharedMath are built inside the scope so they read that locale. The
        // fixture's math stays en_US.
        SystemLocaleScope scope(QString::fromLatin1(c.locale));
        cSharedDateSubs facts;
        const Variant value = cSharedMath(facts).fCur(QString::fromLatin1(c.money));
        EXPECT_EQ(value.type(), Variant::Type::Currency) << c.locale << " " << c.money;
        EXPECT_EQ(value.currencyValue(), c.tenThousandths) << c.locale << " " << c.money;
    }

    struct Format {
        const char *locale;
        Variant value;
        int16_t decimals;
        const char *text;
    };
    // More than four decimals still gives four places, and 0 decimals keeps the separator ("2.").
    // 0.125 to two places gives 0.12, and thousands are never grouped.
    const Format formats[] = {
        {"en_US", 3.14159, 2, "3.14"},   {"de_DE", 3.14159, 2, "3,14"},     {"fr_FR", 3.14159, 2, "3,14"},
        {"en_US", 3.14159, 7, "3.1416"}, {"de_DE", 3.14159, 7, "3,1416"},   {"en_US", 2, 0, "2."},
        {"de_DE", 2, 0, "2,"},           {"en_US", 0.125, 2, "0.12"},       {"en_US", -0.5, 1, "-0.5"},
        {"en_US", 1234.5, 2, "1234.50"}, {"de_DE", 1234.5, 2, "1234,50"},
    };
    for (const Format &c : formats) {
        SystemLocaleScope scope(QString::fromLatin1(c.locale));
        cSharedDateSubs facts;
        EXPECT_EQ(cSharedMath(facts).fFormat(c.value, c.decimals), QString::fromLatin1(c.text))
            << c.locale << " " << shown(c.value).toStdString() << " " << c.decimals;
    }
    // A value whose places cannot be scaled still gives its digits.
    const QString huge = math.fFormat(Variant(1e306), 4);
    EXPECT_TRUE(huge.startsWith(QStringLiteral("1000000000000000"))) << huge.toStdString();
    EXPECT_TRUE(huge.endsWith(QStringLiteral(".0000"))) << huge.toStdString();
    EXPECT_EQ(huge.size(), 307 + 5);
    EXPECT_EQ(actionTexts(), QString());
}

TEST_F(cSharedMathTest, BadMoneyAndFormatsAreLogged)
{
    // 1E300 is beyond the currency range, so Overflow is logged and 0 comes back.
    EXPECT_EQ(math.fCur(QStringLiteral("1E300")).currencyValue(), 0);
    // A negative count of decimals gives the general form; Null gives empty text.
    EXPECT_EQ(math.fFormat(Variant(2.5), -1), QStringLiteral("2.5"));
    EXPECT_EQ(math.fFormat(null, 2), QString());
    {
        SystemLocaleScope scope(QStringLiteral("de_DE"));
        cSharedDateSubs facts;
        EXPECT_EQ(cSharedMath(facts).fFormat(Variant(2.5), -1), QStringLiteral("2,5"));
    }
    // The de_DE call uses its own cSharedMath, yet its line still appears because lines are picked
    // by module tag.
    EXPECT_EQ(actionTexts(), QStringLiteral("Overflow (6) in fCur\n"
                                         "Invalid procedure call or argument (5) in fFormat\n"
                                         "Invalid use of Null (94) in fFormat\n"
                                         "Invalid procedure call or argument (5) in fFormat"));
}
