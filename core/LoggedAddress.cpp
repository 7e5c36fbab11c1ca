#include "core/LoggedAddress.h"

#include <algorithm>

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
}

QString LoggedAddress::of(const QString &address)
{
    const qsizetype scheme = schemeEnd(address);
    const qsizetype start = std::max<qsizetype>(scheme, 0);
    // With a scheme the host part ends where the path begins, as the transfer reads it; a text
    // without one, such as a proxy's "host:port", has no path, and all before its last "@" goes.
    const qsizetype end = scheme >= 0 ? firstOf(address, {u'/', u'\\', u'?', u'#'}, start)
                                      : firstOf(address, {u'?', u'#'}, start);
    if (end <= start)
        return address;
    const qsizetype at = address.lastIndexOf(u'@', end - 1);
    if (at < start)
        return address;
    return address.left(start) + address.mid(at + 1);
}
