/*
 * Fills the record of an open or save dialog from the caller's variables, shows it through the
 * DialogHost and writes the choice back or clears the variables. newRequest must run first: it
 * clears the outcome of the previous call and turns the filter list into its NUL-separated form.
 * callDialog then checks that the starting texts fit the buffer, shows the dialog, empties the
 * event sink and records the return value, which the VBGet routines test. Small helpers cut
 * NUL-ended text, look up the chosen filter pair, convert text to and from code-page bytes and
 * raise errors whose sources start with the executable's name.
 */
#include "dialogs/cSHAREDcDlgG.h"

#include "platform/seams/AppFacts.h"
#include "platform/runtime/CodePage.h"
#include "platform/runtime/VbError.h"

#include <QFileInfo>
#include <QWidget>

#include <cstring>

namespace {
const QString moduleTag = QStringLiteral("clscDlgGC");
const QChar nul(0);
// A single-choice dialog gets a 260-character file buffer; a multi-select one gets 8192 characters
// for the folder and every name.
constexpr int singleBuffer = 260;
constexpr int multiBuffer = 8192;
// The filter scan counts in 16 bits.
constexpr int longestFilter = 32767;
// What the dialog function returns for a dialog that failed (not 0, not 1).
constexpr int32_t dialogFailed = -1;

// The file buffer must hold the text it starts with.
void checkFits(const QString &text, int bufferLength)
{
    // A text exactly as long as the buffer passes; only a longer one raises Invalid procedure
    // call.
    if (text.size() > bufferLength)
        throw VbError(VbErr::InvalidProcedureCall);
}

int32_t returnValueOf(const FileDialogResult &result)
{
    switch (result.outcome) {
    case FileDialogResult::Chosen: return 1;
    case FileDialogResult::Cancelled: return 0;
    case FileDialogResult::Failed: return dialogFailed;
    }
    // Reached only for an outcome outside the enumeration, which then reads as cancelled.
    return 0;
}
}

QWidget *cSHAREDcDlgG::ownerWindow(int32_t Owner)
{
    // For any other number the widget with that id is the owner; an id that matches no widget
    // gives no owner.
    if (Owner == -1 || Owner == 0)
        return nullptr;
    return QWidget::find(WId(quint32(Owner)));
}

int32_t cSHAREDcDlgG::returnValueFor(DialogOutcome outcome)
{
    switch (outcome) {
    case DialogOutcome::Chosen: return 1;
    case DialogOutcome::Cancelled: return 0;
    case DialogOutcome::Failed: return dialogFailed;
    }
    return 0;
}

QString cSHAREDcDlgG::exeBaseName()
{
    return QFileInfo(AppFacts::exeName()).completeBaseName();
}

QString cSHAREDcDlgG::convertedFilter(const QString &Filter, ErrorTrap &trap) const
{
    // An overlong list is cut to 32767 characters and the Overflow error goes to the trap; if the
    // trap returns, the cut list is converted.
    QString converted = Filter.left(longestFilter);
    trap([&] {
        if (Filter.size() > longestFilter)
            throw VbError(VbErr::Overflow);
    });
    // For example "Text (*.txt)|*.txt" becomes "Text (*.txt)", NUL, "*.txt", NUL, NUL. A ":"
    // inside a pattern also splits it.
    for (QChar &c : converted) {
        if (c == QLatin1Char('|') || c == QLatin1Char(':'))
            c = nul;
    }
    return converted + nul + nul;
}

FileDialogRequest cSHAREDcDlgG::newRequest(FileDialogRequest::Kind kind, int32_t dialogFlags, const QString &Filter,
                                           int32_t FilterIndex, const QString &InitDir, const QString &DlgTitle,
                                           const QString &DefaultExt, int32_t Owner, int32_t flags, int32_t hInstance,
                                           ErrorTrap &trap)
{
    // Cleared first, so a call that stops before the dialog cannot report the previous dialog's
    // outcome.
    m_apiReturn = 0;
    m_extendedError = 0;
    FileDialogRequest request;
    request.kind = kind;
    // No hook procedure is ever installed; a template stays only with a module to hold it.
    request.flags = dialogFlags & ~FileDialogFlag::EnableHook;
    // The template bit comes from the caller's flags, not from dialogFlags, and survives only with
    // a module number above 0.
    if ((flags & FileDialogFlag::EnableTemplate) && hInstance > 0)
        request.flags |= FileDialogFlag::EnableTemplate;
    request.owner = ownerWindow(Owner);
    request.initialFolder = InitDir;
    request.defaultExt = DefaultExt;
    request.title = DlgTitle;
    request.filter = convertedFilter(Filter, trap);
    request.filterIndex = FilterIndex;
    return request;
}

