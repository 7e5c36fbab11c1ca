#pragma once

#include <QByteArray>
#include <QHash>
#include <QLibrary>
#include <QStringList>

#include <cstdint>

// The native text library libtagwright.so, loaded at the first call of any of its functions;
// each function is looked up by name at its first call. A library or function that cannot be
// found or loaded raises error 48 in the caller. The library is looked for beside the
// executable, then in the installed library folder; tests point it elsewhere.
class TagwrightLibrary
{
public:
    static TagwrightLibrary &instance();

    static QStringList defaultFolders();
    // The folders searched, in order; an empty list restores the defaults. Unloads the library,
    // so the next call loads it from the new place.
    void setFolders(const QStringList &folders);
    QStringList folders() const { return m_folders; }

    // The functions over UTF-8 bytes. The in-place ones return the changed text; the others
    // write into an output buffer of `capacity` blanks and return it cut to the result.
    int32_t wordCount(const QByteArray &text);
    QByteArray stripHtml(QByteArray text);
    QByteArray removeChar(QByteArray text, char32_t character);
    QByteArray replace(QByteArray text, char32_t sought, char32_t replacement);
    QByteArray htmlToChar(const QByteArray &input, qsizetype capacity);
    QByteArray convertKnownFormatting(const QByteArray &input, qsizetype capacity);
    QByteArray removeExtraSpaces(const QByteArray &input, qsizetype capacity);

    // The library's function of that name, cast to its type; raises error 48.
    template <class Function>
    Function function(const char *name)
    {
        return reinterpret_cast<Function>(resolve(name));
    }

private:
    TagwrightLibrary();
    QFunctionPointer resolve(const char *name);
    void load();

    using OutputFunction = size_t (*)(const char *, size_t, char *, size_t);
    QByteArray intoBuffer(const char *name, const QByteArray &input, qsizetype capacity);

    QStringList m_folders;
    QLibrary m_library;
    QHash<QByteArray, QFunctionPointer> m_functions;
};
