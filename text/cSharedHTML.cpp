/*
 * Shared HTML-to-text routines. Most edit a QString in place, either with plain Qt string
 * operations or by sending UTF-8 to the native library and decoding its result. Each native call
 * runs inside an ErrorTrap named after the routine. pipeline() chains the steps of both
 * HTML-to-text conversions in a fixed order: head trimming and line breaks, entity decoding, the
 * optional formatting conversion, tag stripping, then a newline clean-up. gSharedHTML() hands out
 * one instance that is never destroyed.
 */
#include "text/cSharedHTML.h"

#include "core/cSharedText.h"
#include "text/TagwrightLibrary.h"
#include "native/tagwright/Latin1Entities.h"
#include "platform/runtime/CodePage.h"
#include "platform/seams/DialogHost.h"
#include "platform/runtime/ErrorTrap.h"
#include "platform/runtime/VbConv.h"

#include "BuildConfig.h"

#include <optional>

namespace {
const QString moduleTag = QStringLiteral("cHtml");

// Only U+0020 counts as blank, so text holding tabs or newlines is not blank. An empty text is
// blank.
bool isBlank(const QString &text)
{
    for (const QChar c : text) {
        if (c != QLatin1Char(' '))
            return false;
    }
    return true;
}

// The first character of a text as a code point; none for an empty text or a lone surrogate.
std::optional<char32_t> firstCharacter(const QString &text)
{
    if (text.isEmpty())
        return std::nullopt;
    const QChar first = text.at(0);
    if (!first.isSurrogate())
        return first.unicode();
    // A surrogate pair gives one code point above 0xFFFF. A lone low surrogate, or a high one
    // without its partner, gives none.
    if (first.isHighSurrogate() && text.size() > 1 && text.at(1).isLowSurrogate())
        return QChar::surrogateToUcs4(first, text.at(1));
    return std::nullopt;
}

// The one character a text is made of; none for any other text.
std::optional<char32_t> singleCharacter(const QString &text)
{
    const std::optional<char32_t> first = firstCharacter(text);
    // A character above 0xFFFF takes two UTF-16 units and any other takes one, so "ab" or "a"
    // followed by more text gives none.
    if (!first || text.size() != (*first > 0xFFFF ? 2 : 1))
        return std::nullopt;
    return first;
}

// The output buffer the library writes into: twice as many bytes as the input has.
qsizetype bufferFor(const QByteArray &input)
{
    // Gives 0 for an empty input.
    return 2 * input.size();
}

// The name of the entity CharToHtml writes for a character, or nothing.
QLatin1StringView entityOf(QChar c)
{
    // A few characters get fixed names. 0xA0, 0xA2 and 0xDF get none. Every other code from
    // latin1EntityFirst to 0xFF indexes the table by its offset from latin1EntityFirst.
    switch (c.unicode()) {
    case u'"': return QLatin1StringView("quot");
    case u' ': return QLatin1StringView("nbsp");
    case u'<': return QLatin1StringView("lt");
    case u'>': return QLatin1StringView("gt");
    case 0x2013: return QLatin1StringView("ndash");
    case 0x2014: return QLatin1StringView("mdash");
    case 0xA0: case 0xA2: case 0xDF: return {};
    default: break;
    }
    if (c.unicode() < tagwright::latin1EntityFirst || c.unicode() > 0xFF)
        return {};
    return QLatin1StringView(tagwright::latin1EntityNames[c.unicode() - tagwright::latin1EntityFirst]);
}
}

cSharedHTML &gSharedHTML()
{
    static auto *html = new cSharedHTML;
    return *html;
}

int32_t cSharedHTML::CalcWordCount(const QString &TextString)
{
    // An empty text gives 0 without loading the library.
    if (TextString.isEmpty())
        return 0;
    return TagwrightLibrary::instance().wordCount(TextString.toUtf8());
}

