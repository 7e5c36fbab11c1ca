/*
 * Text helpers that follow the runtime's string habits. Text is often cut at the first NUL.
 * Comparisons and searches ignore case through a length-preserving case fold, so positions found
 * in folded text hold in the original. True is returned as -1, and searches give 1-based positions
 * with 0 for not found. Routines that edit in place take the string by reference. Some are trapped
 * and logged under their own name with the "cText" tag; others let runtime errors reach the
 * caller.
 */
#include "core/cSharedText.h"

#include "platform/runtime/VbConv.h"

#include "platform/runtime/ErrorTrap.h"
#include "platform/seams/MessagePump.h"
#include "platform/runtime/VbError.h"

#include <QLineEdit>
#include <QLocale>
#include <QTextEdit>

namespace {
const QChar Nul(0);
const QChar Blank(u' ');
const QChar Cr(u'\r');
const QChar Lf(u'\n');
const QChar DoubleQuote(u'"');

const QString ModuleTag = QStringLiteral("cText");

// The text up to, but not including, the first NUL; the whole text when there is none.
QString beforeNul(const QString &text)
{
    const qsizetype nul = text.indexOf(Nul);
    return nul < 0 ? text : text.left(nul);
}

qsizetype codePointLength(const QString &text, qsizetype at)
{
    // Gives 2 only for a high surrogate followed by its low one, so a character outside the basic
    // plane is mapped as a unit.
    return at + 1 < text.size() && text.at(at).isHighSurrogate() && text.at(at + 1).isLowSurrogate() ? 2 : 1;
}

// Case under the user's locale, keeping every character in its place: a character whose mapping
// would change the length (the German sharp s to "SS") stays as it is, as the one-byte-a-character
// functions left it, so positions found in the mapped text hold in the original.
QString caseMapped(const QString &text, bool upper)
{
    const QLocale locale;
    const auto map = [&](const QString &part) { return upper ? locale.toUpper(part) : locale.toLower(part); };
    QString whole = map(text);
    // When mapping the whole text keeps its length, the result is used as it is.
    if (whole.size() == text.size())
        return whole;
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size();) {
        // Maps one code point at a time: "straße" in upper case keeps the sharp s and gives
        // "STRAßE".
        const QString one = text.mid(i, codePointLength(text, i));
        const QString mapped = map(one);
        result += mapped.size() == one.size() ? mapped : one;
        i += one.size();
    }
    return result;
}

void upperCaseAt(QString &text, qsizetype at)
{
    const qsizetype length = codePointLength(text, at);
    // caseMapped keeps the length, so the replacement never shifts later positions.
    text.replace(at, length, caseMapped(text.mid(at, length), true));
}

// The form in which text compares ignore case.
QString folded(const QString &text)
{
    return caseMapped(text, false);
}

// The runtime's InStr with text compare: 1-based start (below 1 is error 5), 0 when not found.
int32_t textInstr(int32_t start, const QString &parent, const QString &child)
{
    if (start < 1)
        throw VbError(VbErr::InvalidProcedureCall);
    // An empty parent gives 0 even for an empty child; otherwise an empty child is found at the
    // start position itself, when that lies within the text.
    if (parent.isEmpty())
        return 0;
    // Searching from start-1 and adding 1 converts between 0- and 1-based positions: "Hello" and
    // "LL" give index 2, so 3; a start beyond the text finds nothing and gives 0.
    return int32_t(folded(parent).indexOf(folded(child), start - 1) + 1);
}

QString removedAll(QString text, QChar character)
{
    return text.remove(character);
}

QString caseMappedPrefix(QString &text, int32_t nChar, bool upper)
{
    if (nChar < 0)
        throw VbError(VbErr::InvalidProcedureCall);
    // An NChar of 0 maps up to the first NUL, and larger counts stop at the text's end. "hello"
    // with 2 in upper case gives "HEllo", which is also written back into the caller's string.
    const qsizetype length = nChar == 0 ? beforeNul(text).size() : qMin<qsizetype>(nChar, text.size());
    text = caseMapped(text.left(length), upper) + text.mid(length);
    return text;
}

void trapped(const char *routine, const std::function<void()> &body)
{
    ErrorTrap trap(QString::fromLatin1(routine), ModuleTag);
    trap(body);
}

bool crapAtEdge(const QString &text, bool atEnd)
{
    if (text.isEmpty())
        return false;
    const QChar c = atEnd ? text.back() : text.front();
    // The hyphen counts as edge clutter, along with CR, LF and the blank.
    return c == Cr || c == Lf || c == Blank || c == u'-';
}

int16_t vbBool(bool value)
{
    // The runtime's True is -1.
    return value ? -1 : 0;
}
}

QString cSharedText::JoinStrings(const QString &str1, const QString &str2) const
{
    return beforeNul(str1) + beforeNul(str2);
}

QString cSharedText::ToUpper(QString &strSrc, int32_t NChar) const
{
    return caseMappedPrefix(strSrc, NChar, true);
}

