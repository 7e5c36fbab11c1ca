#pragma once

#include <QString>

#include <cstdint>

class QLineEdit;
class QTextEdit;

// Small text routines: quoting, trimming at NUL, equality without regard to case, ordering tests,
// searches that ignore case, title casing and the removal of line ends and unwanted characters.
//
// Text compare ignores case under the user's locale (QLocale()); exact compare compares character
// codes. Trimming removes blanks (code 32) only. Booleans are -1 / 0 and positions are 1-based with
// 0 for "not found". Character counts (NChar) count UTF-16 code units, as QString does; the code
// page of the byte boundary holds every character, so nothing is substituted on the way.
class cSharedText
{
public:
    // str1 followed by str2, each up to its first NUL.
    QString JoinStrings(const QString &str1, const QString &str2) const;
    // Upper / lower case, in place: the whole text up to its first NUL when NChar is 0, else the
    // first NChar characters (a larger count means the whole text; a negative one raises error 5).
    QString ToUpper(QString &strSrc, int32_t NChar = 0) const;
    QString ToLower(QString &strSrc, int32_t NChar = 0) const;
    // NChar 0: strDest is strSrc up to its first NUL. Otherwise strDest is exactly NChar characters:
    // at most NChar - 1 characters of strSrc (up to its first NUL), then NULs. Negative: error 5.
    void CopyString(const QString &strSrc, QString &strDest, int32_t NChar = 0) const;

    QString AddQuotes(const QString &BareString) const;
    QString AddDblQuotes(const QString &BareString) const;
    QString AddDoubleQuotes(const QString &BareString) const;
    QString RemoveQuotes(const QString &StringWithQuotes) const;
    QString AddSingleQuotes(const QString &BareString) const;

    // Selects the box's whole text, then lets the message loop run once.
    void HighlightText(QLineEdit *TextControl) const;
    void HighlightText(QTextEdit *TextControl) const;

    // Equal without regard to case, each cut at its first NUL and trimmed.
    int16_t StringsEqual(const QString &First, const QString &Second) const;
    // Each lower-cased, then trimmed; exact compare.
    int16_t StringLower(const QString &First, const QString &Second) const;
    int16_t StringHigher(const QString &First, const QString &Second) const;

    int16_t StringContains(const QString &Parent, const QString &Child) const;
    int32_t MyInstr(const QString &Parent, const QString &Child) const;
    // From StartPos on (0 means 1; below 0 raises error 5).
    int32_t SubstringLocation(const QString &Parent, const QString &Child, int32_t StartPos = 0) const;
    // The last occurrence lying wholly within the first StartPos characters (0 or less: all).
    int32_t SubstringLocationRev(const QString &Parent, const QString &Child, int32_t StartPos = 0) const;

    // Title case: the first character and every one after a blank or a hyphen upper case.
    QString SentenceCase(QString TextString) const;
    QString FirstLetterUpperCase(QString TextString) const;
    // Strip CR, LF, blanks and hyphens from the end / the start.
    void EatCrapFromEnd(QString &Content) const;
    void EatCrapFromStart(QString &Content) const;
    int16_t Contains(const QString &StringToSearch, const QString &StringToLookFor) const;

    // The part before the first NUL, right-trimmed.
    QString TrimNull(const QString &sStringToTrim) const;
    QString cTrim(const QString &StringToTrim) const;
    // TrimNull, then trimmed at both ends.
    QString TrimcTrim(const QString &StringToTrim) const;

    void RemoveCRLFFromEnd(QString &BodyText) const;
    int32_t TextInstr(const QString &MainString, const QString &LookFor) const;
    // Keeps ASCII letters, digits and blanks, then trims.
    void RemoveNonAlphaNumeric(QString &StringToClean) const;
    void RemoveDoubleSpaces(QString &StringToAlter) const;
    void CRLFToSpaces(QString &StringToAlter) const;
    // One leading, then one trailing double quote removed where present.
    QString StripDblQuotes(QString StringToStrip) const;
    void RemovePunctuation(QString &StringToClean) const;
    void CleanCRLF(QString &StringToClean) const;
    // Occurrences of ToFind in BigString, text compare, overlapping ones counted.
    int32_t CountStringInString(const QString &BigString, const QString &ToFind) const;
};

cSharedText &gSharedText();
