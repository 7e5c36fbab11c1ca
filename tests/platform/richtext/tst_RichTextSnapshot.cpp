#include "platform/richtext/RichPlainText.h"
#include "platform/richtext/RichTextSnapshot.h"
#include "platform/richtext/RtfReader.h"
#include "platform/richtext/RtfWriter.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>

#include <functional>

namespace {
// A document that tells the snapshots of its changes, as the box's does.
struct Document {
    Document()
    {
        // A document tells its changes only once it has a layout, as a box's always has.
        doc.documentLayout();
        QObject::connect(&doc, &QTextDocument::contentsChange,
                         [this](int from, int, int added) { RichTextSnapshot::markChanged(doc, from, added); });
    }
    QTextDocument doc;
};

std::string plainOf(const QTextDocument &doc)
{
    return RichPlainText::of(doc, doc.toRawText()).toStdString();
}

// What the document is: its raw text, what a save writes of it and its lists, each item by the
// number it shows and its level.
std::string contentOf(const QTextDocument &doc)
{
    QString lists;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        const QTextList *list = block.textList();
        lists += list ? QStringLiteral("%1:%2@%3 ").arg(list->format().style()).arg(list->itemText(block))
                            .arg(list->format().indent())
                      : "- ";
    }
    return (doc.toRawText() + u'\n' + RtfWriter::write(doc) + u'\n' + lists).toStdString();
}

std::string restored(const RichTextSnapshot &snapshot)
{
    Document fresh;
    snapshot.restoreInto(fresh.doc);
    return contentOf(fresh.doc);
}

// The peers' files and ours, among them one with a link, bold, a table and a picture.
QList<QByteArray> richDocuments()
{
    QList<QByteArray> documents{
        "{\\rtf1 \\trowd\\cellx100\\intbl x\\cell\\row}",
        "{\\rtf1 \\trowd\\cellx100\\intbl x\\cell\\row\\trowd\\cellx100\\intbl y\\cell\\row\\pard\\par"
        "\\trowd\\cellx100\\intbl z\\cell\\row}",
        "{\\rtf1 }",
    };
    for (const char *folder : {"/rtf/", "/rtf-peers/"}) {
        const QDir dir(QStringLiteral(ZARNOTE_FIXTURES) + QLatin1String(folder));
        for (const QString &name : dir.entryList({QStringLiteral("*.rtf")}, QDir::Files))
            documents.append(TestFiles::contentOf(dir.filePath(name)));
    }
    return documents;
}
}

TEST(RichTextSnapshotTest, RestoringGivesBackTheWholeDocument)
{
    for (const QByteArray &rtf : richDocuments()) {
        Document original;
        RtfReader::read(rtf, &original.doc);
        const auto expected = contentOf(original.doc);
        const RichTextSnapshot snapshot = RichTextSnapshot::capture(original.doc);
        EXPECT_EQ(snapshot.plainText().toStdString(), plainOf(original.doc)) << rtf.left(300).toStdString();
        EXPECT_EQ(restored(snapshot), expected) << rtf.left(300).toStdString();
        // Into the document it came from, whose pictures went with its old content.
        original.doc.setPlainText(QStringLiteral("something else"));
        snapshot.restoreInto(original.doc);
        EXPECT_EQ(contentOf(original.doc), expected) << rtf.left(300).toStdString();
        EXPECT_EQ(contentOf(original.doc), restored(RichTextSnapshot::capture(original.doc)));
        // Taken again after every paragraph changed, as the default format changes them, it is
        // the same content.
        RichTextSnapshot::markChanged(original.doc, 0, original.doc.characterCount());
        EXPECT_TRUE(RichTextSnapshot::capture(original.doc).sameContent(snapshot)) << rtf.left(300).toStdString();
    }
}

// Each list comes back as the list it was, with its items, their numbers and levels, also where
// a list of the same format stands beside it or a nested one stands in it.
TEST(RichTextSnapshotTest, ListsComeBackAsTheyWere)
{
    const struct {
        const char *name;
        const char *html;
    } cases[] = {
        {"a list going on after a nested one", "<ol><li>a<ol><li>b</li></ol></li><li>c</li></ol>"},
        {"two lists of one style side by side", "<ol><li>a</li><li>b</li></ol><ol><li>c</li><li>d</li></ol>"},
        {"lists in cells, one from 3", "<table><tr><td><ol start=3><li>a</li><li>b</li></ol></td>"
                                       "<td><ol><li>c</li></ol></td></tr></table><ol><li>d</li></ol>"},
    };
    for (const auto &test : cases) {
        SCOPED_TRACE(test.name);
        Document original;
        original.doc.setHtml(QString::fromLatin1(test.html));
        const auto expected = contentOf(original.doc);
        const RichTextSnapshot snapshot = RichTextSnapshot::capture(original.doc);
        EXPECT_EQ(restored(snapshot), expected);
        original.doc.setPlainText(QStringLiteral("something else"));
        snapshot.restoreInto(original.doc);
        EXPECT_EQ(contentOf(original.doc), expected);
        RichTextSnapshot::markChanged(original.doc, 0, original.doc.characterCount());
        EXPECT_TRUE(RichTextSnapshot::capture(original.doc).sameContent(snapshot));

        // Every item made one of the first list is another content; the snapshot keeps the old.
        QTextBlock firstItem = original.doc.begin();
        while (!firstItem.textList())
            firstItem = firstItem.next();
        QTextList *first = firstItem.textList();
        for (QTextBlock block = firstItem.next(); block.isValid(); block = block.next()) {
            if (block.textList() && block.textList() != first)
                first->add(block);
        }
        EXPECT_FALSE(RichTextSnapshot::capture(original.doc).sameContent(snapshot));
        EXPECT_EQ(restored(snapshot), expected);
    }
}

