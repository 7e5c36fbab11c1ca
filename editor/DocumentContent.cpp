#include "editor/DocumentContent.h"

#include "platform/richtext/RtfStart.h"
#include "platform/runtime/CodePage.h"

#include <QChar>

#include <algorithm>
#include <optional>
#include <string_view>

namespace {
using namespace std::string_view_literals;

// The first bytes of the files a writer meets beside documents. Each holds a control byte, or a
// run that no text begins with, so no text is taken for one.
struct Signature {
    const char *kind;
    std::string_view first;
    qsizetype laterAt = 0;
    std::string_view later = {};
};

constexpr char zip[] = "a ZIP archive (as OpenDocument, Word and EPUB files are)";

constexpr Signature signatures[] = {
    {zip, "PK\x03\x04"sv},
    {zip, "PK\x05\x06"sv},   // an empty archive
    {zip, "PK\x07\x08"sv},   // one written in parts
    {"a PDF file", "%PDF-"sv},
    {"an older Microsoft Office file (.doc, .xls or .ppt)", "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"sv},
    {"a PNG picture", "\x89PNG\r\n\x1A\n"sv},
    {"a JPEG picture", "\xFF\xD8\xFF"sv},
    {"a GIF picture", "GIF87a"sv},
    {"a GIF picture", "GIF89a"sv},
    {"a BMP picture", "BM"sv, 6, "\0\0\0\0"sv},   // its four reserved bytes
    {"a TIFF picture", "II*\0"sv},
    {"a TIFF picture", "MM\0*"sv},
    {"a WebP picture", "RIFF"sv, 8, "WEBP"sv},
};

bool begins(QByteArrayView bytes, const Signature &signature)
{
    return bytes.startsWith(QByteArrayView(signature.first))
           && bytes.sliced(std::min(signature.laterAt, bytes.size())).startsWith(QByteArrayView(signature.later));
}

// The scripts written together in one text: Chinese and Japanese mix theirs.
QChar::Script scriptFamily(char32_t character)
{
    const QChar::Script script = QChar::script(character);
    switch (script) {
    case QChar::Script_Hiragana:
    case QChar::Script_Katakana:
    case QChar::Script_Bopomofo:
        return QChar::Script_Han;
    default:
        return script;
    }
}

// How the bytes read as 16-bit units with the high byte first or last: whether they are the
// letters of one script with its marks, digits, punctuation, spaces and joiners, every surrogate
// paired, and whether all its letters lie below U+2000, where the other byte of each is a control
// character or a blank.
struct Utf16Reading {
    bool lettersOfOneScript = false;
    bool belowGeneralPunctuation = true;
    qsizetype letters = 0;
};

Utf16Reading utf16Reading(QByteArrayView bytes, bool bigEndian)
{
    Utf16Reading reading;
    if (bytes.size() < 2 || bytes.size() % 2 != 0)
        return reading;
    const auto unitAt = [&](qsizetype i) {
        const auto first = uchar(bytes[i]);
        const auto second = uchar(bytes[i + 1]);
        return char16_t(bigEndian ? first << 8 | second : second << 8 | first);
    };
    std::optional<QChar::Script> script;
    for (qsizetype i = 0; i < bytes.size(); i += 2) {
        char32_t character = unitAt(i);
        if (QChar::isLowSurrogate(character))
            return reading;
        if (QChar::isHighSurrogate(character)) {
            i += 2;
            if (i >= bytes.size() || !QChar::isLowSurrogate(unitAt(i)))
                return reading;
            character = QChar::surrogateToUcs4(char16_t(character), unitAt(i));
        }
        const QChar::Category category = QChar::category(character);
        // The joiners of Indic scripts are format characters.
        const bool inText = (category >= QChar::Mark_NonSpacing && category <= QChar::Separator_Space)
                            || category == QChar::Other_Format
                            || (category >= QChar::Letter_Uppercase && category <= QChar::Punctuation_Other);
        if (!inText)
            return reading;
        const QChar::Script family = scriptFamily(character);
        if (family == QChar::Script_Common || family == QChar::Script_Inherited)
            continue;
        if (script && *script != family)
            return reading;
        script = family;
        ++reading.letters;
        reading.belowGeneralPunctuation = reading.belowGeneralPunctuation && character < 0x2000;
    }
    reading.lettersOfOneScript = script.has_value();
    return reading;
}

// Whether the bytes hold what no text holds, in UTF-8 or in Windows-1252: a control character
// other than the blanks and the escape and end-of-file marks of old text files; in bytes that are
// not UTF-8, also one of the five that Windows-1252 leaves unassigned, or signs and letters beyond
// ASCII at every other place.
bool holdsWhatNoTextHolds(QByteArrayView bytes)
{
    const QByteArrayView textControls("\t\n\f\r\x1A\x1B");
    const auto control = [&](char byte) { return (uchar(byte) < 0x20 && !textControls.contains(byte)) || byte == 0x7F; };
    if (std::any_of(bytes.cbegin(), bytes.cend(), control))
        return true;
    if (CodePage::isValidUtf8(bytes.toByteArray()))
        return false;
    const QByteArrayView unassigned("\x81\x8D\x8F\x90\x9D");
    if (std::any_of(bytes.cbegin(), bytes.cend(), [&](char byte) { return unassigned.contains(byte); }))
        return true;
    // Words with an accent on every other letter exist; with a sign beyond ASCII among them, none.
    constexpr qsizetype fewestPairs = 4;
    const QString shown = CodePage::decodeWindows1252(bytes.toByteArray());
    for (qsizetype parity = 0; parity < 2 && bytes.size() >= 2 * fewestPairs; ++parity) {
        bool beyondAscii = true;
        bool sign = false;
        for (qsizetype i = parity; beyondAscii && i < bytes.size(); i += 2) {
            beyondAscii = uchar(bytes[i]) >= 0x80;
            sign = sign || !shown.at(i).isLetter();
        }
        if (beyondAscii && sign)
            return true;
    }
    return false;
}

QString utf16Refusal()
{
    return QStringLiteral("it is UTF-16 text, which Zarnote does not read (save it as UTF-8 in another editor)");
}

// UTF-16 text without its mark and without an ASCII character holds no NUL byte. It is told by
// reading as letters of one script while it holds what no text in UTF-8 or Windows-1252 holds: a
// control character at every other place, or elsewhere; bytes that read as text both ways open
// as they always have.
bool isUtf16WithoutMark(QByteArrayView bytes)
{
    constexpr qsizetype fewestLetters = 4;
    for (const bool bigEndian : {false, true}) {
        const Utf16Reading reading = utf16Reading(bytes, bigEndian);
        if (reading.lettersOfOneScript
            && ((reading.belowGeneralPunctuation && reading.letters >= fewestLetters) || holdsWhatNoTextHolds(bytes)))
            return true;
    }
    return false;
}
}

QString DocumentContent::refusal(QByteArrayView bytes)
{
    // Rich text may carry any byte in its binary data.
    if (RtfStart::of(bytes) >= 0)
        return QString();
    for (const Signature &signature : signatures)
        if (begins(bytes, signature))
            return QStringLiteral("it is ") + QLatin1StringView(signature.kind)
                   + QStringLiteral(", not a text or RTF document");
    // Its byte-order mark tells it; its NUL bytes would tell it too.
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF"))
        return utf16Refusal();
    // No text holds a NUL: what does is another program's data, whatever its name says.
    if (bytes.contains('\0'))
        return QStringLiteral("it is not a text or RTF document (it holds NUL bytes)");
    if (isUtf16WithoutMark(bytes))
        return utf16Refusal();
    return QString();
}