void cSharedHTML::StripHtml(QString &StringToAlter)
{
    if (isBlank(StringToAlter))
        return;
    // Only text holding both '<' and '>' has its style blocks removed and the native strip run.
    // The NUL cut below happens either way.
    if (StringToAlter.contains(QLatin1Char('<')) && StringToAlter.contains(QLatin1Char('>'))) {
        const QString open = QStringLiteral("<style>");
        const QString close = QStringLiteral("</style>");
        qsizetype from = 0;
        for (;;) {
            const qsizetype start = StringToAlter.indexOf(open, from, Qt::CaseInsensitive);
            if (start < 0)
                break;
            // The close tag is sought after the open tag. An unclosed "<style>" stops the removal
            // and keeps it and everything after.
            const qsizetype end = StringToAlter.indexOf(close, start + open.size(), Qt::CaseInsensitive);
            if (end < 0)
                break;
            StringToAlter.remove(start, end + close.size() - start);
            // The search resumes where the removed block began, because the text after it has
            // moved there.
            from = start;
        }
        ErrorTrap trap(QStringLiteral("StripHtml"), moduleTag);
        trap([&] {
            StringToAlter = QString::fromUtf8(TagwrightLibrary::instance().stripHtml(StringToAlter.toUtf8()));
        });
    }
    CutOffNull(StringToAlter);
}

void cSharedHTML::ReplaceWith(QString &WorkingString, const QString &LookFor, const QString &Replacement)
{
    MyReplace(WorkingString, LookFor, Replacement, false);
}

void cSharedHTML::ReplaceWith_NC(QString &WorkingString, const QString &LookFor, const QString &Replacement)
{
    MyReplace(WorkingString, LookFor, Replacement, true);
}

void cSharedHTML::HtmlToChar(QString &StringToStrip)
{
    if (isBlank(StringToStrip))
        return;
    const QByteArray input = StringToStrip.toUtf8();
    // The caller sees the blank buffer when the library fails; the password reader relies on it.
    QString result(2 * StringToStrip.size(), QLatin1Char(' '));
    ErrorTrap trap(QStringLiteral("HtmlToChar"), moduleTag);
    // The native buffer is twice the UTF-8 byte count. On success its decoded text replaces the
    // blanks.
    trap([&] { result = QString::fromUtf8(TagwrightLibrary::instance().htmlToChar(input, bufferFor(input))); });
    CutOffNull(result);
    StringToStrip = result;
}

void cSharedHTML::CharToHtml(QString &StringToStrip)
{
    if (isBlank(StringToStrip))
        return;
    // Every row compares exactly: the rows without a case partner read the same either way,
    // and a case-blind micro sign would also catch the Greek mu.
    QString result;
    result.reserve(StringToStrip.size());
    // Each UTF-16 unit is looked up alone, so surrogate halves find no entity and pass through
    // unchanged.
    for (const QChar c : std::as_const(StringToStrip)) {
        const QLatin1StringView entity = entityOf(c);
        if (entity.isNull())
            result += c;
        else
            result += QLatin1Char('&') + entity + QLatin1Char(';');
    }
    StringToStrip = result;
}

void cSharedHTML::HTMLConstToChar(QString &StringToStrip)
{
    if (isBlank(StringToStrip))
        return;
    ErrorTrap trap(QStringLiteral("HTMLConstToChar"), moduleTag);
    trap([&] {
        MyReplace(StringToStrip, QStringLiteral("&hellip;"), QStringLiteral("..."));
        MyReplace(StringToStrip, QStringLiteral("&bull;"), QStringLiteral("\u2022"));
        // "&prime;" and "&Prime;" differ only in case, so both must match case exactly or the
        // first replacement would also consume the second.
        MyReplace(StringToStrip, QStringLiteral("&prime;"), QStringLiteral("'"), true);
        MyReplace(StringToStrip, QStringLiteral("&Prime;"), QStringLiteral("\""), true);
        const QString numeric = QStringLiteral("&#");
        // Without any "&#" the numeric steps are skipped.
        if (!StringToStrip.contains(numeric))
            return;
        static const std::pair<const char *, const char16_t *> numericEntities[] = {
            {"&#8230;", u"..."}, {"&#8220;", u"\""}, {"&#8221;", u"\""}, {"&#8243;", u"\""},
            {"&#8216;", u"'"},   {"&#8217;", u"'"},  {"&#8242;", u"'"},  {"&#8211;", u"-"},
            {"&#8212;", u"-"},   {"&#8364;", u"\u20ac"}, {"&#8226;", u"\u2022"}};
        // Typographic quotes, primes and dashes become ASCII, while the euro sign and bullet are
        // kept.
        for (const auto &[entity, character] : numericEntities)
            MyReplace(StringToStrip, QString::fromLatin1(entity), QString::fromUtf16(character));
        // Any other numeric entity: a code of the legacy code page becomes its character, any
        // other number goes. Each pass removes at least three characters, so the loop ends.
        for (;;) {
            const qsizetype start = StringToStrip.indexOf(numeric);
            if (start < 0)
                break;
            // The entity ends at the first ';' after "&#". Without one the loop stops and the
            // remaining entities stay.
            const qsizetype end = StringToStrip.indexOf(QLatin1Char(';'), start);
            if (end < 0)
                break;
            const QString entity = StringToStrip.mid(start, end + 1 - start);
            // For "&#233;" the digits "233" give 233, which is decoded as a Windows-1252 byte. A
            // zero, a non-number or anything from 255 up gives an empty character, so the entity
            // is removed. Every copy of the same entity text is replaced at once.
            const double number = Vb::Val(entity.mid(2, entity.size() - 3));
            QString character;
            if (number > 0 && number < 255)
                character = CodePage::decodeWindows1252(QByteArray(1, char(int(Vb::roundHalfEven(number)))));
            StringToStrip.replace(entity, character);
        }
    });
}

