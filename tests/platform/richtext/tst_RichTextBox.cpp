#include "platform/richtext/RichTextBox.h"
#include "platform/richtext/RtfProperty.h"
#include "platform/runtime/VbError.h"
#include "platform/forms/WindowUpdateLock.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDropEvent>
#include <QImage>
#include <QAbstractTextDocumentLayout>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextFrame>
#include <QTextImageFormat>
#include <QTextTable>
#include <QVBoxLayout>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// Qt's own entry for synthetic key presses: it gives the window's shortcuts their turn first,
// as a real key press does.
Q_GUI_EXPORT bool qt_sendShortcutOverrideEvent(QObject *o, ulong timestamp, int k, Qt::KeyboardModifiers mods,
                                               const QString &text, bool autorep, ushort count);

namespace {
void press(QWidget *target, int key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString &text = {})
{
    if (qt_sendShortcutOverrideEvent(target, 0, key, mods, text, false, 1))
        return;
    QKeyEvent down(QEvent::KeyPress, key, mods, text);
    QApplication::sendEvent(target, &down);
    QKeyEvent up(QEvent::KeyRelease, key, mods, text);
    QApplication::sendEvent(target, &up);
}

void type(QWidget *target, const QString &text)
{
    for (const QChar c : text)
        press(target, c.toUpper().unicode(), c.isUpper() ? Qt::ShiftModifier : Qt::NoModifier, QString(c));
}

struct Events {
    explicit Events(RichTextBox &box)
    {
        QObject::connect(&box, &RichTextBox::Change, [this] { ++changes; });
        QObject::connect(&box, &RichTextBox::KeyPress, [this](int ascii) { keyPresses.push_back(ascii); });
        QObject::connect(&box, &RichTextBox::KeyDown, [this, &box](int code, int shift) {
            keyDowns.append({code, shift});
            textAtKeyDown = box.Text();
        });
    }
    int changes = 0;
    std::vector<int> keyPresses;
    QList<std::pair<int, int>> keyDowns;
    QString textAtKeyDown;
};

int raisedError(const std::function<void()> &statement)
{
    try {
        statement();
    } catch (const VbError &error) {
        return error.number();
    }
    return 0;
}

// Two thousand paragraphs: far more than a shown box lays out at once.
QByteArray longDocument()
{
    QByteArray rtf = "{\\rtf1 ";
    for (int i = 0; i < 2000; ++i)
        rtf += "A paragraph of a long document with {\\b bold} words in it.\\par ";
    return rtf + "}";
}

void select(RichTextBox &box, int start, int length)
{
    box.setSelStart(start);
    box.setSelLength(length);
}

// The paragraphs of a document apart by "|", with "^" before each that begins a page; the empty
// mark before a table, which shows nothing, is left out.
QString pageOutline(const QTextDocument &doc)
{
    QStringList paragraphs;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        if (block.length() == 1 && block.next().isValid() && QTextCursor(block.next()).currentTable()
            && !QTextCursor(block).currentTable())
            continue;
        paragraphs << (RtfProperty::pageBreakBefore(block.blockFormat()) ? QStringLiteral("^") : QString()) + block.text();
    }
    return paragraphs.join(u'|');
}

void pasteData(RichTextBox &box, QMimeData *data)
{
    QApplication::clipboard()->setMimeData(data);
    box.paste();
    QApplication::clipboard()->clear();
}