// Structures that only a paste brings: tables in tables, lists, frames of their own.
TEST(RichTextSnapshotTest, NestedTablesAndFramesComeBack)
{
    Document original;
    original.doc.setHtml(QStringLiteral("<p>before</p><table><tr><td>a<table><tr><td>in</td><td>side</td></tr></table>"
                                        "</td><td rowspan=2>b</td></tr><tr><td>c</td></tr></table><ul><li>one</li>"
                                        "<li>two</li></ul><ol><li>first</li><li>second</li></ol><p>after</p>"));
    QTextCursor cursor(&original.doc);
    cursor.movePosition(QTextCursor::End);
    QTextFrameFormat boxed;
    boxed.setBorder(2);
    cursor.insertFrame(boxed);
    cursor.insertText(QStringLiteral("framed"));
    const RichTextSnapshot snapshot = RichTextSnapshot::capture(original.doc);
    EXPECT_EQ(restored(snapshot), contentOf(original.doc));
    Document again;
    snapshot.restoreInto(again.doc);
    RichTextSnapshot::markChanged(again.doc, 0, again.doc.characterCount());
    EXPECT_TRUE(RichTextSnapshot::capture(again.doc).sameContent(snapshot));
}

// Every kind of change reaches the next capture, the earlier capture keeps what was, and the
// plain texts differ exactly when the words do.
TEST(RichTextSnapshotTest, ACaptureHoldsEveryChangeSinceTheLast)
{
    struct Edit {
        const char *name;
        std::function<void(QTextDocument &)> apply;
        bool sameText;
    };
    const auto at = [](QTextDocument &doc, int position) {
        QTextCursor cursor(&doc);
        cursor.setPosition(position);
        return cursor;
    };
    const auto firstTable = [](QTextDocument &doc) {
        for (QTextFrame *frame : doc.rootFrame()->childFrames()) {
            if (auto *table = qobject_cast<QTextTable *>(frame))
                return table;
        }
        return static_cast<QTextTable *>(nullptr);
    };
    const Edit edits[] = {
        {"typing", [&](QTextDocument &doc) { at(doc, 3).insertText("x"); }, false},
        {"bold only",
         [&](QTextDocument &doc) {
             QTextCursor cursor = at(doc, 0);
             cursor.setPosition(4, QTextCursor::KeepAnchor);
             QTextCharFormat bold;
             bold.setFontWeight(QFont::Bold);
             cursor.mergeCharFormat(bold);
         },
         true},
        {"indent only",
         [&](QTextDocument &doc) {
             QTextBlockFormat indent;
             indent.setLeftMargin(40);
             at(doc, 0).mergeBlockFormat(indent);
         },
         true},
        {"a cell's words", [&](QTextDocument &doc) { firstTable(doc)->cellAt(1, 1).lastCursorPosition().insertText("y"); },
         false},
        {"a cell's colour only",
         [&](QTextDocument &doc) {
             QTextCharFormat shaded;
             shaded.setBackground(Qt::yellow);
             firstTable(doc)->cellAt(0, 0).setFormat(shaded);
         },
         true},
        {"a row more", [&](QTextDocument &doc) { firstTable(doc)->appendRows(1); }, false},
        {"Enter", [&](QTextDocument &doc) { at(doc, 2).insertBlock(); }, false},
        {"Backspace at a paragraph's start",
         [&](QTextDocument &doc) { at(doc, doc.begin().next().position()).deletePreviousChar(); }, false},
        {"the table cut out",
         [&](QTextDocument &doc) {
             QTextTable *table = firstTable(doc);
             QTextCursor cursor = at(doc, table->firstPosition() - 1);
             cursor.setPosition(table->lastPosition() + 1, QTextCursor::KeepAnchor);
             cursor.removeSelectedText();
         },
         false},
    };
    Document live;
    RtfReader::read(TestFiles::contentOf(ZARNOTE_FIXTURES "/rtf/link-bold-table-picture.rtf"), &live.doc);
    RichTextSnapshot before = RichTextSnapshot::capture(live.doc);
    for (const Edit &edit : edits) {
        const auto was = contentOf(live.doc);
        edit.apply(live.doc);
        const RichTextSnapshot after = RichTextSnapshot::capture(live.doc);
        EXPECT_EQ(restored(after), contentOf(live.doc)) << edit.name;
        EXPECT_EQ(restored(before), was) << edit.name;
        EXPECT_EQ(after.plainText() == before.plainText(), edit.sameText) << edit.name;
        EXPECT_FALSE(after.sameContent(before)) << edit.name;
        EXPECT_EQ(after.plainText().toStdString(), plainOf(live.doc)) << edit.name;
        before = after;
    }
}
