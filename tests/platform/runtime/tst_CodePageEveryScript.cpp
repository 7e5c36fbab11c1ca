#include "platform/runtime/CodePage.h"

#include "platform/runtime/CodePageTally.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace {
struct Shape
{
    const char *name;
    QByteArray before;
    QByteArray after;
    QString beforeText;
    QString afterText;
};

QByteArray withLineEnd(QByteArray bytes, const char *lineEnd)
{
    return bytes.replace("\r\n", lineEnd);
}

// Every shape a text line meets in a file: alone, in a file of nothing but UTF-8, behind the mark
// (also with another program's Windows-1252 line), in a UTF-8 file that holds a stray line
// elsewhere, between Windows-1252 lines, and in files two programs wrote in turn.
const Shape shapes[] = {
    {"alone", "", "", {}, {}},
    {"among utf-8 lines", "gar\xC3\xA7on\r\n", "\r\nd\xC3\xA9j\xC3\xA0\r\n", QStringLiteral("gar\u00E7on\r\n"),
     QStringLiteral("\r\nd\u00E9j\u00E0\r\n")},
    {"behind the mark", "\xEF\xBB\xBF", "\r\n", {}, QStringLiteral("\r\n")},
    {"behind the mark, with another program's line", "\xEF\xBB\xBFgar\xC3\xA7on\r\n", "\r\ncaf\xE9 cr\xE8me\r\n",
     QStringLiteral("gar\u00E7on\r\n"), QStringLiteral("\r\ncaf\u00E9 cr\u00E8me\r\n")},
    {"utf-8 with a stray line elsewhere", "caf\xE9\r\ngar\xC3\xA7on\r\n", "\r\nd\xC3\xA9j\xC3\xA0\r\n",
     QStringLiteral("caf\u00E9\r\ngar\u00E7on\r\n"), QStringLiteral("\r\nd\u00E9j\u00E0\r\n")},
};

// The Windows-1252 shapes: the line between another program's lines, and after a block of them.
const Shape windows1252Shapes[] = {
    {"between windows-1252 lines", "caf\xE9\r\n", "\r\nd\xE9j\xE0\r\n", QStringLiteral("caf\u00E9\r\n"),
     QStringLiteral("\r\nd\u00E9j\u00E0\r\n")},
    {"two programs' blocks", "caf\xE9\r\nd\xE9j\xE0\r\n", "\r\ngar\xC3\xA7on\r\n",
     QStringLiteral("caf\u00E9\r\nd\u00E9j\u00E0\r\n"), QStringLiteral("\r\ngar\u00E7on\r\n")},
};

struct Text
{
    const char *name;
    QByteArray bytes;
    QString text;
    bool inWindows1252Shapes;
};

QString utf8(const char *bytes)
{
    return QString::fromUtf8(bytes);
}

// Lines whose every character of two bytes or more is one Windows-1252 would also read as a small
// letter and closing punctuation ("d\xE1\xBB\x97", "dá»—"), lines that Windows-1252 would read as
// a capital ending a word of capitals before "…" or "«", or a capital after a digit, and a line
// holding both programs' bytes.
const Text texts[] = {
    {"Vietnamese", "d\xE1\xBB\x97 g\xE1\xBB\x97", utf8("d\xE1\xBB\x97 g\xE1\xBB\x97"), false},
    {"Chinese", "NONE (\xE6\x97\xA0)", utf8("NONE (\xE6\x97\xA0)"), false},
    {"a Chinese file name", "/home/wen/\xE4\xBB\x85.txt", utf8("/home/wen/\xE4\xBB\x85.txt"), false},
    {"a Chinese character alone", "\xE9\xBB\x91", utf8("\xE9\xBB\x91"), false},
    {"Japanese", "\xE9\xBB\x92", utf8("\xE9\xBB\x92"), false},
    {"Korean", "\xEC\x97\x94", utf8("\xEC\x97\x94"), false},
    {"Danish capitals", "SE OGS\xC3\x85", utf8("SE OGS\xC3\x85"), true},
    {"a times sign between digits", "A4\xC3\x97" "4", utf8("A4\xC3\x97" "4"), true},
    {"Albanian", "T\xC3\xAB", utf8("T\xC3\xAB"), true},
    {"M\xC4\x81ori", "T\xC5\xAB", utf8("T\xC5\xAB"), true},
    {"both programs' bytes", "caf\xC3\xA9 and caf\xE9 cr\xE8me", QStringLiteral("caf\u00E9 and caf\u00E9 cr\u00E8me"), true},
};
}