QString cSharedText::ToLower(QString &strSrc, int32_t NChar) const
{
    return caseMappedPrefix(strSrc, NChar, false);
}

void cSharedText::CopyString(const QString &strSrc, QString &strDest, int32_t NChar) const
{
    if (NChar < 0)
        throw VbError(VbErr::InvalidProcedureCall);
    const QString source = beforeNul(strSrc);
    if (NChar == 0) {
        strDest = source;
        return;
    }
    // A count of NChar leaves room for a closing NUL, and the result is always NChar long:
    // "abcdef" with 4 gives "abc" plus one NUL, and "ab" with 5 gives "ab" plus three NULs.
    strDest = source.left(NChar - 1);
    strDest += QString(NChar - strDest.size(), Nul);
}

QString cSharedText::AddQuotes(const QString &BareString) const
{
    // Inner quotes are neither doubled nor escaped.
    return DoubleQuote + BareString + DoubleQuote;
}

QString cSharedText::AddDblQuotes(const QString &BareString) const
{
    return AddQuotes(BareString);
}

QString cSharedText::AddDoubleQuotes(const QString &BareString) const
{
    return AddQuotes(BareString);
}

QString cSharedText::RemoveQuotes(const QString &StringWithQuotes) const
{
    // Removes every double quote, not only those at the ends; StripDblQuotes removes just one at
    // each end.
    return removedAll(StringWithQuotes, DoubleQuote);
}

QString cSharedText::AddSingleQuotes(const QString &BareString) const
{
    return QLatin1Char('\'') + BareString + QLatin1Char('\'');
}

namespace {
template <class Box>
void highlight(Box *box)
{
    ErrorTrap trap(QStringLiteral("HighlightText"), ModuleTag);
    trap([&] {
        // A null box is logged, and the message pump below still runs in its own trap.
        if (!box)
            throw VbError(VbErr::ObjectVariableNotSet);
        box->selectAll();
    });
    trap([] { MessagePump::doEvents(); });
}
}

void cSharedText::HighlightText(QLineEdit *TextControl) const
{
    highlight(TextControl);
}

void cSharedText::HighlightText(QTextEdit *TextControl) const
{
    highlight(TextControl);
}

int16_t cSharedText::StringsEqual(const QString &First, const QString &Second) const
{
    // Both sides are cut at NUL and trimmed at both ends before the case-free comparison.
    return vbBool(folded(TrimcTrim(First)) == folded(TrimcTrim(Second)));
}

int16_t cSharedText::StringLower(const QString &First, const QString &Second) const
{
    // Not cut at NUL, and ordered by UTF-16 code unit after lower-casing, so accented letters sort
    // after all unaccented ones.
    return vbBool(Vb::Trim(caseMapped(First, false)) < Vb::Trim(caseMapped(Second, false)));
}

int16_t cSharedText::StringHigher(const QString &First, const QString &Second) const
{
    return vbBool(Vb::Trim(caseMapped(First, false)) > Vb::Trim(caseMapped(Second, false)));
}

int16_t cSharedText::StringContains(const QString &Parent, const QString &Child) const
{
    return vbBool(MyInstr(Parent, Child) > 0);
}

int32_t cSharedText::MyInstr(const QString &Parent, const QString &Child) const
{
    return textInstr(1, Parent, Child);
}

int32_t cSharedText::SubstringLocation(const QString &Parent, const QString &Child, int32_t StartPos) const
{
    // A StartPos of 0 is read as 1; a negative one raises error 5 in textInstr.
    return textInstr(StartPos == 0 ? 1 : StartPos, Parent, Child);
}

int32_t cSharedText::SubstringLocationRev(const QString &Parent, const QString &Child, int32_t StartPos) const
{
    if (Parent.isEmpty())
        return 0;
    // Only the first StartPos characters are searched, so a match must end within them: "abcabc"
    // and "bc" give 5, but with a StartPos of 4 they give 2.
    const qsizetype within = StartPos <= 0 ? Parent.size() : qMin<qsizetype>(StartPos, Parent.size());
    // An empty child is found at the end of the searched range.
    if (Child.isEmpty())
        return int32_t(within);
    return int32_t(folded(Parent.left(within)).lastIndexOf(folded(Child)) + 1);
}

QString cSharedText::SentenceCase(QString TextString) const
{
    trapped("SentenceCase", [&] {
        const qsizetype length = TextString.size();
        // Text of one character or none is simply upper-cased.
        if (length <= 1) {
            TextString = caseMapped(TextString, true);
            return;
        }
        // Lowering everything first means only the first character and those after a blank or a
        // hyphen end up capital: "the quick-BROWN" gives "The Quick-Brown".
        TextString = caseMapped(TextString, false);
        upperCaseAt(TextString, 0);
        for (const QChar separator : {Blank, QChar(u'-')}) {
            // A separator at the very end has nothing after it to capitalise.
            for (qsizetype at = TextString.indexOf(separator); at >= 0 && at + 1 < length;
                 at = TextString.indexOf(separator, at + 1))
                upperCaseAt(TextString, at + 1);
        }
    });
    return TextString;
}