// Drops at the caret, as a drag from elsewhere that ends there.
void dropData(RichTextBox &box, QMimeData *data)
{
    const std::unique_ptr<QMimeData> dropped(data);
    const QPoint at = box.cursorRect().center();
    QDragEnterEvent drag(at, Qt::CopyAction, dropped.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(box.viewport(), &drag);
    QDropEvent drop(at, Qt::CopyAction, dropped.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(box.viewport(), &drop);
}

QMimeData *textData(const QString &text)
{
    auto *data = new QMimeData;
    data->setText(text);
    return data;
}

QMimeData *htmlData(const QString &html)
{
    auto *data = new QMimeData;
    data->setHtml(html);
    return data;
}

void enter(RichTextBox &box)
{
    press(&box, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
}

QByteArray pictureRtf()
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QImage(2, 2, QImage::Format_RGB32).save(&buffer, "PNG");
    return "{\\pict\\pngblip " + png.toHex() + "}";
}

// The data on the clipboard as another program reads it: each of its formats as bytes.
QMimeData *clipboardBytes()
{
    const QMimeData *source = QApplication::clipboard()->mimeData();
    auto *data = new QMimeData;
    for (const QString &format : source->formats())
        data->setData(format, source->data(format));
    return data;
}
}

TEST(RichTextBoxTest, TextPositionsAndSelection)
{
    RichTextBox box;
    box.setText("one\r\ntwo\rthree\nfour");
    EXPECT_EQ(box.Text(), "one\ntwo\nthree\nfour");
    EXPECT_EQ(box.document()->blockCount(), 4);

    select(box, 4, 9);
    EXPECT_EQ(box.SelStart(), 4);
    EXPECT_EQ(box.SelLength(), 9);
    EXPECT_EQ(box.SelText(), "two\nthree");
    box.setSelText("2\r\n3");
    EXPECT_EQ(box.Text(), "one\n2\n3\nfour");
    EXPECT_EQ(box.SelStart(), 7);
    EXPECT_EQ(box.SelLength(), 0);

    // Past the end stops at the end; negative values are invalid.
    select(box, 8, 100);
    EXPECT_EQ(box.SelText(), "four");
    box.setSelStart(1000);
    EXPECT_EQ(box.SelStart(), 12);
    EXPECT_EQ(raisedError([&] { box.setSelStart(-1); }), VbErr::InvalidPropertyValue);
    EXPECT_EQ(raisedError([&] { box.setSelLength(-1); }), VbErr::InvalidPropertyValue);

    box.setTextRTF("plain\r\ntext {\\rtf later");
    EXPECT_EQ(box.Text(), "plain\ntext {\\rtf later");
}

TEST(RichTextBoxTest, CharacterFormatsOfTheSelection)
{
    RichTextBox box;
    box.setText("alpha beta gamma");
    select(box, 6, 4);
    box.setSelBold(true);
    box.setSelItalic(true);
    box.setSelUnderline(true);
    box.setSelColor(0x008000);
    box.setSelFontName("Palatino");
    box.setSelFontSize(10.5);
    EXPECT_EQ(box.SelBold(), true);
    EXPECT_EQ(box.SelItalic(), true);
    EXPECT_EQ(box.SelUnderline(), true);
    EXPECT_EQ(box.SelColor(), 0x008000);
    EXPECT_EQ(box.SelFontName(), "Palatino");
    EXPECT_EQ(box.SelFontSize(), 10.5);

    // A selection that mixes formats gives no value.
    select(box, 4, 4);
    EXPECT_EQ(box.SelBold(), std::nullopt);
    EXPECT_EQ(box.SelColor(), std::nullopt);
    EXPECT_EQ(box.SelFontName(), std::nullopt);
    select(box, 0, 5);
    EXPECT_EQ(box.SelBold(), false);

    // System colours take the palette's colour; an unknown one is invalid.
    select(box, 0, 5);
    box.setSelColor(int32_t(0x80000008u));
    const QColor text = box.palette().color(QPalette::Text);
    EXPECT_EQ(box.SelColor(), int32_t(text.red() | text.green() << 8 | text.blue() << 16));
    EXPECT_EQ(raisedError([&] { box.setSelColor(int32_t(0x800000ffu)); }), VbErr::InvalidPropertyValue);
    EXPECT_EQ(raisedError([&] { box.setSelFontSize(0); }), VbErr::InvalidPropertyValue);
}

TEST(RichTextBoxTest, IndentsStayExactInTwips)
{
    RichTextBox box;
    box.setText("first paragraph\nsecond one\nthird");
    select(box, 0, int(box.Text().size()));
    box.setSelIndent(200);
    box.setSelRightIndent(150);
    box.setSelHangingIndent(-150);
    EXPECT_EQ(box.SelIndent(), 200);
    EXPECT_EQ(box.SelRightIndent(), 150);
    EXPECT_EQ(box.SelHangingIndent(), -150);
    const QTextBlockFormat block = box.document()->lastBlock().blockFormat();
    EXPECT_EQ(block.intProperty(RtfProperty::LeftIndentTwips), 50);
    EXPECT_EQ(block.intProperty(RtfProperty::FirstIndentTwips), 150);
    EXPECT_TRUE(box.TextRTF().contains("\\pard\\li50\\ri150\\fi150 "));

    // Values that are no whole number of pixels stay exact; each paragraph keeps its own
    // hanging indent when the indent changes.
    select(box, 0, 0);
    box.setSelHangingIndent(7);
    select(box, 0, 20);
    EXPECT_EQ(box.SelHangingIndent(), std::nullopt);
    box.setSelIndent(1001);
    EXPECT_EQ(box.SelIndent(), 1001);
    select(box, 0, 0);
    EXPECT_EQ(box.SelHangingIndent(), 7);
    select(box, 17, 0);
    EXPECT_EQ(box.SelHangingIndent(), -150);
    select(box, 28, 0);
    EXPECT_EQ(box.SelIndent(), 200);

    RichTextBox copy;
    copy.setTextRTF(box.TextRTF().toLatin1());
    select(copy, 0, 0);
    EXPECT_EQ(copy.SelIndent(), 1001);
    EXPECT_EQ(copy.SelHangingIndent(), 7);
}

TEST(RichTextBoxTest, ChangeComesForContentOnly)
{
    RichTextBox box;
    Events events(box);
    // A snapshot taken when the change is told holds it.
    QObject::connect(&box, &RichTextBox::Change, [&] { EXPECT_EQ(box.snapshot().plainText(), box.Text()); });
    struct Step {
        const char *what;
        std::function<void()> run;
        int changes;
    } steps[] = {
        {"empty text on an empty box", [&] { box.setText(""); }, 0},
        {"empty rich text on an empty box", [&] { box.setTextRTF("{\\rtf1 }"); }, 0},
        {"text", [&] { box.setText("abc"); }, 1},
        {"the same text again", [&] { box.setText("abc"); }, 1},
        {"rich text", [&] { box.setTextRTF("{\\rtf1 {\\b bold} text}"); }, 1},
        {"formats", [&] {
             select(box, 0, 4);
             box.setSelBold(false);
             box.setSelColor(0xff);
             box.setSelFontName("Palatino");
             box.setSelFontSize(10);
             box.setSelIndent(200);
             box.setSelHangingIndent(-150);
         }, 0},
        {"selected text", [&] { box.setSelText("x"); }, 1},
        {"nothing for nothing", [&] { box.setSelText(""); }, 0},
        {"typing", [&] { type(&box, "yz"); }, 2},
        {"backspace", [&] { press(&box, Qt::Key_Backspace); }, 1},
        {"delete at the end", [&] { box.setSelStart(1000); press(&box, Qt::Key_Delete); }, 0},
        {"empty text", [&] { box.setText(""); }, 1},
    };
    for (const Step &step : steps) {
        events.changes = 0;
        step.run();
        EXPECT_EQ(events.changes, step.changes) << step.what;
    }
}

TEST(RichTextBoxTest, KeyEvents)
{
    RichTextBox box;
    Events events(box);
    struct Case {
        int key;
        Qt::KeyboardModifiers mods;
        QString text;
        int ascii; // 0: no KeyPress
        int code;
        int shift;
    } cases[] = {
        {Qt::Key_A, Qt::NoModifier, "a", 'a', 65, 0},
        {Qt::Key_A, Qt::ShiftModifier, "A", 'A', 65, 1},
        {Qt::Key_5, Qt::NoModifier, "5", '5', 53, 0},
        {Qt::Key_Exclam, Qt::ShiftModifier, "!", '!', 49, 1},
        {Qt::Key_Space, Qt::NoModifier, " ", ' ', 32, 0},
        {Qt::Key_Return, Qt::NoModifier, "\r", 13, 13, 0},
        {Qt::Key_Enter, Qt::KeypadModifier, "\r", 13, 13, 0},
        {Qt::Key_Backspace, Qt::NoModifier, "\b", 8, 8, 0},
        {Qt::Key_Tab, Qt::NoModifier, "\t", 9, 9, 0},
        {Qt::Key_Escape, Qt::NoModifier, "\x1b", 27, 27, 0},
        {Qt::Key_A, Qt::ControlModifier, "\x01", 1, 65, 2},
        {Qt::Key_C, Qt::ControlModifier, "\x03", 3, 67, 2},
        {Qt::Key_X, Qt::ControlModifier | Qt::ShiftModifier, "", 24, 88, 3},
        {Qt::Key_Delete, Qt::NoModifier, "", 0, 46, 0},
        {Qt::Key_Left, Qt::NoModifier, "", 0, 37, 0},
        {Qt::Key_F5, Qt::NoModifier, "", 0, 116, 0},
        {Qt::Key_Insert, Qt::NoModifier, "", 0, 45, 0},
        {Qt::Key_A, Qt::AltModifier, "a", 0, 65, 4},
    };
    for (const Case &c : cases) {
        events.keyPresses.clear();
        events.keyDowns.clear();
        box.setText("");
        press(&box, c.key, c.mods, c.text);
        EXPECT_EQ(events.keyPresses, c.ascii ? std::vector<int>{c.ascii} : std::vector<int>{}) << c.key;
        ASSERT_EQ(events.keyDowns.size(), 1) << c.key;
        EXPECT_EQ(events.keyDowns[0], std::make_pair(c.code, c.shift)) << c.key;
    }

    // KeyDown sees the text before the key takes effect.
    box.setText("abc");
    box.setSelStart(3);
    press(&box, Qt::Key_Backspace);
    EXPECT_EQ(events.textAtKeyDown, "abc");
    EXPECT_EQ(box.Text(), "ab");
}

TEST(RichTextBoxTest, InsertTogglesOvertype)
{
    RichTextBox box;
    box.setText("abc");
    box.setSelStart(0);
    press(&box, Qt::Key_Insert);
    EXPECT_TRUE(box.overwriteMode());
    type(&box, "xy");
    EXPECT_EQ(box.Text(), "xyc");
    press(&box, Qt::Key_Insert);
    EXPECT_FALSE(box.overwriteMode());
    type(&box, "z");
    EXPECT_EQ(box.Text(), "xyzc");
}

TEST(RichTextBoxTest, UndoAndRedoKeysReachTheWindow)
{
    QWidget window;
    auto *box = new RichTextBox(&window);
    (new QVBoxLayout(&window))->addWidget(box);
    int undos = 0, redos = 0;
    auto *undo = new QAction("Undo", &window);
    undo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    QObject::connect(undo, &QAction::triggered, [&] { ++undos; });
    auto *redo = new QAction("Redo", &window);
    redo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Y));
    QObject::connect(redo, &QAction::triggered, [&] { ++redos; });
    window.addAction(undo);
    window.addAction(redo);
    window.show();
    QApplication::setActiveWindow(&window);
    box->setFocus();

    box->setText("typed");
    box->setSelStart(5);
    type(box, "!");
    press(box, Qt::Key_Z, Qt::ControlModifier, "\x1a");
    press(box, Qt::Key_Y, Qt::ControlModifier, "\x19");
    EXPECT_EQ(undos, 1);
    EXPECT_EQ(redos, 1);
    EXPECT_EQ(box->Text(), "typed!");
    EXPECT_FALSE(box->isUndoRedoEnabled());
}

