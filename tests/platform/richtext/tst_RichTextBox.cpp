#include "platform/richtext/RichTextBox.h"
#include "platform/richtext/RtfProperty.h"
#include "platform/runtime/VbError.h"
#include "platform/seams/SystemColors.h"
#include "platform/forms/WindowUpdateLock.h"
#include "tests/support/PasteDrop.h"
#include "tests/support/PastedData.h"
#include "tests/support/PictureData.h"
#include "tests/support/ScriptedDialogHost.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDropEvent>
#include <QImage>
#include <QImageReader>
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

using NamedEdit = std::pair<const char *, std::function<void(RichTextBox &)>>;

// Each edit on a shown box that holds the rich text anew, the caret at a text position.
template<size_t N>
void eachEditAt(const QByteArray &rtf, int at, const NamedEdit (&edits)[N], const std::function<void(RichTextBox &)> &check)
{
    RichTextBox box;
    box.resize(400, 300);
    box.show();
    for (const auto &[how, edit] : edits) {
        SCOPED_TRACE(how);
        box.setTextRTF(rtf);
        box.setSelStart(at);
        edit(box);
        check(box);
    }
}

QByteArray pictureRtf()
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QImage(2, 2, QImage::Format_RGB32).save(&buffer, "PNG");
    return "{\\pict\\pngblip " + png.toHex() + "}";
}

