/*
 * Tests the native text library loaded from the build folder. The word count is checked against a
 * table of cases, at every offset of a block and in a long random mix. The raw byte functions are
 * checked for keeping to the capacity they are given. The wrappers are checked for tag stripping,
 * character removal and replacement, and error 48 is checked when the library or one of its
 * functions cannot be found. A global environment points the library at the build folder once
 * before any test, and MissingLibrary puts that folder back when its scope ends.
 */
#include "TagwrightFolders.h"

#include "text/TagwrightLibrary.h"
#include "native/tagwright/tagwright.h"
#include "platform/runtime/VbError.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>

#include <cstring>

namespace {
// Runs once before the first test, so every test finds the library the build made.
class LibraryOfTheBuild : public testing::Environment
{
    void SetUp() override { TagwrightLibrary::instance().setFolders({builtLibraryFolder()}); }
};
// The variable only makes the registration run during static initialisation; googletest owns the
// environment from then on.
[[maybe_unused]] testing::Environment *const libraryOfTheBuild =
    testing::AddGlobalTestEnvironment(new LibraryOfTheBuild);

// The library counts over UTF-8 bytes, so the text is encoded before the call.
int32_t words(const QString &text)
{
    return TagwrightLibrary::instance().wordCount(text.toUtf8());
}

// The text stays a UTF-8 C string, so each case keeps its exact bytes.
struct WordRow {
    const char *text;   // UTF-8
    int32_t words;
};

// The word rule, as the README publishes it.
const WordRow wordRule[] = {
    {"well-known", 1},
    {"don't", 1},
    {"don\u2019t", 1},
    {"is\u2014a", 2},
    {"is\u2013a", 2},
    {"is \u2014 a", 2},
    {"is - a", 2},
    {"wait ... what?!", 2},
    {"3.14", 1},
    {"1,000", 1},
    {"http://example.com/a", 1},
    {"caf\u00e9", 1},
    {"\u6211\u4eec\u662f\u597d\u670b\u53cb", 6},
    {"\u3072\u3089\u304c\u306a", 4},
    {"abc\u4e2d\u6587def", 4},
    {"\u201cQuoted,\u201d she said.", 3},
    {"no\u00a0break", 2},
    {"   \t\r\n  ", 0},
    {"", 0},
};
}

TEST(TagwrightWordCount, FollowsTheWordRule)
{
    for (const WordRow &row : wordRule)
        EXPECT_EQ(words(QString::fromUtf8(row.text)), row.words) << row.text;
}

TEST(TagwrightWordCount, SameCountAtEveryOffsetOfABlock)
{
    // The counter reads 64-byte blocks: every case must count the same wherever it falls.
    for (const WordRow &row : wordRule) {
        // Leads of 0 to 69 blanks move each case across the 64-byte boundary: with 60 blanks a
        // 10-byte case starts at byte 60 and ends past byte 64. Blanks add no words, so the count
        // must stay the same.
        for (int lead = 0; lead < 70; ++lead) {
            const QString text = QString(lead, QLatin1Char(' ')) + QString::fromUtf8(row.text);
            ASSERT_EQ(words(text), row.words) << row.text << " after " << lead << " blanks";
        }
    }
}

TEST(TagwrightWordCount, LongMixedTextIsTheSumOfItsParts)
{
    const QString separators[] = {QStringLiteral(" "), QStringLiteral("\n"), QStringLiteral("  \t"),
                                  QStringLiteral("\u2014"), QStringLiteral("\u3000")};
    // A fixed seed gives the same mix on every run, so a failure can be repeated.
    QRandomGenerator random(7);
    QString text;
    int32_t expected = 0;
    for (int i = 0; i < 5000; ++i) {
        const WordRow &row = wordRule[random.bounded(int(std::size(wordRule)))];
        // Each separator splits words, so no row joins its neighbour and the total is the sum of
        // the rows' counts.
        text += QString::fromUtf8(row.text) + separators[random.bounded(int(std::size(separators)))];
        expected += row.words;
    }
    EXPECT_EQ(words(text), expected);
    // Legacy bytes that are no UTF-8 count as letters and never break the reading.
    EXPECT_EQ(TagwrightLibrary::instance().wordCount(QByteArray("caf\xe9 \xff\xfe na\xefve \xe2\x80")), 4);
}

TEST(TagwrightLibraryCalls, OutputNeverPassesItsCapacity)
{
    using Output = size_t (*)(const char *, size_t, char *, size_t);
    // Each raw function writes at most `capacity` bytes into the caller's buffer and returns the
    // full length of the result.
    const struct {
        const char *function;
        QByteArray input;
        QByteArray result;
    } cases[] = {
        {"cHtmlToChar", "&Eacute;t&eacute; &amp; &lt;b&gt; &nbsp;&mdash;&unknown; &#65;",
         "\xc3\x89t\xc3\xa9 & <b>  \xe2\x80\x94&unknown; &#65;"},
        {"cConvertKnownFormatting", "<B>bold</b> and <em class=\"x\">it</EM>, <u>u</u><br><p>",
         "[b]bold[/b] and [i]it[/i], [u]u[/u]<br><p>"},
        {"cRemoveExtraSpaces", "  a   b  \r\n  c    d  ", "a b\r\nc d"},
    };
    for (const auto &c : cases) {
        const auto convert = TagwrightLibrary::instance().function<Output>(c.function);
        // Four capacities are tried: none, a truncating one, exactly the result's size, and spare
        // room of twice the input.
        for (const size_t capacity : {size_t(0), size_t(3), size_t(c.result.size()), size_t(2 * c.input.size())}) {
            // The 8 '#' bytes past the capacity are a guard that shows any write beyond it.
            QByteArray buffer(qsizetype(capacity) + 8, '#');
            const size_t length = convert(c.input.constData(), size_t(c.input.size()), buffer.data(), capacity);
            EXPECT_EQ(length, size_t(c.result.size())) << c.function;
            EXPECT_EQ(buffer.mid(qsizetype(capacity)), QByteArray(8, '#')) << c.function << " capacity " << capacity;
            // The content can be checked only when it fitted; a smaller buffer is checked for its
            // length and its guard alone.
            if (capacity >= length) {
                EXPECT_EQ(buffer.left(qsizetype(length)), c.result) << c.function;
            }
        }
    }
}

