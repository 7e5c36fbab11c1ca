/*
 * Translates texts and forms through a table loaded from a language file. LoadAllLanguages lists
 * the files and reads their titles. LoadLanguage reads one file into m_translations as
 * "key||translation" entries sorted by key, and GetTranslation binary-searches them, returning the
 * word itself on a miss. RevertToEnglish swaps the two halves of every entry and sorts again, so
 * the same lookup then leads from translated text back to English. Localise depends on that
 * turn-round to switch a form from one language to another. TranslateForm and ChangeFont walk a
 * form's controls through cSharedLangWalk, where a missing property skips the rest of that
 * control.
 */
#include "dialogs/cSharedLang.h"

#include "dialogs/cSharedLangWalk.h"

#include "core/cSharedFileSubs.h"
#include "core/cSharedLogging.h"
#include "core/cSharedText.h"
#include "platform/seams/AppFacts.h"
#include "platform/runtime/ErrorTrap.h"
#include "platform/runtime/FileNumbers.h"
#include "platform/forms/TranslatableForm.h"

#include <QFileInfo>
#include <QFontDatabase>
#include <QListWidget>
#include <QWidget>

#include <algorithm>

namespace {
const QString moduleTag = QStringLiteral("mLang");
const QString english = QStringLiteral("English");
// Separates key and translation in file lines and in table entries. Only its first occurrence
// counts.
const QString languageBreak = QStringLiteral("||");

QString trimBlanks(const QString &text)
{
    return gSharedText().TrimcTrim(text);
}
}

QString cSharedLang::normalisedLine(const QString &line)
{
    // Trimming comes before the "#" test, so an indented comment is still skipped. Tabs are
    // removed anywhere, e.g. "\tOpen||Ouvrir" reads as "Open||Ouvrir".
    QString text = trimBlanks(line);
    text.remove(QLatin1Char('\t'));
    return text.startsWith(QLatin1Char('#')) ? QString() : text;
}

cSharedLang &gSharedLang()
{
    static auto *lang = new cSharedLang;
    return *lang;
}

void cSharedLang::InitialiseLang()
{
    // Runs once. Later changes to m_baseFolder, such as OverrideLanguagePath, are not undone by
    // this reset.
    if (m_initialised)
        return;
    m_initialised = true;
    // path() keeps the parent of the resource folder; languagesFolder appends "/Languages" back
    // onto it.
    m_baseFolder = QFileInfo(AppFacts::resourceFolder(QStringLiteral("Languages"))).path();
    m_languageFiles.clear();
    m_languageTitles.clear();
}

QString cSharedLang::languagesFolder() const
{
    return m_baseFolder + QStringLiteral("/Languages");
}

void cSharedLang::OverrideLanguagePath(const QString &NewPath)
{
    InitialiseLang();
    // A folder that does not exist leaves the base folder as it was, without any error.
    if (gSharedFileSubs().FolderExists(NewPath))
        m_baseFolder = gSharedFileSubs().RemoveSlashFromEnd(NewPath);
}

int16_t cSharedLang::LanguageCount()
{
    InitialiseLang();
    // Zero until LoadAllLanguages has filled the titles.
    return int16_t(m_languageTitles.size());
}

QString cSharedLang::LanguageTitle(int16_t Index)
{
    InitialiseLang();
    // Indexes are 1-based, matching language numbers. The error is thrown, not trapped;
    // LoadLanguage traps it.
    if (Index < 1 || Index > m_languageTitles.size())
        throw VbError(VbErr::SubscriptOutOfRange);
    return m_languageTitles.at(Index - 1);
}

QString cSharedLang::BeforeBreak(const QString &text)
{
    // Example: "a||b||c" gives "a" here and "b||c" from AfterBreak. Text without "||" gives empty
    // from both.
    const qsizetype at = text.indexOf(languageBreak);
    return at < 0 ? QString() : trimBlanks(text.left(at));
}

QString cSharedLang::AfterBreak(const QString &text)
{
    const qsizetype at = text.indexOf(languageBreak);
    return at < 0 ? QString() : trimBlanks(text.mid(at + languageBreak.size()));
}

void cSharedLang::SortCollection(QStringList &table)
{
    // Stable, by the keys' character codes: equal keys keep their order.
    std::stable_sort(table.begin(), table.end(), [this](const QString &a, const QString &b) {
        // Uses QString's ordering, which is case-sensitive and goes by code units. FindKeyIndex's
        // == and > rely on this same ordering.
        return BeforeBreak(a) < BeforeBreak(b);
    });
}

