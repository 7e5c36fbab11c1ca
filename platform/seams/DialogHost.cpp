/*
 * Implements the Qt-backed dialog host and the helpers that convert between the runtime's dialog
 * records and Qt's dialogs. Each dialog method builds a Qt dialog from a request struct, shows it
 * through confirmed() or exec(), and packs the user's choices into a result struct whose default
 * outcome is Cancelled, so an early return means the user cancelled. Waits happen in a local event
 * loop that HideWatcher ends when the window hides or is destroyed. The print and page-setup
 * dialogs work on a QPrinter set up from the printer registry's current printer, and they fail
 * with NoDefaultPrinter when there is none. DialogHost::instance and install forward to
 * Seam<DialogHost, QtDialogHost>.
 */
#include "platform/seams/DialogHost.h"

#include "platform/seams/AppFacts.h"
#include "platform/seams/PrinterRegistry.h"
#include "platform/seams/Seam.h"

#include <QColorDialog>
#include <QDialog>
#include <QDir>
#include <QEvent>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontDialog>
#include <QGuiApplication>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QWidget>

#include <climits>
#include <cmath>

namespace {
// Ends a local event loop when the watched window is hidden or goes away.
class HideWatcher : public QObject
{
public:
    // The destroyed connection uses the loop as its context, so Qt drops it if the loop goes away
    // first.
    HideWatcher(QWidget *window, QEventLoop *loop) : m_loop(loop)
    {
        window->installEventFilter(this);
        connect(window, &QObject::destroyed, loop, &QEventLoop::quit);
    }

protected:
    // Any Hide of the watched window quits the loop, whether it comes from hide(), close() or a
    // dialog's accept or reject. The event is still passed on, so the filter never swallows it.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Hide)
            m_loop->quit();
        return QObject::eventFilter(watched, event);
    }

private:
    // Not owned; in waitUntilHidden the loop and the watcher share one stack frame.
    QEventLoop *m_loop;
};

// A Qt button together with the runtime answer that pressing it returns.
struct ButtonChoice {
    QMessageBox::StandardButton button;
    int answer;
};

// Gives the buttons in display order, and that order matters because DefaultButton2 and
// DefaultButton3 index into this list. OKOnly and the unused values 6 and 7 give OK alone.
QList<ButtonChoice> buttonsFor(int style)
{
    switch (style & MsgBox::buttonsMask) {
    case MsgBox::OKCancel: return {{QMessageBox::Ok, MsgBox::OK}, {QMessageBox::Cancel, MsgBox::Cancel}};
    case MsgBox::AbortRetryIgnore:
        return {{QMessageBox::Abort, MsgBox::Abort}, {QMessageBox::Retry, MsgBox::Retry}, {QMessageBox::Ignore, MsgBox::Ignore}};
    case MsgBox::YesNoCancel:
        return {{QMessageBox::Yes, MsgBox::Yes}, {QMessageBox::No, MsgBox::No}, {QMessageBox::Cancel, MsgBox::Cancel}};
    case MsgBox::YesNo: return {{QMessageBox::Yes, MsgBox::Yes}, {QMessageBox::No, MsgBox::No}};
    case MsgBox::RetryCancel: return {{QMessageBox::Retry, MsgBox::Retry}, {QMessageBox::Cancel, MsgBox::Cancel}};
    default: return {{QMessageBox::Ok, MsgBox::OK}};
    }
}

// Separates the entries of the runtime's filter lists and file buffers.
const QChar nul(0);

