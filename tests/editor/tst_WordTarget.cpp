/*
 * Checks that WordTarget::fromText reads a word-count target only as a whole number grouped the
 * way the given locale writes it, and refuses fractions, misplaced or mixed separators, exponents,
 * letters and anything outside the 32-bit range. It also checks that WordTarget::refusal quotes
 * the reply and gives examples in that locale's grouping.
 */
#include "editor/WordTarget.h"

#include <gtest/gtest.h>

#include <optional>

TEST(WordTargetTest, AWholeNumberMayBeGroupedInTheLocalesWay)
{
    // The no-break and narrow no-break spaces are accepted as group separators alongside the plain
    // space, in en_US as well as fr_FR.
    const QString nbsp = QString(QChar::Nbsp);
    const QString narrow = QString(QChar(0x202F));
    const struct Case {
        const char *locale;
        QString text;
        // std::nullopt marks text that must be refused; the int32_t range is why 2147483647 passes
        // and 2147483648 fails.
        std::optional<int32_t> words;
    } cases[] = {
        {"en_US", "1500", 1500},
        {"en_US", " 1500 ", 1500},
        {"en_US", "1,500", 1500},
        {"en_US", "1,234,567", 1234567},
        {"en_US", "1 500", 1500},
        {"en_US", "1" + nbsp + "500", 1500},
        {"en_US", "1" + narrow + "500", 1500},
        {"en_US", "-5", -5},
        {"en_US", "0", 0},
        {"en_US", "+20", 20},
        {"en_US", "2147483647", 2147483647},
        {"en_US", "2,147,483,647", 2147483647},
        // Past what a target holds: refused, not cut to the largest.
        {"en_US", "2147483648", std::nullopt},
        {"en_US", "99999999999", std::nullopt},
        {"en_US", "99,999,999,999", std::nullopt},
        {"en_US", "99 999 999 999", std::nullopt},
        {"en_US", "99,999,999,999,999,999,999", std::nullopt},
        {"en_US", "-99999999999", std::nullopt},
        {"de_DE", "99.999.999.999", std::nullopt},
        {"en_US", "0000000000000000000500", 500},   // leading zeros make no number larger
        {"en_US", "00000000000000000000", 0},
        {"en_US", "1.500", std::nullopt},       // one and a half
        {"en_US", "1200.5", std::nullopt},
        {"en_US", "2.5k", std::nullopt},
        {"en_US", "abc", std::nullopt},
        {"en_US", "12abc", std::nullopt},
        {"en_US", "1e3", std::nullopt},
        {"en_US", "", std::nullopt},
        {"en_US", ",", std::nullopt},
        {"en_US", "1,50", std::nullopt},
        {"en_US", "15,00", std::nullopt},
        {"en_US", ",500", std::nullopt},
        {"en_US", "1500,", std::nullopt},
        {"en_US", "1,,500", std::nullopt},
        {"en_US", "1,500 000", std::nullopt},   // two separators in one number
        {"de_DE", "1.500", 1500},
        {"de_DE", "1.234.567", 1234567},
        {"de_DE", "1 500", 1500},
        {"de_DE", "1,500", std::nullopt},       // one and a half
        {"fr_FR", "1" + narrow + "500", 1500},
        {"fr_FR", "1" + nbsp + "500", 1500},
        {"fr_FR", "1 500", 1500},
        {"fr_FR", "1,500", std::nullopt},
        {"fr_FR", "1.500", std::nullopt},
        {"es_ES", "1.500", 1500},
        {"de_CH", "1’500", 1500},
        {"en_IN", "1,50,000", 150000},
        {"en_IN", "150,000", 150000},
        {"ar_EG", "١٥٠٠", 1500},
    };
    // Each case builds its own QLocale from its name, so one text can read differently: "1.500" is
    // 1500 in de_DE but refused in en_US.
    for (const Case &c : cases)
        EXPECT_EQ(WordTarget::fromText(c.text, QLocale(QLatin1String(c.locale))), c.words)
            << c.locale << " " << qPrintable(c.text);
}

TEST(WordTargetTest, TheRefusalNamesTheReplyAndShowsTheLocalesWay)
{
    // The reply is trimmed before being quoted, and the second example uses the locale's group
    // separator: a comma in en_US, a dot in de_DE.
    EXPECT_EQ(WordTarget::refusal(" 2.5k ", QLocale(QStringLiteral("en_US"))),
              "\"2.5k\" is not a number of words. Please type a whole number above 0, such as 1500 or 12,500.");
    EXPECT_TRUE(WordTarget::refusal("abc", QLocale(QStringLiteral("de_DE"))).endsWith("such as 1500 or 12.500."));
}
