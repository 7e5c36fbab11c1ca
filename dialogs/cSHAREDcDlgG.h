#pragma once

#include "platform/seams/DialogHost.h"
#include "platform/runtime/ErrorTrap.h"

#include <QByteArray>
#include <QString>

#include <cstdint>

// The dialog-call layer of the common-dialog wrapper: it fills the record of one open or save
// dialog from the caller's variables, shows the dialog through the DialogHost and writes the
// user's choice back into the same variables. It keeps the outcome of its latest call.
//
// Filter lists are descriptions and patterns separated by "|" (a ":" separates as well), for
// example "All (*.*)| *.*". After a confirmed choice Filter holds the chosen pair, description
// NUL pattern. After a multi-select open dialog Filename holds the whole file buffer: with several
// files the folder, NUL, each name and a NUL, one more NUL and NULs to the buffer's end.
//
// Booleans are the runtime's -1 / 0. Trapped errors are logged under the routine's name and the
// module tag "clscDlgGC".
class cSHAREDcDlgG
{
public:
    // The return value of the latest dialog: 1 confirmed, 0 cancelled, anything else failed.
    int32_t APIReturn() const { return m_apiReturn; }
    // The extended error of the latest failed dialog.
    int32_t ExtendedError() const { return m_extendedError; }

    // The open dialog. Owner -1 (or 0) is no owner window. Of flags only the template bit is read;
    // it stays in the dialog's flags when hInstance is above 0 (dialog templates themselves do
    // not exist here). Returns true when the user confirmed a choice.
    // Cancelled or failed: Filename, FileTitle and Filter empty, flags 0, FilterIndex -1.
    int16_t VBGetOpenFileName2(QString &Filename, QString &FileTitle, int16_t FileMustExist, int16_t Multiselect,
                               int16_t &ReadOnly, int16_t HideReadOnly, QString &Filter, int32_t &FilterIndex,
                               const QString &InitDir, const QString &DlgTitle, const QString &DefaultExt,
                               int32_t Owner, int32_t &flags, int32_t hInstance);
    // The same without a template: clears the template bit in flags first.
    int16_t VBGetOpenFileName(QString &Filename, QString &FileTitle, int16_t FileMustExist, int16_t Multiselect,
                              int16_t &ReadOnly, int16_t HideReadOnly, QString &Filter, int32_t &FilterIndex,
                              const QString &InitDir, const QString &DlgTitle, const QString &DefaultExt,
                              int32_t Owner, int32_t &flags);
    // The save dialog; cancelled or failed leaves FilterIndex 0.
    int16_t VBGetSaveFileName2(QString &Filename, QString &FileTitle, int16_t OverwritePrompt, QString &Filter,
                               int32_t &FilterIndex, const QString &InitDir, const QString &DlgTitle,
                               const QString &DefaultExt, int32_t Owner, int32_t &flags, int32_t hInstance);
    int16_t VBGetSaveFileName(QString &Filename, QString &FileTitle, int16_t OverwritePrompt, QString &Filter,
                              int32_t &FilterIndex, const QString &InitDir, const QString &DlgTitle,
                              const QString &DefaultExt, int32_t Owner, int32_t &flags);

    // The display title of a path: its file name, or "" when it has none or it needs more than 259
    // characters.
    QString VBGetFileTitle(const QString &sFIle);

    // An empty array becomes the bytes of s; otherwise s is NUL-padded to the array's length (the
    // caller's text keeps the padding) and its first bytes fill the array.
    void StrToBytes(QByteArray &ab, QString &s);
    // The text of the bytes, NUL bytes included.
    QString BytesToStr(const QByteArray &ab);

    // Object-defined error numbers: ErrNo or &H80040000.
    int32_t COMError(int32_t ErrNo);
    // Raises ErrNo (above 1000 as COMError(ErrNo), source "<exe>.CommonDialog"; else source
    // "<exe>.VBError").
    void ErrRaise(int32_t ErrNo);

    // The executable's name without folder or extension, the start of the layer's error sources.
    static QString exeBaseName();

private:
    // The record of one call, the outcome of the last call cleared.
    FileDialogRequest newRequest(FileDialogRequest::Kind kind, int32_t dialogFlags, const QString &Filter,
                                 int32_t FilterIndex, const QString &InitDir, const QString &DlgTitle,
                                 const QString &DefaultExt, int32_t Owner, int32_t flags, int32_t hInstance,
                                 ErrorTrap &trap);
    // Shows the dialog of a filled record; the dialog's return value goes to APIReturn.
    FileDialogResult callDialog(FileDialogRequest &request, const QString &Filename, const QString &FileTitle,
                                ErrorTrap &trap);
    // The filter list in the dialog's form: every "|" and ":" a NUL, two NULs appended.
    QString convertedFilter(const QString &Filter, ErrorTrap &trap) const;
    QString StrZToStr(const QString &s);
    QString FilterLookup(const QString &filters, int32_t index);

    int32_t m_apiReturn = 0;
    int32_t m_extendedError = 0;
};