// A filter pair as Qt's dialog takes it: "description (glob glob)". "*.*" means every file, as
// it does in the filter lists the system writes, also files without a dot.
QString qtNameFilter(const QString &description, const QString &pattern)
{
    // Description " Text " with pattern "*.txt; *.*" gives "Text (*.txt *)". Blank globs between
    // semicolons are skipped.
    QStringList globs;
    for (const QString &glob : pattern.split(QLatin1Char(';'))) {
        const QString bare = glob.trimmed();
        if (!bare.isEmpty())
            globs.append(bare == QLatin1String("*.*") ? QStringLiteral("*") : bare);
    }
    // A pattern that is empty or only blanks gives "(*)", so Qt never receives an empty glob list.
    if (globs.isEmpty())
        globs.append(QStringLiteral("*"));
    return description.trimmed() + QStringLiteral(" (") + globs.join(QLatin1Char(' ')) + QLatin1Char(')');
}

QColor qtColor(RgbValue rgb)
{
    // Red sits in the low byte, so 0x0000FF gives QColor(255, 0, 0), the reverse of Qt's own
    // 0xRRGGBB order.
    return QColor(int(rgb & 0xFF), int((rgb >> 8) & 0xFF), int((rgb >> 16) & 0xFF));
}

RgbValue rgbValue(const QColor &color)
{
    // The inverse of qtColor; alpha is dropped.
    return RgbValue(color.red()) | RgbValue(color.green()) << 8 | RgbValue(color.blue()) << 16;
}

double screenDpiY()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    // Falls back to 96 dpi when there is no primary screen.
    return screen ? screen->logicalDotsPerInchY() : 96.0;
}

// The family's style nearest to the font's slant and weight, upright widths first. Qt's font
// dialog opens a font without a style name on a style of its own choosing (an oblique one, say).
QString nearestStyle(const QFont &font)
{
    static const QStringList widths{QStringLiteral("Condensed"), QStringLiteral("Narrow"), QStringLiteral("Expanded"),
                                    QStringLiteral("Extended"), QStringLiteral("Wide")};
    // The lowest score wins. A score is the weight distance, plus 10000 for a wrong slant and 1000
    // for each width word in the name, so slant counts most, then width, then weight. For an
    // upright weight-400 font, "Bold" (700) scores 300 and "Condensed" (400) scores 1000, so Bold
    // wins. Ties keep the style listed first, and a family with no styles gives empty text.
    QString best;
    int bestScore = INT_MAX;
    for (const QString &style : QFontDatabase::styles(font.family())) {
        // The slant is read from a font built for the style, because the name alone does not say
        // whether the style is oblique.
        const bool slanted = QFontDatabase::font(font.family(), style, 12).style() != QFont::StyleNormal;
        int score = qAbs(QFontDatabase::weight(font.family(), style) - font.weight());
        if (slanted != font.italic())
            score += 10000;
        for (const QString &width : widths)
            if (style.contains(width, Qt::CaseInsensitive))
                score += 1000;
        if (score < bestScore) {
            bestScore = score;
            best = style;
        }
    }
    return best;
}

// The current printer, set up for a dialog; nullptr when there is none, after telling the user
// unless the caller asked for no warning.
std::unique_ptr<QPrinter> currentPrinter(bool warn)
{
    // The caller owns the returned printer. It is built on the registry's device at high
    // resolution, and then the stored settings are applied over that device's defaults.
    const PrinterSettings *current = PrinterRegistry::instance().currentPrinter();
    if (!current) {
        if (warn)
            DialogHost::instance().messageBox(QStringLiteral("No printers are installed."), MsgBox::Exclamation, {});
        return nullptr;
    }
    auto printer = std::make_unique<QPrinter>(QPrinterInfo::printerInfo(current->deviceName), QPrinter::HighResolution);
    current->applyTo(*printer);
    return printer;
}

// What the print and page-setup dialogs give back when there is no printer to set up.
template <typename Result>
Result withoutPrinter()
{
    Result result;
    result.outcome = DialogOutcome::Failed;
    result.extendedError = PrintDialogError::NoDefaultPrinter;
    return result;
}

