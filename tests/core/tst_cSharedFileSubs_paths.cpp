/*
 * Checks the string helpers of cSharedFileSubs that split, join and clean paths. Most of these
 * routines share the signature QString(const QString &) const, so one table drives a single
 * parameterised test. Each PathCase row holds a member pointer, an input and the expected result,
 * and the test calls the pointer on a fresh object. Combine and CleanString have other signatures
 * and get loops of their own. The last test checks that gSharedFileSubs gives back the same object
 * each time.
 */
#include "core/cSharedFileSubs.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace {
using Routine = QString (cSharedFileSubs::*)(const QString &) const;

struct PathCase {
    // Stringised routine name, used only by PrintTo so that a failing row names what it called.
    const char *routine;
    Routine call;
    QString input;
    QString expected;
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter, so a failure
// reads FileOnly("/docs/") rather than a byte dump of the struct.
void PrintTo(const PathCase &c, std::ostream *os)
{
    *os << c.routine << "(\"" << c.input.toStdString() << "\")";
}

class PathStrings : public testing::TestWithParam<PathCase>
{
};

// Fills the first two fields from one name, so the printed name and the called member cannot
// disagree. A member with another signature fails to compile here.
#define ROUTINE(name) #name, &cSharedFileSubs::name

// The rows show the fallbacks. PathOnly gives "./" when there is no separator, while ExtractPath
// gives "". LastFolder drops one trailing slash before taking the last element, so "/docs//" gives
// "".
const PathCase pathCases[] = {
    // The folder part keeps its separators; "\" splits as "/" does.
    {ROUTINE(PathOnly), "/docs/letter.txt", "/docs/"},
    {ROUTINE(PathOnly), "\\docs\\letter.txt", "\\docs\\"},
    {ROUTINE(PathOnly), "/docs\\sub/letter.txt", "/docs\\sub/"},
    {ROUTINE(PathOnly), "letter.txt", "./"},
    {ROUTINE(PathOnly), "/docs/", "/docs/"},
    {ROUTINE(PathOnly), "/", "/"},
    {ROUTINE(PathOnly), "/my.docs/letter", "/my.docs/"},
    {ROUTINE(PathOnly), "", "./"},
    {ROUTINE(ExtractPath), "/docs/letter.txt", "/docs/"},
    {ROUTINE(ExtractPath), "\\docs\\letter.txt", "\\docs\\"},
    {ROUTINE(ExtractPath), "letter.txt", ""},
    {ROUTINE(ExtractPath), "", ""},
    {ROUTINE(FileOnly), "/docs/letter.txt", "letter.txt"},
    {ROUTINE(FileOnly), "\\docs\\letter.txt", "letter.txt"},
    {ROUTINE(FileOnly), "letter.txt", "letter.txt"},
    {ROUTINE(FileOnly), "/docs/", ""},
    {ROUTINE(FileOnly), "/", ""},
    {ROUTINE(FileOnly), "", ""},
    {ROUTINE(FileExPath), "/docs\\letter.txt", "letter.txt"},
    {ROUTINE(LastFolder), "/docs/letter.txt", "letter.txt"},
    {ROUTINE(LastFolder), "/docs/", "docs"},
    {ROUTINE(LastFolder), "\\docs\\", "docs"},
    {ROUTINE(LastFolder), "/docs//", ""},
    {ROUTINE(LastFolder), "letter.txt", "letter.txt"},
    {ROUTINE(LastFolder), "/", ""},
    {ROUTINE(LastFolder), "a", "a"},
    {ROUTINE(LastFolder), "", ""},
    // The extension comes from the last path element only.
    {ROUTINE(ExtOnly), "/docs/letter.txt", "txt"},
    {ROUTINE(ExtOnly), "letter.tar.gz", "gz"},
    {ROUTINE(ExtOnly), "*.rtf", "rtf"},
    {ROUTINE(ExtOnly), "/home/u/my.docs/chapter", ""},
    {ROUTINE(ExtOnly), "/docs/", ""},
    {ROUTINE(ExtOnly), "letter.", ""},
    {ROUTINE(ExtOnly), ".profile", "profile"},
    {ROUTINE(ExtOnly), "", ""},
    {ROUTINE(ExtOnlyWithDot), "/docs/letter.txt", ".txt"},
    {ROUTINE(ExtOnlyWithDot), "letter.", "."},
    {ROUTINE(ExtOnlyWithDot), "/my.docs/letter", ""},
    {ROUTINE(ExtOnlyWithDot), "", ""},
    {ROUTINE(FileWithoutExt), "/docs/letter.txt", "/docs/letter"},
    {ROUTINE(FileWithoutExt), "/home/u/my.docs/chapter", "/home/u/my.docs/chapter"},
    {ROUTINE(FileWithoutExt), "/docs/", "/docs/"},
    {ROUTINE(FileWithoutExt), "letter.", "letter"},
    {ROUTINE(FileWithoutExt), ".profile", ""},
    {ROUTINE(FileWithoutExt), "", ""},
    {ROUTINE(Fileroot), "/docs/letter.txt", "/docs/letter"},
    // Only "/" ends a folder path; a final "\" is a character of the name.
    {ROUTINE(AddSlashIfMissing), "/docs", "/docs/"},
    {ROUTINE(AddSlashIfMissing), "/docs/", "/docs/"},
    {ROUTINE(AddSlashIfMissing), "\\docs\\", "\\docs\\/"},
    {ROUTINE(AddSlashIfMissing), "", ""},
    {ROUTINE(AddForwardSlashIfMissing), "https://zarnote.example", "https://zarnote.example/"},
    {ROUTINE(AddForwardSlashIfMissing), "https://zarnote.example/", "https://zarnote.example/"},
    {ROUTINE(AddForwardSlashIfMissing), "", ""},
    {ROUTINE(RemoveSlashFromEnd), "/docs/", "/docs"},
    {ROUTINE(RemoveSlashFromEnd), "/docs//", "/docs/"},
    {ROUTINE(RemoveSlashFromEnd), "/docs/letter.txt", "/docs/letter.txt"},
    {ROUTINE(RemoveSlashFromEnd), "\\docs\\", "\\docs\\"},
    {ROUTINE(RemoveSlashFromEnd), "/", ""},
    {ROUTINE(RemoveSlashFromEnd), "", ""},
};

// Each row becomes Table/PathStrings.GiveTheExpectedPart/N.
INSTANTIATE_TEST_SUITE_P(Table, PathStrings, testing::ValuesIn(pathCases));
}