QMimeData *formsData(const std::vector<std::pair<QString, QByteArray>> &forms)
{
    return PastedData::forms(forms);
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

// Every system colour shows in the box as the rest of the program gives it, opaque: the grey of
// greyed text is that grey when read back and saved, and an index past the table is invalid.
TEST(RichTextBoxTest, SystemColoursAreThoseOfTheSystemColourTable)
{
    RichTextBox box;
    for (int index = 0; index < SystemColors::count; ++index) {
        SCOPED_TRACE(index);
        QColor shown;
        ASSERT_EQ(raisedError([&] { shown = box.colorOf(int32_t(SystemColors::systemColorBit | uint32_t(index))); }), 0);
        EXPECT_EQ(shown.alpha(), 255);
        EXPECT_EQ(uint32_t(shown.red() | shown.green() << 8 | shown.blue() << 16), SystemColors::get(index));
    }
    box.setText("grey");
    select(box, 0, 4);
    box.setSelColor(int32_t(SystemColors::systemColorBit | 17));
    EXPECT_EQ(box.SelColor(), 0x808080);
    EXPECT_TRUE(box.TextRTF().contains("\\red128\\green128\\blue128")) << box.TextRTF().toStdString();
    for (const uint32_t invalid : {0x8000001fu, 0x81000005u, 0x80000100u})
        EXPECT_EQ(raisedError([&] { box.colorOf(int32_t(invalid)); }), VbErr::InvalidPropertyValue) << invalid;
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

// A change of indents fits again the pictures of the paragraphs it changes, in the page's text and
// in cells, two in one paragraph too, and leaves those of other paragraphs as they are.
TEST(RichTextBoxTest, IndentsFitThePicturesOfTheirParagraphs)
{
    const QByteArray wide = "{\\pict\\pngblip\\picwgoal9360\\pichgoal936 "
                            + imageBytes(QImage(100, 10, QImage::Format_RGB32)).toHex() + "}";
    RichTextBox box;
    box.setTextRTF("{\\rtf1 a" + wide + wide + "\\par b\\par c" + wide + "\\par\\trowd\\trgaph0\\cellx9360\\intbl "
                   + wide + "\\cell\\row\\pard e\\par d" + wide + "}");
    ASSERT_EQ(picturesOf(*box.document()).size(), 5u);
    QTextCursor paragraphs(box.document());
    paragraphs.setPosition(box.document()->lastBlock().previous().position(), QTextCursor::KeepAnchor);
    box.setSelection(paragraphs);
    box.setSelIndent(1000);
    box.setSelRightIndent(500);
    const std::vector<Picture> pictures = picturesOf(*box.document());
    ASSERT_EQ(pictures.size(), 5u);
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(pictures[i].widthTwips, 9360 - 1000 - 500) << i;
    EXPECT_EQ(pictures[4].widthTwips, 9360);
    for (const Picture &picture : pictures)
        EXPECT_NEAR(picture.heightTwips, picture.widthTwips / 10.0, 1);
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
// The empty blocks that Qt keeps before a table that begins the document and after one that ends
// it show no line and are none of the text; positions count characters of that text, also past a
// picture; a paragraph before a table is the line before its first row.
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
         "one\ttwo\nlines\t"},
        // The paragraph after a table shows, empty or not.
        {"{\\rtf1 \\trowd\\cellx1000\\intbl a\\cell\\row\\pard\\par After}", "a\n\nAfter"},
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
    // The blocks that the inner table begins and ends its cell with, and the one after the outer
    // table, show no line.
    EXPECT_EQ(box.Text(), "wide\tb\nc\td\tx\ty");
    select(box, 0, 1000);
    EXPECT_EQ(box.SelText(), box.Text());
    EXPECT_EQ(box.SelLength(), box.Text().size());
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
        {"asked by a style sheet in capitals",
         QStringLiteral("<style>p.chapter { PAGE-BREAK-BEFORE: ALWAYS }</style><p class='chapter'>Chapter Two</p><p>text</p>"),
         "", 0, "^Chapter Two|text"},
        {"asked by none", QStringLiteral("<p>Chapter Two</p><p>text</p>"), "", 0, "Chapter Two|text"},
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
        {"at the end of a page's first paragraph", 31, 0, "End of chapter one.|^Chapter Two||^Three.",
         "End of chapter one.|^Chapter Twox|y|^Three."},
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
        {"an input method's CR LF", [](RichTextBox &box, const QString &text) {
             QInputMethodEvent commit;
             commit.setCommitString(QString(text).replace(u'\n', QStringLiteral("\r\n")));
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

// Paragraphs pasted or dropped into a paragraph leave its own text the paragraph's formats, as
// Enter does: a chapter title with an epigraph pasted before it is still the title, in the window
// and in the saved file.
TEST(RichTextBoxTest, APasteLeavesTheTextAfterItTheFormatsOfItsParagraph)
{
    const QByteArray rtf = R"({\rtf1 End.\par\page\pard\s1\outlinelevel0\qc\li200 {\b Chapter} Two\par})";
    const auto outline = [](const QTextDocument &doc) {
        QStringList paragraphs;
        for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
            const QTextBlockFormat format = block.blockFormat();
            paragraphs << QStringLiteral("%1%2 h%3 %4 %5").arg(RtfProperty::pageBreakBefore(format) ? "^" : "", block.text())
                              .arg(format.headingLevel()).arg(RtfProperty::leftIndent(format)).arg(int(format.alignment()));
        }
        return paragraphs.join(u'|').toStdString();
    };
    const NamedEdit edits[] = {
        {"a paste", [](RichTextBox &box) { pasteData(box, htmlData("<p>Epigraph.</p><p>Source.</p>")); }},
        {"a drop", [](RichTextBox &box) { dropData(box, htmlData("<p>Epigraph.</p><p>Source.</p>")); }},
    };
    eachEditAt(rtf, 5, edits, [&](RichTextBox &box) {
        const std::string made = outline(*box.document());
        EXPECT_EQ(made, "End. h0 0 1|^Epigraph. h1 200 4|Source.Chapter Two h1 200 4");
        RichTextBox saved;
        saved.setTextRTF(box.TextRTF().toLatin1());
        EXPECT_EQ(outline(*saved.document()), made);
    });
}

// A page that begins with a table goes on beginning with it when lines go in before the first
// text of its first cell: the break stays on the cell's first paragraph, which a save writes
// before the table's first row. A break within a cell is one that readers of the file drop.
TEST(RichTextBoxTest, LinesAtTheStartOfATableThatBeginsAPageKeepThePage)
{
    const QByteArray rtf = R"({\rtf1 End of chapter one.\par\page\trowd\cellx2000\intbl First\cell\row Last.\par})";
    const NamedEdit edits[] = {
        {"Enter twice", [](RichTextBox &box) { enter(box); enter(box); }},
        {"SelText", [](RichTextBox &box) { box.setSelText("\n\n"); }},
        {"a paste", [](RichTextBox &box) { pasteData(box, textData("\n\n")); }},
    };
    eachEditAt(rtf, 20, edits, [](RichTextBox &box) {
        EXPECT_EQ(pageOutline(*box.document()).toStdString(), "End of chapter one.|^||First|Last.|");
        const QString saved = box.TextRTF();
        EXPECT_TRUE(saved.contains("\\page\r\n\\trowd")) << saved.toStdString();
        EXPECT_FALSE(saved.contains("\\pagebb")) << saved.toStdString();
    });
}

// A picture alone on the clipboard or in a drop (a screenshot tool's, an image viewer's) goes in
// as a picture, in its own size, and a save writes it as PNG, which the box reads back as it was.
// One wider than the text of a page (6.5 inches, a screenshot) shrinks to that width, keeping its
// shape, as word processors put it in.
TEST(RichTextBoxTest, APictureAlonePastesAsAPicture)
{
    QImage shot(40, 20, QImage::Format_RGB32);
    shot.fill(QColor(200, 30, 60));
    const QByteArray png = imageBytes(shot);
    QImage wide(4000, 100, QImage::Format_RGB32);
    wide.fill(Qt::blue);
    QImage screen(1920, 1080, QImage::Format_RGB32);
    screen.fill(Qt::darkGreen);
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
         }, wide, 9360, 234},
        {"a screenshot", [&screen] {
             auto *data = new QMimeData;
             data->setData(QStringLiteral("image/png"), imageBytes(screen));
             return data;
         }, screen, 9360, 5265},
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

namespace {
// The colours of each run of text, as "text" with " on rrggbb" for a background and " in rrggbb"
// for a text colour, "|" between the runs.
QString colourRuns(const QTextDocument &doc)
{
    QStringList runs;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            QString run = it.fragment().text();
            if (format.hasProperty(QTextFormat::BackgroundBrush))
                run += QStringLiteral(" on ") + format.background().color().name(QColor::HexArgb).mid(1);
            if (format.hasProperty(QTextFormat::ForegroundBrush))
                run += QStringLiteral(" in ") + format.foreground().color().name(QColor::HexArgb).mid(1);
            runs << run;
        }
    }
    return runs.join(u'|');
}
}

