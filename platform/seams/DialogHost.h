#pragma once

#include "platform/seams/PrinterSettings.h"

#include <QByteArray>
#include <QPair>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>

class QWidget;

// The runtime's message-box styles and answers.
namespace MsgBox {
enum Buttons : int { OKOnly = 0, OKCancel = 1, AbortRetryIgnore = 2, YesNoCancel = 3, YesNo = 4, RetryCancel = 5 };
enum Icon : int { Critical = 16, Question = 32, Exclamation = 48, Information = 64 };
enum DefaultButton : int { DefaultButton1 = 0, DefaultButton2 = 256, DefaultButton3 = 512 };
enum Answer : int { OK = 1, Cancel = 2, Abort = 3, Retry = 4, Ignore = 5, Yes = 6, No = 7 };
inline constexpr int buttonsMask = 7;
inline constexpr int iconMask = 112;

// The answer of a box that the user closes with Escape or its close box, pressing none of its
// buttons: Cancel, also for a Yes / No box, where neither answer was given; Abort for Abort /
// Retry / Ignore; OK for a box with OK alone.
constexpr int dismissed(int style)
{
    switch (style & buttonsMask) {
    case OKCancel:
    case YesNoCancel:
    case YesNo:
    case RetryCancel: return Cancel;
    case AbortRetryIgnore: return Abort;
    default: return OK;
    }
}
}

// The flags of the common open and save dialogs that the dialogs act on.
namespace FileDialogFlag {
inline constexpr int ReadOnly = 0x1;            // the read-only box ticked
inline constexpr int OverwritePrompt = 0x2;     // save: ask before replacing a file
inline constexpr int HideReadOnly = 0x4;
inline constexpr int EnableHook = 0x20;
inline constexpr int EnableTemplate = 0x40;
inline constexpr int AllowMultiSelect = 0x200;
inline constexpr int FileMustExist = 0x1000;
inline constexpr int Explorer = 0x80000;
}

// Extended errors of a failed open or save dialog.
namespace FileDialogError {
inline constexpr int BufferTooSmall = 0x3003;   // the chosen names do not fit the file buffer
}

// One open or save dialog as the dialog-call layer asks for it.
struct FileDialogRequest {
    enum Kind { Open, Save };
    Kind kind = Open;
    // Descriptions and patterns, each followed by a NUL, the list ended by a second NUL; a
    // pattern holds one or more globs separated by ";".
    QString filter;
    int filterIndex = 1;        // 1-based
    int flags = 0;              // FileDialogFlag values
    QString initialFolder;      // empty: the current folder
    QString file;               // the name the file buffer starts with
    int maxFile = 260;          // the file buffer's length in characters
    QString title;              // empty: the dialog's own title
    QString defaultExt;         // appended to a typed name without extension
    QWidget *owner = nullptr;   // none: the other windows stay usable

    // The (description, pattern) pairs of the filter list.
    QList<QPair<QString, QString>> filterPairs() const;
};

// What the dialog gave back.
struct FileDialogResult {
    enum Outcome { Chosen, Cancelled, Failed };
    Outcome outcome = Cancelled;
    // The file buffer as the dialog filled it, NUL-padded to its length: one chosen path; or, with
    // several files chosen in a multi-select dialog, the folder, NUL, each name and a NUL, and
    // one more NUL.
    QString file;
    int filterIndex = 0;     // the chosen filter, 1-based
    int flags = 0;           // the flags as the dialog leaves them
    int extendedError = 0;   // Failed: a FileDialogError

    // The user chose these full paths (several only in a multi-select dialog, all in one folder)
    // with the filter filterIndex: the buffer in its format, or BufferTooSmall when they do not fit.
    static FileDialogResult chosen(const FileDialogRequest &request, const QStringList &paths, int filterIndex);
    static FileDialogResult cancelled() { return {}; }
    static FileDialogResult failed(int extendedError);
};

// How a common dialog other than open and save ended.
enum class DialogOutcome { Chosen, Cancelled, Failed };

// A colour as the common dialogs hold it: red in the lowest byte, then green, then blue.
using RgbValue = uint32_t;

// The flags of the colour dialog.
namespace ColorDialogFlag {
inline constexpr int RgbInit = 0x1;          // start with the request's colour
inline constexpr int FullOpen = 0x2;         // the custom-colour part shown at once
inline constexpr int PreventFullOpen = 0x4;
inline constexpr int SolidColor = 0x80;
inline constexpr int AnyColor = 0x100;
}

