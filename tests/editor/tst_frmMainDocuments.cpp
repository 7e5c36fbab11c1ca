#include "MainWindowFixture.h"

#include "core/cSHAREDSettings.h"
#include "platform/richtext/RtfProperty.h"
#include "platform/seams/Shell.h"
#include "tests/support/SystemLocaleScope.h"

#include <QAction>
#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <QTest>
#include <QTextBlock>

#include <sys/stat.h>
#include <unistd.h>

namespace {
class DocumentsTest : public MainWindowFixture
{
protected:
    // Root reads every file; an unreadable file needs another user. False when that cannot be had.
    static bool asNobody(const std::function<void()> &step)
    {
        constexpr uid_t nobody = 65534;
        if (::geteuid() != 0 || ::setegid(nobody) != 0 || ::seteuid(nobody) != 0)
            return false;
        step();
        EXPECT_EQ(::seteuid(0), 0);
        EXPECT_EQ(::setegid(0), 0);
        return true;
    }

    bool isRichText(const QString &file) { return TestFiles::contentOf(file).startsWith("{\\rtf"); }

    // The box shown and holding the keys, as the writer finds it.
    void showBox()
    {
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        ASSERT_EQ(QApplication::focusWidget(), &box());
    }

    // A saved file as a reader takes it: its paragraphs apart by "|", "^" before each that begins
    // a page, and after each that holds text its indents in twips, heading level, font and size.
    static QString asRead(const QString &file)
    {
        RichTextBox read;
        read.setTextRTF(TestFiles::contentOf(file));
        QStringList paragraphs;
        for (QTextBlock block = read.document()->begin(); block.isValid(); block = block.next()) {
            const QTextBlockFormat format = block.blockFormat();
            QString paragraph = (RtfProperty::pageBreakBefore(format) ? QStringLiteral("^") : QString()) + block.text();
            paragraph += QStringLiteral("{%1 %2 %3").arg(RtfProperty::leftIndent(format))
                             .arg(RtfProperty::firstIndent(format)).arg(RtfProperty::rightIndent(format));
            if (format.headingLevel())
                paragraph += QStringLiteral(" h%1").arg(format.headingLevel());
            if (block.length() > 1) {
                const QTextCharFormat chars = block.begin().fragment().charFormat();
                paragraph += QStringLiteral(" %1 %2%3").arg(chars.fontFamilies().toStringList().value(0))
                                 .arg(chars.fontPointSize()).arg(chars.fontWeight() >= QFont::Bold ? " bold" : "");
            }
            paragraphs << paragraph + QStringLiteral("}");
        }
        return paragraphs.join(u'|');
    }
};
}

// The writer's first moves: Enter at the start, a line, a blank line and another line. Each
// paragraph is one of the document's, in its default format, in the window and in the saved file.
TEST_F(DocumentsTest, EnterMakesEveryLineInTheDocumentsFormat)
{
    start(path("story.rtf"));
    showBox();
    QTest::keyClick(&box(), Qt::Key_Return);
    EXPECT_EQ(box().Text(), "\n");
    QTest::keyClicks(&box(), "Hello there.");
    QTest::keyClick(&box(), Qt::Key_Return);
    QTest::keyClick(&box(), Qt::Key_Return);
    QTest::keyClicks(&box(), "World here.");
    EXPECT_EQ(box().Text(), "\nHello there.\n\nWorld here.");
    c().Save();
    const QString line = QStringLiteral(" Palatino 10}");
    EXPECT_EQ(asRead(path("story.rtf")).toStdString(),
              ("{50 150 150}|Hello there.{50 150 150" + line + "|{50 150 150}|World here.{50 150 150" + line).toStdString());
    EXPECT_EQ(TestFiles::contentOf(path("story.rtf")).count("\\pard\\li50\\ri150\\fi150 "), 4);
}

// A table pasted on a line of its own, from a web page or a spreadsheet, and the writer goes on
// below it: the lines after it are the document's, as the lines before it are.
TEST_F(DocumentsTest, LinesTypedAfterAPastedTableAreInTheDocumentsFormat)
{
    start(path("story.rtf"));
    showBox();
    QTest::keyClicks(&box(), "Hello there.");
    QTest::keyClick(&box(), Qt::Key_Return);
    auto *table = new QMimeData;
    table->setHtml(QStringLiteral("<meta charset='utf-8'><table><tbody><tr><td>Name</td><td>Age</td></tr></tbody></table>"));
    QApplication::clipboard()->setMimeData(table);
    box().paste();
    QApplication::clipboard()->clear();
    QTest::keyClicks(&box(), "After.");
    QTest::keyClick(&box(), Qt::Key_Return);
    QTest::keyClicks(&box(), "More.");
    c().Save();
    const QString line = QStringLiteral("{50 150 150 Palatino 10}");
    const QString cell = QStringLiteral("{0 0 0 Palatino 10}");
    EXPECT_EQ(asRead(path("story.rtf")).toStdString(),
              ("Hello there." + line + "|Name" + cell + "|Age" + cell + "|After." + line + "|More." + line).toStdString());
}

