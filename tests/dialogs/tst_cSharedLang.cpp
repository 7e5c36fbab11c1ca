/*
 * Tests the language engine against fixture language files: listing them with their titles,
 * loading one into a lookup table, translating the captions of a sample form and back, and
 * applying an interface font. Each test gets a fresh engine whose base folder SetUp sets with
 * OverrideLanguagePath. LoadAllLanguages runs before LoadLanguage so there is a list to pick from.
 * Listed files are numbered from 1, and number 0 inverts the table last loaded so translated text
 * maps back to English. Lookups made before any language is loaded return the key unchanged.
 */
#include "dialogs/cSharedLang.h"

#include "platform/seams/AppFacts.h"
#include "platform/forms/TranslatableForm.h"
#include "tests/core/SharedLogCapture.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabBar>
#include <QTimer>

namespace {
// The path comes from a build-time macro and is handed to OverrideLanguagePath as the engine's
// base folder.
const QString fixtureBase = QStringLiteral(ZARNOTE_FIXTURES "/languages");

// A small form of each kind of control the engine walks, in design order.
class SampleForm : public QWidget, public TranslatableForm
{
public:
    SampleForm()
    {
        // The captions are keys of the fixture French file, so each control's translated text can
        // be checked.
        setWindowTitle(QStringLiteral("About"));
        open.setText(QStringLiteral("Open"));
        open.setToolTip(QStringLiteral("Exit"));
        symbols.setText(QStringLiteral("Exit"));
        // This button keeps its own named font when TranslateForm applies the interface font, as
        // the font test checks.
        QFont webdings = symbols.font();
        webdings.setFamily(QStringLiteral("Webdings"));
        symbols.setFont(webdings);
        label.setText(QStringLiteral("Zebra"));
        menuItem.setText(QStringLiteral("Exit"));
        name.setText(QStringLiteral("Open"));
        tabs.addTab(QStringLiteral("Open"));
        tabs.addTab(QStringLiteral("About"));
    }
    // The engine walks this list, not the widget tree, and treats each control by the kind given
    // here. This lets the list hold a timer twice and a plain widget as a picture box, kinds with
    // no caption.
    QList<Control> formControls() const override
    {
        // The pointers in the list are non-const while the override is const, hence the cast.
        auto *self = const_cast<SampleForm *>(this);
        return {{Kind::CommandButton, &self->open},
                {Kind::CommandButton, &self->symbols},
                // A timer posing as a label has no caption: passed over without a log line.
                {Kind::Label, &self->timer},
                {Kind::Label, &self->label},
                {Kind::MenuItem, &self->menuItem},
                {Kind::TextBox, &self->name},
                {Kind::Timer, &self->timer},
                {Kind::PictureBox, &self->picture},
                {Kind::TabStrip, &self->tabs}};
    }

    QPushButton open{this};
    QPushButton symbols{this};
    QLabel label{this};
    QAction menuItem{this};
    QLineEdit name{this};
    QTimer timer;
    QWidget picture{this};
    QTabBar tabs{this};
};

class LangTest : public testing::Test
{
protected:
    void SetUp() override { lang.OverrideLanguagePath(fixtureBase); }
    cSharedLang lang;
};
}