void cSharedHTML::MyReplaceNoCaps(QString &StringToAlter, const QString &LookFor, const QString &ReplaceWith)
{
    MyReplace(StringToAlter, LookFor, ReplaceWith, true);
}

void cSharedHTML::RemoveChar(QString &Sentence, const QString &CharToRemove)
{
    // Only the first character of CharToRemove is used. An empty text or a lone surrogate removes
    // nothing.
    const std::optional<char32_t> character = firstCharacter(CharToRemove);
    if (!character)
        return;
    ErrorTrap trap(QStringLiteral("RemoveChar"), moduleTag);
    trap([&] {
        Sentence = QString::fromUtf8(TagwrightLibrary::instance().removeChar(Sentence.toUtf8(), *character));
        CutOffNull(Sentence);
    });
}

void cSharedHTML::CutOffNull(QString &StringToCut)
{
    // Everything from the first NUL on is dropped.
    const qsizetype at = StringToCut.indexOf(QChar(0));
    if (at >= 0)
        StringToCut.truncate(at);
}

void cSharedHTML::MyReplace(QString &StringToAlter, const QString &LookFor, const QString &ReplaceWith,
                            bool MatchCase)
{
    // An empty search text changes nothing.
    if (LookFor.isEmpty())
        return;
    StringToAlter.replace(LookFor, ReplaceWith, MatchCase ? Qt::CaseSensitive : Qt::CaseInsensitive);
}

QString cSharedHTML::EndParaCRLF() const
{
    return QStringLiteral("\r\n\r\n");
}

QString cSharedHTML::EndParaCR() const
{
    return QStringLiteral("\r\r");
}

void cSharedHTML::TrimHeadTags(QString &LoadedString)
{
    const QString tag = QStringLiteral("</head>");
    // Everything up to and including the first "</head>" goes, whatever its case. Without that tag
    // the text is unchanged.
    const qsizetype at = LoadedString.indexOf(tag, 0, Qt::CaseInsensitive);
    if (at >= 0)
        LoadedString = LoadedString.mid(at + tag.size());
}

void cSharedHTML::ConvertToVELLUMFormatting(QString &LoadedString)
{
    if (isBlank(LoadedString))
        return;
    MyReplace(LoadedString, QStringLiteral("[pb]"), QStringLiteral("\r\n[pb]"));
    const QByteArray input = LoadedString.toUtf8();
    QString converted;
    ErrorTrap trap(QStringLiteral("ConvertToVELLUMFormatting"), moduleTag);
    trap([&] {
        converted = QString::fromUtf8(TagwrightLibrary::instance().convertKnownFormatting(input, bufferFor(input)));
        CutOffNull(converted);
    });
    // A blank result, which includes a failed library call that left it empty, keeps the input
    // with its added "[pb]" breaks.
    if (!isBlank(converted))
        LoadedString = converted;
}

void cSharedHTML::ConvertBR(QString &LoadedString)
{
    MyReplace(LoadedString, QStringLiteral("<BR>"), QStringLiteral("\r\n"));
}

QString cSharedHTML::CleanWord(const QString &Word)
{
    if (Word.isEmpty())
        return {};
    QString cleaned = Word;
    // Look-alikes are replaced before the last pass removes parentheses, so "()" becomes 'o'
    // instead of vanishing. For example, "c@t." loses the dot and then becomes "cat". Spaces made
    // from '_' at either end are trimmed.
    for (const char *removed : {".", ":", "^", "'", ","})
        RemoveChar(cleaned, QString::fromLatin1(removed));
    static const std::pair<const char *, const char *> lookAlikes[] = {
        {"@", "a"}, {"1", "i"}, {"()", "o"}, {"0", "o"}, {"_", " "}};
    for (const auto &[from, to] : lookAlikes)
        MyReplace(cleaned, QString::fromLatin1(from), QString::fromLatin1(to));
    for (const char *removed : {"-", "~", "(", ")", "{", "}"})
        RemoveChar(cleaned, QString::fromLatin1(removed));
    return Vb::Trim(cleaned);
}

