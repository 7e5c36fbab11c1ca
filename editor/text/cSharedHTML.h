#pragma once

#include <QByteArray>
#include <QString>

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
    // Raises error 48 when the library cannot be loaded.
    int32_t CalcWordCount(const QString &TextString);

    // Tells the user once when the native library is missing (error 48), so a caller can warn
    // before the word count first fails.
    void Initialise();

private:
    void pipeline(QString &StringToConvert, bool vellum);

    int16_t LibraryChecked = 0;
};

cSharedHTML &gSharedHTML();