TEST(RichTextBoxTest, RichTextContent)
{
    RichTextBox box;
    box.setTextRTF("{\\rtf1{\\fonttbl{\\f0 Arial;}}\\f0 plain {\\b bold}\\par {\\pict\\wmetafile8 0100}next}");
    EXPECT_EQ(box.Text(), "plain bold\nnext");
    EXPECT_EQ(box.lostObjectCount(), 1);
    EXPECT_EQ(box.SelStart(), 0);
    select(box, 6, 4);
    EXPECT_EQ(box.SelBold(), true);
    EXPECT_EQ(box.SelFontName(), "Arial");

    RichTextBox copy;
    copy.setTextRTF(box.TextRTF().toLatin1());
    EXPECT_EQ(copy.Text(), box.Text());
    EXPECT_EQ(copy.lostObjectCount(), 0);
    select(copy, 6, 4);
    EXPECT_EQ(copy.SelBold(), true);
    box.setText("x");
    EXPECT_EQ(box.lostObjectCount(), 0);

    // The bytes reach the reader undecoded: raw 8-bit text follows the file's code page, and a
    // save keeps it; content that is no rich text is plain text in the system code page.
    box.setTextRTF("{\\rtf1\\ansi\\ansicpg1251 \xcf\xf0\xe8\\par}");
    EXPECT_EQ(box.Text(), QString::fromUtf16(u"\u041f\u0440\u0438"));
    copy.setTextRTF(box.TextRTF().toLatin1());
    EXPECT_EQ(copy.Text(), box.Text());
    box.setTextRTF("caf\xc3\xa9 na\xc3\xafve");
    EXPECT_EQ(box.Text(), QString::fromUtf16(u"caf\u00e9 na\u00efve"));
}