// A novel from LibreOffice whose second page begins with an empty line and whose third begins with
// a chapter title. Enter on that empty line, and the title deleted, Enter and a new title typed,
// leave as many pages, each beginning with its first text, the title in its heading's format.
TEST_F(DocumentsTest, EnterAtTheTopOfAPageKeepsThePageAndItsHeading)
{
    const QByteArray header = TestFiles::contentOf(ZARNOTE_FIXTURES "/rtf-peers/libreoffice-headings.rtf");
    const QByteArray heading = R"(\pard\plain \s1\rtlch\af5\afs48\ab \ltrch\hich\af3\loch\ilvl0\outlinelevel0\sb240\sa120\keepn\f3\fs48\b\dbch\af5)";
    const QByteArray body = R"(\pard\plain \s16\loch\sl276\slmult1\sb0\sa140\sl276\slmult1\ql\sb0\sa140)";
    TestFiles::put(path("novel.rtf"), header.left(header.indexOf("\\pgndec\\pard") + 7) + heading + R"(\ql\ltrpar{\loch
Chapter One}
\par )" + body + R"(\ltrpar{\loch
It was night.}
\par )" + body + R"(\pagebb\ltrpar
\par )" + body + R"(\ltrpar{\loch
Interlude.}
\par )" + heading + R"(\pagebb\ql\ltrpar{\loch
Chapter Two}
\par )" + body + R"(\ltrpar{\loch
Morning came.}
\par })");
    start(path("novel.rtf"));
    showBox();
    const QString opened = asRead(path("novel.rtf"));
    const QString title = QStringLiteral("{0 0 0 h1 DejaVu Serif 24 bold}");
    const QString text = QStringLiteral("{0 0 0 DejaVu Serif 12}");
    ASSERT_EQ(opened.toStdString(), ("Chapter One" + title + "|It was night." + text + "|^{0 0 0}|Interlude." + text
                                     + "|^Chapter Two" + title + "|Morning came." + text).toStdString());

    box().setSelStart(26);
    QTest::keyClick(&box(), Qt::Key_Return);
    QTest::keyClicks(&box(), "Two");
    box().setSelStart(42);
    QTest::keyClick(&box(), Qt::Key_End, Qt::ShiftModifier);
    QTest::keyClick(&box(), Qt::Key_Delete);
    QTest::keyClick(&box(), Qt::Key_Return);
    QTest::keyClicks(&box(), "New Title");
    c().Save();
    // The program's default format, applied at the open, is saved with them.
    const QString savedTitle = QStringLiteral("{50 150 150 h1 Palatino 10 bold}");
    const QString savedText = QStringLiteral("{50 150 150 Palatino 10}");
    EXPECT_EQ(asRead(path("novel.rtf")).toStdString(),
              ("Chapter One" + savedTitle + "|It was night." + savedText + "|{50 150 150}|^Two" + savedText
               + "|Interlude." + savedText + "|{50 150 150 h1}|^New Title" + savedTitle + "|Morning came." + savedText)
                  .toStdString());
}

// Save of a named document: rich text for "rtf" in any case and for a name without extension
// (written with ".rtf" appended; a dot in a folder name is no extension), plain text otherwise.
TEST_F(DocumentsTest, SaveChoosesTheFormatByTheExtension)
{
    QDir().mkpath(path("my.docs"));
    struct Case {
        QString name, writtenAs;
        bool rich;
    } cases[] = {
        {"story.txt", "story.txt", false},
        {"STORY.RTF", "STORY.RTF", true},
        {"chapter", "chapter.rtf", true},
        {"my.docs/chapter", "my.docs/chapter.rtf", true},
    };
    for (const Case &t : cases) {
        start(path(t.name));
        type("Some words");
        c().Save();
        ASSERT_TRUE(QFileInfo::exists(path(t.writtenAs))) << qPrintable(t.name);
        EXPECT_EQ(isRichText(path(t.writtenAs)), t.rich) << qPrintable(t.name);
        if (!t.rich) {
            EXPECT_EQ(TestFiles::contentOf(path(t.writtenAs)), "Some words");
        }
        // The document keeps its name: the caption and the next Save use it as it was.
        EXPECT_EQ(c().CurrentFile(), path(t.name));
        EXPECT_EQ(window->windowTitle(), "Zarnote - " + QFileInfo(t.name).fileName());
        EXPECT_EQ(c().TextChanged(), 0);
    }
}

// A plain-text document reads as its characters whatever its encoding, a UTF-8 one with a stray
// Windows-1252 byte included, and a save writes them as they read, in UTF-8; what a save wrote
// reopens as it was and saves again byte for byte, in every script and with C1 controls.
TEST_F(DocumentsTest, APlainTextDocumentReadsAndSavesEveryCharacterAsItWas)
{
    const struct {
        const char *name;
        QByteArray bytes;
        QString text;
    } cases[] = {
        {"utf-8 with a stray byte", "caf\xC3\xA9, na\xC3\xAFve\r\nnote caf\xE9",
         QStringLiteral("caf\u00E9, na\u00EFve\nnote caf\u00E9")},
        {"utf-8", "caf\xC3\xA9, na\xC3\xAFve\r\n\xE2\x80\x9Cnote\xE2\x80\x9D",
         QStringLiteral("caf\u00E9, na\u00EFve\n\u201Cnote\u201D")},
        {"windows-1252", "caf\xE9, na\xEFve\r\n\x93note\x94", QStringLiteral("caf\u00E9, na\u00EFve\n\u201Cnote\u201D")},
        {"windows-1252 with a pair that looks like utf-8", "CAF\xC9\x85 caf\xE9, na\xEFve",
         QStringLiteral("CAF\u00C9\u2026 caf\u00E9, na\u00EFve")},
        {"utf-8 Vietnamese and Chinese that Windows-1252 would read as well", "d\xE1\xBB\x97\r\n(\xE6\x97\xA0)",
         QStringLiteral("d\u1ED7\n(\u65E0)")},
        {"utf-8 with C1 controls", "ps \xC2\x85 \xC2\x92 kill", QStringLiteral("ps \u0085 \u0092 kill")},
    };
    for (const auto &t : cases) {
        TestFiles::put(path("story.txt"), t.bytes);
        start(path("story.txt"));
        EXPECT_EQ(box().Text(), t.text) << t.name;
        type("!");
        c().Save();
        const QByteArray saved = (u'!' + t.text).toUtf8();
        EXPECT_EQ(TestFiles::contentOf(path("story.txt")), saved) << t.name;
        start(path("story.txt"));
        EXPECT_EQ(box().Text(), u'!' + t.text) << t.name;
        type(" ");
        c().Save();
        EXPECT_EQ(TestFiles::contentOf(path("story.txt")), " " + saved) << t.name;
    }
}