// Rich text of other programs says "no colour" with a transparent one: LibreOffice on every
// paragraph, Google Docs and browsers on every run. A save writes no colour for it, where a
// reader would see black, and a colour that lets the page show through as the window shows it.
TEST(RichTextBoxTest, TransparentColoursOfAPasteAreSavedAsTheyShow)
{
    // As LibreOffice writes HTML (soffice --convert-to html, and its copy).
    const QString libreOffice = QStringLiteral(
        "<!DOCTYPE html>\n<html>\n<head>\n\t<meta http-equiv=\"content-type\" content=\"text/html; charset=utf-8\"/>\n"
        "\t<title></title>\n\t<meta name=\"generator\" content=\"LibreOffice 7.4.7.2 (Linux)\"/>\n"
        "\t<style type=\"text/css\">\n\t\t@page { size: 21.59cm 27.94cm; margin: 2cm }\n"
        "\t\tp { line-height: 115%; margin-bottom: 0.25cm; background: transparent }\n\t</style>\n</head>\n"
        "<body lang=\"en-US\" link=\"#000080\" vlink=\"#800000\" dir=\"ltr\"><p style=\"line-height: 100%; "
        "margin-bottom: 0cm; background: transparent\">\nIt was a dark night.</p>\n<p style=\"line-height: 100%; "
        "margin-bottom: 0cm; background: transparent\"><font color=\"#c9211e\">Red words</font> and "
        "<span style=\"background: #ffff00\">marked</span>.</p>\n</body>\n</html>");
    // As Google Docs copies a paragraph.
    const QString googleDocs = QStringLiteral(
        "<meta charset=\"utf-8\"><b style=\"font-weight:normal;\" id=\"docs-internal-guid-3f1b2c4d-7fff-a1b2-c3d4-e5f6a7b8c9d0\">"
        "<p dir=\"ltr\" style=\"line-height:1.38;margin-top:0pt;margin-bottom:0pt;\"><span style=\"font-size:11pt;"
        "font-family:Arial,sans-serif;color:#000000;background-color:transparent;font-weight:400;font-style:normal;"
        "font-variant:normal;text-decoration:none;vertical-align:baseline;white-space:pre;white-space:pre-wrap;\">"
        "It was a dark night.</span></p></b>");
    // As a browser copies a web page's code and hidden text.
    const QString browser = QStringLiteral(
        "<meta charset='utf-8'><p style=\"color: rgb(31, 35, 40); background-color: rgb(255, 255, 255);\">Run "
        "<code style=\"background-color: rgba(0, 0, 0, 0.05); color: rgba(255, 0, 0, 0.5);\">make</code>"
        "<span style=\"color: transparent; background-color: transparent;\"> hidden</span></p>");
    const struct Case {
        const char *what;
        QString html;
        const char *runs; // read back from the saved text
    } cases[] = {
        {"LibreOffice", libreOffice, "It was a dark night.|Red words in ffc9211e| and |marked on ffffff00|."},
        {"Google Docs", googleDocs, "It was a dark night. in ff000000"},
        {"a browser", browser,
         "Run  on ffffffff in ff1f2328|make on fff3f3f3 in ffff8080| hidden"},
    };
    RichTextBox box;
    box.resize(400, 300);
    box.show();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        box.setText(QString());
        pasteData(box, htmlData(c.html));
        const QString rtf = box.TextRTF();
        RichTextBox saved;
        saved.setTextRTF(rtf.toLatin1());
        EXPECT_EQ(colourRuns(*saved.document()).toStdString(), c.runs) << rtf.toStdString();
    }
}

