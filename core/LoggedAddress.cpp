#include "core/LoggedAddress.h"

#include <QUrl>

#include <algorithm>

namespace {
const QString mask = QStringLiteral("***");

// The schemes of the transfers and of their proxies. Before ":/" any other word may be a user name
// whose password begins with "/" ("writer:/Secret@host"), which curl reads as a scheme it refuses
// and names; it is read as a part of the user name and password.
bool isTransferScheme(QStringView text)
{
    for (const char *scheme : {"http", "https", "ftp", "socks4", "socks4a", "socks5", "socks5h"}) {
        if (text.compare(QLatin1String(scheme), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// Where the authority begins: after a scheme's ":" and the slashes that follow it (curl takes one
// to three), after the slashes of a network path ("//host/..."), or at the start of a text with
// neither (a proxy's "host:port", a bare "host/path").
qsizetype authorityStart(const QString &address)
{
    qsizetype start = 0;
    const qsizetype colon = address.indexOf(u':');
    if (colon > 0 && isTransferScheme(QStringView(address).left(colon)) && colon + 1 < address.size()
        && address.at(colon + 1) == u'/')
        start = colon + 1;
    while (start < address.size() && address.at(start) == u'/')
        ++start;
    return start;
}

// The address as curl reads it: the authority ends at the first "/", "?" or "#" ("\" does not end
// it), the user name and password run to its last "@". With no "@" past the authority that is the
// last "@" of the address; with one, so is it, as it may end them.
struct Reading {
    qsizetype authority = 0;       // where the authority begins
    qsizetype credentialsEnd = -1; // where the user name and password end: an "@", or -1
    // A user name or password typed as it is may hold "/", "?" or "#": an "@" past the authority
    // may end them, and then even the host curl connects to may be a part of them.
    bool mayRunPastHost = false;
};

Reading readingOf(const QString &address)
{
    Reading reading;
    reading.authority = authorityStart(address);
    qsizetype end = address.size();
    for (const char16_t c : {u'/', u'?', u'#'}) {
        const qsizetype found = address.indexOf(QChar(c), reading.authority);
        if (found >= 0)
            end = std::min(end, found);
    }
    reading.mayRunPastHost = address.indexOf(u'@', end) >= 0;
    const qsizetype at = address.lastIndexOf(u'@');
    if (at >= reading.authority)
        reading.credentialsEnd = at;
    return reading;
}

bool isWordCharacter(QChar c)
{
    return c.isLetterOrNumber() || c.isMark() || c == u'-' || c == u'_' || c == u'~';
}

QStringList wordsOf(const QString &text)
{
    QStringList words;
    QString word;
    for (const QChar c : text + u' ') {
        if (isWordCharacter(c)) {
            word += c;
        } else if (!word.isEmpty()) {
            words.append(word);
            word.clear();
        }
    }
    return words;
}

// Each form of the user name and password a transfer may name, case-folded: as typed, URL-decoded
// (curl and QUrl decode a host), and each word of those in the ASCII form curl names an
// international host by.
QStringList formsOf(const QString &credentials)
{
    QStringList forms{credentials, QString::fromUtf8(QByteArray::fromPercentEncoding(credentials.toUtf8()))};
    for (const QString &form : QStringList(forms)) {
        for (const QString &word : wordsOf(form)) {
            const QString ascii = QString::fromLatin1(QUrl::toAce(word));
            if (!ascii.isEmpty())
                forms.append(ascii);
        }
    }
    for (QString &form : forms)
        form = form.toCaseFolded();
    forms.removeDuplicates();
    return forms;
}

// Shorter runs of them are masked only where they stand alone, as a word of theirs or the whole of
// them: curl names what it read as a host or port whole, and shorter runs within other words are too
// common to mean them ("ter" of "writer" in "after").
constexpr qsizetype shortestRun = 4;

// Whether `part` at `at` of `text` stands alone: no word of the text runs on into it.
bool standsAlone(QStringView text, qsizetype at, QStringView part)
{
    const qsizetype after = at + part.size();
    return (at == 0 || !isWordCharacter(text.at(at - 1)) || !isWordCharacter(part.front()))
           && (after == text.size() || !isWordCharacter(text.at(after)) || !isWordCharacter(part.back()));
}

// Every run of `text` that is a run of one of the forms at least `shortestRun` long, and every word
// of a form or whole form that stands alone in it, is masked; runs next to each other become one mask.
QString masked(const QString &text, const QStringList &forms)
{
    const QString folded = text.toCaseFolded();
    QList<bool> hidden(text.size(), false);
    const auto hide = [&](qsizetype at, qsizetype length) {
        std::fill(hidden.begin() + at, hidden.begin() + at + length, true);
    };
    for (const QString &form : forms) {
        for (qsizetype at = 0; at < folded.size(); ++at) {
            qsizetype length = 0;
            while (at + length < folded.size() && form.contains(QStringView(folded).mid(at, length + 1)))
                ++length;
            if (length >= shortestRun)
                hide(at, length);
        }
        const QStringList parts = wordsOf(form) << form;
        for (const QString &part : parts) {
            for (qsizetype at = folded.indexOf(part); at >= 0; at = folded.indexOf(part, at + 1)) {
                if (standsAlone(folded, at, part))
                    hide(at, part.size());
            }
        }
    }
    QString shown;
    for (qsizetype at = 0; at < text.size(); ++at) {
        if (!hidden.at(at))
            shown += text.at(at);
        else if (at == 0 || !hidden.at(at - 1))
            shown += mask;
    }
    return shown;
}
}

QString LoggedAddress::of(const QString &address)
{
    if (!address.contains(u'@'))
        return address;
    const Reading reading = readingOf(address);
    const QString before = address.left(reading.authority);
    if (reading.mayRunPastHost)
        return before + mask;
    return before + address.mid(reading.credentialsEnd < 0 ? reading.authority : reading.credentialsEnd + 1);
}

QString LoggedAddress::inText(const QString &text, const QString &address)
{
    if (!address.contains(u'@'))
        return text;
    const Reading reading = readingOf(address);
    if (reading.credentialsEnd <= reading.authority)
        return text;
    return masked(text, formsOf(address.mid(reading.authority, reading.credentialsEnd - reading.authority)));
}
