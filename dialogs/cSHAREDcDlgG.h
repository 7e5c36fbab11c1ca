#pragma once

#include "platform/seams/DialogHost.h"
#include "platform/seams/PrinterSettings.h"
#include "platform/runtime/ErrorTrap.h"
#include "platform/runtime/Variant.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>

class cSHAREDcDlg;
class QFont;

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

    // The colour dialog, owned by Owner (-1 none). In: Color the starting colour; out: the colour
    // chosen, or -1 after a cancel or a failure. The custom colours are the layer's own table.
    int16_t VBChooseColor(int32_t &Color, int16_t AnyColor = -1, int16_t FullOpen = 0, int16_t DisableFullOpen = 0,
                          int32_t Owner = -1);
    // The custom-colour table, seeded from the system colours on first use; -1 (get) or nothing
    // (put) for an index outside 0 to 15.
    int32_t CustomColor(int16_t I);
    void setCustomColor(int16_t I, int32_t iValue);
    // The font dialog on CurFont. PrinterDC -1 is none given (printers have no device context
    // outside a print run here, so printer fonts are asked for with context 0). flags receive the flag rules before
    // the dialog and, when confirmed, the dialog's flags; Color the chosen text colour; CurFont
    // the chosen name, size, weight and styles (bold from the font type, then the weight).
    int16_t VBChooseFont(QFont &CurFont, int32_t PrinterDC, int32_t Owner, int32_t &Color, int32_t MinSize,
                         int32_t MaxSize, int32_t &flags);

    // The print dialog. PrintRange in: 1 pages, 2 selection, else all; out from the returned
    // flags. Copies is only written back. With NewPrinter the chosen device becomes the current
    // printer (by its name without regard to case, else by the start of a longer name), and the
    // current printer takes the chosen copies, orientation, paper size, quality and duplex. No
    // device context comes back (hDC 0): printing here starts a painter on the printer.
    int16_t VBPrintDlg(int32_t &hDC, int32_t &PrintRange, int16_t DisablePageNumbers, int32_t &FromPage,
                       int32_t &ToPage, int16_t DisableSelection, int16_t &Copies, int16_t ShowPrintToFile,
                       int16_t DisablePrintToFile, int16_t &PrintToFile, int16_t &Collate, int16_t PreventWarning,
                       int32_t Owner, bool NewPrinter, int32_t flags);
    // The page-setup dialog with margins in inches (Units 0) or millimetres. The disable switches
    // go into the record; Qt's dialog has none and shows every part. Confirmed: the margins, the
    // paper, orientation and quality chosen; ThisPrinter, when given, takes them and the copies.
    int16_t VBPageSetupDlg2(int32_t Owner, int16_t DisableMargins, int16_t DisableOrientation, int16_t DisablePaper,
                            int16_t DisablePrinter, float &LeftMargin, float &MinLeftMargin, float &RightMargin,
                            float &MinRightMargin, float &TopMargin, float &MinTopMargin, float &BottomMargin,
                            float &MinBottomMargin, int32_t &PaperSize, int32_t &Orientation, int32_t &PrintQuality,
                            int32_t Units, PrinterSettings *ThisPrinter);
    // The same with whole-number margins, rounded halves to even.
    int16_t VBPageSetupDlg(int32_t Owner, int16_t DisableMargins, int16_t DisableOrientation, int16_t DisablePaper,
                           int16_t DisablePrinter, int32_t &LeftMargin, int32_t &MinLeftMargin, int32_t &RightMargin,
                           int32_t &MinRightMargin, int32_t &TopMargin, int32_t &MinTopMargin, int32_t &BottomMargin,
                           int32_t &MinBottomMargin, int32_t &PaperSize, int32_t &Orientation, int32_t &PrintQuality,
                           int32_t Units, PrinterSettings *ThisPrinter);
    // The program's current printer; error 484 when no printer is installed.
    static PrinterSettings &currentPrinter();
    // The settings of the latest confirmed print dialog; all zero before one.
    PrinterSettings GetDevMode() const { return m_devMode; }

    // The platform's notification header that WM_NOTIFY points to.
    struct NotifyHeader {
        uintptr_t hwndFrom;
        uintptr_t idFrom;
        int32_t code;
    };
    // The dialog hook: routes a dialog's message to the relays of the event sink. The result is
    // what the hook hands back: empty, a relay's number, or 1 (16-bit) for a vetoed confirm,
    // which also sets the dialog's message result to 1. WM_NOTIFY's lParam is the address of a
    // NotifyHeader.
    Variant DialogHook(int32_t hDlg, int32_t msg, intptr_t wParam, intptr_t lParam);
    // The wrapper whose relays DialogHook calls while a hooked dialog is open; every dialog call
    // empties it when its dialog closes.
    void setEventSink(cSHAREDcDlg *sink) { m_eventSink = sink; }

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
    static QWidget *ownerWindow(int32_t Owner);
    // The return value of a dialog call for its outcome: 1 confirmed, 0 cancelled, else failed.
    static int32_t returnValueFor(DialogOutcome outcome);
    void InitColors();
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
    std::array<int32_t, 16> m_customColors{};
    bool m_colorsInitialised = false;
    cSHAREDcDlg *m_eventSink = nullptr;
    PrinterSettings m_devMode;
};