// The plain text of tables and pictures: cells apart as words, no mark of the document's own.
// The empty paragraph that a table at the start begins after shows as an empty line, so that
// positions count characters of that text, also past a picture; a paragraph before a table is
// the line before its first row.
TEST(RichTextBoxTest, TablesAndPicturesInThePlainText)
{
    const QByteArray picture = pictureRtf();

    struct Case {
        QByteArray rtf;
        const char *text;
    } cases[] = {
        {"{\\rtf1 Before.\\par\\trowd\\cellx1000\\cellx2000\\intbl A\\cell B\\cell\\row"
         "\\trowd\\cellx1000\\cellx2000\\intbl C\\cell D\\cell\\row\\pard After.}",
         "Before.\nA\tB\nC\tD\nAfter."},
        {"{\\rtf1 \\trowd\\cellx1000\\cellx2000\\cellx3000\\intbl one\\cell two\\par lines\\cell\\cell\\row}",
         "\none\ttwo\nlines\t\n"},
        // The paragraph after a table shows, empty or not.
        {"{\\rtf1 \\trowd\\cellx1000\\intbl a\\cell\\row\\pard\\par After}", "\na\n\nAfter"},
        {"{\\rtf1 see" + picture + picture + " it}", "see it"},
    };
    RichTextBox box;
    for (const Case &c : cases) {
        box.setTextRTF(c.rtf);
        EXPECT_EQ(box.Text(), c.text) << c.rtf.left(60).toStdString();
        select(box, 0, 1000);
        EXPECT_EQ(box.SelText(), c.text);
        EXPECT_EQ(box.SelLength(), box.Text().size());
    }

    // The pictures stand between "see" and " it": a range of the text leaves them out at its ends.
    select(box, 3, 3);
    EXPECT_EQ(box.SelStart(), 3);
    EXPECT_EQ(box.SelLength(), 3);
    EXPECT_EQ(box.SelText(), " it");
    box.setSelBold(true);
    box.setSelText(" them");
    EXPECT_EQ(box.Text(), "see them");
    EXPECT_EQ(box.TextRTF().count("\\pict"), 2);
    select(box, 0, 3);
    EXPECT_EQ(box.SelText(), "see");
    EXPECT_EQ(box.SelBold(), false);
    box.setSelStart(1000);
    EXPECT_EQ(box.SelStart(), 8);

    box.setTextRTF("{\\rtf1 " + picture + "a" + picture + "bc" + picture + picture + "d" + picture + "}");
    ASSERT_EQ(box.Text(), "abcd");
    for (int i = 0; i <= 4; ++i) {
        select(box, i, 1);
        EXPECT_EQ(box.SelStart(), i);
        EXPECT_EQ(box.SelText(), box.Text().mid(i, 1)) << i;
        EXPECT_EQ(box.SelLength(), i < 4 ? 1 : 0) << i;
    }

    // Edits as typing makes them, before, over and after pictures, keep the positions past them.
    const auto edit = [&](int from, int to, const QString &text) {
        QTextCursor cursor(box.document());
        cursor.setPosition(from);
        cursor.setPosition(to, QTextCursor::KeepAnchor);
        cursor.insertText(text);
    };
    edit(0, 0, "xy");
    edit(4, 5, "-");        // a picture typed over
    edit(8, 9, QString());  // the second of two pictures in a row deleted
    edit(10, 10, "!");      // "xy" [pic] a - b c [pic] d [pic] "!"
    ASSERT_EQ(box.Text(), "xya-bcd!");
    for (const auto &[start, document] : {std::pair{2, 3}, {3, 4}, {6, 8}, {7, 10}, {8, 11}}) {
        select(box, start, 0);
        EXPECT_EQ(box.textCursor().position(), document) << start;
        EXPECT_EQ(box.SelStart(), start);
    }
}

// Tables that come from elsewhere (pasted) may merge cells or hold tables in their cells.
TEST(RichTextBoxTest, MergedCellsAndTablesInCellsInThePlainText)
{
    RichTextBox box;
    QTextCursor cursor(box.document());
    QTextTable *outer = cursor.insertTable(2, 3);
    outer->mergeCells(0, 0, 1, 2);
    const auto fill = [](QTextTable *table, int row, int column, const QString &text) {
        QTextCursor at = table->cellAt(row, column).firstCursorPosition();
        at.insertText(text);
    };
    fill(outer, 0, 0, "wide");
    fill(outer, 0, 2, "b");
    fill(outer, 1, 0, "c");
    fill(outer, 1, 1, "d");
    QTextCursor inCell = outer->cellAt(1, 2).firstCursorPosition();
    QTextTable *inner = inCell.insertTable(1, 2);
    fill(inner, 0, 0, "x");
    fill(inner, 0, 1, "y");
    EXPECT_EQ(box.Text(), "\nwide\tb\nc\td\t\nx\ty\n\n");
    EXPECT_EQ(box.Text().size(), box.document()->characterCount() - 1);
}

// A shown box lays a long document out a step at a time as it shows it: opening does not wait
// for the layout of the whole text, whatever the box held and selected before.
TEST(RichTextBoxTest, OpeningDoesNotLayOutTheWholeText)
{
    RichTextBox box;
    box.resize(400, 300);
    box.show();
    const QByteArray rtf = longDocument();
    for (int open = 0; open < 2; ++open) {
        select(box, 5, 1000);
        box.setTextRTF(rtf);
        EXPECT_EQ(box.document()->blockCount(), 2000);
        EXPECT_EQ(box.SelStart(), 0);
        EXPECT_EQ(box.SelLength(), 0);
        EXPECT_EQ(box.document()->lastBlock().layout()->lineCount(), 0) << open;
    }
}

// Formatting the whole of a long text in a group: the formats land on every paragraph, the
// selection the group ends with becomes the box's, and the text is not all laid out at once.
TEST(RichTextBoxTest, AFormatGroupChangesTheWholeTextWithoutLayingItAllOut)
{
    RichTextBox box;
    box.resize(400, 300);
    box.show();
    box.setTextRTF(longDocument());
    {
        const RichTextBox::FormatGroup group(&box);
        box.setSelStart(0);
        box.setSelLength(box.document()->characterCount() - 1);
        EXPECT_EQ(box.SelLength(), box.document()->characterCount() - 1);
        EXPECT_FALSE(box.textCursor().hasSelection());   // the box's own cursor waits
        box.setSelIndent(200);
        box.setSelFontName(QStringLiteral("Palatino"));
        box.setSelStart(10);
        box.setSelLength(0);
    }
    EXPECT_EQ(box.textCursor().position(), 10);
    EXPECT_FALSE(box.textCursor().hasSelection());
    const QTextBlock last = box.document()->lastBlock().previous();
    EXPECT_EQ(last.blockFormat().leftMargin(), box.document()->firstBlock().blockFormat().leftMargin());
    EXPECT_GT(last.blockFormat().leftMargin(), 0);
    EXPECT_EQ(QTextCursor(last).charFormat().fontFamilies().toStringList(), QStringList({"Palatino"}));
    EXPECT_EQ(box.document()->lastBlock().layout()->lineCount(), 0);
}

