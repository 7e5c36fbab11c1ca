#pragma once

#include "platform/runtime/VbDate.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>

// HTML and plain-text conversions: the word count, tag stripping, entity conversion and the
// HTML-to-text pipelines. The word count and several conversions work through the native text
// library (TagwrightLibrary); the others are plain text work. Errors are trapped statement by
// statement and logged with the routine's name and the module tag "cHtml", except where a
// member says it passes them to its caller.
class cSharedHTML
{
public:
    void StripHtml(QString &StringToAlter);
    void ReplaceWith(QString &WorkingString, const QString &LookFor, const QString &Replacement);
    void ReplaceWith_NC(QString &WorkingString, const QString &LookFor, const QString &Replacement);
    void HtmlToChar(QString &StringToStrip);
    void CharToHtml(QString &StringToStrip);
    void HTMLConstToChar(QString &StringToStrip);
    void MyReplaceNoCaps(QString &StringToAlter, const QString &LookFor, const QString &ReplaceWith);
    void RemoveChar(QString &Sentence, const QString &CharToRemove);
    void CutOffNull(QString &StringToCut);
    void MyReplace(QString &StringToAlter, const QString &LookFor, const QString &ReplaceWith,
                   bool MatchCase = false);
    QString EndParaCRLF() const;
    QString EndParaCR() const;
    void TrimHeadTags(QString &LoadedString);
    void ConvertToVELLUMFormatting(QString &LoadedString);
    void ConvertBR(QString &LoadedString);
    QString CleanWord(const QString &Word);
    void RemoveExtraSpaces(QString &StringToClean);
    QString ByteArrayToString(const QByteArray &ByteArray);
    int32_t cInstr(const QString &SearchIn, const QString &LookFor) const;
    void HtmlToVELLUMText(QString &StringToConvert);
    void HtmlToPlainText(QString &StringToConvert);
    // Passes a library failure (error 48) to its caller.
    QString ReplaceUsingC(const QString &MainString, const QString &LookFor, const QString &ReplaceWith);

    // Tagged values: a value text between tags the caller passes whole. Tags are found without
    // regard to case; numbers are written and read with "." as the decimal point in every locale.
    // None of these trap: ExtractInt of a number beyond 32 bits raises overflow (error 6).
    void ExtractXMLArray(const QString &XMLData, const QString &XMLOpenTag, const QString &XMLCloseTag,
                         const QString &ElementCloseTag, QStringList &DataArray) const;
    QString ExtractBetweenTags(const QString &strData, const QString &StartTag, const QString &EndTag) const;
    double ExtractFloat(const QString &strData, const QString &StartTag, const QString &EndTag) const;
    int32_t ExtractInt(const QString &strData, const QString &StartTag, const QString &EndTag) const;
    int16_t ExtractBool(const QString &strData, const QString &StartTag, const QString &EndTag) const;
    // The day only; the zero date when the text between the tags is no date.
    VbDate ExtractDate(const QString &strData, const QString &StartTag, const QString &EndTag) const;
    QString ExtractString(const QString &strData, const QString &StartTag, const QString &EndTag) const;
    QString ExtractWithTags(const QString &strData, const QString &StartTag, const QString &EndTag) const;
    QString EncloseInt(int32_t nNumber, const QString &StartTag, const QString &EndTag) const;
    QString EncloseFloat(double nNumber, const QString &StartTag, const QString &EndTag) const;
    QString EncloseString(const QString &sText, const QString &StartTag, const QString &EndTag) const;
    QString EncloseDate(VbDate dDate, const QString &StartTag, const QString &EndTag) const;
    QString EncloseBool(int16_t bBool, const QString &StartTag, const QString &EndTag) const;
    // Letters, digits and ":.,?" stand for themselves; any other character is "%XX" per byte of
    // its text in our code page.
    QString HtmlEncode(const QString &StringToEncode) const;
    QString HtmlDecode(const QString &StringToDecode) const;
    // Raises error 48 when the library cannot be loaded.
    int32_t CalcWordCount(const QString &TextString);
    // Puts ReplaceBetweenWith between every pair of the tags; the tags stay.
    QString ReplaceBetweenTags(const QString &TextString, const QString &OpenTag, const QString &CloseTag,
                               const QString &ReplaceBetweenWith = QString()) const;

    // Tells the user once when the native library is missing (error 48), so a caller can warn
    // before the word count first fails.
    void Initialise();

private:
    void pipeline(QString &StringToConvert, bool vellum);
    QString ExtractTagged(const QString &data, const QString &startTag, const QString &endTag, bool withTags) const;

    int16_t LibraryChecked = 0;
};

cSharedHTML &gSharedHTML();