TEST_F(DocumentsTest, PanelsShowTargetCountAndWordsToDo)
{
    writeSettings({"WORDS, 500 "});
    TestFiles::put(path("long.txt"), QString("word ").repeated(520).toUtf8());
    start(path("long.txt"));
    EXPECT_EQ(panel(1), "Target: 500");
    EXPECT_EQ(panel(2), "Count: 520");
    EXPECT_EQ(panel(3), "To do: -20");
}

// A whole number, its thousands grouped in the locale's way, sets the target; any other reply is
// refused with a message and leaves the target.
TEST_F(DocumentsTest, SetTargetReadsTheReplyAsAWholeNumber)
{
    struct Case {
        const char *locale;
        QString reply;
        bool cancel;
        int32_t target;
        bool refused;
    } cases[] = {
        {"en_US", "abc", false, 500, true},         {"en_US", "0", false, 500, true},
        {"en_US", "-5", false, 500, true},          {"en_US", "", true, 500, false},
        {"en_US", "", false, 500, false},           {"en_US", "1200.5", false, 500, true},
        {"en_US", "1201.5", false, 500, true},      {"en_US", "1 500", false, 1500, false},
        {"en_US", "9e12", false, 500, true},        {"en_US", "99999999999", false, 500, true},
        {"en_US", "1,500", false, 1500, false},     {"en_US", "2.5k", false, 500, true},
        {"en_US", "1.500", false, 500, true},       {"de_DE", "1.500", false, 1500, false},
        {"de_DE", "1,500", false, 500, true},       {"fr_FR", "1\u202f500", false, 1500, false},
        {"fr_FR", "1\u00a0500", false, 1500, false}, {"fr_FR", "1,500", false, 500, true},
        {"en_US", "2,147,483,647", false, 2147483647, false}, {"en_US", "99,999,999,999", false, 500, true},
        {"en_US", "99 999 999 999", false, 500, true},
    };
    for (const Case &t : cases) {
        SystemLocaleScope locale(QLatin1String(t.locale));
        start();
        type("seventy two words would be too many to type");
        idleTick();
        dialogs().answerInputBox(t.reply, t.cancel);
        if (t.refused)
            dialogs().answerMessageBox(MsgBox::OK, "\"" + t.reply + "\" is not a number of words");
        c().SetTarget();
        EXPECT_EQ(dialogs().requests().first().prompt, "How many words do you want to write?");
        EXPECT_EQ(dialogs().pending(), 0) << qPrintable(t.reply);
        EXPECT_EQ(dialogs().requests().size(), t.refused ? 2 : 1) << qPrintable(t.reply);
        EXPECT_EQ(c().TargetWords(), t.target) << t.locale << " " << qPrintable(t.reply);
        EXPECT_EQ(panel(1), "Target: " + QString::number(t.target));
        EXPECT_EQ(panel(3), "To do: " + QString::number(qint64(t.target) - 9));
        EXPECT_TRUE(window->Timer1().isActive());
        dialogs().reset();
    }
}

TEST_F(DocumentsTest, AddingToTheTargetStopsAtTheLargestTarget)
{
    writeSettings({"WORDS, 2147483000 "});
    start();
    c().Add500();
    EXPECT_EQ(c().TargetWords(), 2147483500);
    c().Add1000();
    EXPECT_EQ(c().TargetWords(), 2147483647);
    EXPECT_EQ(panel(3), "To do: 2147483647");
}

TEST_F(DocumentsTest, CloseClearsEveryPanelAndTheName)
{
    start(path("story.txt"));
    type("Some words");
    dialogs().answerMessageBox(MsgBox::No, "Do you want to save your changes?");
    c().Close();
    EXPECT_EQ(box().Text(), "");
    EXPECT_EQ(c().CurrentFile(), "");
    EXPECT_EQ(window->windowTitle(), "Zarnote - Unnamed");
    for (int i = 1; i <= 5; ++i)
        EXPECT_EQ(panel(i), "") << i;
    EXPECT_EQ(c().UndoList(), QStringList({""}));
    EXPECT_FALSE(window->mnuUndo()->isEnabled());
    EXPECT_FALSE(window->mnuRedo()->isEnabled());
    EXPECT_TRUE(window->Timer1().isActive());

    // Unchanged: no question.
    c().Close();
    EXPECT_EQ(dialogs().requests().size(), 1);
}

// A failed write is told, keeps the text marked for saving and stores no folder.
TEST_F(DocumentsTest, FailedSaveIsReportedAndKeepsTheChanges)
{
    start(path("gone/story.txt"));
    type("Words");
    dialogs().answerMessageBox(MsgBox::OK, "Unable to save " + path("gone/story.txt"));
    c().Save();
    EXPECT_EQ(dialogs().pending(), 0);
    EXPECT_EQ(c().TextChanged(), -1);
    EXPECT_EQ(gSHAREDSettings().IsSettingPresent("RecentPath"), 0);
    EXPECT_TRUE(window->Timer1().isActive());

    // The exit question still comes.
    dialogs().answerMessageBox(MsgBox::No, "exit without saving");
    c().Quit();
}

