#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

class QListWidget;
class QWidget;

// The language engine: translations in plain-text files, one a language, in the folder
// "Languages" under the base folder (the program folder unless the host names another). A file
// holds comments ("#"), blank lines, the language's title on its first other line, then lines of
// English text, "||" and the translation. Language number 0 is English, which has no file;
// numbers 1 to n are the files in the order of the folder's listing.
//
// With no language loaded every lookup gives its argument back and forms stay as designed.
// Trapped errors are logged under the routine's name and the module tag "mLang".
class cSharedLang
{
public:
    QString LangID;        // kept for the host; the engine does not read it
    QString FormFontName;  // the font TranslateForm gives forms; empty leaves their fonts alone

    // The base folder becomes NewPath (without its trailing "/") when that folder exists.
    void OverrideLanguagePath(const QString &NewPath);
    int16_t LanguageCount();
    // The title of language Index (1 to LanguageCount); error 9 outside.
    QString LanguageTitle(int16_t Index);
    // Puts the form back into English, then into language LanguageIndex.
    void Localise(QWidget *MainForm, int16_t LanguageIndex);
    // The interface font, then the form's caption and every text of its controls translated.
    // A form that is a TranslatableForm has its controls walked; any other gets its caption only.
    void TranslateForm(QWidget *aForm);
    // The translation of aWord, or aWord itself when the table has none.
    QString GetTranslation(const QString &aWord);
    // Loads language LanguageNum into the table; 0 or less goes back to English.
    void LoadLanguage(int16_t LanguageNum);
    // "English", then the title of every language file.
    void FillLanguageList(QListWidget *aList);
    // Lists the language files and reads their titles.
    void LoadAllLanguages();
    // The table turned round, so that it leads from the translations back to English.
    void RevertToEnglish();
    // Selects the last entry whose text is LanguageID; "English" when nothing is selected then.
    void SetListToSelected(const QString &LanguageID, QListWidget *lstLanguages);

    // Template tools for translators. GenerateLanguageTemplate empties the form text file
    // "FormsText.txt" in the base folder and writes every text of each loaded form into it, one
    // line of text, "||" and the text again; an empty text or a menu separator gives an empty line.
    void GenerateLanguageTemplate();
    // The same for one form, appended to Filename (the form text file when empty).
    void WriteStrings(QWidget *aForm, const QString &Filename = {});
    // Appends to each language file in LanguagePath's folder "Languages" every key of its
    // "Template.txt" that the file lacks, with the English text as its translation. The bytes
    // already in a file stay as they are; a file without a title line first gets the title it
    // is listed under, so that no key is taken for its title.
    void UpdateTemplates(const QString &LanguagePath);

private:
    void InitialiseLang();
    // The 1-based position of the key in the table, or 0.
    int32_t FindKeyIndex(const QString &key) const;
    QString BeforeBreak(const QString &text);
    QString AfterBreak(const QString &text);
    void SortCollection(QStringList &table);
    void ChangeFont(QWidget *aForm);
    bool FontPresent(const QString &fontName);
    // Reads a language file's normalised lines that are not skipped, in order; the first is its
    // title. Stops at the first line when titleOnly is set. A file that cannot be read (or is
    // larger than maxLanguageFileBytes) is logged under routine and gives no lines at all.
    std::optional<QStringList> readLanguageLines(const QString &path, bool titleOnly, const QString &routine);
    // Loads the file of language LanguageNum into a new table, its title line into CurrentTitle;
    // false when the file could not be read.
    bool loadTable(int16_t LanguageNum);
    // Appends each entry on a line of its own after an empty line; a file without a title line
    // gets untitledTitle (when not empty) before them.
    void appendEntries(const QString &path, const QStringList &entries, const QString &untitledTitle);
    // Some hundred times a full translation of the system's forms and messages: a file beyond it
    // is no language file or template, and reading it whole would take what its size asks for.
    static constexpr qint64 maxLanguageFileBytes = 16 * 1024 * 1024;
    QString languagesFolder() const;
    QString FormsTextPath();
    // A line of a language file or template as the engine reads it: blanks trimmed first, then
    // every tab removed; empty text for a line that is skipped (blank or a comment).
    static QString normalisedLine(const QString &line);

    QString m_baseFolder;
    QStringList m_languageFiles;
    QStringList m_languageTitles;
    std::optional<QStringList> m_translations;
    QString m_currentTitle;
    std::optional<QStringList> m_fontCache;
    bool m_initialised = false;
};

// The program-wide engine, created on first use and never destroyed.
cSharedLang &gSharedLang();
