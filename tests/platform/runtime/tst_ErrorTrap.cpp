/*
 * These tests cover a trap that runs statements for a named routine and module. A statement that
 * throws returns false, and the next statement still runs. Each failure is logged through a static
 * logger as text plus routine and module, and the trap remembers the error. The tests also cover
 * the text formats, quiet statements, foreign exceptions, and the VbError description table and
 * errno mapping.
 */
#include "platform/runtime/ErrorTrap.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace {
// One captured call of the action logger.
struct LoggedLine {
    QString text, routine, moduleTag;
};

class ErrorTrapTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The logger is static, so TearDown resets it to an empty function; otherwise a later test
        // would append into this destroyed fixture's list.
        ErrorTrap::setActionLogger([this](const QString &text, const QString &routine, const QString &moduleTag) {
            lines.append({text, routine, moduleTag});
        });
    }
    void TearDown() override { ErrorTrap::setActionLogger({}); }
    QList<LoggedLine> lines;
};
}

TEST_F(ErrorTrapTest, FailedStatementIsLoggedAndTheNextOneRuns)
{
    ErrorTrap trap(QStringLiteral("WriteTextFile"), QStringLiteral("cFile"));
    QStringList ran;
    // Calling the trap returns false when the statement threw and true when it finished.
    EXPECT_FALSE(trap([&] { ran << "first"; throw VbError(VbErr::PathFileAccessError); }));
    EXPECT_TRUE(trap([&] { ran << "second"; }));
    EXPECT_EQ(ran, QStringList({"first", "second"}));
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines[0].text, QStringLiteral("Path/File access error (75)"));
    EXPECT_EQ(lines[0].routine, QStringLiteral("WriteTextFile"));
    EXPECT_EQ(lines[0].moduleTag, QStringLiteral("cFile"));
    // A later success does not reset the trap: failed() stays true and lastError() keeps 75.
    ASSERT_TRUE(trap.failed());
    EXPECT_EQ(trap.lastError()->number(), 75);
}

TEST_F(ErrorTrapTest, TextVariants)
{
    const VbError error(VbErr::FileNotFound);
    EXPECT_EQ(ErrorTrap::standardText(error), QStringLiteral("File not found (53)"));
    EXPECT_EQ(ErrorTrap::tightText(error), QStringLiteral("File not found(53)"));
    EXPECT_EQ(ErrorTrap::numberFirstText(error), QStringLiteral("53-File not found"));

    ErrorTrap trap(QStringLiteral("EraseFile"), QStringLiteral("cFile"));
    // run() takes a second function that builds the logged text from the error, here the standard
    // text plus a suffix.
    trap.run([] { throw VbError(VbErr::PathFileAccessError); },
             [](const VbError &e) { return ErrorTrap::standardText(e) + QStringLiteral(" erasing a.txt"); });
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines[0].text, QStringLiteral("Path/File access error (75) erasing a.txt"));
}

TEST_F(ErrorTrapTest, QuietStatementsAndForeignExceptions)
{
    ErrorTrap trap(QStringLiteral("StripDblQuotes"), QStringLiteral("cText"));
    // quietly() still reports the failure by returning false but writes no log line.
    EXPECT_FALSE(trap.quietly([] { throw VbError(VbErr::TypeMismatch); }));
    EXPECT_TRUE(lines.isEmpty());
    // A std::bad_alloc is caught like a VbError and logged as error 7.
    EXPECT_FALSE(trap([] { throw std::bad_alloc(); }));
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines[0].text, QStringLiteral("Out of memory (7)"));
}

TEST(VbErrorTest, DescriptionsAndErrnoTable)
{
    struct Case {
        int number;
        const char *description;
    } cases[] = {
        {5, "Invalid procedure call or argument"}, {6, "Overflow"}, {9, "Subscript out of range"},
        {11, "Division by zero"}, {13, "Type mismatch"}, {48, "Error in loading DLL"},
        {52, "Bad file name or number"}, {53, "File not found"}, {57, "Device I/O error"},
        {61, "Disk full"}, {67, "Too many files"}, {75, "Path/File access error"}, {76, "Path not found"},
        {91, "Object variable or With block variable not set"},
        {339, "Component not correctly registered or a file is missing"},
        {438, "Object doesn't support this property or method"},
        {457, "This key is already associated with an element of this collection"},
        {24000, "Application-defined or object-defined error"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(VbError(c.number).description(), QString::fromUtf8(c.description)) << c.number;

    // A given description replaces the standard text for the number.
    EXPECT_EQ(VbError(VbErr::UserCancel, "zarnote.cSHAREDcDlg", "User selected cancel.").description(),
              QStringLiteral("User selected cancel."));
    EXPECT_EQ(VbError::numberForErrno(ENOENT), 53);
    EXPECT_EQ(VbError::numberForErrno(ENOTDIR), 76);
    EXPECT_EQ(VbError::numberForErrno(EACCES), 70);
    EXPECT_EQ(VbError::numberForErrno(ENOSPC), 61);
    EXPECT_EQ(VbError::numberForErrno(EIO), 57);
    // EBUSY maps to 75, the same number as a path/file access error.
    EXPECT_EQ(VbError::numberForErrno(EBUSY), 75);
}
