/*
 * Runs the error-report dialog: ShowError puts the error in one box and this run's log in another,
 * then shows the form modally until Exit hides it or it is closed. The log and comments frames
 * start hidden behind their buttons, and typing or clicking in the comments box sets
 * CommentsEntered, which decides whether the user's text joins a report. Both report paths read
 * the same three boxes, with each step inside an ErrorTrap: cmdEmail_Click builds a mailto address
 * whose percent-encoded body is cut to maxMailBody characters, and cmdViewReport_Click writes the
 * full report to a file in a folder private to this user, then opens it.
 */
#include "core/fSHAREDErrorRpt.h"

#include "BuildConfig.h"
#include "core/cSHAREDSubs.h"
#include "core/cSharedFileSubs.h"
#include "core/cSharedGetSpecialFolder.h"
#include "core/cSharedHelp.h"
#include "core/cSharedLogging.h"
#include "core/cSharedOSInfo.h"
#include "core/cSharedWWW.h"
#include "platform/seams/AppFacts.h"
#include "platform/seams/DialogHost.h"
#include "platform/runtime/ErrorTrap.h"
#include "platform/forms/FormBuilder.h"
#include "platform/forms/FormsRegistry.h"
#include "platform/seams/MessagePump.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStringList>
#include <QStyle>
#include <QUrl>

#include <cerrno>
#include <cmath>

#include <sys/stat.h>
#include <unistd.h>

using namespace FormBuilder;