TEST_P(PathStrings, GiveTheExpectedPart)
{
    const PathCase &c = GetParam();
    // The parentheses around the pointer call are needed because a call binds tighter than .*
    // does.
    EXPECT_EQ((cSharedFileSubs().*c.call)(c.input), c.expected);
}

TEST(PathStrings, CombineJoinsWithOneSeparator)
{
    const cSharedFileSubs files;
    // Combine puts exactly one "/" between the parts. Leading slashes of the second part are
    // dropped, as "//letter.txt" shows, and an empty part adds nothing. A "\" is not taken as the
    // first part's separator.
    EXPECT_EQ(files.Combine("/docs", "letter.txt"), "/docs/letter.txt");
    EXPECT_EQ(files.Combine("/docs/", "/letter.txt"), "/docs/letter.txt");
    EXPECT_EQ(files.Combine("/docs/", "//letter.txt"), "/docs/letter.txt");
    EXPECT_EQ(files.Combine("/", "/etc"), "/etc");
    EXPECT_EQ(files.Combine("/docs", ""), "/docs");
    EXPECT_EQ(files.Combine("", "/letter.txt"), "/letter.txt");
    EXPECT_EQ(files.Combine("\\docs", "a"), "\\docs/a");
}

TEST(PathStrings, CleanStringMakesAFileName)
{
    const cSharedFileSubs files;
    const QList<std::pair<QString, QString>> cases = {
        {" a:b*c?d ", "a b c d"},
        {"Q&A, 50%", "Q A  50"},
        {"a/b\\c<d>e|f", "a b c d e f"},
        {"say \"hi\"", "say  hi"},
        {"PRN", "PRN1"},
        {"CON", "CON1"},
        {"prn", "prn"},
        {" PRN ", "PRN"},
        {"tab\there", "tab\there"},
        {" /:*?\"<>|&,% ", ""},
        {"", ""},
    };
    for (const auto &[input, expected] : cases) {
        QString text = input;
        files.CleanString(text);
        // The input is streamed so that a failure names its case.
        EXPECT_EQ(text, expected) << input.toStdString();
    }
}

TEST(PathStrings, SharedInstanceIsOne)
{
    // Two calls give the same address, so there is one shared object.
    EXPECT_EQ(&gSharedFileSubs(), &gSharedFileSubs());
}