TEST_F(LangTest, ScanListsTheLanguageFilesWithTheirTitles)
{
    QListWidget list;
    // The list shows English at row 0 ahead of the files, so row n is language n.
    lang.FillLanguageList(&list);
    QStringList shown;
    for (int i = 0; i < list.count(); ++i)
        shown << list.item(i)->text();
    // Template.txt and files of other extensions are no languages; a file without a title line
    // is named by its number; LF-only line ends read like CR LF.
    EXPECT_EQ(shown, QStringList({"English", "Français", "Deutsch", "Language 3"}));
    // Filling again replaces the rows instead of appending: still four.
    lang.FillLanguageList(&list);
    EXPECT_EQ(list.count(), 4);
    // LanguageCount counts only the files, not the English row.
    EXPECT_EQ(lang.LanguageCount(), 3);
    EXPECT_EQ(lang.LanguageTitle(2), QStringLiteral("Deutsch"));
    // A number past the count throws rather than returning an empty title.
    EXPECT_THROW(lang.LanguageTitle(4), VbError);

    lang.SetListToSelected(QStringLiteral("Deutsch"), &list);
    EXPECT_EQ(list.currentRow(), 2);
    // An unknown title leaves an existing selection as it was.
    lang.SetListToSelected(QStringLiteral("Klingon"), &list);
    EXPECT_EQ(list.currentRow(), 2);
    list.setCurrentRow(-1);
    lang.SetListToSelected(QStringLiteral("Klingon"), &list);
    // With no selection, an unknown title selects row 0, English.
    EXPECT_EQ(list.currentRow(), 0);
}

TEST_F(LangTest, LookupOfTheLoadedTable)
{
    EXPECT_EQ(lang.GetTranslation(QStringLiteral("Exit")), QStringLiteral("Exit"));
    EXPECT_EQ(lang.GetTranslation(QString()), QString());
    // The table stays empty until a language is loaded.
    lang.LoadAllLanguages();
    lang.LoadLanguage(1);
    const struct {
        QString key, expected;
    } cases[] = {
        {"Exit", "Quitter"},
        {"About", "A propos"},
        {"Open", "Ouvrir"},
        {"exit", "exit"},                            // only the first and the last key ignore case
        {" Exit", " Exit"},
        {" zebra ", "Zèbre"},                        // the last key
        {"Cancel", ""},                              // an empty translation
        {"News Widget", "Widget||nouvelles"},        // the first "||" breaks
        {"", ""},                                    // lines without "||" give empty entries
        {"#hash", "#hash"},
        {"Not in the file", "Not in the file"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(lang.GetTranslation(c.key), c.expected) << c.key.toStdString();

    // Loading another language replaces the table: About is missing from the German file, so it
    // falls back to the key, which shows the French entries are gone.
    lang.LoadLanguage(2);
    EXPECT_EQ(lang.GetTranslation(QStringLiteral("Open")), QStringLiteral("Öffnen"));
    EXPECT_EQ(lang.GetTranslation(QStringLiteral("About")), QStringLiteral("About"));
}

TEST_F(LangTest, RevertLeadsBackToEnglish)
{
    lang.LoadAllLanguages();
    lang.LoadLanguage(0);
    // Number 0 with nothing loaded before changes nothing.
    EXPECT_EQ(lang.GetTranslation(QStringLiteral("Ouvrir")), QStringLiteral("Ouvrir"));
    lang.LoadLanguage(1);
    lang.LoadLanguage(0);
    // After French, number 0 maps each French text back to its English key.
    EXPECT_EQ(lang.GetTranslation(QStringLiteral("Ouvrir")), QStringLiteral("Open"));
    EXPECT_EQ(lang.GetTranslation(QStringLiteral("Quitter")), QStringLiteral("Exit"));
    // The entry with an empty translation now has an empty key.
    EXPECT_EQ(lang.GetTranslation(QString()), QString());
}

TEST_F(LangTest, ALanguageNumberPastTheListIsLoggedAndChangesNothing)
{
    SharedLogCapture log;
    lang.LoadAllLanguages();
    lang.LoadLanguage(1);
    // Number 9 is logged with error 9, and the French table stays loaded.
    lang.LoadLanguage(9);
    EXPECT_EQ(lang.GetTranslation(QStringLiteral("Exit")), QStringLiteral("Quitter"));
    EXPECT_EQ(log.texts(), QStringList{"Subscript out of range (9) in LoadLanguage of module mLang"});
}

TEST_F(LangTest, BaseFolderChangesOnlyToAnExistingFolder)
{
    // A folder that does not exist is ignored and the base from SetUp is kept.
    lang.OverrideLanguagePath(QStringLiteral("/no/such/folder"));
    lang.LoadAllLanguages();
    EXPECT_EQ(lang.LanguageCount(), 3);

    cSharedLang fresh;
    // A trailing slash on the base is accepted.
    fresh.OverrideLanguagePath(fixtureBase + QLatin1Char('/'));
    fresh.LoadAllLanguages();
    EXPECT_EQ(fresh.LanguageCount(), 3);

    // Without an override the languages are those of the program folder.
    const QString programFolder = AppFacts::programFolder();
    // No language files are found where the engine looks by default under the fixture root, so the
    // count is 0; the real program folder is put back afterwards.
    AppFacts::setProgramFolder(QStringLiteral(ZARNOTE_FIXTURES));
    cSharedLang none;
    none.LoadAllLanguages();
    EXPECT_EQ(none.LanguageCount(), 0);
    AppFacts::setProgramFolder(programFolder);
}

TEST_F(LangTest, TranslateFormPutsALanguageOnTheFormAndBack)
{
    SampleForm form;
    lang.LoadAllLanguages();
    // Localise with a number loads that language and rewrites the form's captions, tooltips, menu
    // text, text box text and tab texts.
    lang.Localise(&form, 1);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("A propos"));
    EXPECT_EQ(form.open.text(), QStringLiteral("Ouvrir"));
    EXPECT_EQ(form.open.toolTip(), QStringLiteral("Quitter"));
    EXPECT_EQ(form.label.text(), QStringLiteral("Zèbre"));
    EXPECT_EQ(form.menuItem.text(), QStringLiteral("Quitter"));
    EXPECT_EQ(form.name.text(), QStringLiteral("Ouvrir"));
    EXPECT_EQ(form.tabs.tabText(0), QStringLiteral("Ouvrir"));
    EXPECT_EQ(form.tabs.tabText(1), QStringLiteral("A propos"));

    // Localise with 0 maps the same captions back to English.
    lang.Localise(&form, 0);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("About"));
    EXPECT_EQ(form.open.text(), QStringLiteral("Open"));
    EXPECT_EQ(form.label.text(), QStringLiteral("Zebra"));
    EXPECT_EQ(form.tabs.tabText(1), QStringLiteral("About"));
}