QString cSharedText::FirstLetterUpperCase(QString TextString) const
{
    if (TextString.size() <= 1)
        return caseMapped(TextString, true);
    TextString = caseMapped(TextString, false);
    upperCaseAt(TextString, 0);
    return TextString;
}

void cSharedText::EatCrapFromEnd(QString &Content) const
{
    trapped("EatCrapFromEnd", [&] {
        while (crapAtEdge(Content, true))
            Content = Vb::RTrim(Content.chopped(1));
    });
}

void cSharedText::EatCrapFromStart(QString &Content) const
{
    trapped("EatCrapFromStart", [&] {
        while (crapAtEdge(Content, false))
            Content.remove(0, 1);
    });
}

int16_t cSharedText::Contains(const QString &StringToSearch, const QString &StringToLookFor) const
{
    return StringContains(StringToSearch, StringToLookFor);
}

QString cSharedText::TrimNull(const QString &sStringToTrim) const
{
    // Cuts at the first NUL, then drops trailing blanks; leading blanks stay.
    return Vb::RTrim(beforeNul(sStringToTrim));
}

QString cSharedText::cTrim(const QString &StringToTrim) const
{
    return TrimNull(StringToTrim);
}

QString cSharedText::TrimcTrim(const QString &StringToTrim) const
{
    return Vb::Trim(TrimNull(StringToTrim));
}

void cSharedText::RemoveCRLFFromEnd(QString &BodyText) const
{
    trapped("RemoveCRLFFromEnd", [&] {
        // Only whole CRLF pairs are removed: "a\r\n\r\n" gives "a", while a lone trailing LF
        // stays.
        while (BodyText.endsWith(QStringLiteral("\r\n")))
            BodyText.chop(2);
    });
}

int32_t cSharedText::TextInstr(const QString &MainString, const QString &LookFor) const
{
    return textInstr(1, MainString, LookFor);
}

void cSharedText::RemoveNonAlphaNumeric(QString &StringToClean) const
{
    trapped("RemoveNonAlphaNumeric", [&] {
        QString kept;
        for (const QChar c : std::as_const(StringToClean)) {
            const char16_t code = c.unicode();
            // Keeps ASCII letters, digits and the blank only, so accented letters and tabs are
            // removed too.
            if ((code >= u'a' && code <= u'z') || (code >= u'A' && code <= u'Z') || (code >= u'0' && code <= u'9')
                || code == u' ')
                kept += c;
        }
        // Trimmed after filtering, so blanks left at the ends by removed characters go as well.
        StringToClean = Vb::Trim(kept);
    });
}

void cSharedText::RemoveDoubleSpaces(QString &StringToAlter) const
{
    const QString two(2, Blank);
    // Repeats until no pair remains, so four blanks collapse to one.
    while (StringToAlter.contains(two))
        StringToAlter.replace(two, QString(Blank));
}

void cSharedText::CRLFToSpaces(QString &StringToAlter) const
{
    // Each character is replaced on its own, so a CRLF becomes two blanks; CleanCRLF turns it into
    // one.
    StringToAlter.replace(Lf, Blank).replace(Cr, Blank);
}

QString cSharedText::StripDblQuotes(QString StringToStrip) const
{
    // Each end is checked on its own, and a lone quote is removed once, leaving empty text.
    if (StringToStrip.startsWith(DoubleQuote))
        StringToStrip.remove(0, 1);
    if (StringToStrip.endsWith(DoubleQuote))
        StringToStrip.chop(1);
    return StringToStrip;
}

void cSharedText::RemovePunctuation(QString &StringToClean) const
{
    trapped("RemovePunctuation", [&] {
        for (const char16_t mark : {u',', u'!', u':', u'.', u'?', u'-', u'\''})
            StringToClean.remove(QChar(mark));
        // Double quotes are removed after a first trim, and the result is trimmed again, so blanks
        // freed by the removed quotes go as well.
        StringToClean = Vb::Trim(removedAll(Vb::Trim(StringToClean), DoubleQuote));
    });
}

void cSharedText::CleanCRLF(QString &StringToClean) const
{
    StringToClean.replace(QStringLiteral("\r\n"), QString(Blank)).replace(Cr, Blank).replace(Lf, Blank);
}

int32_t cSharedText::CountStringInString(const QString &BigString, const QString &ToFind) const
{
    // An empty text occurs everywhere; counting it would never end.
    if (ToFind.isEmpty())
        return 0;
    const QString haystack = folded(BigString);
    const QString needle = folded(ToFind);
    int32_t count = 0;
    // Restarting one past each match counts overlapping matches: "aaaa" holds "aa" three times,
    // with case ignored.
    for (qsizetype at = haystack.indexOf(needle); at >= 0; at = haystack.indexOf(needle, at + 1))
        ++count;
    return count;
}

cSharedText &gSharedText()
{
    static auto *instance = new cSharedText;
    return *instance;
}