// A browser's Copy Image and an image viewer's copy bring the picture itself beside forms that
// only name it (an <img> of its web address, the file's address): the picture goes in, as it goes
// in alone. Of what else a paste or a drop brings, only what a save keeps goes in: a picture that
// an address names and nothing brings (a web page's) is left out, one in a data address is kept.
TEST(RichTextBoxTest, APastedPictureIsThePictureASaveKeeps)
{
    QImage cat(40, 20, QImage::Format_RGB32);
    cat.fill(QColor(90, 60, 30));
    const QByteArray png = imageBytes(cat);
    const QByteArray address = "https://example.org/images/cat.png";
    const QByteArray viewerFile = "file:///home/writer/Pictures/cat%20one.png";
    QImage shot(900, 30, QImage::Format_RGB32);
    shot.fill(Qt::darkGray);
    const struct Case {
        const char *what;
        std::vector<std::pair<QString, QByteArray>> forms;
        const char *text;
        int pictures;
        QImage picture;
        int widthTwips;
    } cases[] = {
        {"Chrome's Copy Image",
         {{"text/html", "<meta charset='utf-8'><img src=\"" + address + "\" alt=\"A cat\"/>"}, {"image/png", png}},
         "see it\nnext", 1, cat, 600},
        {"Firefox's Copy Image",
         {{"text/html", "<html><body>\r\n<!--StartFragment--><img src=\"" + address
                            + "\" alt=\"A cat\"><!--EndFragment-->\r\n</body>\r\n</html>"},
          {"text/_moz_htmlcontext", "<html><body></body></html>"},
          {"text/_moz_htmlinfo", "0,0"},
          {"image/png", png}},
         "see it\nnext", 1, cat, 600},
        {"an image viewer's copy", {{"text/uri-list", viewerFile + "\r\n"}, {"image/png", png}}, "see it\nnext", 1, cat, 600},
        {"an image viewer's copy with the file's path",
         {{"text/uri-list", viewerFile + "\r\n"}, {"text/plain", "/home/writer/Pictures/cat one.png"}, {"image/png", png}},
         "see it\nnext", 1, cat, 600},
        // A picture of the web is left out, as a browser shows the text without it.
        {"a web page's text and picture",
         {{"text/html", "<p>A <img src=\"" + address + "\" width=\"300\" height=\"200\"> cat</p>"}},
         "see A catit\nnext", 0, {}, 0},
        {"a browser's drag of a picture",
         {{"text/html", "<img src=\"" + address + "\">"}, {"text/uri-list", address}, {"text/plain", address}},
         "see https://example.org/images/cat.pngit\nnext", 0, {}, 0},
        {"a picture in a data address",
         {{"text/html", "<p>A <img src=\"data:image/png;base64," + png.toBase64() + "\"> cat</p>"}},
         "see A  catit\nnext", 1, cat, 600},
        {"a wide picture in a data address",
         {{"text/html", "<img src=\"data:image/png;base64," + imageBytes(shot).toBase64() + "\">"}},
         "see it\nnext", 1, shot, 9360},
        {"a word processor's text beside its picture", {{"text/html", "<p>A cat</p>"}, {"image/png", png}},
         "see A catit\nnext", 0, {}, 0},
    };
    RichTextBox box;
    box.resize(400, 300);
    box.show();
    for (const Case &c : cases) {
        for (const auto &insert : {pasteData, dropData}) {
            SCOPED_TRACE(std::string(c.what) + (insert == pasteData ? ", pasted" : ", dropped"));
            box.setTextRTF(R"({\rtf1 see {\b it}\par next})");
            box.setSelStart(4);
            insert(box, formsData(c.forms));
            EXPECT_EQ(box.Text().toStdString(), c.text);
            const std::vector<Picture> pictures = picturesOf(*box.document());
            ASSERT_EQ(int(pictures.size()), c.pictures);
            const QString rtf = box.TextRTF();
            EXPECT_EQ(rtf.count("{\\pict"), c.pictures);
            RichTextBox saved;
            saved.setTextRTF(rtf.toLatin1());
            EXPECT_EQ(saved.lostObjectCount(), 0);
            const std::vector<Picture> read = picturesOf(*saved.document());
            ASSERT_EQ(int(read.size()), c.pictures);
            if (c.pictures == 0)
                continue;
            EXPECT_EQ(QImage::fromData(read[0].bytes).convertToFormat(QImage::Format_RGB32), c.picture);
            EXPECT_EQ(read[0].widthTwips, c.widthTwips);
            EXPECT_EQ(read[0].heightTwips, c.widthTwips * c.picture.height() / c.picture.width());
        }
    }

    // A picture cut and pasted elsewhere in the box is the picture it was, in its size.
    box.setTextRTF("{\\rtf1 a " + pictureRtf().replace("\\pngblip ", "\\pngblip\\picwgoal14400\\pichgoal7200 ")
                   + " b\\par c}");
    const std::vector<Picture> before = picturesOf(*box.document());
    ASSERT_EQ(before.size(), 1u);
    QTextCursor picture(box.document());
    picture.setPosition(2);
    picture.setPosition(3, QTextCursor::KeepAnchor);
    box.setTextCursor(picture);
    box.cut();
    box.setSelStart(int(box.Text().size()));
    box.paste();
    const std::vector<Picture> after = picturesOf(*box.document());
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(after[0].bytes, before[0].bytes);
    EXPECT_EQ(after[0].widthTwips, 14400);
    EXPECT_EQ(after[0].heightTwips, 7200);
    EXPECT_EQ(box.TextRTF().count("{\\pict"), 1);
}

