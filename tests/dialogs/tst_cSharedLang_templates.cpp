/*
 * Tests the engine's writing side. WriteStrings puts a form's captions and tooltips in a text file
 * as key||key lines, and GenerateLanguageTemplate does the same for every registered form.
 * UpdateTemplates appends to each language file the template keys that file lacks. Each test gets
 * a temporary folder with an empty Languages subfolder and captures the shared log, and the
 * program folder is cleared on teardown. Files are written and read as raw bytes, so each test can
 * check exactly which bytes were appended and in which encoding, and that a later run adds
 * nothing.
 */
#include "dialogs/cSharedLang.h"

#include "platform/forms/FormsRegistry.h"
#include "platform/runtime/CodePage.h"
#include "platform/forms/TranslatableForm.h"
#include "platform/seams/AppFacts.h"
#include "tests/core/SharedLogCapture.h"
#include "tests/support/EncodedTextFiles.h"
#include "tests/support/FileFlagScope.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>

namespace {
// One control of each kind the template walk knows, in design order.
class TemplateForm : public QWidget, public TranslatableForm
{
public:
    TemplateForm()
    {
        // Each text here either becomes a key line in the expected output or shows which text is
        // left out.
        setWindowTitle(QStringLiteral("Sample"));
        open.setText(QStringLiteral("Open"));
        name.setText(QStringLiteral("Name"));
        name.setToolTip(QStringLiteral("Your name"));
        separator.setText(QStringLiteral("-"));
        list.setHeaderLabels({QStringLiteral("Title"), QStringLiteral("Size")});
        combo.setToolTip(QStringLiteral("Pick"));
        tools.addAction(QStringLiteral("Bold"));
        strip.addTab(QStringLiteral("Strip tab"));
        pages.addTab(new QWidget, QStringLiteral("One"));
        pages.addTab(new QWidget, QStringLiteral("Two"));
    }
    // The walk follows this list in order; its kinds decide which texts are written, and the timer
    // listed as a label checks that a control lacking a caption is passed over.
    QList<Control> formControls() const override
    {
        auto *self = const_cast<TemplateForm *>(this);
        return {{Kind::CommandButton, &self->open}, {Kind::Label, &self->name},      {Kind::MenuItem, &self->separator},
                {Kind::TextBox, &self->empty},      {Kind::ListView, &self->list},   {Kind::ComboBox, &self->combo},
                {Kind::PictureBox, &self->picture}, {Kind::Timer, &self->timer},     {Kind::Toolbar, &self->tools},
                {Kind::TabStrip, &self->strip},     {Kind::Other, &self->pages},
                // A timer posing as a label lacks its caption: passed over without a line.
                {Kind::Label, &self->timer}};
    }

    QPushButton open{this};
    QLabel name{this};
    QAction separator{this};
    QLineEdit empty{this};
    QTreeWidget list{this};
    QComboBox combo{this};
    QWidget picture{this};
    QTimer timer;
    QToolBar tools{this};
    QTabBar strip{this};
    QTabWidget pages{this};
};

// The expected lines for one TemplateForm in walk order, with empty lines where a control gives no
// text. The separator's "-", the toolbar's action and the tab strip's tab add no key.
const QStringList formLines = {"Sample||Sample", "Open||Open", "", "Name||Name", "Your name||Your name", "", "", "",
                               "Title||Title",   "Size||Size", "", "Pick||Pick", "",          "One||One", "Two||Two"};

QString readAll(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened reads as a marker text, so a missing file fails a comparison
    // instead of matching an empty expectation.
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QStringLiteral("<missing>");
}

void writeAll(const QString &path, const QByteArray &bytes)
{
    // Writes the bytes as given, with no line-end or encoding conversion.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QString linesOf(const QStringList &lines)
{
    // Every line, the last one too, ends with CR LF.
    return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

class TemplateTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("Languages")));
    }
    // Clears the program folder that one test sets.
    void TearDown() override { AppFacts::setProgramFolder(QString()); }

    QString language(const QString &name) const { return folder.filePath(QStringLiteral("Languages/") + name); }

    QTemporaryDir folder;
    SharedLogCapture log;
};
}