TEST_F(DocumentsTest, FailedSaveLeavesTheOldFileWhole)
{
    TestFiles::put(path("story.txt"), "The old text");
    start(path("story.txt"));
    // A folder that no longer takes files: the new text cannot be placed beside the old one.
    ASSERT_EQ(::chmod(home.path().toLocal8Bit().constData(), 0555), 0);
    type("New ");
    bool failed = false;
    const bool ran = asNobody([&] {
        dialogs().answerMessageBox(MsgBox::OK, "Unable to save");
        c().Save();
        failed = c().TextChanged() == -1;
    });
    ::chmod(home.path().toLocal8Bit().constData(), 0700);
    if (!ran)
        GTEST_SKIP() << "needs root to act as an unprivileged user";
    EXPECT_TRUE(failed);
    EXPECT_EQ(TestFiles::contentOf(path("story.txt")), "The old text");
}

// An existing file that cannot be read opens nothing; the current document stays.
TEST_F(DocumentsTest, UnreadableFileIsReportedAndTheDocumentStays)
{
    TestFiles::put(path("secret.txt"), "hidden");
    ::chmod(path("secret.txt").toLocal8Bit().constData(), 0600);
    ::chmod(home.path().toLocal8Bit().constData(), 0755);
    start(path("mine.txt"));
    type("Mine");
    const bool ran = asNobody([&] {
        dialogs().answerMessageBox(MsgBox::OK, "Unable to read " + path("secret.txt"));
        c().OpenDocument(path("secret.txt"));
    });
    ::chmod(home.path().toLocal8Bit().constData(), 0700);
    if (!ran)
        GTEST_SKIP() << "needs root to act as an unprivileged user";
    EXPECT_EQ(box().Text(), "Mine");
    EXPECT_EQ(c().CurrentFile(), path("mine.txt"));
    EXPECT_EQ(c().TextChanged(), -1);
    EXPECT_TRUE(window->Timer1().isActive());
}

// A picture the box cannot show is not in the text that would be written: saving over its file
// asks first; another file, or the same one once agreed, is written without a question.
TEST_F(DocumentsTest, SavingOverAFileWithUnkeptPicturesAsksFirst)
{
    const QByteArray original = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 Text {\\pict\\wmetafile8 0100}after}";
    TestFiles::put(path("pictures.rtf"), original);
    start(path("pictures.rtf"));
    type("New ");
    dialogs().answerMessageBox(MsgBox::No, path("pictures.rtf") + " holds pictures that Zarnote cannot keep");
    c().Save();
    EXPECT_EQ(TestFiles::contentOf(path("pictures.rtf")), original);
    // Enter keeps the pictures: No is the default answer.
    EXPECT_EQ(dialogs().requests().last().style & (MsgBox::DefaultButton2 | MsgBox::DefaultButton3), MsgBox::DefaultButton2);
    EXPECT_EQ(c().TextChanged(), -1);
    EXPECT_TRUE(window->Timer1().isActive());

    dialogs().typeInFileDialog(path("copy.rtf"));
    c().SaveAs();
    EXPECT_TRUE(isRichText(path("copy.rtf")));

    dialogs().typeInFileDialog(path("pictures.rtf"));
    dialogs().answerMessageBox(MsgBox::Yes, "pictures.rtf already exists");
    dialogs().answerMessageBox(MsgBox::Yes, "cannot keep");
    c().SaveAs();
    EXPECT_TRUE(TestFiles::contentOf(path("pictures.rtf")).contains("New Text"));
    type("More ");
    c().Save();
    EXPECT_EQ(dialogs().pending(), 0);
    EXPECT_EQ(dialogs().requests().size(), 5);
}

// The warning names what the file would lose.
TEST_F(DocumentsTest, TheWarningBeforeSavingOverUnkeptContentNamesIt)
{
    const struct {
        QByteArray content;
        QString named;
    } cases[] = {
        {"a{\\*\\footnote\\chftn one}b", "footnotes"},
        {"a{\\*\\annotation{\\*\\atnauthor X} note}b", "comments"},
        {"a{\\object\\objemb{\\*\\objdata 0102}{\\result shown}}b", "embedded objects"},
        {"a{\\shp{\\*\\shpinst{\\sp{\\sn shapeType}{\\sv 202}}}{\\shprslt box}}b", "drawings"},
        {"a{\\pict\\wmetafile8 0100}b{\\*\\footnote\\chftn one}{\\*\\annotation note}c", "pictures, footnotes and comments"},
        {"{\\header\\pard Harbour Road 4\\par}a{\\*\\unknowndestination b}", "headers and footers and other content"},
    };
    for (const auto &test : cases) {
        SCOPED_TRACE(test.named.toStdString());
        TestFiles::put(path("notes.rtf"), "{\\rtf1\\ansi " + test.content + "}");
        start(path("notes.rtf"));
        type("New ");
        dialogs().reset();
        dialogs().answerMessageBox(MsgBox::No, path("notes.rtf") + " holds " + test.named + " that Zarnote cannot keep.");
        c().Save();
        EXPECT_EQ(dialogs().pending(), 0);
    }
}

TEST_F(DocumentsTest, SettingsDialogIsShownWithTheTimerRunning)
{
    start();
    bool timerRan = false;
    dialogs().handleForm([&](QWidget *form) {
        timerRan = window->Timer1().isActive();
        form->hide();
    }, "frmSettings");
    c().Settings();
    EXPECT_EQ(dialogs().pending(), 0);
    EXPECT_TRUE(timerRan);
}

