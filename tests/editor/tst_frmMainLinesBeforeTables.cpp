#include "MainWindowFixture.h"

#include "tests/support/ShownLines.h"

#include <QAction>
#include <QTest>

namespace {
class LinesBeforeTablesTest : public MainWindowFixture
{
};
}

// Lines made at the end of the paragraph a table follows show in the window, are lines of the
// plain text (which backups and a text save write) and come back from the saved file; an undo
// and a redo give them back as they were.
TEST_F(LinesBeforeTablesTest, LinesMadeBeforeATableShowAndAreSavedAndCounted)
{
    const QByteArray rtf = "{\\rtf1 Before.\\par\\trowd\\cellx2000 A\\cell\\row\\pard After.\\par}";
    const struct Case {
        const char *how;
        std::function<void()> edit;
        QString shown;
        QString text;
    } cases[] = {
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
    for (const Case &t : cases) {
        SCOPED_TRACE(t.how);
        TestFiles::put(path("tables.rtf"), rtf);
        start(path("tables.rtf"));
        window->show();
        box().setSelStart(7);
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
}