int32_t cSharedLang::FindKeyIndex(const QString &key) const
{
    // No table, or an empty one, gives 0, which GetTranslation treats as "not found".
    if (!m_translations || m_translations->isEmpty())
        return 0;
    const QStringList &table = *m_translations;
    const auto keyOf = [&](qsizetype position) {
        const QString &entry = table.at(position - 1);
        // Table entries are always built with "||", so left() cuts off exactly the key.
        return trimBlanks(entry.left(entry.indexOf(languageBreak)));
    };
    const cSharedText &text = gSharedText();
    // The two ends are checked with StringsEqual before the search. The search itself compares
    // with == and >.
    if (text.StringsEqual(keyOf(1), key))
        return 1;
    const int32_t last = int32_t(table.size());
    if (text.StringsEqual(keyOf(last), key))
        return last;
    int32_t lo = 1;
    int32_t hi = last;
    while (lo <= hi) {
        // Example: for entries "A||x", "B||y", "C||z" and key "B", neither end matches; lo=1,
        // hi=3, mid=2 matches, giving 2.
        const int32_t mid = (lo + hi) / 2;
        const QString candidate = keyOf(mid);
        if (candidate == key)
            return mid;
        if (candidate > key)
            hi = mid - 1;
        else
            lo = mid + 1;
    }
    return 0;
}

QString cSharedLang::GetTranslation(const QString &aWord)
{
    InitialiseLang();
    // A miss or a trapped error leaves the word untranslated.
    QString result = aWord;
    ErrorTrap trap(QStringLiteral("GetTranslation"), moduleTag);
    trap([&] {
        if (const int32_t position = FindKeyIndex(aWord))
            result = AfterBreak(m_translations->at(position - 1));
    });
    return result;
}

std::optional<QStringList> cSharedLang::readLanguageLines(const QString &path, bool titleOnly, const QString &routine)
{
    QStringList lines;
    ErrorTrap trap(routine, moduleTag);
    // Stays 0 unless freeFile ran, so the close below only runs for a file number that was handed
    // out. It also runs after a failure.
    int fileNumber = 0;
    const bool read = trap([&] {
        fileNumber = FileNumbers::freeFile();
        FileNumbers::open(path, FileNumbers::Mode::Input, fileNumber, maxLanguageFileBytes);
        while (!FileNumbers::eof(fileNumber)) {
            const QString line = normalisedLine(FileNumbers::lineInput(fileNumber));
            if (line.isEmpty())
                continue;
            lines.append(line);
            if (titleOnly)
                break;
        }
    });
    if (fileNumber > 0)
        FileNumbers::close(fileNumber);
    // A failure part-way through discards any lines already read.
    if (!read)
        return std::nullopt;
    return lines;
}

void cSharedLang::LoadAllLanguages()
{
    InitialiseLang();
    ErrorTrap trap(QStringLiteral("LoadAllLanguages"), moduleTag);
    // Rebuilt on every call, so language numbers follow the current folder listing.
    m_languageFiles.clear();
    m_languageTitles.clear();
    CollectionRef names;
    trap([&] { gSharedFileSubs().FillFiles(languagesFolder(), QStringLiteral(".txt"), names); });
    // If FillFiles failed inside the trap, names stays null and this loop adds nothing.
    for (int i = 1; names && i <= names->count(); ++i) {
        const QString name = names->item(i).toString();
        if (!gSharedText().StringsEqual(name, QStringLiteral("template.txt")))
            m_languageFiles.append(name);
    }
    for (qsizetype i = 0; i < m_languageFiles.size(); ++i) {
        const QStringList title = readLanguageLines(languagesFolder() + QLatin1Char('/') + m_languageFiles.at(i), true,
                                                    QStringLiteral("LoadAllLanguages"))
                                      .value_or(QStringList());
        // A file with no readable title gets a name from its 1-based number, e.g. the third file
        // becomes "Language 3". This keeps titles aligned with m_languageFiles.
        m_languageTitles.append(title.isEmpty() ? QStringLiteral("Language ") + QString::number(i + 1) : title.front());
    }
}

void cSharedLang::FillLanguageList(QListWidget *aList)
{
    InitialiseLang();
    ErrorTrap trap(QStringLiteral("FillLanguageList"), moduleTag);
    trap([&] {
        aList->clear();
        // English goes in row 0, so row i of the list is language number i as LoadLanguage counts.
        aList->addItem(english);
    });
    // Called outside the trap because it traps its own failures.
    LoadAllLanguages();
    trap([&] { aList->addItems(m_languageTitles); });
}

