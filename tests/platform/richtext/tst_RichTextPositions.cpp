#include "platform/richtext/RichPlainText.h"
#include "platform/richtext/RichTextPositions.h"
#include "platform/richtext/RtfReader.h"
#include "tests/support/PictureData.h"

#include <gtest/gtest.h>

#include <QAbstractTextDocumentLayout>
#include <QImage>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

#include <functional>

namespace {
QByteArray pictureRtf()
{
    return "{\\pict\\pngblip " + imageBytes(QImage(2, 2, QImage::Format_RGB32)).toHex() + "}";
}

// Each position of the plain text against the document's, for a document whose letters stand once
// each: a letter's text position maps to its document position and back, a text position before
// pictures to the first of them, and a text position past the end to the document's end.
void expectEachLetterInPlace(const RichTextPositions &positions, const QTextDocument &document,
                             const std::string &label)
{
    const QString raw = document.toRawText();
    const QString text = RichPlainText::of(document, raw);
    for (qsizetype t = 0; t < text.size(); ++t) {
        if (!text.at(t).isLetter())
            continue;
        const int d = int(raw.indexOf(text.at(t)));
        EXPECT_EQ(positions.textPosition(d), t) << label << " " << text.at(t).toLatin1();
        EXPECT_EQ(positions.documentPosition(document, t, true), d) << label << " " << text.at(t).toLatin1();
        // Before the letter, the same text position stands before the marks there.
        const int before = positions.documentPosition(document, t, false);
        EXPECT_LE(before, d) << label << " " << text.at(t).toLatin1();
        EXPECT_EQ(positions.textPosition(before), t) << label << " " << text.at(t).toLatin1();
        if (d > 0 && raw.at(d - 1) == RichPlainText::objectMark) {
            EXPECT_LT(before, d) << label << " " << text.at(t).toLatin1();
        }
    }
    const int end = document.characterCount() - 1;
    EXPECT_EQ(positions.textPosition(end), text.size()) << label;
    EXPECT_EQ(positions.documentPosition(document, text.size() + 5, false), end) << label;
}
}

TEST(RichTextPositionsTest, TakesEachPositionOfThePlainTextToItsPlaceInTheDocument)
{
    const QByteArray p = pictureRtf();
    const QByteArray cases[] = {
        "{\\rtf1 ab" + p + "cd}",
        "{\\rtf1 " + p + p + "ab" + p + "\\par c" + p + "}",
        // The empty block right after a table shows no line; the paragraph after it does.
        "{\\rtf1 x\\par\\trowd\\cellx1000\\cellx2000\\intbl a" + p + "\\cell b\\cell\\row\\pard\\par c}",
        // A table at the end.
        "{\\rtf1 x\\par\\trowd\\cellx1000\\intbl a\\cell\\row}",
    };
    for (const QByteArray &rtf : cases) {
        QTextDocument document;
        RtfReader::read(rtf, &document);
        RichTextPositions positions;
        positions.reset(document, document.toRawText());
        expectEachLetterInPlace(positions, document, rtf.left(70).toStdString());
    }

    // An empty block before a table, where Qt begins the table, shows no line either; nor do those
    // beside a table in a cell of another.
    QTextDocument document;
    QTextCursor cursor(&document);
    cursor.insertText(QStringLiteral("ab"));
    cursor.insertBlock();
    QTextTable *outer = cursor.insertTable(1, 2);
    QTextCursor cell = outer->cellAt(0, 0).firstCursorPosition();
    cell.insertText(QStringLiteral("c"));
    cell.insertBlock();
    cell.insertTable(1, 1)->cellAt(0, 0).firstCursorPosition().insertText(QStringLiteral("e"));
    outer->cellAt(0, 1).firstCursorPosition().insertText(QStringLiteral("f"));
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(QStringLiteral("g"));
    RichTextPositions positions;
    positions.reset(document, document.toRawText());
    expectEachLetterInPlace(positions, document, "tables built by the cursor");
}

// Edits of every kind, told to the map as the box tells it, leave it as a map made anew.
TEST(RichTextPositionsTest, KeepsInStepWithEachEdit)
{
    const QByteArray p = pictureRtf();
    QTextDocument document;
    RtfReader::read("{\\rtf1 ab" + p + p + "cd\\par\\trowd\\cellx1000\\cellx2000\\intbl e" + p + "\\cell f\\cell\\row"
                    "\\pard\\par gh" + p + "}", &document);
    // The document tells of its changes once it has a layout, as a box's has.
    document.documentLayout();
    QString shadow = document.toRawText();
    RichTextPositions positions;
    positions.reset(document, shadow);
    int told = 0;
    QObject::connect(&document, &QTextDocument::contentsChange, [&](int from, int removed, int added) {
        const QString raw = document.toRawText();
        if (shadow.size() - removed + added == raw.size()) {
            positions.replaced(document, from, removed, QStringView(raw).mid(from, added));
            ++told;
        } else {
            positions.reset(document, raw);
        }
        shadow = raw;
    });

    const QString letters = QStringLiteral("ijklmnopqrstuvwxyz");
    int next = 0;
    const auto letter = [&] { return QString(letters.at(next++)); };
    const auto range = [&](int from, int to) {
        QTextCursor cursor(&document);
        cursor.setPosition(from);
        cursor.setPosition(to, QTextCursor::KeepAnchor);
        return cursor;
    };
    const auto picture = [](QTextCursor &cursor) {
        QTextImageFormat format;
        format.setName(QStringLiteral("rtf-image:none"));
        cursor.insertImage(format);
    };
    const std::pair<const char *, std::function<void()>> edits[] = {
        {"typed before pictures", [&] { range(2, 2).insertText(letter()); }},
        {"a picture typed over", [&] { range(3, 4).insertText(letter()); }},
        {"a picture put in", [&] { QTextCursor c = range(1, 1); picture(c); }},
        {"pictures and text taken away", [&] { range(1, 5).removeSelectedText(); }},
        {"a paragraph made", [&] { range(2, 2).insertBlock(); }},
        {"a table put in", [&] {
             QTextCursor c = range(1, 1);
             c.insertTable(1, 1)->cellAt(0, 0).firstCursorPosition().insertText(letter());
         }},
        {"a picture after the last", [&] {
             QTextCursor c(&document);
             c.movePosition(QTextCursor::End);
             picture(c);
             c.insertText(letter());
         }},
        {"the whole text replaced", [&] {
             QTextCursor c = range(0, document.characterCount() - 1);
             c.insertText(letter());
             picture(c);
             c.insertText(letter());
         }},
    };
    for (const auto &[label, edit] : edits) {
        const int before = told;
        edit();
        ASSERT_GT(told, before) << label;
        RichTextPositions fresh;
        fresh.reset(document, document.toRawText());
        for (int d = 0; d < document.characterCount(); ++d)
            ASSERT_EQ(positions.textPosition(d), fresh.textPosition(d)) << label << " at " << d;
        const int length = int(RichPlainText::of(document, document.toRawText()).size());
        for (int t = 0; t <= length + 1; ++t) {
            ASSERT_EQ(positions.documentPosition(document, t, false), fresh.documentPosition(document, t, false))
                << label << " at " << t;
            ASSERT_EQ(positions.documentPosition(document, t, true), fresh.documentPosition(document, t, true))
                << label << " at " << t;
        }
        expectEachLetterInPlace(positions, document, label);
    }
}
