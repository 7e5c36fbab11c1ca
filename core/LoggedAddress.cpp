#include "core/LoggedAddress.h"

#include <QUrl>

#include <algorithm>

namespace {
const QString mask = QStringLiteral("***");

bool isSchemeCharacter(QChar c)
{
    return c.unicode() < 128 && (c.isLetterOrNumber() || c == u'+' || c == u'-' || c == u'.');
}

// Where the authority begins: after a scheme's ":" and the slashes that follow it (curl takes one
// to three), after the slashes of a network path ("//host/..."), or at the start of a text with
// neither (a proxy's "host:port", a bare "host/path").
qsizetype authorityStart(const QString &address)
{
    qsizetype start = 0;
    const qsizetype colon = address.indexOf(u':');
    if (colon > 0 && address.at(0).unicode() < 128 && address.at(0).isLetter()
        && std::all_of(address.cbegin(), address.cbegin() + colon, isSchemeCharacter)
        && colon + 1 < address.size() && address.at(colon + 1) == u'/')
        start = colon + 1;
    while (start < address.size() && address.at(start) == u'/')
        ++start;
    return start;
}

// The address as curl reads it: the authority ends at the first "/", "?" or "#" ("\" does not end
// it), the user name and password run to its last "@", a host in "[...]" is an IPv6 address.
struct Reading {
    qsizetype authority = 0;       // where the authority begins
    qsizetype credentialsEnd = -1; // its last "@", or -1
    qsizetype host = 0;            // where the host begins
    qsizetype hostEnd = 0;         // where the host ends: at its port's ":" or the authority's end
    qsizetype end = 0;             // where the authority ends
    // A password typed as it is may hold "/", "?" or "#": after a ":" in the authority that may
    // begin one, an "@" further on may end it, so what follows the host may be part of it.
    bool restMayHoldPassword = false;
};

Reading readingOf(const QString &address)
{
    Reading reading;
    reading.authority = authorityStart(address);
    reading.end = address.size();
    for (const char16_t c : {u'/', u'?', u'#'}) {
        const qsizetype found = address.indexOf(QChar(c), reading.authority);
        if (found >= 0)
            reading.end = std::min(reading.end, found);
    }
    if (reading.end > reading.authority) {
        const qsizetype at = address.lastIndexOf(u'@', reading.end - 1);
        if (at >= reading.authority)
            reading.credentialsEnd = at;
    }
    reading.host = reading.credentialsEnd >= 0 ? reading.credentialsEnd + 1 : reading.authority;
    const bool bracketed = reading.host < reading.end && address.at(reading.host) == u'[';
    const qsizetype hostMark = bracketed ? address.indexOf(u']', reading.host) : address.indexOf(u':', reading.host);
    reading.hostEnd = hostMark >= 0 && hostMark < reading.end ? hostMark + (bracketed ? 1 : 0) : reading.end;
    const qsizetype firstColon = address.indexOf(u':', reading.authority);
    const bool colonInCredentials = firstColon >= 0 && firstColon < reading.credentialsEnd;
    const bool colonAfterHost = !bracketed && reading.hostEnd < reading.end;
    reading.restMayHoldPassword = (colonInCredentials || colonAfterHost) && address.indexOf(u'@', reading.end) >= 0;
    return reading;
}

// A port curl connects to: none, or a ":" and digits only.
bool isPort(QStringView text)
{
    return text.isEmpty()
           || (text.startsWith(u':') && std::all_of(text.cbegin() + 1, text.cend(), [](QChar c) {
                  return c >= u'0' && c <= u'9';
              }));
}

bool isWordCharacter(QChar c)
{
    return c.isLetterOrNumber() || c == u'-' || c == u'_' || c == u'~';
}

// Every place where `word` stands as a whole word of `text`, in any case, is masked.
void maskWord(QString &text, const QString &word)
{
    for (qsizetype found = text.indexOf(word, 0, Qt::CaseInsensitive); found >= 0;
         found = text.indexOf(word, found, Qt::CaseInsensitive)) {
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
    if (!address.contains(u'@'))
        return address;
    const Reading reading = readingOf(address);
    const QString before = address.left(reading.authority);
    if (!reading.restMayHoldPassword)
        return before + address.mid(reading.host);
    // A host whose port is no number is none curl connects to, and may be the user name.
    if (!isPort(QStringView(address).mid(reading.hostEnd, reading.end - reading.hostEnd)))
        return before + mask;
    return before + address.mid(reading.host, reading.hostEnd - reading.host) + address.at(reading.hostEnd) + mask;
}

QString LoggedAddress::inText(const QString &text, const QString &address)
{
    if (!address.contains(u'@'))
        return text;
    const Reading reading = readingOf(address);
    const qsizetype credentialsEnd = reading.restMayHoldPassword ? address.lastIndexOf(u'@') : reading.credentialsEnd;
    if (credentialsEnd < reading.authority)
        return text;
    QString masked = text;
    QString word;
    for (const QChar c : address.mid(reading.authority, credentialsEnd - reading.authority) + u' ') {
        if (isWordCharacter(c)) {
            word += c;
            continue;
        }
        if (word.isEmpty())
            continue;
        maskWord(masked, word);
        // curl names a host read from them in its ASCII form.
        const QString ascii = QString::fromLatin1(QUrl::toAce(word));
        if (!ascii.isEmpty() && ascii.compare(word, Qt::CaseInsensitive) != 0)
            maskWord(masked, ascii);
        word.clear();
    }
    return masked;
}