// Ends the test binary with a message if a step never comes back, as a layout that never ends
// would not; the bound is minutes for what takes seconds.
class Watchdog
{
public:
    explicit Watchdog(const char *what)
        : m_thread([this, what] {
            std::unique_lock lock(m_mutex);
            if (!m_done.wait_for(lock, std::chrono::minutes(5), [this] { return m_finished; })) {
                std::fprintf(stderr, "%s never ended\n", what);
                std::abort();
            }
        })
    {
    }
    ~Watchdog()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_finished = true;
        }
        m_done.notify_one();
        m_thread.join();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_done;
    bool m_finished = false;
    std::thread m_thread;
};

// A text taller than the largest page Qt's layout holds (some 8.4 million pixels) is laid out
// to its end, also again after the width changes while its end is shown, and a page break in it
// leaves no gap.
TEST(RichTextBoxTest, ATextOfMillionsOfPixelsIsLaidOutToItsEnd)
{
    RichTextBox box;
    box.resize(400, 300);
    box.show();
    // Paragraphs of the largest font, over two thousand pixels each.
    QByteArray rtf = "{\\rtf1\\fs3276 ";
    for (int i = 0; i < 4500; ++i)
        rtf += i == 2000 ? "\\page x\\par " : "x\\par ";
    box.setTextRTF(rtf + "}");
    const QAbstractTextDocumentLayout *layout = box.document()->documentLayout();
    const QTextBlock last = box.document()->lastBlock();
    {
        const Watchdog watchdog("the layout of a tall text");
        while (last.layout()->lineCount() == 0)
            QApplication::processEvents(QEventLoop::AllEvents, 50);
        box.verticalScrollBar()->setValue(box.verticalScrollBar()->maximum());
        box.resize(300, 300);
        QApplication::processEvents();
    }
    EXPECT_GT(layout->blockBoundingRect(last).top(), 9'000'000);
    const QTextBlock broken = box.document()->findBlockByNumber(2000);
    ASSERT_TRUE(RtfProperty::pageBreakBefore(broken.blockFormat()));
    const qreal step = layout->blockBoundingRect(broken.previous()).top()
        - layout->blockBoundingRect(broken.previous().previous()).top();
    EXPECT_GT(step, 2000);
    EXPECT_EQ(layout->blockBoundingRect(broken).top() - layout->blockBoundingRect(broken.previous()).top(), step);
    EXPECT_TRUE(box.cursorRect(QTextCursor(last)).intersects(box.viewport()->rect()));
}

// Pasted rich text keeps a page break before a paragraph or a table as the reader keeps it, also
// through a save; none of Qt's page breaks stays, as each would move the text to a page of
// millions of pixels.
TEST(RichTextBoxTest, PastedPageBreaksMoveNoText)
{
    const QString html = QStringLiteral("<p style='page-break-before:always'>before</p><p style='page-break-after:always'>after</p>"
                                        "<table style='page-break-before:always'><tr><td>cell</td></tr></table>");
    RichTextBox box;
    box.resize(400, 300);
    box.show();
    for (const auto &insert : {pasteData, dropData}) {
        box.setText(QStringLiteral("first"));
        QApplication::processEvents();
        insert(box, htmlData(html));
        QApplication::processEvents();
        QStringList broken;
        for (QTextBlock block = box.document()->begin(); block.isValid(); block = block.next()) {
            EXPECT_FALSE(block.blockFormat().hasProperty(QTextFormat::PageBreakPolicy)) << block.text().toStdString();
            if (RtfProperty::pageBreakBefore(block.blockFormat()))
                broken << block.text();
        }
        EXPECT_EQ(broken.join(u'|').toStdString(), "before|cell");
        for (const QTextFrame *frame : box.document()->rootFrame()->childFrames())
            EXPECT_FALSE(frame->frameFormat().hasProperty(QTextFormat::PageBreakPolicy));
        EXPECT_LT(box.document()->documentLayout()->documentSize().height(), 1000);
        RichTextBox saved;
        saved.setTextRTF(box.TextRTF().toLatin1());
        EXPECT_EQ(pageOutline(*saved.document()).toStdString(), pageOutline(*box.document()).toStdString());
    }
}

// A paragraph made by Enter, by a split or by a paste never takes the page break of the one it
// came from: the break stays before the text that began the page, in the window and in the
// saved text.
TEST(RichTextBoxTest, NewParagraphsTakeNoPageBreak)
{
    const QByteArray chapter = R"({\rtf1 End of chapter one.\par\page\qc\li200 {\b Chapter} Two\par})";
    struct Case {
        const char *what;
        int start; // in "Chapter Two"
        int length;
        std::function<void(RichTextBox &)> edit;
        const char *outline;
    } cases[] = {
        {"Enter at the end", 11, 0, [](RichTextBox &box) { enter(box); type(&box, "more"); }, "^Chapter Two|more"},
        {"Enter in the middle", 7, 0, enter, "^Chapter| Two"},
        {"Enter at the start", 0, 0, enter, "|^Chapter Two"},
        {"Enter over the first word", 0, 7, enter, "|^ Two"},
        {"Enter over the last word", 7, 4, enter, "^Chapter|"},
        {"Shift+Enter", 11, 0,
         [](RichTextBox &box) {
             press(&box, Qt::Key_Return, Qt::ShiftModifier, QStringLiteral("\r"));
             type(&box, "more");
         },
         "^Chapter Two\u2028more"},
        {"two lines set as SelText", 11, 0, [](RichTextBox &box) { box.setSelText("a\nb"); }, "^Chapter Twoa|b"},
        {"two lines pasted", 11, 0, [](RichTextBox &box) { pasteData(box, textData("a\nb")); }, "^Chapter Twoa|b"},
        {"two paragraphs pasted at the start", 0, 0,
         [](RichTextBox &box) { pasteData(box, htmlData("<p>a</p><p>b</p>")); }, "^a|bChapter Two"},
        {"two paragraphs dropped at the end", 11, 0,
         [](RichTextBox &box) { dropData(box, htmlData("<p>a</p><p>b</p>")); }, "^Chapter Twoa|b"},
    };
    RichTextBox box;
    box.resize(400, 300);
    box.show();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        box.setTextRTF(chapter);
        select(box, 20 + c.start, c.length);
        c.edit(box);
        EXPECT_EQ(pageOutline(*box.document()).toStdString(), std::string("End of chapter one.|") + c.outline);
        RichTextBox saved;
        saved.setTextRTF(box.TextRTF().toLatin1());
        EXPECT_EQ(pageOutline(*saved.document()).toStdString(), pageOutline(*box.document()).toStdString());
        EXPECT_EQ(saved.TextRTF(), box.TextRTF());
    }

    // Undo and redo give each state its own breaks back.
    box.setTextRTF(chapter);
    const RichTextSnapshot opened = box.snapshot();
    box.setSelStart(31);
    enter(box);
    const RichTextSnapshot typed = box.snapshot();
    box.setSnapshot(opened);
    EXPECT_EQ(pageOutline(*box.document()).toStdString(), "End of chapter one.|^Chapter Two");
    box.setSnapshot(typed);
    EXPECT_EQ(pageOutline(*box.document()).toStdString(), "End of chapter one.|^Chapter Two|");
}