// One colour dialog. The 16 custom colours are the caller's own table: the dialog shows them
// and gives them back as the user left them.
struct ColorDialogRequest {
    int flags = 0;                       // ColorDialogFlag values
    RgbValue color = 0;
    std::array<RgbValue, 16> customColors{};
    QWidget *owner = nullptr;
};

struct ColorDialogResult {
    DialogOutcome outcome = DialogOutcome::Cancelled;
    RgbValue color = 0;                  // Chosen: the colour
    std::array<RgbValue, 16> customColors{};
    int extendedError = 0;               // Failed
};

// The flags of the font dialog.
namespace FontDialogFlag {
inline constexpr int ScreenFonts = 0x1;
inline constexpr int PrinterFonts = 0x2;
inline constexpr int EnableHook = 0x8;
inline constexpr int EnableTemplate = 0x10;
inline constexpr int InitToLogFont = 0x40;
inline constexpr int Effects = 0x100;
inline constexpr int Apply = 0x200;
inline constexpr int LimitSize = 0x2000;
inline constexpr int FixedPitchOnly = 0x4000;
inline constexpr int ScalableOnly = 0x20000;
}

// The kinds of font the font dialog reports.
namespace FontType {
inline constexpr int Bold = 0x100;
inline constexpr int Italic = 0x200;
inline constexpr int Regular = 0x400;
inline constexpr int Screen = 0x2000;
}

// A font as the font dialog takes and gives it.
struct LogicalFont {
    int32_t height = 0;                  // negative: the character height in pixels
    int32_t weight = 0;                  // 100 thin … 400 normal … 700 bold … 900
    uint8_t italic = 0, underline = 0, strikeOut = 0;   // non-zero: set
    QByteArray faceName;                 // the name's bytes, NUL-padded to 32
    static constexpr int faceNameSize = 32;

    // The face name up to its first NUL.
    QString family() const;
    // Sets the face name: as many whole characters as fit 31 bytes, then NULs.
    void setFamily(const QString &name);
};

struct FontDialogRequest {
    LogicalFont font;
    int pointSize = 0;                   // tenths of a point
    int flags = 0;                       // FontDialogFlag values
    RgbValue color = 0;                  // the text colour shown with the effects
    int sizeMin = 0, sizeMax = 0;        // whole points, with LimitSize
    int32_t printerDC = 0;               // the printer whose fonts are listed; 0 the screen's
    QWidget *owner = nullptr;
};

struct FontDialogResult {
    DialogOutcome outcome = DialogOutcome::Cancelled;
    LogicalFont font;
    int pointSize = 0;
    int flags = 0;
    RgbValue color = 0;
    int fontType = 0;                    // FontType values
    int extendedError = 0;
};

// The flags of the print dialog.
namespace PrintDialogFlag {
inline constexpr int Selection = 0x1;
inline constexpr int PageNums = 0x2;
inline constexpr int NoSelection = 0x4;
inline constexpr int NoPageNums = 0x8;
inline constexpr int Collate = 0x10;
inline constexpr int PrintToFile = 0x20;
inline constexpr int NoWarning = 0x80;
inline constexpr int ReturnDC = 0x100;
inline constexpr int EnablePrintHook = 0x1000;
inline constexpr int EnableSetupHook = 0x2000;
inline constexpr int EnablePrintTemplate = 0x4000;
inline constexpr int EnableSetupTemplate = 0x8000;
inline constexpr int UseDevModeCopiesAndCollate = 0x40000;
inline constexpr int DisablePrintToFile = 0x80000;
inline constexpr int HidePrintToFile = 0x100000;
}

// Extended errors of the print and page-setup dialogs.
namespace PrintDialogError {
inline constexpr int NoDefaultPrinter = 0x1008;   // no printer is installed
}

// One print dialog, on the program's current printer.
struct PrintDialogRequest {
    int flags = 0;                       // PrintDialogFlag values
    int16_t fromPage = 0, toPage = 0;    // the page range, with PageNums
    int16_t minPage = 1, maxPage = 4095;
    QWidget *owner = nullptr;
};

struct PrintDialogResult {
    DialogOutcome outcome = DialogOutcome::Cancelled;
    int flags = 0;                       // PageNums or Selection as chosen, Collate, PrintToFile
    int16_t fromPage = 0, toPage = 0;
    // The copies; with UseDevModeCopiesAndCollate they are in the settings and this is 1.
    int16_t copies = 0;
    int32_t hDC = 0;                     // no device context comes back: 0
    PrinterSettings settings;            // the chosen printer's
    int extendedError = 0;
};