TEST_F(DocumentsTest, SaveOfAnUnnamedDocumentProposesNewFileInTheDataFolder)
{
    start();
    type("Draft");
    dialogs().typeInFileDialog(path("draft"), [&](const FileDialogRequest &request) {
        EXPECT_EQ(request.kind, FileDialogRequest::Save);
        EXPECT_EQ(request.title, "Please specify your output file");
        EXPECT_EQ(request.initialFolder, dataFolder + "/");
        EXPECT_EQ(request.file, "New File.rtf");
        EXPECT_TRUE(request.filterPairs().first().second.contains("*.RTF"));
    });
    c().Save();
    // The picker appends ".RTF": rich text under the new name, shown at once.
    EXPECT_EQ(c().CurrentFile(), path("draft.RTF"));
    EXPECT_TRUE(isRichText(path("draft.RTF")));
    EXPECT_EQ(window->windowTitle(), "Zarnote - draft.RTF");
    EXPECT_EQ(c().TextChanged(), 0);
    EXPECT_TRUE(window->Timer1().isActive());
}

// "story.txt" chosen in the save dialog becomes "story.txt.RTF", rich text.
TEST_F(DocumentsTest, SaveAsAlwaysWritesRichTextUnderThePickersName)
{
    start(path("story.txt"));
    type("Words");
    dialogs().typeInFileDialog(path("story.txt"), [&](const FileDialogRequest &request) {
        EXPECT_EQ(request.initialFolder, home.path() + "/");
        EXPECT_EQ(request.file, "story.txt");
    });
    c().SaveAs();
    EXPECT_EQ(c().CurrentFile(), path("story.txt.RTF"));
    EXPECT_TRUE(isRichText(path("story.txt.RTF")));
    EXPECT_FALSE(QFileInfo::exists(path("story.txt")));
}

// Save As asks before it replaces a file, naming the file it writes: with the ".RTF" it appends,
// and never of a file it leaves alone.
TEST_F(DocumentsTest, SaveAsAsksOnlyAboutTheFileItWrites)
{
    const struct {
        const char *typed;
        QStringList existing;
        const char *written;
        MsgBox::Answer answer;   // OK: no question
    } cases[] = {
        {"story.odt", {"story.odt"}, "story.odt.RTF", MsgBox::OK},
        {"story.odt", {"story.odt", "story.odt.RTF"}, "story.odt.RTF", MsgBox::No},
        {"story.odt", {"story.odt", "story.odt.RTF"}, "story.odt.RTF", MsgBox::Yes},
        {"story.rtf", {"story.rtf"}, "story.rtf", MsgBox::No},
        {"story.rtf", {"story.rtf"}, "story.rtf", MsgBox::Yes},
    };
    for (const auto &t : cases) {
        SCOPED_TRACE(QString("%1 over %2, %3").arg(t.typed, t.existing.join(' ')).arg(t.answer).toStdString());
        for (const QString &name : t.existing)
            TestFiles::put(path(name), "old");
        start();
        type("Words");
        dialogs().typeInFileDialog(path(t.typed), [](const FileDialogRequest &request) {
            EXPECT_FALSE(request.flags & FileDialogFlag::OverwritePrompt);
        });
        if (t.answer != MsgBox::OK)
            dialogs().answerMessageBox(t.answer, QString(t.written) + " already exists.\nDo you want to replace it?");
        c().SaveAs();
        EXPECT_EQ(dialogs().pending(), 0);
        const bool written = t.answer != MsgBox::No;
        EXPECT_EQ(isRichText(path(t.written)), written);
        EXPECT_EQ(c().CurrentFile(), written ? path(t.written) : QString());
        EXPECT_EQ(c().TextChanged(), written ? 0 : -1);
        for (const QString &name : t.existing) {
            if (name == t.written && written)
                continue;
            EXPECT_EQ(TestFiles::contentOf(path(name)), "old") << qPrintable(name);
        }
        window.reset();
        dialogs().reset();
        for (const QString &name : t.existing + QStringList{t.written})
            QFile::remove(path(name));
    }
}

TEST_F(DocumentsTest, CancelledSaveDialogKeepsTheChanges)
{
    start();
    type("Draft");
    dialogs().cancelFileDialog();
    c().Save();
    dialogs().cancelFileDialog();
    c().SaveAs();
    EXPECT_EQ(c().TextChanged(), -1);
    EXPECT_EQ(c().CurrentFile(), "");
    EXPECT_TRUE(window->Timer1().isActive());
    // Close asks, the save is cancelled: nothing is cleared.
    dialogs().answerMessageBox(MsgBox::Yes, "Do you want to save your changes?");
    dialogs().cancelFileDialog();
    c().Close();
    EXPECT_EQ(box().Text(), "Draft");
}

// The document Close leaves is the empty one an Undo back to it shows: leaving asks nothing.
TEST_F(DocumentsTest, AnUndoBackToTheClosedDocumentLeavesNothingToSave)
{
    start();
    type("Draft");
    dialogs().answerMessageBox(MsgBox::No, "Do you want to save your changes?");
    c().Close();
    // Enter takes the snapshot of the empty document.
    press(Qt::Key_Return);
    type("New words");
    idleTick();
    window->mnuUndo()->trigger();
    ASSERT_EQ(box().Text(), "");
    const qsizetype asked = dialogs().requests().size();
    c().Quit();
    EXPECT_EQ(dialogs().requests().size(), asked);
    EXPECT_TRUE(c().shuttingDown());
}

