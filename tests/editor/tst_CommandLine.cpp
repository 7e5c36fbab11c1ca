#include "editor/CommandLine.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <vector>

// Every argument after the program's name is the document's, however it looks: a Qt option's
// name included. The name is exact only when its bytes are valid in the file-name encoding.
TEST(CommandLine, TheArgumentsAfterTheProgramAreTheDocumentsPathAsBytes)
{
    struct Case {
        std::vector<const char *> arguments;
        QString text;
        bool exact;
    } cases[] = {
        {{"zarnote"}, "", true},
        {{"zarnote", "-reverse"}, "-reverse", true},
        {{"zarnote", "-style", "fusion"}, "-style fusion", true},
        {{"zarnote", "/home/me/a", "b.rtf"}, "/home/me/a b.rtf", true},
        {{"zarnote", "\"/home/me/a b.rtf\""}, "\"/home/me/a b.rtf\"", true},
        {{"zarnote", "caf\xc3\xa9.txt"}, QString::fromUtf8("caf\xc3\xa9.txt"), true},
        {{"zarnote", "caf\xe9.txt"}, "caf" + QString(QChar(0xFFFD)) + ".txt", false},
        {{"zarnote", "\xef\xbf\xbd.txt", "\xff"}, QString(QChar(0xFFFD)) + ".txt " + QChar(0xFFFD), false},
    };
    for (const Case &c : cases) {
        const CommandLine line = CommandLine::fromArguments(int(c.arguments.size()), c.arguments.data());
        EXPECT_EQ(line.text(), c.text) << c.text.toStdString();
        EXPECT_EQ(line.isExact(), c.exact) << c.text.toStdString();
        EXPECT_EQ(line.isEmpty(), c.text.isEmpty());
    }
    EXPECT_TRUE(CommandLine(QString("any text")).isExact());
}