FileDialogResult cSHAREDcDlgG::callDialog(FileDialogRequest &request, const QString &Filename,
                                          const QString &FileTitle, ErrorTrap &trap)
{
    // request.maxFile must be set before this call; both texts are checked against it.
    const bool prepared = trap([&] {
        checkFits(Filename, request.maxFile);
        checkFits(FileTitle, request.maxFile);
    });
    // A record whose buffers could not be prepared is not shown; the call reads as failed with 0.
    if (!prepared)
        return FileDialogResult::cancelled();
    // The caller's Filename is the starting text of the dialog's file buffer.
    request.file = Filename;
    const FileDialogResult result = DialogHost::instance().fileDialog(request);
    // Emptied after every shown dialog, so hook events raised later reach no wrapper.
    m_eventSink = nullptr;
    m_apiReturn = returnValueOf(result);
    // Only a failure sets the extended error; otherwise it keeps the 0 that newRequest set.
    if (result.outcome == FileDialogResult::Failed)
        m_extendedError = result.extendedError;
    return result;
}

int16_t cSHAREDcDlgG::VBGetOpenFileName2(QString &Filename, QString &FileTitle, int16_t FileMustExist,
                                         int16_t Multiselect, int16_t &ReadOnly, int16_t HideReadOnly,
                                         QString &Filter, int32_t &FilterIndex, const QString &InitDir,
                                         const QString &DlgTitle, const QString &DefaultExt, int32_t Owner,
                                         int32_t &flags, int32_t hInstance)
{
    ErrorTrap trap(QStringLiteral("VBGetOpenFileName2"), moduleTag);
    int32_t dialogFlags = (FileMustExist ? FileDialogFlag::FileMustExist : 0)
                          | (Multiselect ? FileDialogFlag::AllowMultiSelect : 0)
                          | (ReadOnly ? FileDialogFlag::ReadOnly : 0) | (HideReadOnly ? FileDialogFlag::HideReadOnly : 0);
    // A multi-select dialog also gets the Explorer style.
    if (dialogFlags & FileDialogFlag::AllowMultiSelect)
        dialogFlags |= FileDialogFlag::Explorer;
    FileDialogRequest request = newRequest(FileDialogRequest::Open, dialogFlags, Filter, FilterIndex, InitDir, DlgTitle,
                                           DefaultExt, Owner, flags, hInstance, trap);
    request.maxFile = (dialogFlags & FileDialogFlag::AllowMultiSelect) ? multiBuffer : singleBuffer;

    const FileDialogResult result = callDialog(request, Filename, FileTitle, trap);
    // Tested through m_apiReturn, so a call whose buffers did not fit (return value left at 0)
    // takes the cancel path.
    if (m_apiReturn == 1) {
        if (request.flags & FileDialogFlag::AllowMultiSelect) {
            // The whole buffer, NULs included, goes back for the wrapper to split into folder and
            // names.
            Filename = result.file;
        } else {
            // A single choice is cut at its first NUL, and the title is taken from that path.
            Filename = StrZToStr(result.file);
            FileTitle = VBGetFileTitle(Filename);
        }
        flags = result.flags;
        FilterIndex = result.filterIndex;
        // For example, index 2 on "Text", NUL, "*.txt", NUL, "All", NUL, "*.*", NUL, NUL gives
        // "All", NUL, "*.*".
        Filter = FilterLookup(request.filter, FilterIndex);
        // ReadOnly is only ever set to -1 here; a box the user left clear does not reset it.
        if (result.flags & FileDialogFlag::ReadOnly)
            ReadOnly = -1;
        return -1;
    }
    Filename.clear();
    FileTitle.clear();
    flags = 0;
    FilterIndex = -1;
    Filter.clear();
    return 0;
}

int16_t cSHAREDcDlgG::VBGetOpenFileName(QString &Filename, QString &FileTitle, int16_t FileMustExist,
                                        int16_t Multiselect, int16_t &ReadOnly, int16_t HideReadOnly,
                                        QString &Filter, int32_t &FilterIndex, const QString &InitDir,
                                        const QString &DlgTitle, const QString &DefaultExt, int32_t Owner,
                                        int32_t &flags)
{
    // The caller's flags lose the template bit, and hInstance 0 keeps it out of the dialog's flags
    // as well.
    flags &= ~FileDialogFlag::EnableTemplate;
    return VBGetOpenFileName2(Filename, FileTitle, FileMustExist, Multiselect, ReadOnly, HideReadOnly, Filter,
                              FilterIndex, InitDir, DlgTitle, DefaultExt, Owner, flags, 0);
}

