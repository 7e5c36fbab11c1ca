#pragma once

#include "platform/forms/TranslatableForm.h"

#include <QDialog>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// "Proxy Setup": how the internet transfers reach the network (the system's proxy, none, or a
// proxy given by hand with its user and password). Reads and stores the settings "ProxyType",
// "ProxyServer", "ProxyPort", "ProxyUser" and "ProxyPwd" (scrambled); made for one showing.
// Enter presses OK and Escape Cancel. A port is empty or a number from 1 to 65535: OK refuses
// another with Manual Settings, and with the other choices, which do not use it, keeps the stored one.
class fSHAREDProxy : public QDialog, public TranslatableForm
{
    Q_OBJECT

public:
    enum ProxyType : int32_t { ProxySystemDefault = 0, ProxyNone = 1, ProxyManual = 2 };

    explicit fSHAREDProxy(QWidget *parent = nullptr);
    ~fSHAREDProxy() override;

    QList<Control> formControls() const override;

public slots:
    // Escape and the close box: Cancel.
    void reject() override;

private:
    void Form_Load();
    void cmdOK_Click();
    void cmdCancel_Click();
    void cmdHelp_Click();
    void hideAndPump();

    QGroupBox *Frame1;
    QLabel *Label1;
    QLineEdit *txtServer;
    QLabel *Label2;
    QLineEdit *txtPort;
    QLabel *Label4;
    QLineEdit *txtUser;
    QLabel *Label3;
    QLineEdit *txtPassword;
    QLabel *Label5;
    QLineEdit *txtPassword2;
    QRadioButton *optNoProxy;
    QRadioButton *optDefault;
    QRadioButton *optNamed;
    QPushButton *cmdCancel;
    QPushButton *cmdHelp;
    QPushButton *cmdOK;
};