TEST(TagwrightLibraryCalls, NothingToConvertGivesAnEmptyResult)
{
    // Neither <p> nor <bold> is a converted tag, and the result is empty rather than the unchanged
    // input.
    EXPECT_EQ(TagwrightLibrary::instance().convertKnownFormatting("<p>plain <bold> text</p>", 64), QByteArray());
}

TEST(TagwrightLibraryCalls, ReplaceGrowsOnlyIntoTheRoomItIsGiven)
{
    // The pointer type is taken from the header's cReplace declaration, so the call matches the
    // signature that header declares.
    const auto replace = TagwrightLibrary::instance().function<decltype(&cReplace)>("cReplace");
    // The five text bytes are followed by spare dashes, room the growing replacement can write
    // into.
    QByteArray text("a\xc3\xa9" "a!" "--------");
    const size_t length = 5;
    // 'a' (1 byte) by the euro sign (3 bytes): 9 bytes needed, 5 given.
    EXPECT_EQ(replace(text.data(), length, length, U'a', U'\u20ac'), size_t(9));
    // With room 5 below the 9 bytes needed, the text is left untouched and only the needed length
    // comes back.
    EXPECT_EQ(text, QByteArray("a\xc3\xa9" "a!" "--------"));
    // With room 9, both 1-byte 'a's become 3 bytes each: 5 + 2·2 = 9 bytes written in place, over
    // four of the dashes.
    EXPECT_EQ(replace(text.data(), length, 9, U'a', U'\u20ac'), size_t(9));
    EXPECT_EQ(text, QByteArray("\xe2\x82\xac\xc3\xa9\xe2\x82\xac!" "----"));
    EXPECT_EQ(TagwrightLibrary::instance().replace("\xe2\x82\xac\xc3\xa9\xe2\x82\xac!", U'\u20ac', U'e'),
              QByteArray("e\xc3\xa9" "e!"));
    // Matching is exact, so the capital A stays.
    EXPECT_EQ(TagwrightLibrary::instance().replace("aAa", U'a', U'b'), QByteArray("bAb"));
}

TEST(TagwrightLibraryCalls, StripsTagsAndCommentsButNotALoneAngleBracket)
{
    // A '<' with no '>' after it, or a tag left unclosed, stays as text; comments, doctype and
    // processing instructions go.
    const struct {
        QByteArray in, out;
    } cases[] = {
        {"<p class=\"x\">Hello <b>world</b></p>", "Hello world"},
        {"a<!-- a > b -->b<!DOCTYPE html><?xml?>", "ab"},
        {"a < b and c > d", "a < b and c > d"},
        {"text <p unclosed", "text <p unclosed"},
        {"caf\xc3\xa9<br/>\xe2\x80\x94", "caf\xc3\xa9\xe2\x80\x94"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TagwrightLibrary::instance().stripHtml(c.in), c.out) << c.in.constData();
}

TEST(TagwrightLibraryCalls, RemovesWholeCharactersOnly)
{
    // The multi-byte character is removed as a whole sequence at each place it occurs.
    EXPECT_EQ(TagwrightLibrary::instance().removeChar("caf\xc3\xa9 \xc3\xa9t\xc3\xa9", U'\u00e9'), QByteArray("caf t"));
    EXPECT_EQ(TagwrightLibrary::instance().removeChar("a.b.c.", U'.'), QByteArray("abc"));
    // 0x110000 lies past the last code point, so nothing matches and the text stays.
    EXPECT_EQ(TagwrightLibrary::instance().removeChar("abc", 0x110000), QByteArray("abc"));
}

TEST(TagwrightLibraryCalls, MissingLibraryOrFunctionRaisesError48)
{
    {
        // Inside this scope the library is looked for in an empty folder only.
        MissingLibrary missing;
        try {
            TagwrightLibrary::instance().wordCount("a b");
            FAIL() << "no error";
        } catch (const VbError &error) {
            EXPECT_EQ(error.number(), VbErr::FileDllNotFound);
        }
    }
    // Once the scope has ended, the build folder is back and the same call succeeds.
    EXPECT_EQ(TagwrightLibrary::instance().wordCount("a b"), 2);
    try {
        // The library is present but has no function of that name, which raises the same error
        // number.
        TagwrightLibrary::instance().function<void (*)()>("cNoSuchFunction");
        FAIL() << "no error";
    } catch (const VbError &error) {
        EXPECT_EQ(error.number(), VbErr::FileDllNotFound);
    }
}