// Shows a common dialog, modal to its owner; without one the caller waits in a local event loop.
// True when the user confirmed it.
bool confirmed(QDialog &dialog, QWidget *owner)
{
    // In both cases waitUntilHidden runs its own loop; window modality only blocks the owner in
    // the meantime. result() is read after the hide, when accept or reject has already set it.
    dialog.setWindowModality(owner ? Qt::WindowModal : Qt::NonModal);
    QtDialogHost::waitUntilHidden(&dialog);
    return dialog.result() == QDialog::Accepted;
}

QMessageBox::Icon iconFor(int style)
{
    switch (style & MsgBox::iconMask) {
    case MsgBox::Critical: return QMessageBox::Critical;
    case MsgBox::Question: return QMessageBox::Question;
    case MsgBox::Exclamation: return QMessageBox::Warning;
    case MsgBox::Information: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
    }
}
}

QList<QPair<QString, QString>> FileDialogRequest::filterPairs() const
{
    QList<QPair<QString, QString>> pairs;
    // "Text\0*.txt\0All\0*.*\0\0" splits into Text, *.txt, All, *.*, "", "". The loop adds two
    // pairs and stops at index 4. An empty filter gives no pairs, and a final description without
    // a pattern is dropped by the i + 1 test.
    const QStringList parts = filter.split(nul);
    // The list ends at the first empty description (its closing double NUL).
    for (qsizetype i = 0; i + 1 < parts.size() && !parts[i].isEmpty(); i += 2)
        pairs.append({parts[i], parts[i + 1]});
    return pairs;
}

FileDialogResult FileDialogResult::chosen(const FileDialogRequest &request, const QStringList &paths, int filterIndex)
{
    if (paths.isEmpty())
        return cancelled();
    // Only an Open request with AllowMultiSelect uses the folder-and-names format. A single path
    // is always written whole.
    const bool multiSelect = request.kind == FileDialogRequest::Open && (request.flags & FileDialogFlag::AllowMultiSelect);
    QString buffer;
    if (paths.size() == 1 || !multiSelect) {
        buffer = paths.front() + nul;
    } else {
        // The folder comes from the first path. For "/d/x.txt" and "/d/y.txt" the buffer is "/d",
        // NUL, "x.txt", NUL, "y.txt", NUL, NUL.
        buffer = QFileInfo(paths.front()).path() + nul;
        for (const QString &path : paths)
            buffer += QFileInfo(path).fileName() + nul;
        buffer += nul;
    }
    // With maxFile 260, a buffer of 261 characters fails with BufferTooSmall. A buffer that fits
    // is padded with NULs to exactly 260.
    if (buffer.size() > request.maxFile)
        return failed(FileDialogError::BufferTooSmall);
    buffer += QString(request.maxFile - buffer.size(), nul);
    FileDialogResult result;
    result.outcome = Chosen;
    result.file = buffer;
    result.filterIndex = filterIndex;
    // The request's flags come back unchanged.
    result.flags = request.flags;
    return result;
}

FileDialogResult FileDialogResult::failed(int extendedError)
{
    FileDialogResult result;
    result.outcome = Failed;
    result.extendedError = extendedError;
    return result;
}

QString LogicalFont::family() const
{
    // Reading stops at the first NUL so the padding is never decoded; when there is no NUL, all of
    // the bytes are read as UTF-8.
    const qsizetype end = faceName.indexOf('\0');
    return QString::fromUtf8(end < 0 ? faceName : faceName.left(end));
}

void LogicalFont::setFamily(const QString &name)
{
    // Whole characters only, so a cut never leaves half of a multi-byte character behind.
    QString cut = name.left(faceNameSize - 1);
    QByteArray bytes = cut.toUtf8();
    // Starts from at most 31 UTF-16 units and chops from the end until the UTF-8 form fits in 31
    // bytes, removing a surrogate pair in one step. Twenty three-byte characters (60 bytes) shrink
    // to 10 characters (30 bytes).
    while (bytes.size() > faceNameSize - 1) {
        cut.chop(cut.size() >= 2 && cut.back().isLowSurrogate() ? 2 : 1);
        bytes = cut.toUtf8();
    }
    // Always exactly 32 bytes with at least one trailing NUL, so family() always finds a
    // terminator.
    faceName = bytes + QByteArray(faceNameSize - bytes.size(), '\0');
}

