/*
 * Checks words against seven word lists from the folder "Dict" and colours the unknown words of a
 * rich-text box. The first DictAvailable or WordOK call runs InitDict, which loads the lists into
 * a shared array while pumping messages. WordOK accepts numbers and dates first, then asks each
 * list through anyListHolds. SpellCheckRichText blanks every character that cannot be part of a
 * word, keeping positions, splits the text at blanks and colours each rejected span within one
 * edit block, saving the caret before and restoring it after.
 */
#include "editor/cSharedSpell.h"

#include "BuildConfig.h"
#include "core/cSHAREDDelay.h"
#include "core/cSharedFileSubs.h"
#include "core/cSharedLogging.h"
#include "editor/TextEditBlock.h"
#include "platform/forms/WindowUpdateLock.h"
#include "platform/richtext/RichTextBox.h"
#include "platform/runtime/ErrorTrap.h"
#include "platform/runtime/VbConv.h"
#include "platform/runtime/VbDate.h"
#include "platform/seams/AppFacts.h"
#include "platform/seams/DialogHost.h"

#include <QStringList>
#include <QTextCharFormat>

#include <algorithm>

namespace {
// Module name given to ErrorTrap and VbError for every failure reported from this file.
const QString moduleTag = QStringLiteral("cSpell");

// By list index: the user's own words first, then the public lists.
const std::array<QString, cSharedSpell::ListCount> listFiles = {
    QStringLiteral("Custom.txt"), QStringLiteral("2of12inf.txt"), QStringLiteral("5desk.txt"),
    QStringLiteral("2of4brif.txt"), QStringLiteral("2of12.txt"), QStringLiteral("6of12.txt"),
    QStringLiteral("3esl.txt"),
};

QString dictFolder()
{
    return AppFacts::resourceFolder(QStringLiteral("Dict"));
}

// The runtime's numeric test: a number as the system locale writes one. A number beyond the
// double range is none, as the runtime cannot hold it.
bool isNumber(const QString &word)
{
    try {
        return Vb::readNumber(word).has_value();
    } catch (const VbError &) {
        return false;
    }
}

// The runtime's date test, tried only where a date can be: no form of a date lacks a digit.
bool isDate(const QString &word)
{
    const bool hasDigit = std::any_of(word.cbegin(), word.cend(), [](QChar c) { return c.isDigit(); });
    return hasDigit && VbDate::fromText(word).has_value();
}

// The characters CleanUpScene keeps; the accented letters are lowercase only, so "É" or "-"
// becomes a blank.
bool isKept(char16_t c)
{
    switch (c) {
    case u' ': case u'\'':
    case u'á': case u'é': case u'í': case u'ñ': case u'ó': case u'ú':
        return true;
    default:
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
    }
}
}

int16_t cSharedSpell::DictAvailable()
{
    // InitDict sets m_initialised itself, so this runs it at most once even when the folder is
    // missing.
    if (!m_initialised)
        InitDict();
    return m_available;
}

int16_t cSharedSpell::WordOK(const QString &Word)
{
    ErrorTrap trap(QStringLiteral("WordOK"), moduleTag);
    if (!m_initialised)
        trap([&] { InitDict(); });
    bool known = false;
    trap([&] { known = isNumber(Word) || isDate(Word); });
    // -1 is the runtime's true and 0 its false, as with every int16_t result here.
    if (known)
        return -1;
    // A local copy keeps this set of lists alive through both lookups even if m_lists is replaced
    // meanwhile.
    const std::shared_ptr<Lists> lists = m_lists;
    if (anyListHolds(Word, lists))
        return -1;
    if (Word.contains(QLatin1String("'s"), Qt::CaseInsensitive)) {
        QString shortened = Word;
        // Every "'s" goes, in any case: "Tom's" is tried as "Tom".
        shortened.remove(QLatin1String("'s"), Qt::CaseInsensitive);
        if (anyListHolds(shortened, lists))
            return -1;
    }
    return 0;
}

bool cSharedSpell::anyListHolds(const QString &word, const std::shared_ptr<Lists> &lists)
{
    // The lists are null when the folder was missing at set-up, so each lookup then writes seven
    // log lines.
    if (!lists) {
        // Without lists every lookup fails, and each failure is a line of its own.
        for (int i = 0; i < ListCount; ++i)
            ErrorTrap::logAction(ErrorTrap::standardText(VbError(VbErr::SubscriptOutOfRange)), QStringLiteral("WordOK"),
                                 moduleTag);
        return false;
    }
    return std::any_of(lists->cbegin(), lists->cend(), [&word](const cDict &list) { return list.WordExists(word); });
}

