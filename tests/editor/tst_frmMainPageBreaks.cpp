#include "MainWindowFixture.h"

#include "platform/richtext/RtfProperty.h"

#include <QAction>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QTest>
#include <QTextBlock>

namespace {
class PageBreaksTest : public MainWindowFixture
{
protected:
    // The paragraphs of a document apart by "|", "^" before each that begins a page.
    static QString outline(const QTextDocument &document)
    {
        QStringList paragraphs;
        for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
            paragraphs << (RtfProperty::pageBreakBefore(block.blockFormat()) ? QStringLiteral("^") : QString()) + block.text();
        return paragraphs.join(u'|');
    }

    static QString outlineOfFile(const QString &file)
    {
        RichTextBox read;
        read.setTextRTF(TestFiles::contentOf(file));
        return outline(*read.document());
    }

    void select(int from, int to)
    {
        box().setSelStart(from);
        box().setSelLength(to - from);
    }

    void commit(const QString &text)
    {
        QInputMethodEvent event;
        event.setCommitString(text);
        QApplication::sendEvent(&box(), &event);
    }

    // A drag's move within the box is one edit in which the dragged text goes in where it is
    // dropped and goes away where it was. No drag runs offscreen: the drop comes to the box as one
    // from elsewhere, and the dragged text is taken away within the same edit, as Qt does.
    void dragMove(int from, int to, int onto)
    {
        window->show();
        select(from, to);
        box().copy();
        const QPoint at = box().cursorRect(box().textRange(onto, 0)).center();
        QTextCursor dragged = box().textRange(from, to - from);
        dragged.beginEditBlock();
        const QMimeData *data = QApplication::clipboard()->mimeData();
        QDragEnterEvent enter(at, Qt::MoveAction | Qt::CopyAction, data, Qt::LeftButton, {});
        QApplication::sendEvent(box().viewport(), &enter);
        QDropEvent drop(at, Qt::MoveAction | Qt::CopyAction, data, Qt::LeftButton, {});
        QApplication::sendEvent(box().viewport(), &drop);
        dragged.removeSelectedText();
        dragged.endEditBlock();
        QApplication::clipboard()->clear();
    }
};
}

// Every way of taking away an empty line that begins a page, or the line end before it: the text
// after it begins the page, in the window, in the saved file and in that file read again. Text
// joined onto a paragraph's text begins no page.
TEST_F(PageBreaksTest, TheTextAfterAnEmptyLineThatBeganAPageBeginsIt)
{
    // "End." 0, its line end 4, the empty line 5, "Text." 6.
    const QByteArray rtf = "{\\rtf1 End.\\par\\page\\pard\\par\\pard Text.\\par}";
    struct Case {
        const char *how;
        std::function<void()> edit;
        QString outline;
    } cases[] = {
        {"Delete at the end of the line before", [this] { box().setSelStart(4); QTest::keyClick(&box(), Qt::Key_Delete); }, "End.|^Text."},
        {"Delete on the empty line", [this] { box().setSelStart(5); QTest::keyClick(&box(), Qt::Key_Delete); }, "End.|^Text."},
        {"Backspace after the empty line", [this] { box().setSelStart(6); QTest::keyClick(&box(), Qt::Key_Backspace); }, "End.|^Text."},
        {"Delete over the line end before", [this] { select(4, 5); QTest::keyClick(&box(), Qt::Key_Delete); }, "End.|^Text."},
        {"Backspace over the line end before", [this] { select(4, 5); QTest::keyClick(&box(), Qt::Key_Backspace); }, "End.|^Text."},
        {"Delete over the empty line", [this] { select(5, 6); QTest::keyClick(&box(), Qt::Key_Delete); }, "End.|^Text."},
        {"Backspace over the empty line", [this] { select(5, 6); QTest::keyClick(&box(), Qt::Key_Backspace); }, "End.|^Text."},
        {"Cut of the line end before", [this] { select(4, 5); QTest::keyClick(&box(), Qt::Key_X, Qt::ControlModifier); }, "End.|^Text."},
        {"Cut of the empty line", [this] { select(5, 6); QTest::keyClick(&box(), Qt::Key_X, Qt::ControlModifier); }, "End.|^Text."},
        {"Cut of the empty line and both line ends", [this] { select(4, 6); QTest::keyClick(&box(), Qt::Key_X, Qt::ControlModifier); }, "End.Text."},
        {"typed over the line end before", [this] { select(4, 5); QTest::keyClicks(&box(), "x"); }, "End.x|^Text."},
        {"typed over the empty line", [this] { select(5, 6); QTest::keyClicks(&box(), "x"); }, "End.|^xText."},
        {"Enter over the empty line and both line ends", [this] { select(4, 6); QTest::keyClick(&box(), Qt::Key_Return); }, "End.|^Text."},
        {"SelText set over the empty line", [this] { select(5, 6); box().setSelText(""); }, "End.|^Text."},
        {"SelText set over the line end before", [this] { select(4, 5); box().setSelText("x"); }, "End.x|^Text."},
        {"a composed character over the empty line", [this] { select(5, 6); commit("é"); }, "End.|^éText."},
        {"a paste of a word over the empty line", [this] {
             select(5, 6);
             auto *data = new QMimeData;
             data->setHtml("<b>x</b>");
             QApplication::clipboard()->setMimeData(data);
             box().paste();
             QApplication::clipboard()->clear();
         }, "End.|^xText."},
        {"a drag's move of the empty line to the end", [this] { dragMove(5, 6, 11); }, "End.|^Text.|"},
        {"a drag's move of the line end before to the end", [this] { dragMove(4, 5, 11); }, "End.|^Text.|"},
        {"a drag's move of the empty line into the line before", [this] { dragMove(5, 6, 2); }, "En|d.|^Text."},
        {"Delete, Undo and Redo", [this] {
             box().setSelStart(4);
             QTest::keyClick(&box(), Qt::Key_Delete);
             idleTick();
             window->mnuUndo()->trigger();
             EXPECT_EQ(outline(*box().document()), "End.|^|Text.");
             window->mnuRedo()->trigger();
         }, "End.|^Text."},
    };
    TestFiles::put(path("novel.rtf"), rtf);
    for (const Case &t : cases) {
        SCOPED_TRACE(t.how);
        start(path("novel.rtf"));
        ASSERT_EQ(outline(*box().document()).toStdString(), "End.|^|Text.");
        t.edit();
        EXPECT_EQ(outline(*box().document()).toStdString(), t.outline.toStdString());
        c().Save();
        EXPECT_EQ(outlineOfFile(path("novel.rtf")).toStdString(), t.outline.toStdString());
        start(path("novel.rtf"));
        EXPECT_EQ(outline(*box().document()).toStdString(), t.outline.toStdString());
        TestFiles::put(path("novel.rtf"), rtf);
    }
}