TEST_F(TemplateTest, FormTextLinesFollowTheKindsOfControls)
{
    cSharedLang lang;
    const QString file = folder.filePath(QStringLiteral("texts.txt"));
    // The existing line is kept, so WriteStrings appends after it.
    writeAll(file, "kept\r\n");
    TemplateForm form;
    lang.WriteStrings(&form, file);
    EXPECT_EQ(readAll(file), QStringLiteral("kept\r\n") + linesOf(formLines));
    // The timer listed as a label is passed over without a log line.
    EXPECT_EQ(log.texts(), QStringList());
}

TEST_F(TemplateTest, WithoutAFileNameTheFormTextLandsInTheProgramFolder)
{
    AppFacts::setProgramFolder(folder.path());
    cSharedLang lang;
    TemplateForm form;
    // With no file name, the lines go to FormsText.txt in the program folder.
    lang.WriteStrings(&form);
    EXPECT_EQ(readAll(folder.filePath(QStringLiteral("FormsText.txt"))), linesOf(formLines));
}

TEST_F(TemplateTest, GenerateLanguageTemplateWritesEveryLoadedForm)
{
    cSharedLang lang;
    lang.OverrideLanguagePath(folder.path());
    const QString file = folder.filePath(QStringLiteral("FormsText.txt"));
    // The stale content shows whether the template is rewritten or appended to.
    writeAll(file, "from an earlier run\r\n");
    // The registry is emptied so only this test's forms are written; the earlier forms are added
    // back at the end.
    const QList<QWidget *> before = FormsRegistry::loaded();
    for (QWidget *form : before)
        FormsRegistry::remove(form);

    lang.GenerateLanguageTemplate();
    // With no forms the file is emptied: unlike WriteStrings, GenerateLanguageTemplate rewrites
    // the file.
    EXPECT_EQ(readAll(file), QString());
    {
        TemplateForm first;
        TemplateForm second;
        second.setWindowTitle(QStringLiteral("Second"));
        FormsRegistry::add(&first);
        FormsRegistry::add(&second);
        lang.GenerateLanguageTemplate();
        QStringList both = formLines;
        both += formLines;
        // Both forms are written in the order they were registered; only the second form's title
        // line differs.
        both[formLines.size()] = QStringLiteral("Second||Second");
        EXPECT_EQ(readAll(file), linesOf(both));
    }
    for (QWidget *form : before)
        FormsRegistry::add(form);
}