TEST_F(DocumentsTest, OpenReadsTheChosenFileAsItsFirstSnapshot)
{
    TestFiles::put(path("notes.txt"), "Some notes");
    start();
    dialogs().chooseInFileDialog(home.path(), {"notes.txt"}, [&](const FileDialogRequest &request) {
        EXPECT_EQ(request.kind, FileDialogRequest::Open);
        EXPECT_EQ(request.initialFolder, dataFolder);
    });
    c().Open();
    EXPECT_EQ(box().Text(), "Some notes");
    EXPECT_EQ(c().CurrentFile(), path("notes.txt"));
    EXPECT_EQ(c().UndoList(), QStringList({"Some notes"}));
    EXPECT_EQ(panel(2), "Count: 2");
    // The folder of the opened file is offered next, for this run only.
    EXPECT_EQ(c().RecentPath(), home.path() + "/");
    EXPECT_EQ(gSHAREDSettings().IsSettingPresent("RecentPath"), 0);
    EXPECT_TRUE(window->Timer1().isActive());
}

// A key typed while the file loads reaches the box in the open's message pump: it is a change.
TEST_F(DocumentsTest, KeyTypedWhileAFileOpensStillCountsAsUnsaved)
{
    TestFiles::put(path("notes.txt"), "Some notes");
    start();
    QCoreApplication::postEvent(&box(), new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a"));
    c().OpenDocument(path("notes.txt"));
    ASSERT_EQ(box().Text(), "aSome notes");
    dialogs().answerMessageBox(MsgBox::No, "Are you sure you want to exit without saving?");
    c().Quit();
    EXPECT_EQ(dialogs().pending(), 0);
}

// Answering No to the save question gives up the changes only once another file is chosen.
TEST_F(DocumentsTest, OpenWithChangesAnsweredNoKeepsTheTextUntilAFileIsChosen)
{
    TestFiles::put(path("other.txt"), "Other");
    start(path("story.txt"));
    type("Unsaved");
    dialogs().answerMessageBox(MsgBox::No, "Do you want to save your changes?");
    dialogs().cancelFileDialog();
    c().Open();
    EXPECT_EQ(box().Text(), "Unsaved");
    EXPECT_EQ(c().CurrentFile(), path("story.txt"));
    EXPECT_EQ(c().TextChanged(), -1);
    EXPECT_EQ(panel(2), "Count: 0");   // no idle tick yet: the panels are as they were

    dialogs().answerMessageBox(MsgBox::No, "Do you want to save your changes?");
    dialogs().chooseInFileDialog(home.path(), {"other.txt"});
    c().Open();
    EXPECT_EQ(box().Text(), "Other");
    EXPECT_EQ(c().CurrentFile(), path("other.txt"));
    EXPECT_EQ(dialogs().pending(), 0);

    // Unchanged: a cancelled dialog leaves the document as it was.
    TestFiles::put(path("kept.txt"), "Kept");
    start(path("kept.txt"));
    dialogs().cancelFileDialog();
    c().Open();
    EXPECT_EQ(box().Text(), "Kept");
    EXPECT_EQ(c().CurrentFile(), path("kept.txt"));
}

TEST_F(DocumentsTest, OpenAfterSavingTheChangesRunsItsDialogWithTheTimerOn)
{
    TestFiles::put(path("next.txt"), "Next");
    start();
    type("Unsaved");
    bool timerOnDuringOpen = false;
    dialogs().answerMessageBox(MsgBox::Yes, "Do you want to save your changes?");
    dialogs().typeInFileDialog(path("saved.rtf"));
    dialogs().chooseInFileDialog(home.path(), {"next.txt"}, [&](const FileDialogRequest &) {
        timerOnDuringOpen = window->Timer1().isActive();
    });
    c().Open();
    EXPECT_TRUE(isRichText(path("saved.rtf")));
    EXPECT_TRUE(timerOnDuringOpen);
    EXPECT_EQ(box().Text(), "Next");
}

// The name typed in Save As gets ".RTF" by its own extension alone; a folder named "….rtf…" adds
// nothing, and no file is replaced without the question.
TEST_F(DocumentsTest, SaveAsNeverReplacesAFileWithoutAsking)
{
    QDir().mkpath(path("book.rtf-drafts"));
    TestFiles::put(path("book.rtf-drafts/chapter.rtf"), "{\\rtf1 the old chapter}");
    start();
    type("New words");
    dialogs().typeInFileDialog(path("book.rtf-drafts/chapter"));
    c().SaveAs();
    EXPECT_EQ(c().CurrentFile(), path("book.rtf-drafts/chapter.RTF"));
    EXPECT_TRUE(isRichText(path("book.rtf-drafts/chapter.RTF")));
    EXPECT_EQ(TestFiles::contentOf(path("book.rtf-drafts/chapter.rtf")), "{\\rtf1 the old chapter}");

    // Save of a name without extension (from the command line) that finds its ".rtf" taken.
    start(path("book.rtf-drafts/chapter"));
    type("Other words");
    dialogs().answerMessageBox(MsgBox::No, "chapter.rtf already exists.");
    c().Save();
    EXPECT_EQ(TestFiles::contentOf(path("book.rtf-drafts/chapter.rtf")), "{\\rtf1 the old chapter}");
    EXPECT_EQ(c().TextChanged(), -1);
    dialogs().answerMessageBox(MsgBox::Yes, "Do you want to replace it?");
    c().Save();
    EXPECT_TRUE(TestFiles::contentOf(path("book.rtf-drafts/chapter.rtf")).contains("Other words"));
    c().Save();   // agreed once: later saves go there without asking
    EXPECT_EQ(dialogs().pending(), 0);
}

// A device, a pipe or a socket is refused before a byte is read, from the command line and from
// the open dialog. A pipe nobody writes to would block the open: the alarm ends a test that hangs.
TEST_F(DocumentsTest, WhatIsNotAFileIsRefusedAtOnce)
{
    const QString fifo = path("pipe");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    ::alarm(30);
    for (const QString &given : {QStringLiteral("/dev/zero"), fifo}) {
        dialogs().answerMessageBox(MsgBox::OK, "Unable to open " + given + ": it is a device, a pipe or a socket");
        start(given);
        EXPECT_EQ(c().CurrentFile(), "");
        EXPECT_EQ(window->windowTitle(), "Zarnote - Unnamed");
        EXPECT_EQ(panel(1), "Target: 500");
    }
    type("Kept");
    dialogs().answerMessageBox(MsgBox::No, "Do you want to save your changes?");
    dialogs().typeInFileDialog(fifo);
    dialogs().answerMessageBox(MsgBox::OK, "Unable to open " + fifo);
    c().Open();
    ::alarm(0);
    EXPECT_EQ(box().Text(), "Kept");
    EXPECT_EQ(dialogs().pending(), 0);
}

TEST_F(DocumentsTest, AboutBoxIsShownModally)
{
    start();
    dialogs().handleForm([](QWidget *form) { form->close(); }, "fSHAREDAbout");
    c().About();
    EXPECT_EQ(dialogs().pending(), 0);
}

// The count and the plain-text save of a rich document see the cells of a table as words and
// no mark for a picture.
TEST_F(DocumentsTest, TablesAndPicturesCountAndSaveAsPlainText)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QImage(2, 2, QImage::Format_RGB32).save(&buffer, "PNG");
    TestFiles::put(path("table.txt"), "{\\rtf1 Before.\\par\\trowd\\cellx1000\\cellx2000\\intbl A\\cell B\\cell\\row"
                                      "\\trowd\\cellx1000\\cellx2000\\intbl C\\cell D\\cell\\row\\pard After."
                                      "{\\pict\\pngblip " + png.toHex() + "} end}");
    start(path("table.txt"));
    EXPECT_EQ(panel(2), "Count: 7");
    type("!");
    c().Save();
    EXPECT_EQ(TestFiles::contentOf(path("table.txt")), "!Before.\nA\tB\nC\tD\nAfter. end");
}