namespace {
// Sets Qt's limit of a decoded picture for a test, and puts the old one back.
class DecodingLimit
{
public:
    explicit DecodingLimit(int megabytes) { QImageReader::setAllocationLimit(megabytes); }
    ~DecodingLimit() { QImageReader::setAllocationLimit(m_old); }
    DecodingLimit(const DecodingLimit &) = delete;
    DecodingLimit &operator=(const DecodingLimit &) = delete;

private:
    int m_old = QImageReader::allocationLimit();
};
}

// A picture beyond Qt's decoding limit (128 MB decoded: a 48-megapixel photo, a 20000 x 4000
// panorama of 244 KB) is read at the size it shows at, pasted, saved and read again. The test
// lowers the limit to 1 MB, beyond which a picture of 1000 x 400 lies. Where the box cannot read
// the picture at all, nothing is pasted and the box says so to the window.
TEST(RichTextBoxTest, APictureBeyondTheDecodingLimitPastesAtTheSizeItShows)
{
    QImage panorama(1000, 400, QImage::Format_RGB32);
    panorama.fill(QColor(20, 120, 200));
    const QByteArray png = imageBytes(panorama);
    const DecodingLimit limit(1);
    ASSERT_TRUE(QImage::fromData(png).isNull());
    RichTextBox box;
    box.resize(400, 300);
    box.show();
    for (const auto &insert : {pasteData, dropData}) {
        SCOPED_TRACE(insert == pasteData ? "pasted" : "dropped");
        box.setText(QStringLiteral("see it"));
        box.setSelStart(4);
        insert(box, formsData({{"image/png", png}}));
        const std::vector<Picture> pictures = picturesOf(*box.document());
        ASSERT_EQ(pictures.size(), 1u);
        EXPECT_EQ(pictures[0].bytes, png);
        const QString rtf = box.TextRTF();
        EXPECT_TRUE(rtf.contains("\\picw1000\\pich400\\picwgoal9360\\pichgoal3744")) << rtf.left(300).toStdString();
        RichTextBox saved;
        saved.setTextRTF(rtf.toLatin1());
        EXPECT_EQ(saved.lostObjectCount(), 0);
        QTextCursor at(saved.document());
        at.setPosition(5);
        const QTextImageFormat shown = at.charFormat().toImageFormat();
        ASSERT_TRUE(shown.isValid());
        EXPECT_EQ(shown.property(RtfProperty::ImageData).toByteArray(), png);
        const QImage image = saved.document()->resource(QTextDocument::ImageResource, QUrl(shown.name())).value<QImage>();
        EXPECT_FALSE(image.isNull());
        EXPECT_EQ(saved.TextRTF(), rtf);
    }

    int unreadable = 0;
    QObject::connect(&box, &RichTextBox::PictureUnreadable, [&unreadable] { ++unreadable; });
    for (const auto &insert : {pasteData, dropData}) {
        SCOPED_TRACE(insert == pasteData ? "unreadable, pasted" : "unreadable, dropped");
        box.setText(QStringLiteral("see it"));
        box.setSelStart(4);
        unreadable = 0;
        insert(box, formsData({{"image/png", png.left(60)}}));
        EXPECT_EQ(unreadable, 1);
        EXPECT_EQ(box.Text(), "see it");
        EXPECT_TRUE(picturesOf(*box.document()).empty());
    }
}