int16_t cSHAREDcDlgG::VBGetSaveFileName2(QString &Filename, QString &FileTitle, int16_t OverwritePrompt,
                                         QString &Filter, int32_t &FilterIndex, const QString &InitDir,
                                         const QString &DlgTitle, const QString &DefaultExt, int32_t Owner,
                                         int32_t &flags, int32_t hInstance)
{
    ErrorTrap trap(QStringLiteral("VBGetSaveFileName2"), moduleTag);
    // The save dialog never shows the read-only box.
    const int32_t dialogFlags = FileDialogFlag::HideReadOnly | (OverwritePrompt ? FileDialogFlag::OverwritePrompt : 0);
    FileDialogRequest request = newRequest(FileDialogRequest::Save, dialogFlags, Filter, FilterIndex, InitDir, DlgTitle,
                                           DefaultExt, Owner, flags, hInstance, trap);
    request.maxFile = singleBuffer;

    const FileDialogResult result = callDialog(request, Filename, FileTitle, trap);
    if (m_apiReturn == 1) {
        Filename = StrZToStr(result.file);
        FileTitle = VBGetFileTitle(Filename);
        flags = result.flags;
        FilterIndex = result.filterIndex;
        Filter = FilterLookup(request.filter, FilterIndex);
        return -1;
    }
    Filename.clear();
    FileTitle.clear();
    flags = 0;
    FilterIndex = 0;
    Filter.clear();
    return 0;
}

int16_t cSHAREDcDlgG::VBGetSaveFileName(QString &Filename, QString &FileTitle, int16_t OverwritePrompt,
                                        QString &Filter, int32_t &FilterIndex, const QString &InitDir,
                                        const QString &DlgTitle, const QString &DefaultExt, int32_t Owner,
                                        int32_t &flags)
{
    flags &= ~FileDialogFlag::EnableTemplate;
    return VBGetSaveFileName2(Filename, FileTitle, OverwritePrompt, Filter, FilterIndex, InitDir, DlgTitle,
                              DefaultExt, Owner, flags, 0);
}

QString cSHAREDcDlgG::VBGetFileTitle(const QString &sFIle)
{
    const QString title = QFileInfo(StrZToStr(sFIle)).fileName();
    // A name of 260 characters or more gives an empty title.
    return title.size() < singleBuffer ? title : QString();
}

void cSHAREDcDlgG::StrToBytes(QByteArray &ab, QString &s)
{
    // An empty array takes the full encoding of s, however many bytes that is.
    if (ab.isEmpty()) {
        ab = CodePage::encode(s);
        return;
    }
    const qsizetype n = ab.size();
    // The padding changes the caller's string, so its encoding can cover every byte of the array.
    if (s.size() < n)
        s += QString(n - s.size(), nul);
    const QByteArray bytes = CodePage::encode(s);
    // Encoded bytes beyond the array's length are dropped; if the encoding is shorter, the array's
    // later bytes keep their old values.
    std::memcpy(ab.data(), bytes.constData(), size_t(qMin(n, bytes.size())));
}

QString cSHAREDcDlgG::BytesToStr(const QByteArray &ab)
{
    return CodePage::decode(ab);
}

int32_t cSHAREDcDlgG::COMError(int32_t ErrNo)
{
    // For example, 5 gives &H80040005.
    return int32_t(uint32_t(ErrNo) | 0x80040000u);
}

void cSHAREDcDlgG::ErrRaise(int32_t ErrNo)
{
    // For example, 20001 (&H4E21) is raised as &H80044E21 with source "<exe>.CommonDialog"; 484
    // keeps its number.
    if (ErrNo > 1000)
        throw VbError(COMError(ErrNo), exeBaseName() + QStringLiteral(".CommonDialog"));
    throw VbError(ErrNo, exeBaseName() + QStringLiteral(".VBError"));
}

QString cSHAREDcDlgG::StrZToStr(const QString &s)
{
    // Text with no NUL comes back whole.
    const qsizetype end = s.indexOf(nul);
    return end < 0 ? s : s.left(end);
}

QString cSHAREDcDlgG::FilterLookup(const QString &filters, int32_t index)
{
    // Indexes are 1-based; 0 or less names no pair.
    if (index < 1)
        return {};
    qsizetype start = 0;
    // The list itself never changes, so the loop ends only through a return; start moves past one
    // pair on each pass. Index 2 on "A", NUL, "*.a", NUL, "B", NUL, "*.b" skips "A", NUL, "*.a"
    // and returns "B", NUL, "*.b".
    while (!filters.isEmpty()) {
        const qsizetype descriptionEnd = filters.indexOf(nul, start);
        if (descriptionEnd < 0)
            return {};
        const qsizetype patternEnd = filters.indexOf(nul, descriptionEnd + 1);
        // A last pair with no NUL after its pattern runs to the end of the list.
        const QString pair = patternEnd < 0 ? filters.mid(start) : filters.mid(start, patternEnd - start);
        if (index == 1)
            return pair;
        --index;
        if (patternEnd < 0)
            return {};
        start = patternEnd + 1;
    }
    return {};
}