TEST_F(LangTest, InterfaceFontGoesToTheFormAndItsControls)
{
    SharedLogCapture log;
    SampleForm form;
    const QString unchanged = form.label.font().family();
    const QString pictureFont = form.picture.font().family();
    // A name of only spaces leaves every font as it was.
    lang.FormFontName = QStringLiteral("   ");
    lang.TranslateForm(&form);
    EXPECT_EQ(form.label.font().family(), unchanged);

    // The first installed family is used, so the test needs at least one font present.
    const QString installed = QFontDatabase::families().value(0);
    ASSERT_FALSE(installed.isEmpty());
    // The name is given upper-cased and padded: it is trimmed and matched ignoring case, yet the
    // family set is exactly as typed.
    const QString asTyped = installed.toUpper();
    lang.FormFontName = QStringLiteral("  ") + asTyped + QStringLiteral(" ");
    lang.TranslateForm(&form);
    EXPECT_EQ(form.font().family(), asTyped);
    EXPECT_EQ(form.open.font().family(), asTyped);
    EXPECT_EQ(form.label.font().family(), asTyped);
    EXPECT_EQ(form.menuItem.font().family(), asTyped);
    // The named-font button and the picture box keep their fonts.
    EXPECT_EQ(form.symbols.font().family(), QStringLiteral("Webdings"));
    EXPECT_EQ(form.picture.font().family(), pictureFont);

    // A missing font is logged once; FormFontName is cleared, so the second call neither logs nor
    // changes a font.
    lang.FormFontName = QStringLiteral("No Such Font 12345");
    lang.TranslateForm(&form);
    lang.TranslateForm(&form);
    EXPECT_EQ(lang.FormFontName, QString());
    EXPECT_EQ(form.label.font().family(), asTyped);
    EXPECT_EQ(log.texts(), QStringList{"Cannot set font to No Such Font 12345. Not present."});
}