// Paragraphs between tables, before the first and after the last, empty or not, come back as many
// as they were through every save and reopen: a line of the text each, one paragraph of the file
// each, and every save writes what the first wrote. An empty paragraph right before a table is
// one line too, and so is one right after a table, also alone between two tables.
TEST_F(DocumentsTest, ParagraphsAroundTablesStayAsManyThroughSavesAndReopens)
{
    const auto table = [](const char *cell) {
        return QByteArray("\\trowd\\trgaph108\\cellx3000\\pard\\plain\\intbl ") + cell + "\\cell\\row\r\n";
    };
    const auto paragraphs = [](const QStringList &texts) {
        QByteArray rtf;
        for (const QString &text : texts)
            rtf += "\\pard\\plain " + text.toLatin1() + "\\par\r\n";
        return rtf;
    };
    const auto between = [](const QByteArray &rtf) {
        const QByteArray gap = rtf.mid(rtf.indexOf("\\row"), rtf.lastIndexOf("\\trowd") - rtf.indexOf("\\row"));
        return QString::fromLatin1(gap).count(QRegularExpression(QStringLiteral("\\\\par(?![a-z])")));
    };
    const struct Case {
        QStringList before, between, after;
        const char *text;
    } cases[] = {
        {{}, {"One", "Two"}, {}, "First\nOne\nTwo\nSecond"},
        {{"Title"}, {"One", "", "Three"}, {"End"}, "Title\nFirst\nOne\n\nThree\nSecond\nEnd"},
        {{"", "Title"}, {"", "Two"}, {"", "End"}, "\nTitle\nFirst\n\nTwo\nSecond\n\nEnd"},
        {{}, {"One", "Two", "Three", "Four"}, {}, "First\nOne\nTwo\nThree\nFour\nSecond"},
        {{}, {"One"}, {}, "First\nOne\nSecond"},
        {{}, {""}, {}, "First\n\nSecond"},
        {{"Title", ""}, {"One", ""}, {}, "Title\n\nFirst\nOne\n\nSecond"},
    };
    for (const Case &t : cases) {
        SCOPED_TRACE(t.text);
        TestFiles::put(path("tables.rtf"), "{\\rtf1\\ansi " + paragraphs(t.before) + table("First") + paragraphs(t.between) +
                                               table("Second") + paragraphs(t.after) + "}");
        start(path("tables.rtf"));
        EXPECT_EQ(box().Text(), t.text);
        c().Save();
        const QByteArray saved = TestFiles::contentOf(path("tables.rtf"));
        EXPECT_EQ(between(saved), t.between.size()) << saved.toStdString();
        for (int again = 0; again < 3; ++again) {
            c().OpenDocument(path("tables.rtf"));
            EXPECT_EQ(box().Text(), t.text);
            c().Save();
            EXPECT_EQ(TestFiles::contentOf(path("tables.rtf")), saved);
        }
    }

    // Tables pasted one after the other, and with paragraphs typed between them, save as they show,
    // and their plain text is the one the reopened file gives; once reopened in the default format,
    // each save writes what the one before wrote.
    const auto pasteTable = [&](const char *cell) {
        auto *pasted = new QMimeData;
        pasted->setHtml(QStringLiteral("<table border=1><tr><td><p>%1</p></td></tr></table>").arg(cell));
        QApplication::clipboard()->setMimeData(pasted);
        box().paste();
        QApplication::clipboard()->clear();
    };
    for (const QStringList &typed : {QStringList(), QStringList{"One", "Two"}, QStringList{"One", "", "Three"}}) {
        SCOPED_TRACE(typed.join(u',').toStdString());
        QFile::remove(path("made.rtf"));
        start(path("made.rtf"));
        pasteTable("First");
        for (const QString &line : typed) {
            type(line);
            press(Qt::Key_Return, Qt::NoModifier, "\r");
        }
        pasteTable("Second");
        const QString shown = box().Text();
        c().Save();
        EXPECT_EQ(between(TestFiles::contentOf(path("made.rtf"))), std::max<qsizetype>(typed.size(), 1));
        c().OpenDocument(path("made.rtf"));
        const QString text = box().Text();
        EXPECT_TRUE(text.contains("First\n" + typed.join(u'\n') + "\nSecond")) << text.toStdString();
        EXPECT_EQ(text.toStdString(), shown.toStdString()) << "the plain text a backup writes";
        c().Save();
        const QByteArray saved = TestFiles::contentOf(path("made.rtf"));
        EXPECT_EQ(between(saved), std::max<qsizetype>(typed.size(), 1));
        c().OpenDocument(path("made.rtf"));
        EXPECT_EQ(box().Text(), text);
        c().Save();
        EXPECT_EQ(TestFiles::contentOf(path("made.rtf")), saved);
    }
}

