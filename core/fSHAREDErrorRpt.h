#pragma once

#include <QDialog>
#include <QString>

#include <cstdint>

class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

// The error reporter: the error beside the program's log, the user's comments, and two ways to
// send a report to the maker (a prepared mail, or the full report as a file to paste by hand).
// Made for one showing by cSHAREDShowError.
class fSHAREDErrorRpt : public QDialog
{
    Q_OBJECT

public:
    explicit fSHAREDErrorRpt(QWidget *parent = nullptr);
    ~fSHAREDErrorRpt() override;

    void MakeClean();
    // Fills the form and shows it modally; returns when it is hidden or closed.
    void ShowError(const QString &ErrorMessage, const QString &HelpIndex);

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Form_Load();
    void cmdExit_Click();
    void cmdHelp_Click();
    void cmdShowComments_Click();
    void cmdViewLog_Click();
    void cmdViewReport_Click();
    void cmdEmail_Click();
    void txtUserMessage_Change();
    void txtUserMessage_Click();

    QString reportHeader() const;

    int16_t CommentsEntered = 0;
    QString HelpTopic;

    QLabel *Label1;
    QGroupBox *Frame1;
    QPlainTextEdit *txtError;
    QGroupBox *Frame2;
    QPlainTextEdit *txtLog;
    QPushButton *cmdViewLog;
    QGroupBox *Frame3;
    QPlainTextEdit *txtUserMessage;
    QPushButton *cmdShowComments;
    QPushButton *cmdExit;
    QPushButton *cmdHelp;
    QPushButton *cmdViewReport;
    QPushButton *cmdEmail;
};
