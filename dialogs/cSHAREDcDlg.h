#pragma once

#include "dialogs/cSHAREDcDlgG.h"
#include "platform/seams/PrinterSettings.h"

#include <QFont>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>

class QWidget;

// The common dialogs as a control without a window: the caller sets the properties, calls a Show
// member and reads the results back from the same properties. Every user creates its own; the
// instance owns one dialog-call layer.
//
// A cancelled dialog raises error 20001 "User selected cancel." when CancelError is set (and
// nothing otherwise); a failed one raises its extended error or &H348A. The open dialog's errors
// carry the source "<exe>.cSHAREDcDlg", the save dialog's the source "ShowSave".
class cSHAREDcDlg
{
public:
    // The events a dialog hook raises through the relays below, while its dialog is open. A
    // handler of DialogOK sets bCancel to keep the dialog open; one of WMCommand may change the
    // message's arguments.
    struct Events {
        std::function<void(int32_t hDlg)> InitDialog;
        std::function<void(int32_t hDlg)> FileChange;
        std::function<void(int32_t hDlg)> FolderChange;
        std::function<void(int16_t &bCancel)> DialogOK;
        std::function<void(int32_t hDlg)> TypeChange;
        std::function<void()> DialogClose;
        std::function<void(int32_t hDlg, intptr_t &wParam, intptr_t &lParam)> WMCommand;
    };
    Events events;

    // The relays the dialog hook calls. Each raises its event; the four that return a number
    // return 0 whatever the handler did. Errors of the handlers are logged, except those of
    // WMCommand, which go to the hook.
    void WMCommand(int32_t hDlg, intptr_t &wParam, intptr_t &lParam);
    void DialogClose();
    int32_t TypeChange(int32_t hDlg);
    int32_t InitDialog(int32_t hDlg);
    int32_t FileChange(int32_t hDlg);
    int32_t FolderChange(int32_t hDlg);
    // True unless a handler of DialogOK set bCancel.
    int16_t ConfirmOK();

    // Moves the dialog window to the centre of oCentreTo's window, or of the desktop's work area
    // without one; its size stays. After an open or save dialog hDlg is the dialog's inner page
    // and its parent is the window that moves.
    void CentreDialog(int32_t hDlg, const QWidget *oCentreTo);
    // The dialog window's left and top edges, width and height in screen pixels; zeros for a
    // window that does not exist.
    void GetDialogSize(int32_t hDlg, int32_t &lL, int32_t &lT, int32_t &lW, int32_t &lH);

    // Tells the help viewer where to place its window and how to show it.
    void SetHelpPosition(int32_t X, int32_t y, int32_t DX, int32_t dy, int32_t eWindowType);

    // Splits Filename after a multi-select open dialog into the folder and the names. sFiles is
    // 1-based (element 0 unused). The list continues from iFileCount, and when sDir is not empty
    // the folder becomes an entry of the list. A plain path gives its folder and its name.
    void ParseMultiFileName(QString &sDir, QStringList &sFiles, int32_t &iFileCount);

    int16_t CancelError() const { return m_cancelError; }
    void setCancelError(int16_t bCancelError) { m_cancelError = bCancelError; }
    QString Filename() const { return m_filename; }
    void setFilename(const QString &sFileName) { m_filename = sFileName; }
    QString Filter() const { return m_filter; }
    void setFilter(const QString &sFilter) { m_filter = sFilter; }
    int32_t FilterIndex() const { return m_filterIndex; }
    void setFilterIndex(int32_t lFilterIndex) { m_filterIndex = lFilterIndex; }
    int32_t Color() const { return m_color; }
    void setColor(int32_t oColor) { m_color = oColor; }
    int32_t Copies() const { return m_copies; }
    void setCopies(int32_t vNewValue) { m_copies = vNewValue; }
    QString DefaultExt() const { return m_defaultExt; }
    void setDefaultExt(const QString &vNewValue) { m_defaultExt = vNewValue; }
    QString DialogTitle() const { return m_dialogTitle; }
    void setDialogTitle(const QString &vNewValue) { m_dialogTitle = vNewValue; }
    int32_t flags() const { return m_flags; }
    void setFlags(int32_t vNewValue) { m_flags = vNewValue; }