DialogHost &DialogHost::instance()
{
    return Seam<DialogHost, QtDialogHost>::instance();
}

void DialogHost::install(DialogHost *host)
{
    Seam<DialogHost, QtDialogHost>::install(host);
}

int QtDialogHost::messageBox(const QString &prompt, int style, const QString &title)
{
    QMessageBox box(iconFor(style), title.isEmpty() ? AppFacts::title() : title, prompt);
    // Prompts carry file names and server texts: never read them as markup.
    box.setTextFormat(Qt::PlainText);
    const QList<ButtonChoice> choices = buttonsFor(style);
    for (const ButtonChoice &choice : choices)
        box.addButton(choice.button);
    // DefaultButton3 wins when both bits are set. An index past the list, such as DefaultButton3
    // on a YesNo box, sets no default button.
    const int defaultIndex = (style & MsgBox::DefaultButton3) ? 2 : (style & MsgBox::DefaultButton2) ? 1 : 0;
    if (defaultIndex < choices.size())
        box.setDefaultButton(choices[defaultIndex].button);
    // Qt lets Escape and the close box press No; a hidden Cancel button takes them instead, so
    // that closing the box gives neither answer.
    if ((style & MsgBox::buttonsMask) == MsgBox::YesNo)
        box.addButton(QMessageBox::Cancel)->hide();
    box.exec();
    // A close without a listed button, including the hidden Cancel, matches no choice and falls
    // through to dismissed(style), which is Cancel for YesNo.
    const auto pressed = box.standardButton(box.clickedButton());
    for (const ButtonChoice &choice : choices)
        if (choice.button == pressed)
            return choice.answer;
    return MsgBox::dismissed(style);
}

QString QtDialogHost::inputBox(const QString &prompt, const QString &title, const QString &defaultText, bool *cancelled)
{
    QInputDialog dialog;
    dialog.setWindowTitle(title.isEmpty() ? AppFacts::title() : title);
    dialog.setLabelText(prompt);
    dialog.setTextValue(defaultText);
    // The labels are switched to plain text after construction, so the prompt is never read as
    // markup.
    for (QLabel *label : dialog.findChildren<QLabel *>())
        label->setTextFormat(Qt::PlainText);
    const bool ok = dialog.exec() == QDialog::Accepted;
    const QString text = dialog.textValue();
    // On cancel the text is thrown away, so cancelled, when given, is the only way to tell a
    // cancel from an accepted empty entry.
    if (cancelled)
        *cancelled = !ok;
    return ok ? text : QString();
}

void QtDialogHost::showModal(QWidget *form, QWidget *owner)
{
    if (!form)
        return;
    // Only reparenting to a different owner makes the form window-modal; Qt::Dialog keeps it a
    // top-level window instead of a child widget. A form that already has this owner as its
    // parent, like one with no owner, becomes application-modal.
    if (owner && form->parentWidget() != owner) {
        form->setParent(owner, form->windowFlags() | Qt::Dialog);
        form->setWindowModality(Qt::WindowModal);
    } else {
        form->setWindowModality(Qt::ApplicationModal);
    }
    waitUntilHidden(form);
}

void QtDialogHost::waitUntilHidden(QWidget *window)
{
    // The watcher is in place before show(), so no Hide is missed. The loop runs only while the
    // window still exists and is visible, because a Hide that has already been delivered would
    // never quit it.
    QPointer<QWidget> guard(window);
    QEventLoop loop;
    HideWatcher watcher(window, &loop);
    window->show();
    if (guard && guard->isVisible())
        loop.exec(QEventLoop::DialogExec);
}