// The breaks of a paste are turned into the box's own in one pass, which the layout takes in
// with the paste: as many layouts as the same paste without breaks, not one more a break; the
// caret ends in view.
TEST(RichTextBoxTest, APasteWithPageBreaksIsLaidOutOnce)
{
    QString plain, broken, outline;
    for (int i = 0; i < 40; ++i) {
        plain += QStringLiteral("<p>p%1</p>").arg(i);
        const bool breaks = i % 4 == 1;
        broken += QString::fromLatin1(breaks ? "<p style='page-break-before:always'>p%1</p>" : "<p>p%1</p>").arg(i);
        outline += QString::fromLatin1(breaks ? "|^p%1" : "|p%1").arg(i);
    }
    RichTextBox box;
    box.resize(400, 300);
    box.show();
    QApplication::processEvents();
    int layouts = 0;
    QObject::connect(box.document()->documentLayout(), &QAbstractTextDocumentLayout::update, [&layouts] { ++layouts; });
    std::vector<int> counts;
    for (const QString &html : {plain, broken}) {
        box.setText(QStringLiteral("start"));
        box.setSelStart(5);
        layouts = 0;
        pasteData(box, htmlData(html));
        counts.push_back(layouts);
        EXPECT_TRUE(box.viewport()->rect().intersects(box.cursorRect()));
    }
    EXPECT_EQ(counts[1], counts[0]);
    EXPECT_EQ(pageOutline(*box.document()).toStdString(), ("startp0" + outline.mid(3)).toStdString());
    RichTextBox saved;
    saved.setTextRTF(box.TextRTF().toLatin1());
    EXPECT_EQ(pageOutline(*saved.document()).toStdString(), pageOutline(*box.document()).toStdString());
}

TEST(WindowUpdateLockTest, OneWindowAtATime)
{
    QWidget first, second;
    EXPECT_TRUE(WindowUpdateLock::LockWindowUpdate(&first));
    EXPECT_FALSE(first.updatesEnabled());
    EXPECT_FALSE(WindowUpdateLock::LockWindowUpdate(&second));
    EXPECT_TRUE(second.updatesEnabled());
    EXPECT_EQ(WindowUpdateLock::lockedWindow(), &first);
    EXPECT_TRUE(WindowUpdateLock::LockWindowUpdate(nullptr));
    EXPECT_TRUE(first.updatesEnabled());
    EXPECT_EQ(WindowUpdateLock::lockedWindow(), nullptr);

    // A locked window that goes away frees the lock.
    {
        QWidget gone;
        WindowUpdateLock::LockWindowUpdate(&gone);
    }
    EXPECT_TRUE(WindowUpdateLock::LockWindowUpdate(&second));
    WindowUpdateLock::LockWindowUpdate(nullptr);
    EXPECT_TRUE(second.updatesEnabled());
}

// A copy, a cut or a drag takes along the page breaks of the paragraphs it holds the beginning of,
// and a paste or a drop gives them back, in the box and in another one, in the window and in the
// saved text: a chapter moved keeps beginning a page. A paragraph copied whole from its start
// keeps its break where it is pasted at the start of a paragraph, and the paragraph pasted into
// keeps its own; a word copied from a page's start, or a selection up to one, takes no break.
TEST(RichTextBoxTest, CopiesKeepTheirPageBreaks)
{
    const QByteArray chapters = R"({\rtf1 One.\par\page\qc Two.\par\pard text two.\par\page Three.\par text three.})";
    // One. 0, Two. 5, text two. 10, Three. 20, text three. 27, end 38.
    struct Case {
        const char *what;
        int from;
        int length;
        bool cut;
        int at; // where the caret is put after the copy or cut
        const char *outline;
    } cases[] = {
        {"a chapter from its heading, at the start of a paragraph", 5, 15, false, 0,
         "^Two.|text two.|One.|^Two.|text two.|^Three.|text three."},
        {"a chapter with the paragraph end before it, at the end", 4, 16, false, 38,
         "One.|^Two.|text two.|^Three.|text three.|^Two.|text two.|"},
        {"a chapter cut, at the start of a paragraph", 5, 15, true, 12, "One.|^Three.|^Two.|text two.|text three."},
        {"a chapter at the start of a paragraph with its own break", 5, 15, false, 20,
         "One.|^Two.|text two.|^Two.|text two.|^Three.|text three."},
        {"a chapter within a paragraph", 5, 15, false, 2, "OnTwo.|text two.|e.|^Two.|text two.|^Three.|text three."},
        {"the start of a heading", 5, 3, false, 0, "TwoOne.|^Two.|text two.|^Three.|text three."},
        {"up to a heading's start", 10, 10, false, 0, "text two.|One.|^Two.|text two.|^Three.|text three."},
    };
    RichTextBox box, other;
    for (RichTextBox *shown : {&box, &other}) {
        shown->resize(400, 300);
        shown->show();
    }
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        box.setTextRTF(chapters);
        select(box, c.from, c.length);
        c.cut ? box.cut() : box.copy();
        other.setTextRTF(box.TextRTF().toLatin1());
        other.setSelStart(c.at);
        dropData(other, clipboardBytes());
        box.setSelStart(c.at);
        box.paste();
        for (const RichTextBox *pasted : {&box, &other}) {
            EXPECT_EQ(pageOutline(*pasted->document()).toStdString(), c.outline);
            RichTextBox saved;
            saved.setTextRTF(pasted->TextRTF().toLatin1());
            EXPECT_EQ(pageOutline(*saved.document()).toStdString(), c.outline);
        }
    }
    QApplication::clipboard()->clear();
}

