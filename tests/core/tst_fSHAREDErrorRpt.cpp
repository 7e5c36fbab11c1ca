#include "core/cSHAREDShowError.h"
#include "core/cSharedLogging.h"
#include "core/fSHAREDErrorRpt.h"

#include "BuildConfig.h"
#include "tests/support/RecordingShell.h"
#include "tests/support/ScriptedDialogHost.h"
#include "platform/seams/AppFacts.h"
#include "platform/runtime/CodePage.h"
#include "platform/runtime/ErrorTrap.h"
#include "platform/forms/FormsRegistry.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QPointer>
#include <QFile>
#include <QGroupBox>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QUrlQuery>

#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace {
const QString crLf = QStringLiteral("\r\n");

std::string str(const QString &text)
{
    return text.toStdString();
}

template <class T>
T *control(QWidget *form, const char *name)
{
    T *found = form->findChild<T *>(QLatin1String(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

void click(QWidget *form, const char *name)
{
    if (auto *button = control<QPushButton>(form, name))
        button->click();
}

void clickInto(QPlainTextEdit *box)
{
    const QPointF at(5, 5);
    QMouseEvent press(QEvent::MouseButtonPress, at, box->viewport()->mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(box->viewport(), &press);
}

QString appVersion()
{
    return QStringLiteral("%1.%2.%3").arg(AppFacts::versionMajor()).arg(AppFacts::versionMinor()).arg(AppFacts::versionRevision());
}

class fSHAREDErrorRptTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        oldTmp = qgetenv("TMPDIR");
        qputenv("TMPDIR", folder.filePath(QStringLiteral("tmp")).toLocal8Bit());
        QDir().mkpath(folder.filePath(QStringLiteral("tmp")));
        logFile = folder.filePath(QStringLiteral("log.txt"));
        gSharedLogging().OverrideLogFilename(logFile);
        ErrorTrap::setActionLogger([this](const QString &text, const QString &routine, const QString &moduleTag) {
            actions.append(text + QLatin1Char('|') + routine + QLatin1Char('|') + moduleTag);
        });
    }

    void TearDown() override
    {
        cSharedLogging::connectErrorTrap();
        qputenv("TMPDIR", oldTmp);
    }

    void writeLog(const QByteArray &content)
    {
        QFile file(logFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    // Shows the error reporter for `message`, lets `user` act on it, then leaves with Exit.
    void showAndAct(const QString &message, const std::function<void(QWidget *)> &user)
    {
        dialogs.handleForm(
            [&](QWidget *form) {
                user(form);
                click(form, "cmdExit");
            },
            QStringLiteral("fSHAREDErrorRpt"));
        gSHAREDShowError().ShowErr(message, QStringLiteral("Settings"));
        EXPECT_EQ(dialogs.pending(), 0);
    }

    // The body of the first address opened, as the form built it: the shell's address writes each blank as "%20", and a "%"
    // of the text is always sent as "%25", so "%20" stands for a blank only.
    QString mailBody() const
    {
        if (shell.opened.isEmpty())
            return QStringLiteral("(no mail opened)");
        const QString address = QString::fromLatin1(shell.opened.at(0).toEncoded());
        const qsizetype from = address.indexOf(QStringLiteral("&body=")) + 6;
        const qsizetype to = address.indexOf(QStringLiteral("&attachment="));
        return address.mid(from, to - from).replace(QStringLiteral("%20"), QStringLiteral(" "));
    }

    QString header() const
    {
        return QStringLiteral("Error Report: ") + AppFacts::title() + QLatin1Char(' ') + appVersion() + QStringLiteral(", ")
            + gSharedOSInfo().fOSName();
    }

    QTemporaryDir folder;
    QByteArray oldTmp;
    QString logFile;
    QStringList actions;
    ScriptedDialogHost &dialogs = ScriptedDialogHost::installed();
    RecordingShell &shell = RecordingShell::installed();
};

TEST_F(fSHAREDErrorRptTest, ShowsTheErrorBesideTheLogAndLeavesWithExit)
{
    writeLog("1 09:00:00, Log file created \r\n1 09:00:01, Program startup\r\n");
    QPointer<QWidget> shown;
    showAndAct(QStringLiteral("Error 13 in setting file."), [&](QWidget *form) {
        shown = form;
        EXPECT_EQ(str(form->windowTitle()), "Error Reporter");
        EXPECT_TRUE(form->isModal() || form->isVisible());
        EXPECT_TRUE(FormsRegistry::isLoaded(form));
        EXPECT_EQ(str(control<QPlainTextEdit>(form, "txtError")->toPlainText()), "Error 13 in setting file.");
        EXPECT_TRUE(control<QPlainTextEdit>(form, "txtError")->isReadOnly());
        EXPECT_EQ(str(control<QPlainTextEdit>(form, "txtLog")->toPlainText()),
                  "1 09:00:00, Log file created \n1 09:00:01, Program startup\n");
        // The log's path, cut to the frame where it is too long, whole in the tool tip.
        const QString title = control<QGroupBox>(form, "Frame2")->title();
        EXPECT_EQ(control<QGroupBox>(form, "Frame2")->toolTip(), logFile);
        EXPECT_TRUE(title == logFile || (title.contains(QChar(0x2026)) && logFile.endsWith(title.section(QChar(0x2026), 1))))
            << str(title);
        EXPECT_EQ(str(control<QGroupBox>(form, "Frame1")->title()), "Error Details");
        EXPECT_EQ(str(control<QGroupBox>(form, "Frame3")->title()), "Enter your own comments here");

        EXPECT_FALSE(control<QGroupBox>(form, "Frame2")->isVisible());
        click(form, "cmdViewLog");
        EXPECT_TRUE(control<QGroupBox>(form, "Frame2")->isVisible());
        EXPECT_FALSE(control<QPushButton>(form, "cmdViewLog")->isVisible());

        EXPECT_FALSE(control<QGroupBox>(form, "Frame3")->isVisible());
        click(form, "cmdShowComments");
        EXPECT_TRUE(control<QGroupBox>(form, "Frame3")->isVisible());
        EXPECT_FALSE(control<QPushButton>(form, "cmdShowComments")->isVisible());

        const struct {
            const char *name, *caption;
        } buttons[] = {{"cmdExit", "Exit"}, {"cmdHelp", "Help"}, {"cmdViewReport", "View Error Report"},
                       {"cmdEmail", "Submit Error Report"}};
        for (const auto &b : buttons)
            EXPECT_EQ(str(control<QPushButton>(form, b.name)->text()), b.caption);
    });
    EXPECT_TRUE(shown.isNull()) << "the form is released after the showing";
    EXPECT_TRUE(shell.opened.isEmpty());
}

// The report shows, mails and writes the log as this run logged it: the pending lines are written first.
TEST_F(fSHAREDErrorRptTest, TheLogShownHoldsThePendingLines)
{
    gSharedLogging().WriteActionsToLog();
    writeLog("1 09:00:00, Log file created \r\n");
    gSharedLogging().AddAction(QStringLiteral("A link that failed"));
    showAndAct(QStringLiteral("Error 13 in setting file."), [&](QWidget *form) {
        EXPECT_TRUE(control<QPlainTextEdit>(form, "txtLog")->toPlainText().endsWith(", A link that failed\n"))
            << str(control<QPlainTextEdit>(form, "txtLog")->toPlainText());
    });
    EXPECT_TRUE(gSharedLogging().CurrentAction().isEmpty());
}

TEST_F(fSHAREDErrorRptTest, TheMailCarriesHeaderErrorAndLogEncoded)
{
    writeLog("line one\r\n\r\nline & three #3 = x\r\n");
    showAndAct(QStringLiteral("50% done?\r\nnext"), [&](QWidget *form) { click(form, "cmdEmail"); });

    ASSERT_EQ(shell.opened.size(), 1);
    const QUrl mail = shell.opened.at(0);
    EXPECT_EQ(str(mail.scheme()), "mailto");
    EXPECT_EQ(str(mail.path()), BuildConfig::bugMailbox);
    const QString address = QString::fromLatin1(mail.toEncoded());
    EXPECT_TRUE(address.contains(QStringLiteral("?subject=Bug%20Report%20(") + AppFacts::title() + QStringLiteral("%20-%20")
                                 + appVersion() + QStringLiteral(")&body=")))
        << str(address);
    EXPECT_TRUE(address.endsWith(QStringLiteral("&attachment=%22%22"))) << str(address);
    // Nothing in the texts adds a parameter of its own.
    EXPECT_EQ(QUrlQuery(mail).queryItems().size(), 3);

    EXPECT_EQ(str(mailBody()), str(header() + QStringLiteral(" (Please click Attach and add the file log.txt)")
                                   + QStringLiteral("%0D%0A%0D%0A") + QStringLiteral("50%25 done%3F%0D%0Anext")
                                   + QStringLiteral("%0D%0A%0D%0A")
                                   + QStringLiteral("line one%0D%0A%0D%0Aline %26 three %233 %3D x%0D%0A")));
}

TEST_F(fSHAREDErrorRptTest, CommentsGoIntoTheMailOnceTheBoxWasTouched)
{
    writeLog("log");
    const QString prefix = header() + QStringLiteral(" (Please click Attach and add the file log.txt)%0D%0A%0D%0A");

    // A click into the box without typing still counts.
    showAndAct(QStringLiteral("oops"), [&](QWidget *form) {
        click(form, "cmdShowComments");
        clickInto(control<QPlainTextEdit>(form, "txtUserMessage"));
        click(form, "cmdEmail");
    });
    EXPECT_EQ(str(mailBody()), str(prefix + QStringLiteral("User: %0D%0Aoops%0D%0A%0D%0Alog")));

    shell.reset();
    showAndAct(QStringLiteral("oops"), [&](QWidget *form) {
        click(form, "cmdShowComments");
        control<QPlainTextEdit>(form, "txtUserMessage")->setPlainText(QStringLiteral("It broke?\nTwice"));
        click(form, "cmdEmail");
    });
    EXPECT_EQ(str(mailBody()), str(prefix + QStringLiteral("User: It broke%3F%0D%0ATwice%0D%0Aoops%0D%0A%0D%0Alog")));

    shell.reset();
    showAndAct(QStringLiteral("oops"), [&](QWidget *form) { click(form, "cmdEmail"); });
    EXPECT_EQ(str(mailBody()), str(prefix + QStringLiteral("oops%0D%0A%0D%0Alog")));
}

TEST_F(fSHAREDErrorRptTest, TheMailBodyIsCutAt400WithoutSplittingAnEscape)
{
    const int prefixLength = int((header() + QStringLiteral(" (Please click Attach and add the file log.txt)%0D%0A%0D%0A")
                                  + QStringLiteral("e%0D%0A%0D%0A"))
                                     .size());
    writeLog(QByteArray(1000, 'x'));
    showAndAct(QStringLiteral("e"), [&](QWidget *form) { click(form, "cmdEmail"); });
    EXPECT_EQ(mailBody().size(), 400);

    // A "%" of the log would be cut inside its escape at every position: the escape goes whole.
    for (int offset : {0, 1, 2}) {
        shell.reset();
        writeLog(QByteArray(400 - prefixLength - 1 - offset, 'x') + QByteArray(100, '%'));
        showAndAct(QStringLiteral("e"), [&](QWidget *form) { click(form, "cmdEmail"); });
        const QString body = mailBody();
        EXPECT_LE(body.size(), 400);
        EXPECT_GE(body.size(), 398);
        EXPECT_TRUE(body.endsWith(QStringLiteral("%25")) || body.endsWith(QLatin1Char('x'))) << str(body.right(6));
    }

    // A character of two or three bytes is six or nine characters of escapes: the cut takes all or none of them.
    for (const QByteArray &character : {QByteArray("\xC3\xA9"), QByteArray("\xE2\x82\xAC")}) {
        for (int offset = 0; offset < 9; ++offset) {
            shell.reset();
            QByteArray log = QByteArray(400 - prefixLength - 1 - offset, 'x');
            for (int i = 0; i < 40; ++i)
                log += character;
            writeLog(log);
            showAndAct(QStringLiteral("e"), [&](QWidget *form) { click(form, "cmdEmail"); });
            const QString body = mailBody();
            EXPECT_LE(body.size(), 400);
            EXPECT_GE(body.size(), 392);
            const QByteArray bytes = QByteArray::fromPercentEncoding(body.toLatin1());
            EXPECT_TRUE(CodePage::isValidUtf8(bytes)) << str(body.right(12));
            EXPECT_TRUE(bytes.endsWith(character) || bytes.endsWith('x')) << str(body.right(12));
        }
    }
}

TEST_F(fSHAREDErrorRptTest, WithoutALogFileEveryPartSaysSo)
{
    showAndAct(QStringLiteral("oops"), [&](QWidget *form) {
        EXPECT_EQ(str(control<QPlainTextEdit>(form, "txtLog")->toPlainText()), "No log file");
        click(form, "cmdEmail");
        click(form, "cmdViewReport");
    });
    EXPECT_TRUE(mailBody().endsWith(QStringLiteral("oops%0D%0A%0D%0ANo log file")));
    ASSERT_EQ(shell.opened.size(), 2);
    QFile report(shell.opened.at(1).toLocalFile());
    ASSERT_TRUE(report.open(QIODevice::ReadOnly));
    EXPECT_TRUE(report.readAll().endsWith("\r\n\r\nNo log file"));
}

// A log of gigabytes, grown by something else, is not read into the form.
TEST_F(fSHAREDErrorRptTest, ALogOfGigabytesIsNotReadIntoTheForm)
{
    writeLog("1 09:00:00, Log file created \r\n");
    ASSERT_EQ(::truncate(QFile::encodeName(logFile).constData(), int64_t(3) << 30), 0);
    showAndAct(QStringLiteral("oops"), [&](QWidget *form) {
        EXPECT_EQ(str(control<QPlainTextEdit>(form, "txtLog")->toPlainText()), "The log file is too large to show here.");
    });
}

TEST_F(fSHAREDErrorRptTest, TheFullReportGoesIntoAPrivateFolderAndOpens)
{
    writeLog("1 09:00:00, first\r\n1 09:00:01, last");
    showAndAct(QStringLiteral("Error 13\r\nin SaveSettings"), [&](QWidget *form) {
        clickInto(control<QPlainTextEdit>(form, "txtUserMessage"));
        click(form, "cmdViewReport");
    });

    ASSERT_EQ(shell.opened.size(), 1);
    const QString path = shell.opened.at(0).toLocalFile();
    const QString privateFolder = folder.filePath(QStringLiteral("tmp/zarnote-")) + QString::number(geteuid());
    EXPECT_EQ(path, privateFolder + QStringLiteral("/FullLog.txt"));
    struct stat facts;
    ASSERT_EQ(lstat(QFile::encodeName(privateFolder).constData(), &facts), 0);
    EXPECT_EQ(facts.st_mode & 0777, 0700u);

    QFile report(path);
    ASSERT_TRUE(report.open(QIODevice::ReadOnly));
    const QString expected = QStringList{QString(75, QLatin1Char('-')),
                                         QStringLiteral("If the 'submit report' button doesn't work on your system, open an email"),
                                         QStringLiteral("to '") + QLatin1String(BuildConfig::bugMailbox)
                                             + QStringLiteral("' and paste the following text into it."),
                                         QString(),
                                         QStringLiteral("Submitting a bug report helps improve the software."),
                                         QString(75, QLatin1Char('-')),
                                         QString(),
                                         header(),
                                         QString(),
                                         QStringLiteral("Error 13"),
                                         QStringLiteral("in SaveSettings"),
                                         QString(),
                                         QString(), // the comments box, clicked into and left empty
                                         QString(),
                                         QStringLiteral("1 09:00:00, first"),
                                         QStringLiteral("1 09:00:01, last")}
                                 .join(crLf);
    EXPECT_EQ(str(QString::fromUtf8(report.readAll())), str(expected));
}

TEST_F(fSHAREDErrorRptTest, APlantedLinkInsteadOfThePrivateFolderIsRefused)
{
    const QString elsewhere = folder.filePath(QStringLiteral("elsewhere"));
    QDir().mkpath(elsewhere);
    const QString privateFolder = folder.filePath(QStringLiteral("tmp/zarnote-")) + QString::number(geteuid());
    ASSERT_TRUE(QFile::link(elsewhere, privateFolder));

    showAndAct(QStringLiteral("oops"), [&](QWidget *form) { click(form, "cmdViewReport"); });
    EXPECT_FALSE(QFile::exists(elsewhere + QStringLiteral("/FullLog.txt")));
    EXPECT_TRUE(shell.opened.isEmpty());
    ASSERT_EQ(actions.size(), 1);
    EXPECT_EQ(str(actions.at(0)), "Permission denied (70)|cmdViewReport_Click|fSHAREDErrorRpt");
}

TEST_F(fSHAREDErrorRptTest, HelpOpensTheProgramsHelpPage)
{
    QTemporaryDir program;
    AppFacts::setProgramFolder(program.path());
    dialogs.handleForm([&](QWidget *form) {
        click(form, "cmdHelp");
        click(form, "cmdExit");
    });
    dialogs.answerMessageBox(MsgBox::OK, QStringLiteral("Cannot find help file ") + program.path() + QStringLiteral("/Help/Index.htm"));
    gSHAREDShowError().ShowErr(QStringLiteral("oops"), QStringLiteral("Settings"));
    AppFacts::setProgramFolder({});
    EXPECT_EQ(dialogs.pending(), 0);
    EXPECT_TRUE(shell.opened.isEmpty());
}

TEST(cSHAREDShowError, ShowErrObjWritesNumberDescriptionRoutineAndModule)
{
    ScriptedDialogHost &dialogs = ScriptedDialogHost::installed();
    QString shownText;
    dialogs.handleForm([&](QWidget *form) {
        shownText = control<QPlainTextEdit>(form, "txtError")->toPlainText();
        form->close();
    });
    gSHAREDShowError().ShowErrObj(VbError(61, QString(), QStringLiteral("Disk full")), QStringLiteral("SaveSettings"),
                                  QStringLiteral("cSHAREDSettings"));
    EXPECT_EQ(str(shownText), "Error 61 - Disk full in SaveSettings of cSHAREDSettings");
    EXPECT_EQ(dialogs.pending(), 0);
}
}
