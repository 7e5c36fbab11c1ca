#include "text/cSharedHTML.h"

#include "platform/runtime/CodePage.h"
#include "platform/runtime/Variant.h"
#include "platform/runtime/VbConv.h"

#include <QDate>

namespace {
bool standsForItself(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') || u == u':'
           || u == u'.' || u == u',' || u == u'?';
}

int hexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

// Two characters read as a hexadecimal number: reading stops at the first other character,
// so "4G" is 4 and "G4" is 0.
unsigned char hexByte(QChar high, QChar low)
{
    const int first = hexDigit(high);
    if (first < 0)
        return 0;
    const int second = hexDigit(low);
    return static_cast<unsigned char>(second < 0 ? first : first * 16 + second);
}

// Decoded bytes become text as our code page reads a file's bytes, stray legacy bytes and all, but
// whole: a leading byte-order mark is a character the encoder wrote, not a mark to drop.
QString decodedBytes(const QByteArray &bytes)
{
    const QString text = CodePage::decode(bytes);
    return bytes.startsWith("\xEF\xBB\xBF") ? QChar(0xFEFF) + text : text;
}
}

QString cSharedHTML::ExtractTagged(const QString &data, const QString &startTag, const QString &endTag,
                                   bool withTags) const
{
    const qsizetype start = data.indexOf(startTag, 0, Qt::CaseInsensitive);
    if (start < 0)
        return {};
    // The end tag is sought after the start tag, so a value between two equal tags is found.
    const qsizetype end = data.indexOf(endTag, start + startTag.size(), Qt::CaseInsensitive);
    if (withTags)
        return data.mid(start, end < 0 ? -1 : end + endTag.size() - start);
    QString piece = data.mid(start, end < 0 ? -1 : end - start);
    piece.remove(startTag, Qt::CaseInsensitive);
    piece.remove(endTag, Qt::CaseInsensitive);
    return piece;
}

void cSharedHTML::ExtractXMLArray(const QString &XMLData, const QString &XMLOpenTag, const QString &XMLCloseTag,
                                  const QString &ElementCloseTag, QStringList &DataArray) const
{
    const QString list = ExtractWithTags(XMLData, XMLOpenTag, XMLCloseTag);
    if (list.isEmpty())
        DataArray.clear();
    else if (ElementCloseTag.isEmpty())   // nothing to split at: one element, not one per character
        DataArray = QStringList {list};
    else
        DataArray = list.split(ElementCloseTag, Qt::KeepEmptyParts, Qt::CaseInsensitive);
}

QString cSharedHTML::ExtractBetweenTags(const QString &strData, const QString &StartTag, const QString &EndTag) const
{
    return ExtractTagged(strData, StartTag, EndTag, false);
}

double cSharedHTML::ExtractFloat(const QString &strData, const QString &StartTag, const QString &EndTag) const
{
    return Vb::Val(ExtractBetweenTags(strData, StartTag, EndTag));
}

int32_t cSharedHTML::ExtractInt(const QString &strData, const QString &StartTag, const QString &EndTag) const
{
    return Vb::CLng(Variant(ExtractFloat(strData, StartTag, EndTag)));
}

int16_t cSharedHTML::ExtractBool(const QString &strData, const QString &StartTag, const QString &EndTag) const
{
    return ExtractBetweenTags(strData, StartTag, EndTag) == QStringLiteral("-1") ? -1 : 0;
}

VbDate cSharedHTML::ExtractDate(const QString &strData, const QString &StartTag, const QString &EndTag) const
{
    const std::optional<VbDate> read = VbDate::fromText(ExtractBetweenTags(strData, StartTag, EndTag));
    return read ? VbDate::fromDate(read->date()) : VbDate();
}

QString cSharedHTML::ExtractString(const QString &strData, const QString &StartTag, const QString &EndTag) const
{
    return HtmlDecode(ExtractBetweenTags(strData, StartTag, EndTag));
}