namespace {
const QString moduleTag = QStringLiteral("fSHAREDErrorRpt");
const QString crLf = QStringLiteral("\r\n");
const QString noLogFile = QStringLiteral("No log file");
const QString logTooLarge = QStringLiteral("The log file is too large to show here.");
// The limit counts characters of the body after percent-encoding, so it holds far fewer characters
// of text; the subject, the mailbox and the rest of the address are not counted.
constexpr int maxMailBody = 400;

// Bold 7.8 point font for the heading label and the Help button; the style hint lets Qt pick a
// sans-serif face when the named family is not installed.
QFont boldSansSerif()
{
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(7.8);
    font.setBold(true);
    return font;
}

// Every box wraps at its width and always shows a vertical scroll bar; of the three boxes made
// here, only the comments box is editable.
QPlainTextEdit *textBox(QWidget *parent, const char *name, const QString &toolTip, bool readOnly)
{
    auto *box = named(new QPlainTextEdit(parent), name);
    box->setToolTip(toolTip);
    box->setReadOnly(readOnly);
    box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    box->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    return box;
}

QGroupBox *frame(QWidget *parent, const char *name, const QString &caption)
{
    return named(new QGroupBox(caption, parent), name);
}

// A box shows one line break as "\n"; the report and the mail use CR LF.
void setBoxText(QPlainTextEdit *box, QString text)
{
    // CR LF is replaced first, so each pair becomes one line break; a lone CR left over then
    // becomes one as well.
    text.replace(crLf, QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    box->setPlainText(text);
}

QString boxText(const QPlainTextEdit *box)
{
    // Turns the text back into CR LF, the form the report and encodeForMail expect: "a\nb" becomes
    // "a\r\nb".
    return box->toPlainText().replace(QLatin1Char('\n'), crLf);
}

// Text for the body of a mailto address. Every line end becomes one "%0D%0A" (an empty line a
// second one); blanks and "/" stay; every other character that the mailto syntax does not allow
// in a header value as it stands ("%", "?", "&", "#", "=" ...) is percent-encoded, so no text can
// end the body or add headers of its own.
QString encodeForMail(QString text)
{
    // All line ends become CR. For example, "a\r\n\r\nb" becomes "a\r\r\r\rb", and the folding
    // below makes it "a\r\rb". That splits into "a", "" and "b", which join as "a%0D%0A%0D%0Ab".
    text.replace(QLatin1Char('\n'), QLatin1Char('\r'));
    text.replace(QStringLiteral("\r\r"), QStringLiteral("\r"));
    QStringList lines = text.split(QLatin1Char('\r'));
    for (QString &line : lines)
        line = QString::fromLatin1(QUrl::toPercentEncoding(line, " !$'()*+,;:@/"));
    return lines.join(QStringLiteral("%0D%0A"));
}

// Where the escaped bytes at the end of an escaped text start a character that they do not
// finish (a cut between "%C3" and "%A9"); the text's size when they finish it.
qsizetype unfinishedCharacter(const QString &escaped)
{
    qsizetype at = escaped.size();
    int continuationBytes = 0;
    // Walks backward over the trailing "%XX" escapes one at a time. It stops at the first position
    // that does not end an escape, or at an escape whose two characters are not hex.
    while (at >= 3 && escaped.at(at - 3) == QLatin1Char('%')) {
        bool isHex = false;
        const int byte = escaped.mid(at - 2, 2).toInt(&isHex, 16);
        if (!isHex)
            break;
        // A continuation byte (0x80 to 0xBF) belongs to a lead byte further back, so it is counted
        // and the walk goes on.
        if ((byte & 0xC0) == 0x80) {
            ++continuationBytes;
            at -= 3;
            continue;
        }
        if (byte >= 0xC0) {
            // The lead byte gives the length of its sequence. For "ab%E2%82", the walk counts one
            // continuation, then finds lead 0xE2, which needs 3 bytes. Since 1 + 1 < 3, it returns
            // 2, the position of "%E2", and the cut leaves "ab".
            const int length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : 2;
            if (continuationBytes + 1 < length)
                return at - 3;
        }
        // An ASCII byte, or a lead byte whose continuation bytes are all present, ends the walk
        // without cutting anything.
        break;
    }
    return escaped.size();
}

// The first `limit` characters, less a percent escape that the cut would split and less the
// escapes of a character that the cut would split.
QString cutMailBody(const QString &body, int limit)
{
    if (body.size() <= limit)
        return body;
    QString cut = body.left(limit);
    const qsizetype lastPercent = cut.lastIndexOf(QLatin1Char('%'));
    // A "%" in the last two positions means the cut split its escape. With limit 10 and body
    // "abcdefgh%41x", left(10) is "abcdefgh%4". lastPercent is 8, and 8 > 7, so the cut becomes
    // "abcdefgh".
    if (lastPercent >= 0 && lastPercent > cut.size() - 3)
        cut.truncate(lastPercent);
    // Whole escapes that open a character whose last bytes were cut off are then removed as well.
    cut.truncate(unfinishedCharacter(cut));
    return cut;
}

// lstat does not follow a link, so a link in the folder's place is not counted as a directory. Any
// failure, including a missing path, reads as not private; a real directory passes only when the
// effective user owns it and it has no group or other permission bits.
bool isPrivateFolder(const QString &path)
{
    struct stat facts;
    const QByteArray native = QFile::encodeName(path);
    if (lstat(native.constData(), &facts) != 0)
        return false;
    return S_ISDIR(facts.st_mode) && facts.st_uid == geteuid() && (facts.st_mode & 077) == 0;
}

// The folder of the full error report, private to this user (0700); empty when no such folder
// can be had.
QString reportFolder()
{
    // The shared temporary folder is open to every user, who could plant a link where the report
    // goes: the report gets a folder that only this user can enter.
    QString base = gSharedGetSpecialFolder().SystemTempFolder();
    // Trailing slashes are removed so the name has a single separator: "/tmp/" gives
    // "/tmp/zarnote-1000". A lone "/" is kept.
    while (base.size() > 1 && base.endsWith(QLatin1Char('/')))
        base.chop(1);
    const QString folder = base + QStringLiteral("/zarnote-") + QString::number(geteuid());
    const QByteArray native = QFile::encodeName(folder);
    // EEXIST means the folder is already there, whoever made it. The isPrivateFolder check then
    // decides whether it is used, so an existing folder counts only if it passes that check.
    if (mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
        return {};
    return isPrivateFolder(folder) ? folder : QString();
}
}

// Lays out the controls, connects each button and the comments box to its handler, and centres the
// form on the primary screen. It then registers the form and runs Form_Load, which needs Frame2 to
// exist.
fSHAREDErrorRpt::fSHAREDErrorRpt(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("fSHAREDErrorRpt"));
    setWindowTitle(QStringLiteral("Error Reporter"));
    setWindowIcon(style()->standardIcon(QStyle::SP_MessageBoxCritical));
    designSize(this, 7404, 5748);

    Label1 = named(new QLabel(QStringLiteral("An error has ocurred:"), this), "Label1");
    Label1->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    Label1->setFont(boldSansSerif());
    place(Label1, 1035, 135, 5115, 315);

    Frame1 = frame(this, "Frame1", QStringLiteral("Error Details"));
    place(Frame1, 135, 540, 3480, 3435);
    txtError = textBox(Frame1, "txtError", QStringLiteral("This is the error which ocurred"), true);
    place(txtError, 135, 270, 3210, 3030);

    Frame2 = frame(this, "Frame2", QStringLiteral("Log"));
    place(Frame2, 3690, 540, 3570, 3435);
    Frame2->hide();
    txtLog = textBox(Frame2, "txtLog", QStringLiteral("This is the content of the program's log file"), true);
    place(txtLog, 135, 270, 3300, 3030);

    cmdViewLog = button(this, "cmdViewLog", QStringLiteral("View Log File"),
                        QStringLiteral("Click this button to view the log file"));
    place(cmdViewLog, 4770, 2070, 1320, 465);

    Frame3 = frame(this, "Frame3", QStringLiteral("Enter your own comments here"));
    place(Frame3, 135, 4005, 7125, 1005);
    Frame3->hide();
    txtUserMessage = textBox(Frame3, "txtUserMessage",
                             QStringLiteral("These comments will be added to your error report."), false);
    place(txtUserMessage, 180, 270, 6690, 585);

    cmdShowComments = button(this, "cmdShowComments", QStringLiteral("Enter Comments"),
                             QStringLiteral("If you want to add any comments before submitting an error report, click here."));
    place(cmdShowComments, 3024, 4320, 1185, 555);
    cmdExit = button(this, "cmdExit", QStringLiteral("Exit"));
    place(cmdExit, 135, 5130, 1125, 555);
    cmdHelp = button(this, "cmdHelp", QStringLiteral("Help"));
    cmdHelp->setFont(boldSansSerif());
    place(cmdHelp, 1665, 5130, 855, 555);
    cmdViewReport = button(this, "cmdViewReport", QStringLiteral("View Error Report"),
                           QStringLiteral("If 'Submit Error' doesn't work, click here"));
    place(cmdViewReport, 4608, 5130, 1215, 555);
    cmdEmail = button(this, "cmdEmail", QStringLiteral("Submit Error Report"),
                      QStringLiteral("You will get a chance to preview the report before sending."));
    place(cmdEmail, 6030, 5130, 1215, 555);
    fitTexts(this);

    connect(cmdExit, &QPushButton::clicked, this, &fSHAREDErrorRpt::cmdExit_Click);
    connect(cmdHelp, &QPushButton::clicked, this, &fSHAREDErrorRpt::cmdHelp_Click);
    connect(cmdShowComments, &QPushButton::clicked, this, &fSHAREDErrorRpt::cmdShowComments_Click);
    connect(cmdViewLog, &QPushButton::clicked, this, &fSHAREDErrorRpt::cmdViewLog_Click);
    connect(cmdViewReport, &QPushButton::clicked, this, &fSHAREDErrorRpt::cmdViewReport_Click);
    connect(cmdEmail, &QPushButton::clicked, this, &fSHAREDErrorRpt::cmdEmail_Click);
    connect(txtUserMessage, &QPlainTextEdit::textChanged, this, &fSHAREDErrorRpt::txtUserMessage_Change);
    // QPlainTextEdit receives mouse presses in its viewport, not in the widget itself, so the
    // filter watches the viewport to learn of a click in the comments box.
    txtUserMessage->viewport()->installEventFilter(this);

    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    FormsRegistry::add(this);
    Form_Load();
}

// Undoes the registration made at the end of the constructor.
fSHAREDErrorRpt::~fSHAREDErrorRpt()
{
    FormsRegistry::remove(this);
}

// Marks that no comments were entered, so the next report leaves the comments box out.
void fSHAREDErrorRpt::MakeClean()
{
    CommentsEntered = 0;
}

void fSHAREDErrorRpt::ShowError(const QString &ErrorMessage, const QString &HelpIndex)
{
    // HelpTopic is kept for the Help button.
    HelpTopic = HelpIndex;
    setBoxText(txtError, ErrorMessage);
    // A fresh error starts as having no user comments; the text of the comments box itself is not
    // cleared.
    CommentsEntered = 0;
    // The report shows, mails and writes the log as this run logged it so far.
    ErrorTrap trap(QStringLiteral("ShowError"), moduleTag);
    trap([] { gSharedLogging().WriteActionsToLog(); });
    const QString logFile = gSharedLogging().CurrentLogFilename();
    QString log;
    const cSharedFileSubs &files = gSharedFileSubs();
    // There are three outcomes. With no file, the box shows "No log file". A file that loads
    // within cSharedLogging::maxReadBytes shows its text. A failed load shows the too-large notice
    // if the file exceeds that limit, and "No log file" otherwise.
    if (!files.FileExists(logFile))
        setBoxText(txtLog, noLogFile);
    else if (files.LoadTextFile(logFile, log, cSharedLogging::maxReadBytes))
        setBoxText(txtLog, log);
    else
        setBoxText(txtLog, QFileInfo(logFile).size() > cSharedLogging::maxReadBytes ? logTooLarge : noLogFile);
    DialogHost::instance().showModal(this);
}

void fSHAREDErrorRpt::closeEvent(QCloseEvent *event)
{
    // Every close goes ahead.
    event->accept();
}

bool fSHAREDErrorRpt::eventFilter(QObject *watched, QEvent *event)
{
    // The press still reaches the box, because the base class's answer is returned.
    if (watched == txtUserMessage->viewport() && event->type() == QEvent::MouseButtonPress)
        txtUserMessage_Click();
    return QDialog::eventFilter(watched, event);
}

void fSHAREDErrorRpt::Form_Load()
{
    // A path is longer than any frame: the whole of it shows in the tool tip.
    showElided(Frame2, gSharedLogging().CurrentLogFilename());
}

// Hiding, not closing, ends the modal showing started by ShowError; pending events then run before
// control returns.
void fSHAREDErrorRpt::cmdExit_Click()
{
    hide();
    MessagePump::doEvents();
}

void fSHAREDErrorRpt::cmdHelp_Click()
{
    ErrorTrap trap(QStringLiteral("cmdHelp_Click"), moduleTag);
    // No window handle is needed: the help page opens without an owner.
    trap([&] { gSharedHelp().ShowHelp(0, HelpTopic); });
}

// Reveals the comments frame and hides its own button, so the button acts once per form.
void fSHAREDErrorRpt::cmdShowComments_Click()
{
    Frame3->show();
    cmdShowComments->hide();
}

// Same pattern for the log frame.
void fSHAREDErrorRpt::cmdViewLog_Click()
{
    Frame2->show();
    cmdViewLog->hide();
}

// Any edit sets CommentsEntered to -1, which this code treats as true.
void fSHAREDErrorRpt::txtUserMessage_Change()
{
    CommentsEntered = -1;
}

// Reached through eventFilter. A click alone, with nothing typed, already counts as comments
// entered, so the box's text, even if empty, goes into the report.
void fSHAREDErrorRpt::txtUserMessage_Click()
{
    CommentsEntered = -1;
}

// The first line of both reports: program title, version and operating-system name.
QString fSHAREDErrorRpt::reportHeader() const
{
    return QStringLiteral("Error Report: ") + AppFacts::title() + QLatin1Char(' ') + gSHAREDSubs().AppVersion()
        + QStringLiteral(", ") + gSharedOSInfo().fOSName();
}

void fSHAREDErrorRpt::cmdEmail_Click()
{
    ErrorTrap trap(QStringLiteral("cmdEmail_Click"), moduleTag);
    QString body;
    trap([&] {
        // The header line and the attach hint are encoded on their own. Two encoded line ends then
        // separate them from the error part.
        body = encodeForMail(reportHeader() + QStringLiteral(" (Please click Attach and add the file ")
                             + gSharedFileSubs().FileOnly(gSharedLogging().CurrentLogFilename()) + QLatin1Char(')'));
    });
    trap([&] { body += QStringLiteral("%0D%0A%0D%0A"); });
    trap([&] {
        // With comments, the user's text comes first, ahead of the error and on a line of its own.
        const QString middle = CommentsEntered ? QStringLiteral("User: ") + boxText(txtUserMessage) + crLf + boxText(txtError)
                                               : boxText(txtError);
        body += encodeForMail(middle);
    });
    trap([&] { body += QStringLiteral("%0D%0A%0D%0A"); });
    trap([&] { body += encodeForMail(boxText(txtLog)); });
    // The cut is made on the encoded body. The log, which comes last, is the first to be cut, and
    // the error after it if the body is still too long.
    trap([&] { body = cutMailBody(body, maxMailBody); });
    QString subject;
    trap([&] {
        // encodeForMail leaves blanks as they are, so the subject's blanks are written as "%20"
        // afterwards.
        subject = encodeForMail(QStringLiteral("Bug Report (") + AppFacts::title() + QStringLiteral(" - ")
                                + gSHAREDSubs().AppVersion() + QLatin1Char(')'))
                      .replace(QLatin1Char(' '), QStringLiteral("%20"));
    });
    trap([&] {
        const QString address = QStringLiteral("mailto:") + QLatin1String(BuildConfig::bugMailbox)
            + QStringLiteral("?subject=") + subject + QStringLiteral("&body=") + body
            + QStringLiteral("&attachment=\"\"");
        // If no program opens the address, WebSiteVisit tells the user and shows the address
        // without its query.
        gSharedWWW().WebSiteVisit(0, address);
    });
}

void fSHAREDErrorRpt::cmdViewReport_Click()
{
    ErrorTrap trap(QStringLiteral("cmdViewReport_Click"), moduleTag);
    QString report;
    trap([&] {
        // Unlike the mail, the comments follow the error here, and nothing is encoded or cut.
        report = reportHeader() + crLf + crLf + boxText(txtError);
        if (CommentsEntered)
            report += crLf + crLf + boxText(txtUserMessage);
        report += crLf + crLf + boxText(txtLog);
    });
    QString text;
    trap([&] {
        const QString rule(75, QLatin1Char('-'));
        // The instructions sit above the report, set off by lines of 75 hyphens.
        text = QStringList{rule,
                           QStringLiteral("If the 'submit report' button doesn't work on your system, open an email"),
                           QStringLiteral("to '") + QLatin1String(BuildConfig::bugMailbox)
                               + QStringLiteral("' and paste the following text into it."),
                           QString(),
                           QStringLiteral("Submitting a bug report helps improve the software."),
                           rule,
                           QString(),
                           report}
                   .join(crLf);
    });
    QString file;
    trap([&] {
        const QString folder = reportFolder();
        // Without a private folder the report is not written. The throw ends this step with file
        // still empty, so the next step opens nothing.
        if (folder.isEmpty())
            throw VbError(VbErr::PermissionDenied, moduleTag, VbError::describe(VbErr::PermissionDenied));
        file = folder + QStringLiteral("/FullLog.txt");
        // A failed write also clears file, for the same reason.
        if (!gSharedFileSubs().WriteTextFile(file, text))
            file.clear();
    });
    trap([&] {
        // A RunFile result of 32 or less counts as failure, and the user is told the file's path.
        if (!file.isEmpty() && gSharedFileSubs().RunFile(file, QString()) <= 32)
            gSharedWWW().TellNotOpened(file);
    });
}
