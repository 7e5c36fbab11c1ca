#include "MainWindowFixture.h"

#include "tests/support/ShownLines.h"

#include <QAction>
#include <QTest>

namespace {
struct LinesCase {
    const char *how;
    std::function<void()> edit;
    QString shown;
    QString text;
};

class LinesBesideTablesTest : public MainWindowFixture
{
protected:
    // The lines the edit leaves show in the window, are lines of the plain text (which backups and
    // a text save write) and come back from the saved file.
    void expectAsManyLines(const QByteArray &rtf, const LinesCase &t)
    {
        SCOPED_TRACE(t.how);
        TestFiles::put(path("tables.rtf"), rtf);
        start(path("tables.rtf"));
        window->show();
        box().setSelStart(caret);
        t.edit();
        QApplication::processEvents();
        EXPECT_EQ(shownLines(box()).toStdString(), t.shown.toStdString());
        EXPECT_EQ(box().Text().toStdString(), t.text.toStdString());
        c().Save();
        start(path("tables.rtf"));
        window->show();
        QApplication::processEvents();
        EXPECT_EQ(shownLines(box()).toStdString(), t.shown.toStdString());
        EXPECT_EQ(box().Text().toStdString(), t.text.toStdString());
    }

    int caret = 0;
};
}

// Lines made at the end of the paragraph a table follows; an undo and a redo give them back as
// they were.
TEST_F(LinesBesideTablesTest, LinesMadeBeforeATableShowAndAreSavedAndCounted)
{
    const QByteArray rtf = "{\\rtf1 Before.\\par\\trowd\\cellx2000 A\\cell\\row\\pard After.\\par}";
    const LinesCase cases[] = {
        {"Enter", [this] { QTest::keyClick(&box(), Qt::Key_Return); }, "Before.||T|After.", "Before.\n\nA\nAfter."},
        {"Enter twice and a word", [this] {
             QTest::keyClick(&box(), Qt::Key_Return);
             QTest::keyClick(&box(), Qt::Key_Return);
             QTest::keyClicks(&box(), "new");
         }, "Before.||new|T|After.", "Before.\n\nnew\nA\nAfter."},
        {"Enter, Undo and Redo", [this] {
             QTest::keyClick(&box(), Qt::Key_Return);
             idleTick();
             window->mnuUndo()->trigger();
             EXPECT_EQ(shownLines(box()).toStdString(), "Before.|T|After.");
             window->mnuRedo()->trigger();
         }, "Before.||T|After.", "Before.\n\nA\nAfter."},
    };
    caret = 7;
    for (const LinesCase &t : cases)
        expectAsManyLines(rtf, t);
}

// Lines made at the start of the paragraph after a table, or beside the table at the end; an undo
// and a redo give them back as they were.
TEST_F(LinesBesideTablesTest, LinesMadeAfterATableShowAndAreSavedAndCounted)
{
    const QByteArray rtf = "{\\rtf1 Before.\\par\\trowd\\cellx2000 A\\cell\\row\\pard After.\\par}";
    const LinesCase cases[] = {
        {"Enter", [this] { QTest::keyClick(&box(), Qt::Key_Return); }, "Before.|T||After.", "Before.\nA\n\nAfter."},
        {"Enter twice and a word", [this] {
             QTest::keyClick(&box(), Qt::Key_Return);
             QTest::keyClick(&box(), Qt::Key_Return);
             QTest::keyClicks(&box(), "new");
         }, "Before.|T|||newAfter.", "Before.\nA\n\n\nnewAfter."},
        {"Enter, Undo and Redo", [this] {
             QTest::keyClick(&box(), Qt::Key_Return);
             idleTick();
             window->mnuUndo()->trigger();
             EXPECT_EQ(shownLines(box()).toStdString(), "Before.|T|After.");
             EXPECT_EQ(box().Text().toStdString(), "Before.\nA\nAfter.");
             window->mnuRedo()->trigger();
         }, "Before.|T||After.", "Before.\nA\n\nAfter."},
    };
    caret = 10;
    for (const LinesCase &t : cases)
        expectAsManyLines(rtf, t);
    const LinesCase besideTheTable{"Enter and a word beside the table at the end", [this] {
                                       QTest::keyClick(&box(), Qt::Key_Return);
                                       QTest::keyClicks(&box(), "new");
                                   }, "Before.|T|new", "Before.\nA\nnew"};
    expectAsManyLines("{\\rtf1 Before.\\par\\trowd\\cellx2000 A\\cell\\row}", besideTheTable);
}