FileDialogResult QtDialogHost::fileDialog(const FileDialogRequest &request)
{
    const bool save = request.kind == FileDialogRequest::Save;
    QString title = request.title;
    if (title.isEmpty())
        title = save ? QStringLiteral("Save As") : QStringLiteral("Open");
    QFileDialog dialog(request.owner, title);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFilter(dialog.filter() & ~QDir::CaseSensitive);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    if (save) {
        dialog.setFileMode(QFileDialog::AnyFile);
        // Overwrite confirmation is on only when the request has OverwritePrompt.
        dialog.setOption(QFileDialog::DontConfirmOverwrite, !(request.flags & FileDialogFlag::OverwritePrompt));
    } else if (request.flags & FileDialogFlag::AllowMultiSelect) {
        dialog.setFileMode(QFileDialog::ExistingFiles);
    } else {
        // Without FileMustExist, an open dialog also accepts a typed name that does not exist.
        dialog.setFileMode((request.flags & FileDialogFlag::FileMustExist) ? QFileDialog::ExistingFile
                                                                            : QFileDialog::AnyFile);
    }

    QStringList nameFilters;
    for (const auto &[description, pattern] : request.filterPairs())
        nameFilters.append(qtNameFilter(description, pattern));
    if (!nameFilters.isEmpty()) {
        dialog.setNameFilters(nameFilters);
        // filterIndex is 1-based. Zero, or an index past the list, opens on the first filter:
        // index 3 with two filters selects filter 1.
        const bool known = request.filterIndex >= 1 && request.filterIndex <= nameFilters.size();
        dialog.selectNameFilter(nameFilters.at(known ? request.filterIndex - 1 : 0));
    }
    dialog.setDirectory(request.initialFolder.isEmpty() ? QDir::currentPath() : request.initialFolder);
    if (!request.file.isEmpty())
        dialog.selectFile(request.file);
    QString suffix = request.defaultExt;
    // Leading dots are stripped because Qt adds the dot itself; ".txt" and "txt" both append
    // ".txt".
    while (suffix.startsWith(QLatin1Char('.')))
        suffix.remove(0, 1);
    dialog.setDefaultSuffix(suffix);

    if (!confirmed(dialog, request.owner))
        return FileDialogResult::cancelled();
    // Without filters the request's index passes through unchanged. Otherwise the 1-based position
    // of the chosen filter comes back, and 0 if Qt reports a filter that is not in the list.
    const int filterIndex = nameFilters.isEmpty() ? request.filterIndex
                                                  : int(nameFilters.indexOf(dialog.selectedNameFilter())) + 1;
    return FileDialogResult::chosen(request, dialog.selectedFiles(), filterIndex);
}

ColorDialogResult QtDialogHost::colorDialog(const ColorDialogRequest &request)
{
    QColorDialog dialog(request.owner);
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    // Qt keeps its custom colours for the whole process, not per dialog, so the request's 16
    // entries are written into Qt's slots before the dialog shows.
    for (int i = 0; i < int(request.customColors.size()); ++i)
        QColorDialog::setCustomColor(i, qtColor(request.customColors[size_t(i)]));
    if (request.flags & ColorDialogFlag::RgbInit)
        dialog.setCurrentColor(qtColor(request.color));
    const bool accepted = confirmed(dialog, request.owner);

    ColorDialogResult result;
    // Custom colours are read back even on cancel, so the user's edits to the table survive a
    // cancelled dialog.
    for (int i = 0; i < int(result.customColors.size()); ++i)
        result.customColors[size_t(i)] = rgbValue(QColorDialog::customColor(i));
    if (!accepted)
        return result;
    result.outcome = DialogOutcome::Chosen;
    result.color = rgbValue(dialog.selectedColor());
    return result;
}

