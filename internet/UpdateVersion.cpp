/*
 * Prints, compares and reads the versions the update check uses. read converts each number through
 * the runtime's Val and CInt inside an error trap and takes the letter from the third part, while
 * isVersionText is the stricter test whose digits-only rules decide whether a line is a version at
 * all.
 */
#include "internet/UpdateVersion.h"

#include "platform/runtime/ErrorTrap.h"
#include "platform/runtime/Variant.h"
#include "platform/runtime/VbConv.h"

#include <QStringList>

#include <algorithm>

namespace {
const QString moduleTag = QStringLiteral("fSharedUpdater");

bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

bool allDigits(const QString &text)
{
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), isAsciiDigit);
}
}

QString UpdateVersion::text() const
{
    // Major 1, Minor 0, Revision 4 and Letter "b" give "1.0.4b".
    return QString::number(Major) + u'.' + QString::number(Minor) + u'.' + QString::number(Revision) + Letter;
}

QString UpdateVersion::compact() const
{
    return QString::number(Major) + QString::number(Minor) + QString::number(Revision) + Letter;
}

bool UpdateVersion::isNewerThan(const UpdateVersion &current) const
{
    if (Major != current.Major)
        return Major > current.Major;
    if (Minor != current.Minor)
        return Minor > current.Minor;
    if (Revision != current.Revision)
        return Revision > current.Revision;
    // With the same numbers, "b" against "" compares greater, so 1.0.4b is newer than 1.0.4.
    return QString::compare(Letter, current.Letter, Qt::CaseSensitive) > 0;
}

bool UpdateVersion::read(const QString &versionText, UpdateVersion &version)
{
    const QStringList parts = versionText.split(u'.');
    if (parts.size() < 3)
        return false;
    ErrorTrap trap(QStringLiteral("ExtractVersionFromAppVer"), moduleTag);
    const auto readPart = [&](const QString &part, int16_t &field) {
        trap.run([&] { field = Vb::CInt(Variant(Vb::Val(part))); }, ErrorTrap::tightText);
    };
    readPart(parts.at(0), version.Major);
    readPart(parts.at(1), version.Minor);
    readPart(parts.at(2), version.Revision);
    const QString &third = parts.at(2);
    // Third part "4b": Revision 4 prints as one digit against a part of two, so Letter becomes
    // "b".
    const qsizetype digits = QString::number(version.Revision).size();
    if (third.size() != digits)
        version.Letter = third.mid(digits);
    return true;
}

bool UpdateVersion::isVersionText(const QString &line)
{
    QString trimmed = line;
    trimmed.remove(u'\r');
    const QStringList parts = trimmed.trimmed().split(u'.');
    // "1.0.4b" passes; "1.0.b" fails on its third part and "v1.0.4" on its major.
    return parts.size() >= 3 && allDigits(parts.at(0)) && allDigits(parts.at(1)) && !parts.at(2).isEmpty()
           && isAsciiDigit(parts.at(2).front());
}