    // The font object, created on first use with the application's default font. A put shares
    // the caller's object, so the font properties below change it.
    int16_t FontBold() { return Font()->bold() ? -1 : 0; }
    void setFontBold(int16_t vNewValue) { Font()->setBold(vNewValue != 0); }
    int16_t FontItalic() { return Font()->italic() ? -1 : 0; }
    void setFontItalic(int16_t vNewValue) { Font()->setItalic(vNewValue != 0); }
    QString Fontname() { return Font()->family(); }
    void setFontname(const QString &vNewValue) { Font()->setFamily(vNewValue); }
    // Whole points, halves to even.
    int32_t FontSize();
    void setFontSize(int32_t vNewValue) { Font()->setPointSize(vNewValue); }
    int16_t FontStrikethru() { return Font()->strikeOut() ? -1 : 0; }
    void setFontStrikethru(int16_t vNewValue) { Font()->setStrikeOut(vNewValue != 0); }
    int16_t FontUnderline() { return Font()->underline() ? -1 : 0; }
    void setFontUnderline(int16_t vNewValue) { Font()->setUnderline(vNewValue != 0); }
    std::shared_ptr<QFont> Font();
    void setFont(std::shared_ptr<QFont> sFont) { m_font = std::move(sFont); }
    int32_t FontColor() const { return m_fontColor; }
    void setFontColor(int32_t oColor) { m_fontColor = oColor; }

    int32_t FromPage() const { return m_fromPage; }
    void setFromPage(int32_t vNewValue) { m_fromPage = vNewValue; }
    // The owner window's id (QWidget::winId); 0 is none.
    int32_t hWnd() const { return m_hWnd; }
    void sethWnd(int32_t vNewValue) { m_hWnd = vNewValue; }
    int32_t HelpCommand() const { return m_helpCommand; }
    void setHelpCommand(int32_t vNewValue) { m_helpCommand = vNewValue; }
    QString HelpContext() const { return m_helpContext; }
    void setHelpContext(const QString &vNewValue) { m_helpContext = vNewValue; }
    QString Helpfile() const { return m_helpfile; }
    void setHelpfile(const QString &vNewValue) { m_helpfile = vNewValue; }
    QString HelpKey() const { return m_helpKey; }
    void setHelpKey(const QString &vNewValue) { m_helpKey = vNewValue; }
    QString InitDir() const { return m_initDir; }
    void setInitDir(const QString &vNewValue) { m_initDir = vNewValue; }
    int32_t Max() const { return m_max; }
    void setMax(int32_t vNewValue) { m_max = vNewValue; }
    int32_t MaxFileSize() const { return m_maxFileSize; }
    void setMaxFileSize(int32_t vNewValue) { m_maxFileSize = vNewValue; }
    int32_t Min() const { return m_min; }
    void setMin(int32_t vNewValue) { m_min = vNewValue; }
    // The printer a confirmed print dialog makes current; a put shares the caller's object.
    std::shared_ptr<PrinterSettings> Object() const { return m_object; }
    void setObject(std::shared_ptr<PrinterSettings> vNewValue) { m_object = std::move(vNewValue); }
    int16_t PrinterDefault() const { return m_printerDefault; }
    void setPrinterDefault(int16_t vNewValue) { m_printerDefault = vNewValue; }
    int32_t ToPage() const { return m_toPage; }
    void setToPage(int32_t vNewValue) { m_toPage = vNewValue; }
    QString FileTitle() const { return m_fileTitle; }
    void setFileTitle(const QString &vNewValue) { m_fileTitle = vNewValue; }