FontDialogResult QtDialogHost::fontDialog(const FontDialogRequest &request)
{
    QFont start;
    if (!request.font.family().isEmpty())
        start.setFamily(request.font.family());
    // pointSize is in tenths: 105 opens at 10.5 points.
    if (request.pointSize > 0)
        start.setPointSizeF(request.pointSize / 10.0);
    if (request.font.weight > 0)
        start.setWeight(QFont::Weight(qBound(1, int(request.font.weight), 1000)));
    start.setItalic(request.font.italic != 0);
    start.setUnderline(request.font.underline != 0);
    start.setStrikeOut(request.font.strikeOut != 0);
    // Setting the nearest style makes the dialog open on the request's slant and weight.
    start.setStyleName(nearestStyle(start));

    QFontDialog dialog(start, request.owner);
    // The dialog offers whole sizes only; a size the user leaves as it opened keeps its tenths.
    const double openedSize = dialog.currentFont().pointSizeF();
    QFontDialog::FontDialogOptions options = QFontDialog::DontUseNativeDialog;
    if (request.flags & FontDialogFlag::ScalableOnly)
        options |= QFontDialog::ScalableFonts;
    if (request.flags & FontDialogFlag::FixedPitchOnly)
        options |= QFontDialog::MonospacedFonts;
    dialog.setOptions(options);

    FontDialogResult result;
    if (!confirmed(dialog, request.owner))
        return result;
    QFont chosen = dialog.selectedFont();
    double points = chosen.pointSizeF();
    // A request of 105 shows as 11 in the dialog. If the user leaves the size alone it equals
    // openedSize, and the result keeps 10.5.
    if (request.pointSize > 0 && points == openedSize)
        points = request.pointSize / 10.0;
    if (request.flags & FontDialogFlag::LimitSize) {
        // Both limits are whole points, and 0 leaves that side unlimited.
        if (request.sizeMin > 0 && points < request.sizeMin)
            points = request.sizeMin;
        if (request.sizeMax > 0 && points > request.sizeMax)
            points = request.sizeMax;
    }
    result.outcome = DialogOutcome::Chosen;
    // Rounded to tenths, so 10.5 points gives 105.
    result.pointSize = int(std::nearbyint(points * 10));
    // A negative pixel height: 12 points at 96 dpi gives -16.
    result.font.height = -int32_t(std::nearbyint(points * screenDpiY() / 72.0));
    result.font.weight = chosen.weight();
    // Written as 255 or 0; the request side only tests for non-zero.
    result.font.italic = chosen.italic() ? 255 : 0;
    result.font.underline = chosen.underline() ? 255 : 0;
    result.font.strikeOut = chosen.strikeOut() ? 255 : 0;
    result.font.setFamily(chosen.family());
    result.flags = request.flags;
    // The dialog shows no colour, so the request's colour is echoed.
    result.color = request.color;
    // Screen is always set. Bold applies from DemiBold (600) up, and Regular below that.
    result.fontType = FontType::Screen | (chosen.weight() >= QFont::DemiBold ? FontType::Bold : FontType::Regular)
                      | (chosen.italic() ? FontType::Italic : 0);
    return result;
}

