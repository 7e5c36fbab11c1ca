#include "core/LoggedAddress.h"

#include <algorithm>
#include <optional>

namespace {
// The end of a scheme's "://", or -1: a "://" after anything but a scheme's characters is none.
qsizetype schemeEnd(const QString &address)
{
    const qsizetype found = address.indexOf(QLatin1String("://"));
    if (found <= 0)
        return -1;
    const bool schemeOnly = std::all_of(address.cbegin(), address.cbegin() + found, [](QChar c) {
        return c.isLetterOrNumber() || c == u'+' || c == u'-' || c == u'.';
    });
    return schemeOnly ? found + 3 : -1;
}

qsizetype firstOf(const QString &text, std::initializer_list<char16_t> characters, qsizetype from)
{
    qsizetype first = text.size();
    for (const char16_t c : characters) {
        const qsizetype found = text.indexOf(QChar(c), from);
        if (found >= 0)
            first = std::min(first, found);
    }
    return first;
}

struct Credentials {
    qsizetype start;   // where the user name begins
    qsizetype at;      // the "@" that ends the password
};

std::optional<Credentials> credentialsOf(const QString &address)
{
    // After a scheme's "//", or from the start of a text without one (a proxy's "host:port").
    const qsizetype start = std::max<qsizetype>(schemeEnd(address), 0);
    // A well-formed host part ends at the first "/", "\", "?" or "#", and only an "@" before that
    // ends a user name. Once a ":" stands before it, a password follows, typed as it is: it may
    // hold any of those and "@" too, so everything up to the last "@" of the text may be part of it.
    const qsizetype pathStart = firstOf(address, {u'/', u'\\', u'?', u'#'}, start);
    const qsizetype colon = address.indexOf(u':', start);
    const qsizetype searchEnd = colon >= 0 && colon < pathStart ? address.size() : pathStart;
    if (searchEnd <= start)
        return std::nullopt;
    const qsizetype at = address.lastIndexOf(u'@', searchEnd - 1);
    if (at < start)
        return std::nullopt;
    return Credentials{start, at};
}

bool isWordCharacter(QChar c)
{
    return c.isLetterOrNumber() || c == u'-' || c == u'_' || c == u'~';
}

// Every place where `word` stands as a whole word of `text` is masked.
void maskWord(QString &text, const QString &word)
{
    static const QString mask = QStringLiteral("***");
    for (qsizetype found = text.indexOf(word); found >= 0; found = text.indexOf(word, found)) {
        const qsizetype after = found + word.size();
        const bool inWord = (found > 0 && isWordCharacter(text.at(found - 1)))
                            || (after < text.size() && isWordCharacter(text.at(after)));
        if (inWord) {
            found = after;
            continue;
        }
        text.replace(found, word.size(), mask);
        found += mask.size();
    }
}
}

QString LoggedAddress::of(const QString &address)
{
    const std::optional<Credentials> credentials = credentialsOf(address);
    if (!credentials)
        return address;
    return address.left(credentials->start) + address.mid(credentials->at + 1);
}

QString LoggedAddress::inText(const QString &text, const QString &address)
{
    const std::optional<Credentials> credentials = credentialsOf(address);
    if (!credentials)
        return text;
    QString masked = text;
    QString word;
    for (const QChar c : address.mid(credentials->start, credentials->at - credentials->start) + u' ') {
        if (isWordCharacter(c)) {
            word += c;
        } else if (!word.isEmpty()) {
            maskWord(masked, word);
            word.clear();
        }
    }
    return masked;
}