// A copy takes its pictures along in its rich text: pasted into the next document (the box has let
// go of the first one's pictures) or into another program's box, each is the picture it was, in
// its size, and a save keeps it.
TEST(RichTextBoxTest, CopiedPicturesGoWithTheCopy)
{
    QImage photo(30, 20, QImage::Format_RGB32);
    photo.fill(QColor(10, 150, 70));
    const QByteArray jpeg = imageBytes(photo, "JPEG");
    const QByteArray story = "{\\rtf1 A " + pictureRtf() + " and {\\pict\\jpegblip\\picwgoal900\\pichgoal600 "
                             + jpeg.toHex() + "} here.\\par}";
    RichTextBox box;
    box.resize(400, 300);
    box.show();
    box.setTextRTF(story);
    const std::vector<Picture> copied = picturesOf(*box.document());
    ASSERT_EQ(copied.size(), 2u);
    box.selectAll();
    box.copy();
    for (const bool elsewhere : {false, true}) {
        SCOPED_TRACE(elsewhere ? "into another program's box" : "into the next document");
        RichTextBox other;
        RichTextBox &into = elsewhere ? other : box;
        into.setTextRTF(R"({\rtf1 Next.\par})");
        into.setSelStart(5);
        QApplication::clipboard()->setMimeData(clipboardBytes());
        into.paste();
        const std::vector<Picture> pasted = picturesOf(*into.document());
        ASSERT_EQ(pasted.size(), 2u);
        for (size_t i = 0; i < pasted.size(); ++i) {
            EXPECT_EQ(pasted[i].bytes, copied[i].bytes);
            EXPECT_EQ(pasted[i].widthTwips, copied[i].widthTwips);
            EXPECT_EQ(pasted[i].heightTwips, copied[i].heightTwips);
        }
        RichTextBox saved;
        saved.setTextRTF(into.TextRTF().toLatin1());
        EXPECT_EQ(picturesOf(*saved.document()).size(), 2u);
        box.setTextRTF(story);
        box.selectAll();
        box.copy();
    }
    QApplication::clipboard()->clear();
}

namespace {
// The paragraphs of a document apart by "|", each with "^" before it where it begins a page and
// its formats after it: indents in twips, heading level, list, and the font that typing there
// takes (that of its end). A saved file gives an empty paragraph no font of its own.
QString paragraphFormats(const RichTextBox &box, bool emptyFonts = true)
{
    QStringList paragraphs;
    for (QTextBlock block = box.document()->begin(); block.isValid(); block = block.next()) {
        const QTextBlockFormat format = block.blockFormat();
        QTextCursor end(block);
        end.movePosition(QTextCursor::EndOfBlock);
        const QTextCharFormat typing = end.charFormat();
        QString formats = QStringLiteral("%1 %2 %3").arg(RtfProperty::leftIndent(format))
                              .arg(RtfProperty::firstIndent(format)).arg(RtfProperty::rightIndent(format));
        if (format.headingLevel())
            formats += QStringLiteral(" h%1").arg(format.headingLevel());
        if (block.textList())
            formats += QStringLiteral(" list");
        if (emptyFonts || block.length() > 1)
            formats += QStringLiteral(" %1 %2").arg(typing.fontFamilies().toStringList().value(0)).arg(typing.fontPointSize());
        paragraphs << (RtfProperty::pageBreakBefore(format) ? QStringLiteral("^") : QString()) + block.text()
                          + QStringLiteral("{") + formats + QStringLiteral("}");
    }
    return paragraphs.join(u'|');
}

// The format a program gives a new document: indents and a font on every paragraph.
void applyFormat(RichTextBox &box)
{
    const RichTextBox::FormatGroup oneEdit(&box);
    select(box, 0, box.document()->characterCount() - 1);
    box.setSelIndent(200);
    box.setSelRightIndent(150);
    box.setSelHangingIndent(-150);
    box.setSelFontName(QStringLiteral("Palatino"));
    box.setSelFontSize(10);
    box.setSelLength(0);
}
}