TEST_F(TemplateTest, UpdateTemplatesAppendsTheMissingKeysOnce)
{
    struct Case {
        const char *name;
        QByteArray templateText;
    };
    // Line ends of every kind, tabs in keys, comments and lines without a break.
    const Case cases[] = {
        {"CR LF", "Open||\r\nSave||x\r\n#Close||\r\nnot a key\r\n  Quit  || \r\n"},
        {"LF", "Open||\nSave||x\n#Close||\nnot a key\n  Quit  || \n"},
        {"CR", "Open||\rSave||x\r#Close||\rnot a key\r  Quit  || \r"},
        {"tabs", "Op\ten||\r\nSa\tve||x\r\n\t#Close||\r\nnot a key\r\n  Quit\t  || \r\n"},
    };
    // In every case the keys taken are Open, Save and Quit: the "#" line is a comment, a line
    // without "||" is no key, and keys lose their tabs and surrounding spaces.
    for (const Case &c : cases) {
        writeAll(language(QStringLiteral("French.txt")), "Francais\r\nOpen||Ouvrir\r\n");
        // German holds "open " and ends without a line break: keys match ignoring case and
        // surrounding spaces.
        writeAll(language(QStringLiteral("German.txt")), "Deutsch\r\nopen ||Offnen\r\nQuit||Beenden");
        writeAll(language(QStringLiteral("Template.txt")), c.templateText);
        cSharedLang lang;
        lang.UpdateTemplates(folder.path());
        // Each missing key goes in as CR LF, key||key, CR LF. After a file that ends in a line
        // break this leaves an empty line; German has no final break, so its key starts the next
        // line.
        const QString french = QStringLiteral("Francais\r\nOpen||Ouvrir\r\n\r\nSave||Save\r\n\r\nQuit||Quit\r\n");
        const QString german = QStringLiteral("Deutsch\r\nopen ||Offnen\r\nQuit||Beenden\r\nSave||Save\r\n");
        EXPECT_EQ(readAll(language(QStringLiteral("French.txt"))), french) << c.name;
        EXPECT_EQ(readAll(language(QStringLiteral("German.txt"))), german) << c.name;
        // A second run finds every key in place.
        cSharedLang again;
        again.UpdateTemplates(folder.path());
        EXPECT_EQ(readAll(language(QStringLiteral("French.txt"))), french) << c.name;
        EXPECT_EQ(readAll(language(QStringLiteral("German.txt"))), german) << c.name;
        // The template itself is left unchanged.
        EXPECT_EQ(readAll(language(QStringLiteral("Template.txt"))).toUtf8(), c.templateText) << c.name;
    }
    // The busy cursor is gone after the run.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

// The keys go after the bytes already in the file, in the code page the file is read in: the
// file is never rewritten, so a stray line, a byte-order mark or a folder that takes no new file
// changes nothing of what is there.
TEST_F(TemplateTest, UpdateTemplatesAppendsInTheCodePageEachFileIsReadIn)
{
    const QString key = QString::fromUtf8("na\xC3\xAFve");
    writeAll(language(QStringLiteral("Template.txt")), "na\xC3\xAFve||\r\n");
    const QString file = language(QStringLiteral("French.txt"));
    // For each encoding case, the new text must come after the original bytes in that case's own
    // encoding.
    for (const EncodedTextFiles::Case &c : EncodedTextFiles::cases) {
        writeAll(file, c.bytes);
        const QByteArray added = c.bytes + EncodedTextFiles::appended(c, "\r\n" + key + "||" + key + "\r\n");
        cSharedLang lang;
        lang.UpdateTemplates(folder.path());
        EXPECT_EQ(TestFiles::contentOf(file), added) << c.name;
        cSharedLang later;
        later.UpdateTemplates(folder.path());
        EXPECT_EQ(TestFiles::contentOf(file), added) << c.name << ": each key once";
    }

    writeAll(file, "Francais\r\n");
    // An immutable folder refuses new files, so the update must append in place; the test is
    // skipped when the flag cannot be set.
    const FileFlagScope noNewFiles(folder.filePath(QStringLiteral("Languages")), FS_IMMUTABLE_FL);
    if (!noNewFiles.set())
        GTEST_SKIP() << "needs a file system and the right to make a folder immutable";
    cSharedLang lang;
    lang.UpdateTemplates(folder.path());
    // This plain file gets the key appended as its UTF-8 bytes.
    EXPECT_EQ(TestFiles::contentOf(file), "Francais\r\n\r\n" + key.toUtf8() + "||" + key.toUtf8() + "\r\n");
}

// A key that a Windows-1252 file has no bytes for goes in UTF-8, whose line reads so whatever the
// lines around it ("\xE4\xBB\x85", which Windows-1252 would read as a small letter and marks): it
// is added once, and not again at the next run.
TEST_F(TemplateTest, AKeyTheCodePageOfAFileLacksGoesInUtf8)
{
    writeAll(language(QStringLiteral("Template.txt")), "Open||\r\n\xE4\xBB\x85||\r\n");
    writeAll(language(QStringLiteral("French.txt")), "Fran\xE7" "ais\r\n");
    // Both runs must leave the same bytes: the key is not added again.
    for (int run = 1; run <= 2; ++run) {
        cSharedLang lang;
        lang.UpdateTemplates(folder.path());
        EXPECT_EQ(TestFiles::contentOf(language(QStringLiteral("French.txt"))),
                  "Fran\xE7" "ais\r\n\r\nOpen||Open\r\n\r\n\xE4\xBB\x85||\xE4\xBB\x85\r\n")
            << run;
    }
    EXPECT_TRUE(log.texts().isEmpty());
}

// Keys whose lines a Windows-1252 file would read as UTF-8 ("Â®" is the UTF-8 of "®") go in UTF-8,
// where they read back as written and change no line there, and the others in Windows-1252: at
// the next run the file reads as it did, and nothing is added again.
TEST_F(TemplateTest, KeysWhoseLinesWouldReadOtherwiseGoInTheReadingThatKeepsThem)
{
    writeAll(language(QStringLiteral("Template.txt")), "\xC3\x82\xC2\xAE||\r\n\xC3\x87" "a||\r\n\xC3\x87\xC2\xA9||\r\n");
    const QString file = language(QStringLiteral("French.txt"));
    const QByteArray before = "Fran\xE7" "ais d\xE9j\xE0\r\n";
    writeAll(file, before);
    QByteArray added;
    // The bytes of the first run are kept, and the second run must leave exactly them.
    for (int run = 1; run <= 2; ++run) {
        cSharedLang lang;
        lang.UpdateTemplates(folder.path());
        if (run == 1)
            added = TestFiles::contentOf(file);
        EXPECT_EQ(TestFiles::contentOf(file), added) << run;
        // Decoded the engine's way, the file reads as its original text plus each key line,
        // whichever encoding each line went in.
        EXPECT_EQ(CodePage::decode(TestFiles::contentOf(file)),
                  CodePage::decode(before)
                      + QStringLiteral("\r\n\u00C2\u00AE||\u00C2\u00AE\r\n\r\n\u00C7a||\u00C7a\r\n\r\n"
                                       "\u00C7\u00A9||\u00C7\u00A9\r\n"))
            << run;
    }
    EXPECT_TRUE(added.startsWith(before));
    EXPECT_EQ(log.texts(), QStringList());
}

// A file without a title line gets the title it is listed under before the keys, so the first key
// is not taken for its title and added again at the next run.
TEST_F(TemplateTest, AnUntitledFileGetsItsListedTitleAndEachKeyOnce)
{
    writeAll(language(QStringLiteral("Template.txt")), "Open||\r\nSave||\r\n");
    const QString file = language(QStringLiteral("Untitled.txt"));
    // The first line is a comment, so the file has no title line.
    writeAll(file, "# to be translated\r\n");
    const QByteArray added = "# to be translated\r\n\r\nLanguage 1\r\n\r\nOpen||Open\r\n\r\nSave||Save\r\n";
    // Three runs leave the same bytes: the title is inserted once, and the first key is not taken
    // as a title.
    for (int run = 1; run <= 3; ++run) {
        cSharedLang lang;
        lang.UpdateTemplates(folder.path());
        EXPECT_EQ(TestFiles::contentOf(file), added) << run;
        EXPECT_EQ(lang.LanguageTitle(1), QStringLiteral("Language 1"));
    }
}

// Language files and the template are read whole: one far larger than any is passed over unread.
TEST_F(TemplateTest, FilesOfGigabytesArePassedOverUnread)
{
    writeAll(language(QStringLiteral("Template.txt")), "Open||\r\n");
    writeAll(language(QStringLiteral("Huge.txt")), "Huge\r\n");
    writeAll(language(QStringLiteral("French.txt")), "Francais\r\n");
    // A 3 GiB sparse file made by truncate costs no disk space.
    const qint64 huge = qint64(3) << 30;
    ASSERT_EQ(::truncate(QFile::encodeName(language(QStringLiteral("Huge.txt"))).constData(), off_t(huge)), 0);
    cSharedLang lang;
    lang.UpdateTemplates(folder.path());
    // The huge file is neither read nor written.
    EXPECT_EQ(QFileInfo(language(QStringLiteral("Huge.txt"))).size(), huge);
    EXPECT_EQ(TestFiles::contentOf(language(QStringLiteral("French.txt"))), "Francais\r\n\r\nOpen||Open\r\n");
    // The huge file cannot be read for a title, so it is listed under "Language n", with n the
    // number French does not take.
    const int16_t listed = lang.LanguageTitle(1) == QStringLiteral("Francais") ? 2 : 1;
    EXPECT_EQ(lang.LanguageTitle(listed), QStringLiteral("Language ") + QString::number(listed));

    // A template too large to read means nothing is appended anywhere.
    ASSERT_EQ(::truncate(QFile::encodeName(language(QStringLiteral("Template.txt"))).constData(), off_t(huge)), 0);
    writeAll(language(QStringLiteral("French.txt")), "Francais\r\n");
    lang.UpdateTemplates(folder.path());
    EXPECT_EQ(TestFiles::contentOf(language(QStringLiteral("French.txt"))), "Francais\r\n");
    // Each oversized file that is refused logs an out-of-memory line naming the routine that
    // refused it: five across the two runs.
    EXPECT_EQ(log.texts(), QStringList({"Out of memory (7) in LoadAllLanguages of module mLang",
                                        "Out of memory (7) in LoadLanguage of module mLang",
                                        "Out of memory (7) in LoadAllLanguages of module mLang",
                                        "Out of memory (7) in LoadTextFile of module cFile",
                                        "Out of memory (7) in LoadLanguage of module mLang"}));
}

TEST_F(TemplateTest, FilesOfOneTitleAreEachComparedWithTheirOwnKeys)
{
    writeAll(language(QStringLiteral("French.txt")), "Francais\r\nSave||Enregistrer\r\n");
    writeAll(language(QStringLiteral("French2.txt")), "Francais\r\nOpen||Ouvrir\r\n");
    writeAll(language(QStringLiteral("Template.txt")), "Open||\r\nSave||\r\n");
    cSharedLang lang;
    // Two files share a title but each is compared with its own keys, so each gets only the key it
    // lacks.
    lang.UpdateTemplates(folder.path());
    EXPECT_EQ(readAll(language(QStringLiteral("French.txt"))),
              QStringLiteral("Francais\r\nSave||Enregistrer\r\n\r\nOpen||Open\r\n"));
    EXPECT_EQ(readAll(language(QStringLiteral("French2.txt"))),
              QStringLiteral("Francais\r\nOpen||Ouvrir\r\n\r\nSave||Save\r\n"));
}

TEST_F(TemplateTest, NothingToAddLeavesTheFilesAlone)
{
    const QByteArray french = "Francais\r\nOpen||Ouvrir\r\n";
    writeAll(language(QStringLiteral("French.txt")), french);
    cSharedLang lang;
    // No template, an empty one, a folder that does not exist.
    lang.UpdateTemplates(folder.path());
    writeAll(language(QStringLiteral("Template.txt")), "");
    lang.UpdateTemplates(folder.path());
    // A missing base folder changes nothing and logs nothing.
    lang.UpdateTemplates(folder.filePath(QStringLiteral("nowhere")));
    EXPECT_EQ(readAll(language(QStringLiteral("French.txt"))).toUtf8(), french);

    // A large template of keys present, and one that is not.
    QByteArray large;
    // About 10 MiB of a key French already has, then one it lacks: only Close is appended, once.
    while (large.size() < 10 * 1024 * 1024)
        large += "Open||Ouvrir\r\n";
    large += "Close||\r\n";
    writeAll(language(QStringLiteral("Template.txt")), large);
    lang.UpdateTemplates(folder.path());
    EXPECT_EQ(readAll(language(QStringLiteral("French.txt"))).toUtf8(), french + "\r\nClose||Close\r\n");
    // The busy cursor is gone after the large run too.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}