// The data of a copy with page breaks holds what Qt's own copy of the same text holds, and a paste
// of it gives the same pictures, tables, links and formats.
TEST(RichTextBoxTest, ACopyWithPageBreaksCarriesWhatACopyWithoutThemCarries)
{
    const QByteArray rich = R"({\rtf1 Start.\par\page {\b Bold} {\field{\*\fldinst HYPERLINK "https://x.org/"}{\fldrslt link}} )"
                            + pictureRtf() + R"(\par\page \trowd\cellx1000\cellx2000\intbl a\cell\pagebb b\cell\row)"
                            R"(\pard\qc\li300\tx900 {\i End.}\par})";
    RichTextBox box;
    box.resize(400, 300);
    box.show();
    QStringList formats[2];
    QString saved[2];
    for (const bool broken : {false, true}) {
        QByteArray rtf = rich;
        if (!broken)
            rtf.replace("\\page ", "").replace("\\pagebb", "");
        box.setTextRTF(rtf);
        box.selectAll();
        box.copy();
        formats[broken] = QApplication::clipboard()->mimeData()->formats();
        box.setSelStart(box.Text().size());
        box.paste();
        saved[broken] = box.TextRTF();
    }
    QApplication::clipboard()->clear();
    for (const QString &format : formats[false])
        EXPECT_TRUE(formats[true].contains(format)) << format.toStdString();
    EXPECT_EQ(saved[true].count("\\page\r\n"), 4) << saved[true].toStdString();
    EXPECT_EQ(saved[true].count("\\pagebb"), 2) << saved[true].toStdString();
    EXPECT_EQ(saved[true].remove("\\page\r\n").remove("\\pagebb").toStdString(), saved[false].toStdString());
}

// A paste or a drop from another program into an empty paragraph keeps the break before its
// first paragraph, as it keeps those of the others, in the window and in the saved text.
TEST(RichTextBoxTest, APasteIntoAnEmptyParagraphKeepsItsFirstPageBreak)
{
    QString chapters, outline;
    for (int i = 0; i < 2000; ++i) {
        chapters += QStringLiteral("<p style='page-break-before:always'>Chapter %1</p>").arg(i);
        outline += QStringLiteral("|^Chapter %1").arg(i);
    }
    const QString heading = QStringLiteral("<p style='page-break-before:always'>Chapter Two</p><p>text</p>");
    struct Case {
        const char *what;
        QString html;
        const char *text; // of the box
        int at;           // the caret
        QString outline;
    } cases[] = {
        {"after Enter", heading, "End of chapter one.\n", 20, "End of chapter one.|^Chapter Two|text"},
        {"in an empty box", heading, "", 0, "^Chapter Two|text"},
        {"at the start of a paragraph", heading, "End of chapter one.\nOther", 20,
         "End of chapter one.|^Chapter Two|textOther"},
        {"within a paragraph", heading, "End of chapter one.", 6, "End ofChapter Two|text chapter one."},
        {"two thousand breaks", chapters, "End of chapter one.\n", 20, "End of chapter one." + outline},
    };
    RichTextBox box;
    box.resize(400, 300);
    box.show();
    for (const Case &c : cases) {
        for (const auto &insert : {pasteData, dropData}) {
            SCOPED_TRACE(c.what);
            box.setText(QString::fromLatin1(c.text));
            box.setSelStart(c.at);
            QApplication::processEvents();
            insert(box, htmlData(c.html));
            EXPECT_EQ(pageOutline(*box.document()).toStdString(), c.outline.toStdString());
            const QString rtf = box.TextRTF();
            EXPECT_EQ(rtf.count("\\page\r\n") + rtf.count("\\pagebb"), c.outline.count(u'^'));
            RichTextBox saved;
            saved.setTextRTF(rtf.toLatin1());
            EXPECT_EQ(pageOutline(*saved.document()).toStdString(), c.outline.toStdString());
        }
    }
}