    // Flags read: &H1 read-only ticked, &H4 no read-only box, &H200 several files, &H1000 the
    // file must exist; &H40 (template) is dropped unless hInstance is 1 or more. FilterIndex 0
    // becomes 1.
    void ShowOpen();
    // Flags read: &H2 ask before replacing a file; &H40 as for ShowOpen.
    void ShowSave();
    // The colour dialog, starting from Color (a system-colour value names the colour it stands
    // for). Flags read: &H100 any colour, &H2 open with the custom colours, &H4 never open them.
    // Confirmed: Color holds the RGB value chosen.
    void ShowColor();
    // The font dialog on the font object, FontColor, Min, Max and flags. The flags receive the
    // dialog's flags before it opens (&H1 screen fonts without &H2, &H100 with a colour, &H2000
    // with a size limit, &H40 always; &H8, &H10 and &H200 cleared) and the returned flags after a
    // confirmed choice. A cancel or a failure is logged, and raised as well when CancelError is set.
    void ShowFont();
    // The print dialog on the current printer. Flags read: &H2 page range, &H4 no selection,
    // &H10 collate, &H20 print to file, &H80 no warning, &H80000 print to file disabled,
    // &H100000 hidden. Confirmed: Copies, FromPage and ToPage hold the choice and, with an Object,
    // the chosen printer is the current printer. Cancelled or failed: error 24000 "Cancelled"
    // whatever CancelError holds. Copies beyond 16 bits: the overflow error before any dialog.
    void ShowPrinter();
    // Sends HelpCommand for Helpfile to the help viewer. Errors carry the source
    // "<exe>.cSHAREDcDlg": 13705 for the commands &H201 and &H203, the system's error number and
    // text when the viewer fails.
    void ShowHelp();

    // The 16 custom colours of the colour dialog, 0 to 15, each wrapper its own; -1 for another index.
    int32_t CustomColor(int16_t I);
    void setCustomColor(int16_t I, int32_t oValue);

    // The module of a dialog template. No dialog shows templates here; the number decides only
    // whether the template bit stays in the flags.
    int32_t hInstance() const { return m_hInstance; }
    void sethInstance(int32_t lNewValue) { m_hInstance = lNewValue; }
    int32_t TemplateName() const { return m_templateName; }
    void setTemplateName(int32_t lNewValue) { m_templateName = lNewValue; }

private:
    static bool FlagSet(int32_t flags, int32_t mask) { return (flags & mask) == mask; }
    // The colour value a system-colour value stands for; -1 for a value that names no colour.
    static int32_t TranslateColor(int32_t oColor);
    // The system's text for an error number, "" when it has none.
    static QString ApiError(int32_t code);
    // The window the window routines act on: the parent of a file dialog's inner page.
    int32_t dialogWindow(int32_t hDlg);
    void dropTemplateFlagWithoutModule();
    // Raises the cancel or failure error of the dialog just shown.
    void pCommonDialogError();
    cSHAREDcDlgG &callLayer();

    int16_t m_cancelError = 0;
    QString m_filter;
    int32_t m_filterIndex = 1;
    QString m_filename;
    int32_t m_color = 0;
    int32_t m_copies = 0;
    int32_t m_flags = 0;
    QString m_dialogTitle;
    QString m_defaultExt;
    std::shared_ptr<QFont> m_font;
    int32_t m_fontColor = 0;
    int32_t m_fromPage = 0;
    int32_t m_hWnd = 0;
    int32_t m_helpCommand = 0;
    QString m_helpContext;
    QString m_helpfile;
    QString m_helpKey;
    QString m_initDir;
    int32_t m_max = 0;
    int32_t m_maxFileSize = 0;
    int32_t m_min = 0;
    std::shared_ptr<PrinterSettings> m_object;
    int16_t m_printerDefault = 0;
    int32_t m_toPage = 0;
    QString m_fileTitle;
    int32_t m_printerDC = 0;
    std::unique_ptr<cSHAREDcDlgG> m_callLayer;
    int32_t m_hInstance = 0;
    int32_t m_templateName = 0;
    bool m_fileDialog = false;
};
