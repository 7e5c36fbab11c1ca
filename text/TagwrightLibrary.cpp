/*
 * Loads the native text library on first use from the first listed folder holding the file, caches
 * each function pointer it resolves by name, and wraps the native calls over UTF-8 byte arrays.
 * resolve() is the one way to reach a function: it loads the library when nothing is loaded and
 * raises error FileDllNotFound when the file or symbol is missing. setFolders() drops the cache
 * and unloads, so the next call searches again. In-place calls cut the text to the length the
 * native code returns. Buffer calls retry once at the length the native code reports when their
 * first buffer was too small.
 */
#include "text/TagwrightLibrary.h"

#include "native/tagwright/tagwright.h"
#include "platform/runtime/VbError.h"

#include "BuildConfig.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {
// Joined to each searched folder to form the full path tried.
const QString fileName = QStringLiteral("libtagwright.so");
const QString source = QStringLiteral("cHtml");
}

TagwrightLibrary &TagwrightLibrary::instance()
{
    // Allocated once and never deleted, so no destruction order at exit can leave callers holding
    // a dead object.
    static auto *library = new TagwrightLibrary;
    return *library;
}

TagwrightLibrary::TagwrightLibrary()
    : m_folders(defaultFolders())
{
}

QStringList TagwrightLibrary::defaultFolders()
{
    return {QCoreApplication::applicationDirPath(), QString::fromUtf8(BuildConfig::installedLibraryFolder)};
}

void TagwrightLibrary::setFolders(const QStringList &folders)
{
    // The cached pointers belong to the library being unloaded and must go with it.
    m_functions.clear();
    if (m_library.isLoaded())
        m_library.unload();
    m_library.setFileName(QString());
    // An empty list falls back to the defaults, so some folder is always searched.
    m_folders = folders.isEmpty() ? defaultFolders() : folders;
}

void TagwrightLibrary::load()
{
    // Gathers the error string of each failed load, each after a space, for the final message.
    QString reasons;
    for (const QString &folder : std::as_const(m_folders)) {
        const QString path = QDir(folder).absoluteFilePath(fileName);
        // A folder without the file adds nothing to the reasons.
        if (!QFileInfo::exists(path))
            continue;
        // The full path: the library is never looked for on the system's search path.
        m_library.setFileName(path);
        // The first folder that loads wins, and later folders are not tried.
        if (m_library.load())
            return;
        reasons += QLatin1Char(' ') + m_library.errorString();
    }
    // No path is left behind after a failure. If no folder held the file, the message ends at the
    // file name.
    m_library.setFileName(QString());
    throw VbError(VbErr::FileDllNotFound, source,
                  VbError::describe(VbErr::FileDllNotFound) + QStringLiteral(" ") + fileName + reasons);
}

QFunctionPointer TagwrightLibrary::resolve(const char *name)
{
    const QByteArray key(name);
    // A cached hit returns without touching the library, so it works only while the library stays
    // loaded.
    if (const auto found = m_functions.constFind(key); found != m_functions.constEnd())
        return found.value();
    if (!m_library.isLoaded())
        load();
    const QFunctionPointer function = m_library.resolve(name);
    if (!function) {
        throw VbError(VbErr::FileDllNotFound, source,
                      VbError::describe(VbErr::FileDllNotFound) + QStringLiteral(" ") + fileName
                          + QStringLiteral(": no function ") + QString::fromLatin1(key));
    }
    // Only found functions are cached, so a missing one is looked up again on each call.
    m_functions.insert(key, function);
    return function;
}

int32_t TagwrightLibrary::wordCount(const QByteArray &text)
{
    return function<decltype(&cWordCount)>("cWordCount")(text.constData(), size_t(text.size()));
}

QByteArray TagwrightLibrary::stripHtml(QByteArray text)
{
    const auto strip = function<decltype(&cStripHTML)>("cStripHTML");
    // The native call edits the bytes in place and returns the new length, which the array is cut
    // to.
    text.resize(qsizetype(strip(text.data(), size_t(text.size()))));
    return text;
}

QByteArray TagwrightLibrary::removeChar(QByteArray text, char32_t character)
{
    const auto remove = function<decltype(&cRemoveChar)>("cRemoveChar");
    text.resize(qsizetype(remove(text.data(), size_t(text.size()), character)));
    return text;
}

QByteArray TagwrightLibrary::replace(QByteArray text, char32_t sought, char32_t replacement)
{
    const auto replaceIn = function<decltype(&cReplace)>("cReplace");
    const qsizetype length = text.size();
    // The first call offers room equal to the text length. Replacing 'a' with '€' in "aa" needs 6
    // bytes, not 2, so the array grows to 6 and the second call still passes the original length 2
    // as the input size.
    size_t resultLength = replaceIn(text.data(), size_t(length), size_t(length), sought, replacement);
    if (resultLength > size_t(length)) {
        // A longer replacement character: give the text the room it needs and call again.
        text.resize(qsizetype(resultLength));
        resultLength = replaceIn(text.data(), size_t(length), resultLength, sought, replacement);
    }
    text.resize(qsizetype(resultLength));
    return text;
}

QByteArray TagwrightLibrary::intoBuffer(const char *name, const QByteArray &input, qsizetype capacity)
{
    const auto convert = function<OutputFunction>(name);
    QByteArray buffer(capacity, ' ');
    // The first buffer holds `capacity` blanks. A reported length above that gets a new buffer of
    // exactly that length and one more call, and the result is cut to the final length.
    size_t length = convert(input.constData(), size_t(input.size()), buffer.data(), size_t(buffer.size()));
    if (length > size_t(buffer.size())) {
        buffer = QByteArray(qsizetype(length), ' ');
        length = convert(input.constData(), size_t(input.size()), buffer.data(), size_t(buffer.size()));
    }
    buffer.truncate(qsizetype(length));
    return buffer;
}

QByteArray TagwrightLibrary::htmlToChar(const QByteArray &input, qsizetype capacity)
{
    return intoBuffer("cHtmlToChar", input, capacity);
}

QByteArray TagwrightLibrary::convertKnownFormatting(const QByteArray &input, qsizetype capacity)
{
    return intoBuffer("cConvertKnownFormatting", input, capacity);
}

QByteArray TagwrightLibrary::removeExtraSpaces(const QByteArray &input, qsizetype capacity)
{
    return intoBuffer("cRemoveExtraSpaces", input, capacity);
}