QString cSharedHTML::ExtractWithTags(const QString &strData, const QString &StartTag, const QString &EndTag) const
{
    return ExtractTagged(strData, StartTag, EndTag, true);
}

QString cSharedHTML::EncloseInt(int32_t nNumber, const QString &StartTag, const QString &EndTag) const
{
    return StartTag + QString::number(nNumber) + EndTag;
}

QString cSharedHTML::EncloseFloat(double nNumber, const QString &StartTag, const QString &EndTag) const
{
    // The locale's general number form with "." for its decimal separator; the tags are the
    // caller's and stay as they are.
    return StartTag + Vb::numberText(nNumber, QLatin1Char('.')) + EndTag;
}

QString cSharedHTML::EncloseString(const QString &sText, const QString &StartTag, const QString &EndTag) const
{
    return StartTag + HtmlEncode(sText) + EndTag;
}

QString cSharedHTML::EncloseDate(VbDate dDate, const QString &StartTag, const QString &EndTag) const
{
    const QDate day = dDate.date();
    const QLatin1Char zero('0');
    return StartTag
           + QStringLiteral("%1-%2-%3").arg(day.year(), 4, 10, zero).arg(day.month(), 2, 10, zero).arg(day.day(), 2, 10, zero)
           + EndTag;
}

QString cSharedHTML::EncloseBool(int16_t bBool, const QString &StartTag, const QString &EndTag) const
{
    return StartTag + (bBool ? QStringLiteral("-1") : QStringLiteral("0")) + EndTag;
}

QString cSharedHTML::HtmlEncode(const QString &StringToEncode) const
{
    QString encoded;
    encoded.reserve(StringToEncode.size());
    qsizetype at = 0;
    while (at < StringToEncode.size()) {
        if (standsForItself(StringToEncode.at(at))) {
            encoded += StringToEncode.at(at++);
            continue;
        }
        // A run is encoded at once, so a character of two UTF-16 units stays one character.
        qsizetype end = at + 1;
        while (end < StringToEncode.size() && !standsForItself(StringToEncode.at(end)))
            ++end;
        for (const char byte : CodePage::encode(StringToEncode.mid(at, end - at)))
            encoded += QStringLiteral("%%1").arg(static_cast<unsigned char>(byte), 2, 16, QLatin1Char('0')).toUpper();
        at = end;
    }
    return encoded;
}

QString cSharedHTML::HtmlDecode(const QString &StringToDecode) const
{
    if (!StringToDecode.contains(QLatin1Char('%')))
        return StringToDecode;
    QString decoded;
    QByteArray bytes;
    const qsizetype size = StringToDecode.size();
    for (qsizetype at = 0; at < size;) {
        const QChar c = StringToDecode.at(at);
        if (c == QLatin1Char('%') && at + 2 < size) {
            bytes += char(hexByte(StringToDecode.at(at + 1), StringToDecode.at(at + 2)));
            at += 3;
            continue;
        }
        decoded += decodedBytes(bytes);
        bytes.clear();
        decoded += c;
        ++at;
    }
    return decoded + decodedBytes(bytes);
}

QString cSharedHTML::ReplaceBetweenTags(const QString &TextString, const QString &OpenTag, const QString &CloseTag,
                                        const QString &ReplaceBetweenWith) const
{
    // Without both tags there is no pair to fill.
    if (OpenTag.isEmpty() || CloseTag.isEmpty())
        return TextString;
    QString text = TextString;
    qsizetype from = 0;
    for (;;) {
        const qsizetype open = text.indexOf(OpenTag, from, Qt::CaseInsensitive);
        if (open < 0)
            break;
        const qsizetype between = open + OpenTag.size();
        // The close tag is sought after the open tag, and the next pair after the close tag, so
        // equal tags pair up and tags inside the inserted text are not filled again.
        const qsizetype close = text.indexOf(CloseTag, between, Qt::CaseInsensitive);
        if (close < 0)
            break;
        text.replace(between, close - between, ReplaceBetweenWith);
        from = between + ReplaceBetweenWith.size() + CloseTag.size();
    }
    return text;
}