// Each line reads as written in every shape and with each line end: UTF-8 in a file that is UTF-8
// throughout and behind the mark, whatever the script, and by its own bytes beside another
// program's Windows-1252 lines.
TEST(CodePageEveryScript, EachLineReadsAsWrittenInEveryShape)
{
    for (const char *lineEnd : {"\r\n", "\n", "\r"}) {
        for (const Text &t : texts) {
            std::vector<const Shape *> all;
            for (const Shape &s : shapes)
                all.push_back(&s);
            if (t.inWindows1252Shapes) {
                for (const Shape &s : windows1252Shapes)
                    all.push_back(&s);
            }
            for (const Shape *s : all) {
                const QByteArray bytes = withLineEnd(s->before + t.bytes + s->after, lineEnd);
                QString text = s->beforeText + t.text + s->afterText;
                text.replace(QStringLiteral("\r\n"), QString::fromLatin1(lineEnd));
                EXPECT_EQ(CodePage::decode(bytes).toStdString(), text.toStdString())
                    << t.name << ", " << s->name << ", line end " << int(lineEnd[qstrlen(lineEnd) - 1]);
            }
        }
    }
}

// What this program writes reads back as written: a U+FEFF inside the text (at the start of a
// line, after a stray byte, behind the mark) and C1 controls stay, over each save.
TEST(CodePageEveryScript, WhatThisProgramWritesReadsBackAsWritten)
{
    const struct {
        QString text;
        bool c1;    // another program's stray line would make a line of C1 controls its own
    } texts[] = {
        {QStringLiteral("a\r\n\uFEFFb\r\n"), false},
        {QStringLiteral("\u00E9\r\n\uFEFF\u00E9\r\n"), false},
        {QStringLiteral("x\uFEFF\r\n\uFEFF"), false},
        {QStringLiteral("ps \u0085 \u0092 \u0096 kill\r\n"), true},
        {QStringLiteral("\u0092\u0093\r\n\u00C3\u00A9 \u0096\r\n"), true},
    };
    for (const auto &[text, c1] : texts) {
        QString saved = text;
        for (int save = 1; save <= 3; ++save)
            saved = CodePage::decode(CodePage::encode(saved));
        EXPECT_EQ(saved.toStdString(), text.toStdString());
        EXPECT_EQ(CodePage::decode("\xEF\xBB\xBF" + CodePage::encode(text)).toStdString(), text.toStdString());
        if (!c1) {
            EXPECT_EQ(CodePage::decode("caf\xE9\r\n" + CodePage::encode(text)).toStdString(),
                      (QStringLiteral("caf\u00E9\r\n") + text).toStdString());
        }
    }
    EXPECT_EQ(CodePage::decode("\xC3\xA9\xE9\xEF\xBB\xBF" "b"), QStringLiteral("\u00E9\u00E9\uFEFFb"));
    EXPECT_EQ(CodePage::decode("\xEF\xBB\xBF\xEF\xBB\xBF" "b"), QStringLiteral("\uFEFFb"));
}

// An append goes in whichever reading keeps both it and every line before it, and reads back as
// appended: after a line that can't tell, and after a line another program left open.
TEST(CodePageEveryScript, AnAppendGoesInTheReadingThatKeepsIt)
{
    struct Case {
        const char *name;
        QByteArray bytes;
        QString appended;
    };
    const Case cases[] = {
        {"a capital after a digit after a windows-1252 line", "\xCDnvalid dimension %s\nA3\xC3\x97" "3\n",
         QStringLiteral("N\u00F3mine de _usator\n")},
        {"a line another program left open", "na\xC3\xAFve\r\ncaf\xC3", QStringLiteral("\u00A9 2024")},
        {"a can't-tell line after a windows-1252 line", "caf\xE9\r\nd\xE1\xBB\x97\r\n", QStringLiteral("ch\u00F4n t\u00E0\r\n")},
        {"Chinese after windows-1252", "caf\xE9\r\n", QStringLiteral("\u65E5\u672C\r\n")},
        {"Vietnamese after Vietnamese", "d\xE1\xBB\x97\r\n", QStringLiteral("ch\u00F4n\r\nt\u00E0\r\n")},
        {"Chinese behind the mark", "\xEF\xBB\xBFx\r\n", QStringLiteral("/home/wen/\u4EC5.txt\r\n")},
        {"a zero-width no-break space that begins the file", "", QStringLiteral("\uFEFFx\r\n")},
    };
    for (const Case &c : cases) {
        CodePageTally tally;
        tally.add(c.bytes.constData(), c.bytes.size());
        EXPECT_TRUE(tally.holds(c.appended)) << c.name;
        const QByteArray added = tally.bytesFor(c.appended);
        EXPECT_EQ(CodePage::decode(c.bytes + added).toStdString(), (CodePage::decode(c.bytes) + c.appended).toStdString())
            << c.name;
    }
}