void cSharedLang::SetListToSelected(const QString &LanguageID, QListWidget *lstLanguages)
{
    // There is no break, so the last matching row stays selected.
    for (int i = 0; i < lstLanguages->count(); ++i) {
        if (lstLanguages->item(i)->text() == LanguageID)
            lstLanguages->setCurrentRow(i);
    }
    if (lstLanguages->currentRow() == -1)
        lstLanguages->setCurrentRow(0);
}

void cSharedLang::LoadLanguage(int16_t LanguageNum)
{
    InitialiseLang();
    // Asking for English while already English does nothing. Any other number below 1 turns the
    // table round instead.
    if (m_currentTitle == english && LanguageNum == 0)
        return;
    if (LanguageNum < 1) {
        RevertToEnglish();
        return;
    }
    ErrorTrap trap(QStringLiteral("LoadLanguage"), moduleTag);
    QString title;
    // An out-of-range number raises error 9, which is logged here, and nothing changes.
    if (!trap([&] { title = LanguageTitle(LanguageNum); }))
        return;
    // A language whose title is already current is not read again.
    if (title == m_currentTitle)
        return;
    loadTable(LanguageNum);
}

bool cSharedLang::loadTable(int16_t LanguageNum)
{
    // The table is emptied before reading. If the read fails, the table stays empty and lookups
    // return their arguments.
    m_translations = QStringList();
    const std::optional<QStringList> lines = readLanguageLines(
        languagesFolder() + QLatin1Char('/') + m_languageFiles.at(LanguageNum - 1), false, QStringLiteral("LoadLanguage"));
    if (!lines)
        return false;
    for (qsizetype i = 0; i < lines->size(); ++i) {
        if (i == 0)
            m_currentTitle = lines->at(i);
        else
            m_translations->append(BeforeBreak(lines->at(i)) + languageBreak + AfterBreak(lines->at(i)));
    }
    // The binary search in FindKeyIndex needs this ordering.
    SortCollection(*m_translations);
    return true;
}

void cSharedLang::RevertToEnglish()
{
    InitialiseLang();
    // This guard keeps a second call from flipping the table back to the translated direction.
    if (m_currentTitle == english)
        return;
    m_currentTitle = english;
    if (!m_translations)
        return;
    for (QString &entry : *m_translations)
        entry = AfterBreak(entry) + languageBreak + BeforeBreak(entry);
    SortCollection(*m_translations);
}

void cSharedLang::Localise(QWidget *MainForm, int16_t LanguageIndex)
{
    InitialiseLang();
    ErrorTrap trap(QStringLiteral("Localise"), moduleTag);
    // The form's current translated texts are first mapped back to English, then the new language
    // is applied. Each step is trapped on its own, so a failure does not stop the steps after it.
    trap([&] { LoadLanguage(0); });
    trap([&] { TranslateForm(MainForm); });
    trap([&] { LoadLanguage(LanguageIndex); });
    trap([&] { TranslateForm(MainForm); });
}

bool cSharedLang::FontPresent(const QString &fontName)
{
    // The cache is created on first use. It holds only fonts already found, in the installed
    // spelling.
    if (!m_fontCache)
        m_fontCache = QStringList();
    const cSharedText &text = gSharedText();
    for (const QString &cached : *m_fontCache) {
        if (text.StringsEqual(cached, fontName))
            return true;
    }
    for (const QString &installed : QFontDatabase::families()) {
        if (text.StringsEqual(installed, fontName)) {
            m_fontCache->append(installed);
            return true;
        }
    }
    return false;
}

using cSharedLangWalk::forEachControl;
using cSharedLangWalk::SkipControl;
using cSharedLangWalk::walkStep;