// The flags of the page-setup dialog.
namespace PageSetupFlag {
inline constexpr int InThousandthsOfInches = 0x4;
inline constexpr int InHundredthsOfMillimetres = 0x8;
inline constexpr int DisableMargins = 0x10;
inline constexpr int DisablePrinter = 0x20;
inline constexpr int DisableOrientation = 0x100;
inline constexpr int DisablePaper = 0x200;
}

struct PageSetupRequest {
    int flags = 0;                       // PageSetupFlag values: the unit of the margins
    PageMargins margins, minMargins;
    QWidget *owner = nullptr;
};

struct PageSetupResult {
    DialogOutcome outcome = DialogOutcome::Cancelled;
    PageMargins margins, minMargins;     // in the request's unit
    PrinterSettings settings;
    int extendedError = 0;
};

// Every modal interaction goes through the one program-wide host: message boxes, the input box,
// our own modal forms and the common file dialogs. Production shows Qt's dialogs; tests install a scripted host that
// answers from a queue and fails the test on a dialog nobody expected.
class DialogHost
{
public:
    virtual ~DialogHost() = default;

    // MsgBox(prompt, style, title): the answer pressed, or MsgBox::dismissed(style) when the user
    // closed the box without pressing a button; an empty title is the program's title.
    virtual int messageBox(const QString &prompt, int style, const QString &title) = 0;
    // InputBox(prompt, title, default): the text entered, or empty text when cancelled
    // (cancelled is set when given).
    virtual QString inputBox(const QString &prompt, const QString &title, const QString &defaultText,
                             bool *cancelled = nullptr) = 0;
    // form.Show vbModal: returns when the form has been hidden, closed or destroyed.
    // With an owner the form is modal to that window only.
    virtual void showModal(QWidget *form, QWidget *owner = nullptr) = 0;
    // The common open or save dialog; returns when the user has closed it.
    virtual FileDialogResult fileDialog(const FileDialogRequest &request) = 0;
    virtual ColorDialogResult colorDialog(const ColorDialogRequest &request) = 0;
    virtual FontDialogResult fontDialog(const FontDialogRequest &request) = 0;
    virtual PrintDialogResult printDialog(const PrintDialogRequest &request) = 0;
    virtual PageSetupResult pageSetupDialog(const PageSetupRequest &request) = 0;

    static DialogHost &instance();
    static void install(DialogHost *host);   // not owned; nullptr restores the Qt host
};

// The production host: Qt's own dialogs.
class QtDialogHost : public DialogHost
{
public:
    int messageBox(const QString &prompt, int style, const QString &title) override;
    QString inputBox(const QString &prompt, const QString &title, const QString &defaultText,
                     bool *cancelled = nullptr) override;
    void showModal(QWidget *form, QWidget *owner = nullptr) override;
    // Qt's own (non-native) file dialog. Name filters ignore case, so "*.RTF" lists "notes.rtf".
    // Without an owner the dialog is not modal: the caller waits for it in a local event loop
    // while the other windows and their timers go on; with an owner it is modal to that window.
    FileDialogResult fileDialog(const FileDialogRequest &request) override;
    // Qt's own colour dialog; the custom colours are copied in before it shows and back after.
    ColorDialogResult colorDialog(const ColorDialogRequest &request) override;
    // Qt's own font dialog. It offers the effects and every size whatever the flags; a size
    // outside the limits of LimitSize is brought to the nearest limit. Its sizes are whole points:
    // a font of 10.5 points shows as 11 and comes back as 10.5 unless the user picks another
    // size. The colour comes back as it went in.
    FontDialogResult fontDialog(const FontDialogRequest &request) override;
    // Qt's print dialog over a printer set up as the current printer of the printer registry.
    // Without an installed printer it fails with NoDefaultPrinter, after saying so in a message
    // box unless the flags have NoWarning.
    // A page range outside the request's limits opens on all pages. Unless pages are chosen
    // the range comes back as it went in.
    PrintDialogResult printDialog(const PrintDialogRequest &request) override;
    // Qt's page-setup dialog over the current printer. It opens with the printer's own margins
    // and shows every part whatever the disable flags say. It is modal: to its owner, or to the
    // whole program without one.
    PageSetupResult pageSetupDialog(const PageSetupRequest &request) override;

    // Shows a window and waits in a local event loop until it is hidden, closed or destroyed;
    // the program's other windows stay usable unless the window is modal.
    static void waitUntilHidden(QWidget *window);
};
