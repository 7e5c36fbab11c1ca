#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

// The options dialog: the autobackup interval ("Seconds") and the word target ("Words"), read
// from and stored in the settings store. The main window reads both at start-up, so what OK
// stores takes effect at the next start. The close box dismisses it without storing.
class frmSettings : public QDialog
{
    Q_OBJECT
public:
    explicit frmSettings(QWidget *parent = nullptr);

private:
    void Form_Load();
    void cmdOK_Click();

    QLabel *Label1;
    QLineEdit *txtSeconds;
    QLabel *Label2;
    QLabel *Label4;
    QLineEdit *txtWords;
    QLabel *Label3;
    QPushButton *cmdOK;
};