int16_t cSharedSpell::InitDict()
{
    // Set first: a DictAvailable from the pumping below must not start a second set-up.
    m_initialised = true;
    m_available = 0;
    const QString folder = dictFolder();
    // Returns before creating lists: m_lists stays null on the first run and the checker stays
    // unavailable.
    if (!gSharedFileSubs().FolderExists(folder))
        return 0;
    const auto lists = std::make_shared<Lists>();
    // Published before loading, so that the comparison after the loop can tell whether a nested
    // set-up has replaced it.
    m_lists = lists;
    for (int i = 0; i < ListCount; ++i) {
        (*lists)[i].LoadDict(folder + QLatin1Char('/') + listFiles[i], 0);
        gSHAREDDelay().RegularDoEvents();
    }
    // A set-up started meanwhile has replaced these lists and decided.
    if (m_lists != lists)
        return m_available;
    // Index 0, the user's own list, is skipped: its words alone never make the checker available.
    if (std::any_of(lists->cbegin() + 1, lists->cend(), [](const cDict &list) { return list.Available != 0; }))
        m_available = -1;
    gSharedLogging().LogEvent(QStringLiteral("Dictionaries initialised"), false);
    return m_available;
}

void cSharedSpell::AddWordToCustomDict(const QString &Word)
{
    // Null before the first set-up or after one that found no folder.
    if (!m_lists)
        throw VbError(VbErr::SubscriptOutOfRange, moduleTag);
    (*m_lists)[0].AddNewWord(Word);
}

void cSharedSpell::CleanUpScene(QString &StringToClean)
{
    for (QChar &c : StringToClean) {
        if (!isKept(c.unicode()))
            c = u' ';
    }
}

void cSharedSpell::SpellCheckRichText(RichTextBox &txtMain, int16_t Force, int32_t FGColour, int32_t Spellingcolour)
{
    ErrorTrap trap(QStringLiteral("SpellCheck"), moduleTag);
    int16_t available = 0;
    trap([&] { available = DictAvailable(); });
    // Returns before the lock is taken and the caret saved, so nothing needs undoing.
    if (!available)
        return;
    bool locked = false;
    // Only a lock taken by this call is released at the end.
    trap([&] { locked = WindowUpdateLock::LockWindowUpdate(&txtMain); });
    SaveCaret(txtMain);
    {
        TextEditBlock block(txtMain);
        QString text;
        trap([&] { text = txtMain.Text(); });
        QTextCharFormat plain;
        QTextCharFormat unknown;
        trap([&] {
            plain.setForeground(txtMain.colorOf(FGColour));
            // The whole text goes back to FGColour first, so a word corrected since the last check
            // loses its spelling colour.
            block.mergeCharFormat(0, text.size(), plain);
        });
        trap([&] { unknown.setForeground(txtMain.colorOf(Spellingcolour)); });
        CleanUpScene(text);

        // Words run between blanks; apostrophes at their ends are quotes, not part of the word.
        const qsizetype length = text.size();
        qsizetype end = 0;
        // Worked through "'hello' wrld": start skips to 1, end is 7, the trailing quote brings
        // last to 6, giving "hello"; then start skips the blank to 8 and end becomes 12, giving
        // "wrld".
        for (qsizetype start = 0; start < length; start = end) {
            while (start < length && (text.at(start) == u' ' || text.at(start) == u'\''))
                ++start;
            end = text.indexOf(u' ', start);
            if (end < 0)
                end = length;
            qsizetype last = end;
            while (last > start && text.at(last - 1) == u'\'')
                --last;
            // A span of apostrophes only ends with last equal to start and is passed over.
            if (last == start || WordOK(text.mid(start, last - start)))
                continue;
            block.mergeCharFormat(start, last - start, unknown);
        }
        // Restored inside the edit block, before it closes.
        RestoreCaret(txtMain);
    }
    if (locked)
        trap([&] { WindowUpdateLock::LockWindowUpdate(nullptr); });
}

void cSharedSpell::ShowInstructions()
{
    if (DictAvailable())
        return;
    const QStringList lines = {
        QStringLiteral("To enable spell checking, follow these instructions:"),
        QStringLiteral("1) Download the latest 12dicts from ") + QString::fromUtf8(BuildConfig::dictionaryDownload),
        QStringLiteral("2) Extract to ") + dictFolder(),
        QStringLiteral("3) Restart this program"),
    };
    // Lines joined with CR LF.
    DialogHost::instance().messageBox(lines.join(QStringLiteral("\r\n")), MsgBox::OKOnly, QString());
}

void cSharedSpell::SaveCaret(RichTextBox &box)
{
    m_savedCaret = box.SelStart();
}

void cSharedSpell::RestoreCaret(RichTextBox &box)
{
    box.setSelStart(m_savedCaret);
    // The box gets the focus back along with the caret.
    box.setFocus();
}