// Escape or the close box at a question that would give up or replace the writer's text answers
// neither Yes nor No: the command stops and the document stays as it is, still to be saved.
TEST_F(DocumentsTest, AQuestionClosedWithoutAnAnswerLeavesTheDocumentAsItIs)
{
    const QByteArray pictures = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 Text {\\pict\\wmetafile8 0100}after}";
    struct Case {
        const char *command;
        const char *question;
        std::function<void(MainWindowController &)> run;
    } cases[] = {
        {"Close", "Do you want to save your changes?", [](MainWindowController &c) { c.Close(); }},
        {"Open", "Do you want to save your changes?", [](MainWindowController &c) { c.Open(); }},
        {"Quit", "Are you sure you want to exit without saving?", [](MainWindowController &c) { c.Quit(); }},
        {"close box", "Are you sure you want to exit without saving?",
         [](MainWindowController &c) { EXPECT_FALSE(c.QueryUnload(true)); }},
        {"Save over unkept pictures", "cannot keep", [](MainWindowController &c) { c.Save(); }},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.command);
        TestFiles::put(path("story.rtf"), pictures);
        start(path("story.rtf"));
        type("Unsaved ");
        const QString text = box().Text();
        dialogs().reset();
        dialogs().dismissMessageBox(test.question);
        test.run(c());
        EXPECT_EQ(dialogs().pending(), 0);
        EXPECT_EQ(dialogs().requests().size(), 1) << "nothing asked after the question";
        EXPECT_EQ(box().Text(), text);
        EXPECT_EQ(c().CurrentFile(), path("story.rtf"));
        EXPECT_EQ(c().TextChanged(), -1);
        EXPECT_EQ(TestFiles::contentOf(path("story.rtf")), pictures);
        EXPECT_EQ(RecordingAppControl::installed().endRequests, 0);
        EXPECT_TRUE(window->Timer1().isActive());
    }
}

// What a writer pastes from other programs opens from the saved file as the window showed it:
// LibreOffice's paragraphs, each with a transparent background, with no highlight (a reader saw
// black on black), and a browser's Copy Image of a screenshot as the picture, on the width of the
// page's text and in its shape.
TEST_F(DocumentsTest, WhatIsPastedFromOtherProgramsOpensFromTheSavedFileAsItWasPasted)
{
    start(path("story.rtf"));
    type("Chapter one. ");
    auto *paragraphs = new QMimeData;
    paragraphs->setHtml(QStringLiteral(
        "<!DOCTYPE html>\n<html>\n<head>\n\t<meta http-equiv=\"content-type\" content=\"text/html; charset=utf-8\"/>\n"
        "\t<style type=\"text/css\">\n\t\tp { line-height: 115%; margin-bottom: 0.25cm; background: transparent }\n"
        "\t</style>\n</head>\n<body lang=\"en-GB\" dir=\"ltr\"><p style=\"line-height: 100%; margin-bottom: 0cm; "
        "background: transparent\">It was a dark night.</p>\n<p style=\"line-height: 100%; margin-bottom: 0cm; "
        "background: transparent\">The rain fell.</p>\n</body>\n</html>"));
    QApplication::clipboard()->setMimeData(paragraphs);
    box().paste();
    QImage screen(1920, 1080, QImage::Format_RGB32);
    screen.fill(QColor(40, 90, 160));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    screen.save(&buffer, "PNG");
    auto *shot = new QMimeData;
    shot->setHtml(QStringLiteral("<meta charset='utf-8'><img src=\"https://example.org/shots/desk.png\" alt=\"\"/>"));
    shot->setData(QStringLiteral("image/png"), png);
    QApplication::clipboard()->setMimeData(shot);
    box().paste();
    QApplication::clipboard()->clear();
    c().Save();

    const QByteArray saved = TestFiles::contentOf(path("story.rtf"));
    EXPECT_FALSE(saved.contains("\\highlight")) << saved.left(600).toStdString();
    EXPECT_EQ(saved.count("{\\pict"), 1);
    EXPECT_TRUE(saved.contains("\\picw1920\\pich1080\\picwgoal9360\\pichgoal5265"));
    start(path("story.rtf"));
    EXPECT_EQ(box().lostObjectCount(), 0);
    EXPECT_EQ(box().Text(), "Chapter one. It was a dark night.\nThe rain fell.");
    int pictures = 0;
    for (QTextBlock block = box().document()->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            EXPECT_FALSE(format.hasProperty(QTextFormat::BackgroundBrush)) << it.fragment().text().toStdString();
            if (format.isImageFormat())
                pictures += format.property(RtfProperty::ImageData).toByteArray() == png;
        }
    }
    EXPECT_EQ(pictures, 1);
}