// Enter makes a new paragraph in the formats of the one it splits, wherever the caret is, an
// empty paragraph, a heading and a selection that ends in an empty paragraph included; only an
// empty item of a list ends the list, and the paragraph keeps its other formats. The page's first
// text keeps its break. The window and the saved text agree.
TEST(RichTextBoxTest, EnterMakesAParagraphInTheFormatOfTheOneItSplits)
{
    const QString body = QStringLiteral("{50 150 150 Palatino 10}");
    // LibreOffice's form: a chapter title in its heading style that begins a page.
    const QByteArray chapters = R"({\rtf1{\fonttbl{\f0 Palatino;}{\f1 DejaVu Sans;}}{\stylesheet{\s1\outlinelevel0 Heading 1;}})"
                                R"(\pard\plain\f0\fs20 End of chapter one.\par )"
                                R"(\pard\plain\s1\outlinelevel0\pagebb\li400\f1\fs48\b Chapter Two\par )"
                                R"(\pard\plain\f0\fs20 Text.\par})";
    const QString heading = QStringLiteral("{400 0 0 h1 DejaVu Sans 24}");
    const QString text = QStringLiteral("{0 0 0 Palatino 10}");
    struct Case {
        const char *what;
        std::function<void(RichTextBox &)> make;
        std::function<void(RichTextBox &)> edit;
        QString paragraphs;
    } cases[] = {
        {"Enter at the start", [](RichTextBox &box) { box.setText({}); applyFormat(box); },
         [](RichTextBox &box) { enter(box); type(&box, "Hello"); }, body + "|Hello" + body},
        {"Enter twice between two lines", [](RichTextBox &box) { box.setText({}); applyFormat(box); },
         [](RichTextBox &box) {
             type(&box, "Hello there.");
             enter(box);
             enter(box);
             type(&box, "World here.");
         },
         "Hello there." + body + "|" + body + "|World here." + body},
        {"Enter over a selection that ends in an empty paragraph",
         [](RichTextBox &box) {
             box.setText("Hello there.\n\nWorld");
             applyFormat(box);
             select(box, 6, 7);
         },
         enter, "Hello " + body + "|" + body + "|World" + body},
        {"Enter on an empty line that begins a page",
         [&](RichTextBox &box) {
             box.setTextRTF(R"({\rtf1{\fonttbl{\f0 Palatino;}}\f0\fs20 End of chapter one.\par\page\pard\li400\par\pard Text.\par})");
             box.setSelStart(20);
         },
         [](RichTextBox &box) {
             enter(box);
             type(&box, "Two");
         },
         "End of chapter one." + text + "|{400 0 0 Palatino 10}|^Two{400 0 0 Palatino 10}|Text." + text},
        {"a chapter title deleted, Enter and a new title",
         [&](RichTextBox &box) {
             box.setTextRTF(chapters);
             select(box, 20, 11);
         },
         [](RichTextBox &box) {
             press(&box, Qt::Key_Delete);
             enter(box);
             type(&box, "New Title");
         },
         "End of chapter one." + text + "|" + heading + "|^New Title" + heading + "|Text." + text},
        {"a chapter title cut, Enter and a new title",
         [&](RichTextBox &box) {
             box.setTextRTF(chapters);
             select(box, 20, 11);
         },
         [](RichTextBox &box) {
             press(&box, Qt::Key_X, Qt::ControlModifier, QStringLiteral("\x18"));
             QApplication::clipboard()->clear();
             enter(box);
             type(&box, "New Title");
         },
         "End of chapter one." + text + "|" + heading + "|^New Title" + heading + "|Text." + text},
        {"a chapter title taken back with Backspace, Enter and a new title",
         [&](RichTextBox &box) {
             box.setTextRTF(chapters);
             box.setSelStart(31);
         },
         [](RichTextBox &box) {
             for (int i = 0; i < 11; ++i)
                 press(&box, Qt::Key_Backspace, Qt::NoModifier, QStringLiteral("\b"));
             enter(box);
             type(&box, "New Title");
         },
         "End of chapter one." + text + "|" + heading + "|^New Title" + heading + "|Text." + text},
        {"Enter within a heading", [&](RichTextBox &box) {
             box.setTextRTF(chapters);
             box.setSelStart(27);
         },
         enter, "End of chapter one." + text + "|^Chapter" + heading + "| Two" + heading + "|Text." + text},
        {"Enter at the end of a heading", [&](RichTextBox &box) {
             box.setTextRTF(chapters);
             box.setSelStart(31);
         },
         [](RichTextBox &box) {
             enter(box);
             type(&box, "More");
         },
         "End of chapter one." + text + "|^Chapter Two" + heading + "|More" + heading + "|Text." + text},
        {"Enter in a list and twice at its end",
         [](RichTextBox &box) {
             box.setText({});
             pasteData(box, htmlData("<ul><li>one</li></ul>"));
             applyFormat(box);
             box.setSelStart(3);
         },
         [](RichTextBox &box) {
             enter(box);
             type(&box, "two");
             enter(box);
             enter(box);
             type(&box, "After");
             enter(box);
         },
         "one{50 150 150 list Palatino 10}|two{50 150 150 list Palatino 10}|After" + body + "|" + body},
    };
    RichTextBox box;
    box.resize(400, 300);
    box.show();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        c.make(box);
        c.edit(box);
        EXPECT_EQ(paragraphFormats(box).toStdString(), c.paragraphs.toStdString());
        const QString rtf = box.TextRTF();
        EXPECT_EQ(rtf.count("\\page\r\n") + rtf.count("\\pagebb"), c.paragraphs.count(u'^'));
        // A list is saved as its text, which a re-read shows.
        if (c.paragraphs.contains(QStringLiteral(" list")))
            continue;
        RichTextBox saved;
        saved.setTextRTF(rtf.toLatin1());
        EXPECT_EQ(paragraphFormats(saved, false).toStdString(), paragraphFormats(box, false).toStdString());
        EXPECT_EQ(saved.TextRTF().toStdString(), rtf.toStdString());
    }
}

