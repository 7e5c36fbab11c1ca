#include "MainWindowFixture.h"

#include "tests/support/ShownLines.h"

#include <QAction>
#include <QTest>

namespace {
const QByteArray tableAndText = "{\\rtf1 Before.\\par\\trowd\\cellx2000 A\\cell\\row\\pard After.\\par}";
const QByteArray tableAtTheEnd = "{\\rtf1 Before.\\par\\trowd\\cellx2000 A\\cell\\row}";
// Places in the plain text: the end of the paragraph the table follows, the start of the one after
// it, and beside a table that ends the document.
constexpr int endOfBefore = 7;
constexpr int startOfAfter = 10;
constexpr int besideTheLastTable = 9;

struct LinesCase {
    std::string how;
    const QByteArray &rtf;
    int caret;
    std::function<void()> edit;
    QString shown;
    QString text;
};

class LinesBesideTablesTest : public MainWindowFixture
{
protected:
    // The lines the edit leaves show in the window, are lines of the plain text (which backups and
    // a text save write) and come back from the saved file.
    void expectAsManyLines(const LinesCase &t)
    {
        SCOPED_TRACE(t.how);
        TestFiles::put(path("tables.rtf"), t.rtf);
        start(path("tables.rtf"));
        window->show();
        box().setSelStart(t.caret);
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

    void enter() { QTest::keyClick(&box(), Qt::Key_Return); }

    void enterTwiceAndAWord()
    {
        enter();
        enter();
        QTest::keyClicks(&box(), "new");
    }

    // Undo gives back the text as it was opened; Redo makes the line again.
    void enterUndoAndRedo()
    {
        enter();
        idleTick();
        window->mnuUndo()->trigger();
        EXPECT_EQ(shownLines(box()).toStdString(), "Before.|T|After.");
        EXPECT_EQ(box().Text().toStdString(), "Before.\nA\nAfter.");
        window->mnuRedo()->trigger();
    }
};
}

// Lines made at the end of the paragraph a table follows, at the start of the paragraph after it,
// or beside a table at the end; an undo and a redo give them back as they were.
TEST_F(LinesBesideTablesTest, LinesMadeBesideATableShowAndAreSavedAndCounted)
{
    struct Lines {
        QString shown;
        QString text;
    };
    const struct {
        const char *how;
        std::function<void()> edit;
        Lines beforeTheTable;
        Lines afterTheTable;
    } edits[] = {
        {"Enter", [this] { enter(); }, {"Before.||T|After.", "Before.\n\nA\nAfter."},
         {"Before.|T||After.", "Before.\nA\n\nAfter."}},
        {"Enter twice and a word", [this] { enterTwiceAndAWord(); },
         {"Before.||new|T|After.", "Before.\n\nnew\nA\nAfter."},
         {"Before.|T|||newAfter.", "Before.\nA\n\n\nnewAfter."}},
        {"Enter, Undo and Redo", [this] { enterUndoAndRedo(); }, {"Before.||T|After.", "Before.\n\nA\nAfter."},
         {"Before.|T||After.", "Before.\nA\n\nAfter."}},
    };
    for (const auto &e : edits) {
        expectAsManyLines({std::string(e.how) + " before the table", tableAndText, endOfBefore, e.edit,
                           e.beforeTheTable.shown, e.beforeTheTable.text});
        expectAsManyLines({std::string(e.how) + " after the table", tableAndText, startOfAfter, e.edit,
                           e.afterTheTable.shown, e.afterTheTable.text});
    }
    expectAsManyLines({"Enter and a word beside the table at the end", tableAtTheEnd, besideTheLastTable, [this] {
                           enter();
                           QTest::keyClicks(&box(), "new");
                       }, "Before.|T|new", "Before.\nA\nnew"});
}
