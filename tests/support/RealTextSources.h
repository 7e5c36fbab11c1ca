#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Real text of many languages that the system's packages install (scripts/setup), each file read
// in its own encoding. A source that is not installed gives nothing; one that is installed but does
// not decode as its encoding fails the test.
namespace RealTextSources {
// The lines of a file in the named encoding ("UTF-8", "ISO-8859-1", ...), empty ones left out; of
// a long file, every so many lines evenly, to about the most given.
QStringList linesOf(const QString &path, const char *encoding, qsizetype most);
// The words of a hunspell dictionary (.dic), in the encoding its .aff names, sampled so.
QStringList hunspellWords(const QString &dictionary, qsizetype most);

struct Catalog
{
    QString language;       // as the locale folder names it: "ru", "zh_TW", "sr@latin"
    QStringList texts;      // the translations of all its iso-codes catalogs, each once
};
QList<Catalog> isoCodesCatalogs();

// The lines of gzip'd manual pages of a folder such as /usr/share/man/ja, read as UTF-8: of a
// folder of more than count pages, every so many in file name order.
QStringList manualPageLines(const QString &folder, qsizetype count);
// The lines of the packages' copyright files, read as UTF-8.
QStringList copyrightLines();
}