// A key that takes away an empty line before a paragraph, Delete on the line or Backspace at the
// paragraph's start, leaves that paragraph its formats, its heading and its page break too; a
// break the empty line began a page with goes to the text that now begins it.
TEST(RichTextBoxTest, AKeyThatTakesAnEmptyLineAwayLeavesTheNextParagraphItsFormats)
{
    // "End of chapter one." 0, the empty line 20, "Chapter Two" 21.
    const QByteArray blankBeforeTitle = R"({\rtf1{\fonttbl{\f0 Palatino;}{\f1 DejaVu Sans;}}{\stylesheet{\s1\outlinelevel0 Heading 1;}})"
                                        R"(\pard\plain\f0\fs20 End of chapter one.\par \par )"
                                        R"(\pard\plain\s1\outlinelevel0\pagebb\li400\f1\fs48\b Chapter Two\par )"
                                        R"(\pard\plain\f0\fs20 Text.\par})";
    const QByteArray blankBeginsPage = R"({\rtf1{\fonttbl{\f0 Palatino;}}\f0\fs20 End of chapter one.\par\pard\pagebb\li400\par)"
                                       R"(\pard\qc Text.\par})";
    const QString chapter = QStringLiteral("End of chapter one.{0 0 0 Palatino 10}|^Chapter Two{400 0 0 h1 DejaVu Sans 24}"
                                           "|Text.{0 0 0 Palatino 10}");
    struct Case {
        const char *what;
        QByteArray rtf;
        int at;
        Qt::Key key;
        QString paragraphs;
    } cases[] = {
        {"Delete on the empty line", blankBeforeTitle, 20, Qt::Key_Delete, chapter},
        {"Backspace at the title's start", blankBeforeTitle, 21, Qt::Key_Backspace, chapter},
        {"Backspace on the empty line", blankBeforeTitle, 20, Qt::Key_Backspace, chapter},
        {"Delete on an empty line that begins a page", blankBeginsPage, 20, Qt::Key_Delete,
         "End of chapter one.{0 0 0 Palatino 10}|^Text.{0 0 0 Palatino 10}"},
        {"Backspace on an empty line that begins a page", blankBeginsPage, 20, Qt::Key_Backspace,
         "End of chapter one.{0 0 0 Palatino 10}|^Text.{0 0 0 Palatino 10}"},
        {"Backspace after an empty line that begins a page", blankBeginsPage, 21, Qt::Key_Backspace,
         "End of chapter one.{0 0 0 Palatino 10}|^Text.{0 0 0 Palatino 10}"},
        {"Enter on an empty line that begins a page, then Backspace", blankBeginsPage, 20,
         Qt::Key_Return, "End of chapter one.{0 0 0 Palatino 10}|^{400 0 0 Palatino 10}|Text.{0 0 0 Palatino 10}"},
    };
    RichTextBox box;
    box.resize(400, 300);
    box.show();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        box.setTextRTF(c.rtf);
        box.setSelStart(c.at);
        if (c.key == Qt::Key_Return) {
            enter(box);
            press(&box, Qt::Key_Backspace, Qt::NoModifier, QStringLiteral("\b"));
        } else {
            press(&box, c.key, Qt::NoModifier, c.key == Qt::Key_Backspace ? QStringLiteral("\b") : QString());
        }
        EXPECT_EQ(paragraphFormats(box).toStdString(), c.paragraphs.toStdString());
        RichTextBox saved;
        saved.setTextRTF(box.TextRTF().toLatin1());
        EXPECT_EQ(paragraphFormats(saved).toStdString(), c.paragraphs.toStdString());
    }
}
