#include "editor/cDict.h"

#include "core/cSharedFileSubs.h"
#include "core/cSharedLogging.h"
#include "platform/runtime/ErrorTrap.h"
#include "platform/runtime/FileNumbers.h"
#include "platform/runtime/VbError.h"

#include <QFileInfo>

namespace {
const QString moduleTag = QStringLiteral("cSharedDict");

// Some thirty times the largest list of the 12dicts collection (about 1 MB), and above the
// largest public word lists: a file beyond it is no word list, and reading it whole would take
// what memory its size asks for.
constexpr qint64 maxListBytes = 32 * 1024 * 1024;

QString key(const QString &word)
{
    return word.toCaseFolded();
}

// Print # of one line through a number of our own, every failure raised: the caller must know
// whether the word reached the file. A word that the code page of a Windows-1252 list cannot
// hold would read back as another word: error 5, nothing written.
void appendLine(const QString &filename, const QString &line)
{
    const int16_t fileNumber = gSharedFileSubs().OpenAppendFile(filename);
    if (fileNumber <= 0)
        throw VbError(VbErr::PathFileAccessError, moduleTag);
    FileNumbers::writeThenClose(fileNumber, [&] {
        if (!FileNumbers::holds(fileNumber, line))
            throw VbError(VbErr::InvalidProcedureCall, moduleTag);
        FileNumbers::printLine(fileNumber, line);
    });
}
}

void cDict::AddNewWord(const QString &Word)
{
    if (m_filename.isEmpty() || WordExists(Word))
        return;
    if (Word.isEmpty() || Word.contains(u'\r') || Word.contains(u'\n'))
        throw VbError(VbErr::InvalidProcedureCall, moduleTag);
    const QString folded = key(Word);
    m_words.insert(folded);
    try {
        appendLine(m_filename, Word);
    } catch (...) {
        m_words.remove(folded);
        throw;
    }
}

int16_t cDict::LoadDict(const QString &Filename, int16_t ClearFirst)
{
    cSharedFileSubs &files = gSharedFileSubs();
    m_filename = Filename;
    if (ClearFirst)
        m_words.clear();
    if (!files.FileExists(Filename)) {
        gSharedLogging().AddAction(QStringLiteral("Could not find ") + Filename);
        if (m_words.isEmpty())
            Available = 0;
        return 0;
    }
    const qint64 size = QFileInfo(Filename).size();
    if (size == 0 || size > maxListBytes) {
        gSharedLogging().AddAction(Filename + (size == 0 ? QStringLiteral(" is empty") : QStringLiteral(" is too large")));
        if (m_words.isEmpty())
            Available = 0;
        return 0;
    }

    ErrorTrap trap(QStringLiteral("LoadDict"), moduleTag);
    const ErrorTrap::TextOf tight = [](const VbError &error) { return ErrorTrap::tightText(error); };
    // The runtime decodes the file line by line (each as its bytes tell) and ends a line at CR LF,
    // LF or CR, so a list written on any system reads one word a line. The bound holds also for a
    // file that grew since its size was taken.
    const int16_t fileNumber = files.OpenFile(Filename, maxListBytes);
    if (fileNumber > 0) {
        trap.run([&] {
            while (!FileNumbers::eof(fileNumber)) {
                const QString word = FileNumbers::lineInput(fileNumber);
                if (!word.isEmpty())
                    m_words.insert(key(word));
            }
        }, tight);
        trap.run([&] { FileNumbers::close(fileNumber); }, tight);
    }

    const auto count = int32_t(m_words.size());
    if (count >= 1) {
        gSharedLogging().AddAction(QStringLiteral("Loaded dictionary '") + Filename
                                   + QStringLiteral("' and total words now equal ") + QString::number(count)
                                   + QStringLiteral("."));
        Available = -1;
    }
    return 0;
}

int16_t cDict::WordExists(const QString &Word) const
{
    return m_words.contains(key(Word)) ? -1 : 0;
}