void cSharedLang::ChangeFont(QWidget *aForm)
{
    const QString routine = QStringLiteral("ChangeFont");
    const QString name = trimBlanks(FormFontName);
    if (name.isEmpty())
        return;
    bool present = false;
    walkStep(routine, [&] { present = FontPresent(name); });
    // The name is cleared so later forms do not search and log again.
    if (!present) {
        walkStep(routine, [&] {
            gSharedLogging().LogEvent(QStringLiteral("Cannot set font to ") + name + QStringLiteral(". Not present."));
        });
        FormFontName.clear();
        return;
    }
    using Kind = TranslatableForm::Kind;
    using Property = TranslatableForm::Property;
    forEachControl(aForm, [&](const TranslatableForm::Control &control) {
        switch (control.kind) {
        case Kind::CommandButton:
            walkStep(routine, [&] {
                // A button that uses Webdings keeps that font.
                if (TranslatableForm::property(control.object, Property::Fontname) != QLatin1String("Webdings"))
                    TranslatableForm::setProperty(control.object, Property::Fontname, name);
            });
            break;
        case Kind::Label:
        case Kind::CheckBox:
        case Kind::OptionButton:
        case Kind::Frame:
        case Kind::TextBox:
        case Kind::MenuItem:
        case Kind::ComboBox:
            walkStep(routine, [&] { TranslatableForm::setProperty(control.object, Property::Fontname, name); });
            break;
        case Kind::PictureBox:
            // A widget follows its form's font unless its own is set: pin it before the form's changes.
            walkStep(routine, [&] {
                if (auto *picture = qobject_cast<QWidget *>(control.object)) {
                    QFont font = picture->font();
                    font.setFamily(font.family());
                    picture->setFont(font);
                }
            });
            break;
        // Timers have no font to set.
        case Kind::Timer: break;
        case Kind::ListView:
        case Kind::Toolbar:
        case Kind::ToolTipControl:
        case Kind::TabStrip:
        case Kind::Other:
            // These kinds are given Property::Font, not Fontname.
            walkStep(routine, [&] { TranslatableForm::setProperty(control.object, Property::Font, name); });
            break;
        }
    });
    // Only the family changes; the form keeps its font's size and style.
    QFont font = aForm->font();
    font.setFamily(name);
    aForm->setFont(font);
}

void cSharedLang::TranslateForm(QWidget *aForm)
{
    InitialiseLang();
    const QString routine = QStringLiteral("TranslateForm");
    // A SkipControl thrown by ChangeFont's own steps, outside any control, is caught here so that
    // translation still runs.
    try {
        ChangeFont(aForm);
    } catch (const SkipControl &) {
    }
    // The caption is translated for any widget, translatable form or not.
    aForm->setWindowTitle(GetTranslation(aForm->windowTitle()));

    using Kind = TranslatableForm::Kind;
    using Property = TranslatableForm::Property;
    // Reads the property, looks it up, and writes it back. A missing property skips the rest of
    // the control.
    const auto translate = [&](QObject *object, Property property) {
        walkStep(routine, [&] {
            TranslatableForm::setProperty(object, property, GetTranslation(TranslatableForm::property(object, property)));
        });
    };
    forEachControl(aForm, [&](const TranslatableForm::Control &control) {
        QObject *object = control.object;
        switch (control.kind) {
        case Kind::CommandButton:
        case Kind::Label:
        case Kind::CheckBox:
        case Kind::OptionButton:
        case Kind::Frame:
            translate(object, Property::Caption);
            translate(object, Property::ToolTipText);
            break;
        case Kind::TextBox:
            translate(object, Property::Text);
            translate(object, Property::ToolTipText);
            break;
        case Kind::MenuItem: translate(object, Property::Caption); break;
        case Kind::ListView: {
            int count = 0;
            walkStep(routine, [&] { count = TranslatableForm::columnHeaderCount(object); });
            // Column headers are counted from 1 here, while tabs below are counted from 0.
            for (int i = 1; i <= count; ++i) {
                walkStep(routine, [&] {
                    TranslatableForm::setColumnHeaderText(object, i,
                                                          GetTranslation(TranslatableForm::columnHeaderText(object, i)));
                });
            }
            translate(object, Property::ToolTipText);
            break;
        }
        case Kind::Toolbar: {
            QList<QObject *> buttons;
            walkStep(routine, [&] { buttons = TranslatableForm::toolbarButtons(object); });
            // Each button's caption and tip are translated, then the text of each item on its
            // menu.
            for (QObject *button : buttons) {
                translate(button, Property::Caption);
                translate(button, Property::ToolTipText);
                QList<QObject *> items;
                walkStep(routine, [&] { items = TranslatableForm::buttonMenus(button); });
                for (QObject *item : items)
                    translate(item, Property::Text);
            }
            break;
        }
        case Kind::ToolTipControl:
        case Kind::ComboBox:
        case Kind::PictureBox: translate(object, Property::ToolTipText); break;
        case Kind::Timer: break;
        case Kind::TabStrip:
        // Other is handled like a tab strip. A control without a tab count fails as a missing
        // property and is skipped.
        case Kind::Other: {
            int count = 0;
            walkStep(routine, [&] { count = TranslatableForm::tabCount(object); });
            for (int i = 0; i < count; ++i) {
                walkStep(routine, [&] {
                    TranslatableForm::setTabCaption(object, i, GetTranslation(TranslatableForm::tabCaption(object, i)));
                });
            }
            break;
        }
        }
    });
}
