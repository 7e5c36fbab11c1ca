#include "RealTextSources.h"

#include "MoCatalog.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QStringTokenizer>

#include <limits>

#include <zlib.h>

namespace {
QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList decodedLines(const QByteArray &bytes, const char *encoding, const QString &path, qsizetype most)
{
    QStringDecoder decoder(encoding);
    if (!decoder.isValid()) {
        ADD_FAILURE() << "no decoder for " << encoding << " (" << path.toStdString() << ")";
        return {};
    }
    const QString text = decoder.decode(bytes);
    if (decoder.hasError()) {
        ADD_FAILURE() << path.toStdString() << " is not " << encoding;
        return {};
    }
    // Any bytes decode in a code page of one byte a character: a file said to be in one that is
    // UTF-8 beyond ASCII throughout is said wrong.
    if (QStringConverter::encodingForName(encoding) != QStringConverter::Utf8) {
        QStringDecoder utf8(QStringConverter::Utf8);
        const QString asUtf8 = utf8.decode(bytes);
        // Pure ASCII decodes to as many characters as bytes. Any multi-byte sequence, such as C3
        // A9 for é, makes the sizes differ.
        if (!utf8.hasError() && asUtf8.size() != bytes.size())
            ADD_FAILURE() << path.toStdString() << " is UTF-8, not " << encoding;
    }
    const qsizetype step = std::max<qsizetype>(1, (bytes.count('\n') + 1) / most);
    QStringList lines;
    qsizetype n = 0;
    for (QStringView line : QStringTokenizer(text, u'\n')) {
        // n counts every line, empty ones too, so the sample follows positions in the file.
        if (n++ % step != 0)
            continue;
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (!line.isEmpty())
            lines << line.toString();
    }
    return lines;
}

QByteArray gunzipped(const QByteArray &bytes, const QString &path)
{
    z_stream stream {};
    // 16 + MAX_WBITS makes zlib expect a gzip header and trailer.
    if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK)
        return {};
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(bytes.constData()));
    stream.avail_in = uInt(bytes.size());
    QByteArray out;
    char buffer[65536];
    int status = Z_OK;
    // Each pass fills up to 64 KiB and appends what was written. Z_STREAM_END ends the loop
    // normally, while an error, or Z_BUF_ERROR on cut-off input, ends it otherwise.
    while (status == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef *>(buffer);
        stream.avail_out = sizeof buffer;
        status = inflate(&stream, Z_NO_FLUSH);
        out.append(buffer, qsizetype(sizeof buffer - stream.avail_out));
    }
    inflateEnd(&stream);
    if (status != Z_STREAM_END) {
        ADD_FAILURE() << path.toStdString() << " does not decompress";
        return {};
    }
    return out;
}
}

QStringList RealTextSources::linesOf(const QString &path, const char *encoding, qsizetype most)
{
    return decodedLines(contentOf(path), encoding, path, most);
}

QStringList RealTextSources::hunspellWords(const QString &dictionary, qsizetype most)
{
    QString affix = dictionary;
    // Swaps the last four characters, so de_DE.dic becomes de_DE.aff; the path must end in a
    // four-character extension.
    affix.replace(affix.size() - 4, 4, QStringLiteral(".aff"));
    QByteArray encoding = "ISO-8859-1";     // hunspell's own default
    for (const QByteArray &line : contentOf(affix).split('\n')) {
        // When several SET lines appear, the last one wins.
        if (line.startsWith("SET "))
            encoding = line.mid(4).trimmed();
    }
    QStringList words = linesOf(dictionary, encoding.constData(), most);
    if (!words.isEmpty())
        words.removeFirst();    // the count of entries
    for (QString &word : words) {
        // An entry is the word, then "/" and its affix flags, then its fields after a tab or space.
        qsizetype end = 0;
        while (end < word.size() && word.at(end) != u'/' && word.at(end) != u'\t' && word.at(end) != u' ')
            end += word.at(end) == u'\\' ? 2 : 1;
        word = word.left(end).remove(QLatin1Char('\\'));
    }
    // An entry that starts with a slash or a blank leaves an empty word, which is dropped here.
    words.removeAll(QString());
    return words;
}

QList<RealTextSources::Catalog> RealTextSources::isoCodesCatalogs()
{
    QList<Catalog> catalogs;
    const QDir locales(QStringLiteral("/usr/share/locale"));
    for (const QString &language : locales.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        const QDir folder(locales.filePath(language + QStringLiteral("/LC_MESSAGES")));
        Catalog catalog {language, {}};
        // Symbolic links give the same catalogs under their older names.
        for (const QFileInfo &file : folder.entryInfoList({QStringLiteral("iso_*.mo")}, QDir::Files | QDir::NoSymLinks, QDir::Name)) {
            QString error;
            // On error translations returns an empty list, so the failing catalog adds nothing and
            // the language's other catalogs still count.
            catalog.texts += MoCatalog::translations(contentOf(file.filePath()), error);
            if (!error.isEmpty())
                ADD_FAILURE() << file.filePath().toStdString() << ": " << error.toStdString();
        }
        // Each text is kept once across all the language's catalogs, in sorted order; a language
        // with no texts is left out.
        catalog.texts.sort();
        catalog.texts.removeDuplicates();
        if (!catalog.texts.isEmpty())
            catalogs << catalog;
    }
    return catalogs;
}

QStringList RealTextSources::manualPageLines(const QString &folder, qsizetype count)
{
    QStringList paths;
    QDirIterator files(folder, {QStringLiteral("*.gz")}, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QFileInfo file(files.next());
        if (!file.isSymLink())
            paths << file.filePath();
    }
    paths.sort();
    QStringList lines;
    // count must be above zero. Example: 250 pages with count 100 give step 2, so 125 pages are
    // read; 50 pages give step 1, so all are read.
    const qsizetype step = std::max<qsizetype>(1, paths.size() / count);
    for (qsizetype i = 0; i < paths.size(); i += step)
        lines += decodedLines(gunzipped(contentOf(paths.at(i)), paths.at(i)), "UTF-8", paths.at(i), std::numeric_limits<qsizetype>::max());
    return lines;
}

QStringList RealTextSources::copyrightLines()
{
    QStringList lines;
    const QDir docs(QStringLiteral("/usr/share/doc"));
    for (const QString &package : docs.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        const QString path = docs.filePath(package + QStringLiteral("/copyright"));
        if (QFileInfo::exists(path))
            lines += linesOf(path, "UTF-8", std::numeric_limits<qsizetype>::max());
    }
    return lines;
}