void cSharedHTML::RemoveExtraSpaces(QString &StringToClean)
{
    const QByteArray input = StringToClean.toUtf8();
    ErrorTrap trap(QStringLiteral("RemoveExtraSpaces"), moduleTag);
    trap([&] {
        QString cleaned = QString::fromUtf8(TagwrightLibrary::instance().removeExtraSpaces(input, bufferFor(input)));
        CutOffNull(cleaned);
        StringToClean = cleaned;
    });
}

QString cSharedHTML::ByteArrayToString(const QByteArray &ByteArray)
{
    // Bytes after the first zero are ignored, and the rest is decoded with the code page and
    // trimmed.
    const qsizetype zero = ByteArray.indexOf('\0');
    return Vb::Trim(CodePage::decode(zero < 0 ? ByteArray : ByteArray.left(zero)));
}

int32_t cSharedHTML::cInstr(const QString &SearchIn, const QString &LookFor) const
{
    // The result is a 1-based position, or 0 when absent, since indexOf returns -1.
    return int32_t(SearchIn.indexOf(LookFor, 0, Qt::CaseInsensitive) + 1);
}

void cSharedHTML::HtmlToVELLUMText(QString &StringToConvert)
{
    pipeline(StringToConvert, true);
}

void cSharedHTML::HtmlToPlainText(QString &StringToConvert)
{
    pipeline(StringToConvert, false);
}

void cSharedHTML::pipeline(QString &StringToConvert, bool vellum)
{
    if (isBlank(StringToConvert))
        return;
    TrimHeadTags(StringToConvert);
    ConvertBR(StringToConvert);
    HtmlToChar(StringToConvert);
    HTMLConstToChar(StringToConvert);
    if (vellum)
        ConvertToVELLUMFormatting(StringToConvert);
    StripHtml(StringToConvert);
    // Each "\r\r" and each "\n\n" becomes one CRLF, so "a\r\rb" gives "a\r\nb", while "\r\n\r\n"
    // contains neither pair and stays.
    StringToConvert.replace(QStringLiteral("\r\r"), QStringLiteral("\r\n"));
    StringToConvert.replace(QStringLiteral("\n\n"), QStringLiteral("\r\n"));
}

QString cSharedHTML::ReplaceUsingC(const QString &MainString, const QString &LookFor, const QString &ReplaceWith)
{
    // An empty main text gives an empty result, and the other arguments are not looked at.
    if (MainString.isEmpty())
        return {};
    QString changed = MainString;
    const std::optional<char32_t> sought = singleCharacter(LookFor);
    const std::optional<char32_t> replacement = singleCharacter(ReplaceWith);
    // Only single-character search and replacement texts use the native replace. Any other case
    // uses a plain string replace. This call has no ErrorTrap, so library errors reach the caller.
    if (sought && replacement)
        changed = QString::fromUtf8(TagwrightLibrary::instance().replace(changed.toUtf8(), *sought, *replacement));
    else
        MyReplace(changed, LookFor, ReplaceWith);
    return gSharedText().cTrim(changed);
}

void cSharedHTML::Initialise()
{
    // The flag is set before the check, so a failed check is never repeated.
    if (LibraryChecked)
        return;
    LibraryChecked = -1;
    ErrorTrap trap(QStringLiteral("Initialise"), moduleTag);
    trap([&] {
        try {
            // A probe call that forces the library to load. Only a missing library or function
            // shows the message, and other errors are rethrown into the trap.
            CalcWordCount(QStringLiteral("lorem ipsum"));
        } catch (const VbError &error) {
            if (error.number() != VbErr::FileDllNotFound)
                throw;
            DialogHost::instance().messageBox(
                QStringLiteral("This program requires 'Tagwright.dll' to operate correctly. Please reinstall from ")
                    + QString::fromUtf8(BuildConfig::makerWebsite) + QStringLiteral(" to fix this problem"),
                MsgBox::OKOnly, QString());
        }
    });
}