PrintDialogResult QtDialogHost::printDialog(const PrintDialogRequest &request)
{
    // NoWarning only silences the message box; without a printer the dialog still fails.
    const std::unique_ptr<QPrinter> printer = currentPrinter(!(request.flags & PrintDialogFlag::NoWarning));
    if (!printer)
        return withoutPrinter<PrintDialogResult>();
    QPrintDialog dialog(printer.get(), request.owner);
    QAbstractPrintDialog::PrintDialogOptions options = QAbstractPrintDialog::PrintShowPageSize
                                                       | QAbstractPrintDialog::PrintCollateCopies;
    // Either DisablePrintToFile or HidePrintToFile removes the print-to-file option.
    if (!(request.flags & (PrintDialogFlag::DisablePrintToFile | PrintDialogFlag::HidePrintToFile)))
        options |= QAbstractPrintDialog::PrintToFile;
    if (!(request.flags & PrintDialogFlag::NoSelection))
        options |= QAbstractPrintDialog::PrintSelection;
    if (!(request.flags & PrintDialogFlag::NoPageNums))
        options |= QAbstractPrintDialog::PrintPageRange;
    dialog.setOptions(options);
    dialog.setMinMax(request.minPage, request.maxPage);
    // With minPage 1 and maxPage 4095, a range of 5 to 3 or of 1 to 5000 does not fit. Even with
    // PageNums the dialog then opens on all pages, or on the selection if Selection is set.
    const bool rangeFits = request.fromPage >= request.minPage && request.toPage <= request.maxPage
                           && request.fromPage <= request.toPage;
    if ((request.flags & PrintDialogFlag::PageNums) && rangeFits) {
        dialog.setFromTo(request.fromPage, request.toPage);
        dialog.setPrintRange(QAbstractPrintDialog::PageRange);
    } else if (request.flags & PrintDialogFlag::Selection) {
        dialog.setPrintRange(QAbstractPrintDialog::Selection);
    }
    PrintDialogResult result;
    if (!confirmed(dialog, request.owner))
        return result;

    result.outcome = DialogOutcome::Chosen;
    // The range, collate and print-to-file bits are cleared and then set again from the dialog;
    // every other request flag passes through.
    result.flags = request.flags & ~(PrintDialogFlag::PageNums | PrintDialogFlag::Selection | PrintDialogFlag::Collate
                                     | PrintDialogFlag::PrintToFile);
    if (dialog.printRange() == QAbstractPrintDialog::PageRange)
        result.flags |= PrintDialogFlag::PageNums;
    else if (dialog.printRange() == QAbstractPrintDialog::Selection)
        result.flags |= PrintDialogFlag::Selection;
    // Print-to-file is inferred from the printer having an output file name after the dialog.
    if (!printer->outputFileName().isEmpty())
        result.flags |= PrintDialogFlag::PrintToFile;
    // Qt clears the printer's range unless pages were chosen; the range then comes back as it went in.
    const bool pages = dialog.printRange() == QAbstractPrintDialog::PageRange;
    // The printer's page numbers are narrowed to int16_t.
    result.fromPage = pages ? int16_t(printer->fromPage()) : request.fromPage;
    result.toPage = pages ? int16_t(printer->toPage()) : request.toPage;
    result.settings = PrinterSettings::of(*printer);
    // With UseDevModeCopiesAndCollate, copies and collation stay only in the settings. Otherwise
    // the copies are taken from the settings and Collate is raised when the printer collates.
    if (request.flags & PrintDialogFlag::UseDevModeCopiesAndCollate) {
        result.copies = 1;
    } else {
        result.copies = result.settings.copies;
        if (printer->collateCopies())
            result.flags |= PrintDialogFlag::Collate;
    }
    return result;
}

PageSetupResult QtDialogHost::pageSetupDialog(const PageSetupRequest &request)
{
    const std::unique_ptr<QPrinter> printer = currentPrinter(true);
    if (!printer)
        return withoutPrinter<PageSetupResult>();
    QPageSetupDialog dialog(printer.get(), request.owner);
    PageSetupResult result;
    // Qt's page-setup dialog hands the user's choices to the printer from exec() only.
    dialog.setWindowModality(request.owner ? Qt::WindowModal : Qt::ApplicationModal);
    if (dialog.exec() != QDialog::Accepted)
        return result;
    // Thousandths of an inch apply unless InHundredthsOfMillimetres is set, whether or not
    // InThousandthsOfInches is present.
    const PageMargins::Unit unit = (request.flags & PageSetupFlag::InHundredthsOfMillimetres)
                                       ? PageMargins::HundredthsOfAMillimetre
                                       : PageMargins::ThousandthsOfAnInch;
    result.outcome = DialogOutcome::Chosen;
    // Both margin sets are read from the printer's page layout as the dialog left it.
    result.margins = PageMargins::of(printer->pageLayout(), unit);
    result.minMargins = PageMargins::minimumOf(printer->pageLayout(), unit);
    result.settings = PrinterSettings::of(*printer);
    return result;
}