// Every edit that puts line ends in place of a selection or at the caret follows one rule, made
// either way round: a paragraph it begins at the start of a page keeps the break on its first
// paragraph that holds anything, the rest of a later paragraph that the selection reaches into
// keeps that paragraph's break, and the other paragraphs it makes take none. So Enter, SelText,
// an input method's commit, a paste and a drop give the same pages, in the window and in the saved
// text.
TEST(RichTextBoxTest, EditsThatMakeParagraphsKeepEachPageBreakOnce)
{
    const QByteArray chapters = R"({\rtf1 End of chapter one.\par\page\qc\li200 {\b Chapter} Two\par\page Three.\par})";
    // "End of chapter one." 0, "Chapter Two" 20, "Three." 32.
    struct Case {
        const char *what;
        int start;
        int length;
        const char *lineEnd; // the outline after "\n"
        const char *twoLines; // after "x\ny"
    } cases[] = {
        {"at the start of a page", 20, 0, "End of chapter one.||^Chapter Two|^Three.",
         "End of chapter one.|^x|yChapter Two|^Three."},
        {"over a page's first word", 20, 7, "End of chapter one.||^ Two|^Three.", "End of chapter one.|^x|y Two|^Three."},
        {"within a page's first paragraph", 27, 0, "End of chapter one.|^Chapter| Two|^Three.",
         "End of chapter one.|^Chapterx|y Two|^Three."},
        {"into a page's first paragraph", 11, 13, "End of chap|^ter Two|^Three.", "End of chapx|^yter Two|^Three."},
        {"over the line end before a page", 19, 5, "End of chapter one.|^ter Two|^Three.",
         "End of chapter one.x|^yter Two|^Three."},
        {"from a page's start into the next page", 20, 14, "End of chapter one.||^ree.", "End of chapter one.|^x|^yree."},
        {"a page's first paragraph whole", 20, 12, "End of chapter one.||^Three.", "End of chapter one.|^x|^yThree."},
    };
    using Edit = std::function<void(RichTextBox &, const QString &)>;
    const std::pair<const char *, Edit> edits[] = {
        {"Enter", [](RichTextBox &box, const QString &) { enter(box); }},
        {"SelText", [](RichTextBox &box, const QString &text) { box.setSelText(text); }},
        {"an input method", [](RichTextBox &box, const QString &text) {
             QInputMethodEvent commit;
             commit.setCommitString(text);
             QApplication::sendEvent(&box, &commit);
         }},
        {"a paste", [](RichTextBox &box, const QString &text) { pasteData(box, textData(text)); }},
        {"a drop", [](RichTextBox &box, const QString &text) { dropData(box, textData(text)); }},
    };
    RichTextBox box;
    box.resize(400, 300);
    box.show();
    for (const Case &c : cases) {
        for (const auto &[how, edit] : edits) {
            const bool typed = std::string(how) == "Enter";
            // A drop goes to where it is dropped, never over the selection.
            if (std::string(how) == "a drop" && c.length > 0)
                continue;
            for (const QString &text : {QStringLiteral("\n"), QStringLiteral("x\ny")}) {
                if (typed && text != "\n")
                    continue;
                SCOPED_TRACE(std::string(c.what) + ", " + how + (text == "\n" ? ", a line end" : ", two lines"));
                QString made[2];
                for (const bool backwards : {false, true}) {
                    box.setTextRTF(chapters);
                    QTextCursor cursor(box.document());
                    cursor.setPosition(backwards ? c.start + c.length : c.start);
                    cursor.setPosition(backwards ? c.start : c.start + c.length, QTextCursor::KeepAnchor);
                    box.setTextCursor(cursor);
                    edit(box, text);
                    const char *outline = text == "\n" ? c.lineEnd : c.twoLines;
                    EXPECT_EQ(pageOutline(*box.document()).toStdString(), outline) << (backwards ? "backwards" : "forwards");
                    made[backwards] = box.TextRTF();
                    RichTextBox saved;
                    saved.setTextRTF(made[backwards].toLatin1());
                    EXPECT_EQ(pageOutline(*saved.document()).toStdString(), outline);
                }
                EXPECT_EQ(made[true].toStdString(), made[false].toStdString());
            }
        }
    }
}

// A picture alone on the clipboard or in a drop (a screenshot tool's, an image viewer's) goes in
// as a picture, in its own size, and a save writes it as PNG, which the box reads back as it was.
// One wider than a page shrinks, keeping its shape, to the largest size a file's picture shows at,
// so that a re-read shows it as it was.
TEST(RichTextBoxTest, APictureAlonePastesAsAPicture)
{
    QImage shot(40, 20, QImage::Format_RGB32);
    shot.fill(QColor(200, 30, 60));
    QByteArray png;
    {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        shot.save(&buffer, "PNG");
    }
    QImage wide(4000, 100, QImage::Format_RGB32);
    wide.fill(Qt::blue);
    struct Case {
        const char *what;
        std::function<QMimeData *()> data;
        QImage image;
        int widthTwips;
        int heightTwips;
    } cases[] = {
        {"PNG bytes", [&png] {
             auto *data = new QMimeData;
             data->setData(QStringLiteral("image/png"), png);
             return data;
         }, shot, 600, 300},
        {"an image", [&shot] {
             auto *data = new QMimeData;
             data->setImageData(shot);
             return data;
         }, shot, 600, 300},
        {"wider than a page", [&wide] {
             auto *data = new QMimeData;
             data->setImageData(wide);
             return data;
         }, wide, 31680, 792},
    };
    RichTextBox box;
    box.resize(400, 300);
    box.show();
    for (const Case &c : cases) {
        for (const bool dropped : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (dropped ? ", dropped" : ", pasted"));
            box.setTextRTF(R"({\rtf1 see {\b it}\par next})");
            box.setSelStart(4);
            QMimeData *data = c.data();
            if (dropped) {
                dropData(box, data);
            } else {
                QApplication::clipboard()->setMimeData(data);
                EXPECT_TRUE(box.canPaste());
                box.paste();
                QApplication::clipboard()->clear();
            }
            EXPECT_EQ(box.Text(), "see it\nnext");
            const QString rtf = box.TextRTF();
            EXPECT_EQ(rtf.count("{\\pict\\pngblip"), 1);
            RichTextBox saved;
            saved.setTextRTF(rtf.toLatin1());
            EXPECT_EQ(saved.lostObjectCount(), 0);
            EXPECT_EQ(saved.TextRTF(), rtf);
            // The picture stands after "see ", before the bold word.
            QTextCursor at(saved.document());
            at.setPosition(5);
            const QTextImageFormat picture = at.charFormat().toImageFormat();
            ASSERT_TRUE(picture.isValid());
            EXPECT_EQ(picture.intProperty(RtfProperty::ImageWidthTwips), c.widthTwips);
            EXPECT_EQ(picture.intProperty(RtfProperty::ImageHeightTwips), c.heightTwips);
            EXPECT_EQ(QImage::fromData(picture.property(RtfProperty::ImageData).toByteArray()).convertToFormat(QImage::Format_RGB32),
                      c.image);
            select(saved, 4, 2);
            EXPECT_EQ(saved.SelBold(), true);
        }
    }
}
