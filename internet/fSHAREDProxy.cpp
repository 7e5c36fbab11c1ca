/*
 * The proxy-setup dialog. On construction it builds its controls, centres itself on the primary
 * screen and, through Form_Load, fills them from the stored settings, with the password decrypted
 * into both password boxes. The three option buttons show the manual-settings frame only for
 * Manual Settings. OK checks that the two password entries match, scrambles the password and
 * checks the port before it writes anything, then writes the settings and hides. Cancel, Escape
 * and the close box only hide. Each settings read and write runs under the error trap on its own,
 * so one failing key does not stop the others.
 */
#include "internet/fSHAREDProxy.h"

#include "core/cSHAREDSettings.h"
#include "core/cSharedHelp.h"
#include "internet/cSharedDecrypt.h"
#include "internet/cSharedEncrypt.h"
#include "platform/forms/FormBuilder.h"
#include "platform/seams/DialogHost.h"
#include "platform/runtime/ErrorTrap.h"
#include "platform/forms/FormsRegistry.h"
#include "platform/seams/MessagePump.h"
#include "platform/runtime/VbConv.h"

#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>

#include <algorithm>

using namespace FormBuilder;

namespace {
const QString moduleTag = QStringLiteral("frmProxySetup");

// A port as the box holds it: empty (none given) or a whole number from 1 to 65535.
bool isPort(const QString &text)
{
    if (text.isEmpty())
        return true;
    // More than five characters is refused before toInt, so "000080" is refused although it would
    // read as 80; "080" passes as 80. Signs and spaces fail the digit test, so "+80" and " 80" are
    // refused.
    if (text.size() > 5 || !std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return false;
    const int number = text.toInt();
    // Zero and values over 65535 fail here. For example, "70000" has five digits but reads 70000.
    return number >= 1 && number <= 65535;
}
}

fSHAREDProxy::fSHAREDProxy(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("fSHAREDProxy"));
    setWindowTitle(QStringLiteral("Proxy Setup"));
    setWindowIcon(style()->standardIcon(QStyle::SP_DriveNetIcon));
    designSize(this, 4800, 3420);

    Frame1 = named(new QGroupBox(QStringLiteral("Proxy Settings"), this), "Frame1");
    place(Frame1, 120, 120, 4560, 2160);
    // Builds one caption label and its text box on the same row inside Frame1. setBuddy ties the
    // label to the box it names.
    const auto row = [this](const char *labelName, const QString &caption, const char *boxName, int top,
                            QLabel *&label, QLineEdit *&box) {
        label = named(new QLabel(caption, Frame1), labelName);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        place(label, 120, top, 1200, 315);
        box = named(new QLineEdit(Frame1), boxName);
        place(box, 1440, top, 2940, 315);
        label->setBuddy(box);
    };
    row("Label1", QStringLiteral("Server:"), "txtServer", 300, Label1, txtServer);
    row("Label2", QStringLiteral("Port:"), "txtPort", 660, Label2, txtPort);
    row("Label4", QStringLiteral("User:"), "txtUser", 1020, Label4, txtUser);
    row("Label3", QStringLiteral("Password:"), "txtPassword", 1380, Label3, txtPassword);
    row("Label5", QStringLiteral("Enter Again:"), "txtPassword2", 1740, Label5, txtPassword2);
    for (QLineEdit *box : {txtPassword, txtPassword2}) {
        box->setEchoMode(QLineEdit::Password);
        box->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));
    }
    // The frame starts hidden. Form_Load shows it only for a stored manual type, and the three
    // option clicks show or hide it afterwards.
    Frame1->hide();

    optNoProxy = named(new QRadioButton(QStringLiteral("No Proxy"), this), "optNoProxy");
    optNoProxy->setToolTip(QStringLiteral("Switches off the proxy"));
    place(optNoProxy, 120, 2400, 1200, 315);
    optDefault = named(new QRadioButton(QStringLiteral("System Default Proxy"), this), "optDefault");
    optDefault->setToolTip(QStringLiteral("Uses your Internet Explorer settings"));
    place(optDefault, 1380, 2400, 1920, 315);
    optNamed = named(new QRadioButton(QStringLiteral("Manual Settings"), this), "optNamed");
    optNamed->setToolTip(QStringLiteral("Allows you to specify proxy settings manually"));
    place(optNamed, 3360, 2400, 1320, 315);
    optNoProxy->setChecked(true);

    cmdCancel = button(this, "cmdCancel", QStringLiteral("Cancel"));
    place(cmdCancel, 120, 2880, 1095, 375);
    cmdHelp = button(this, "cmdHelp", QStringLiteral("Help"));
    QFont bold = cmdHelp->font();
    bold.setBold(true);
    cmdHelp->setFont(bold);
    place(cmdHelp, 1852, 2880, 1095, 375);
    cmdOK = button(this, "cmdOK", QStringLiteral("OK"));
    cmdOK->setDefault(true);
    place(cmdOK, 3585, 2880, 1095, 375);

    fitTexts(this);

    // Only a click on Manual Settings shows the manual fields; the other two choices hide them
    // again.
    connect(optNamed, &QRadioButton::clicked, Frame1, &QWidget::show);
    connect(optDefault, &QRadioButton::clicked, Frame1, &QWidget::hide);
    connect(optNoProxy, &QRadioButton::clicked, Frame1, &QWidget::hide);
    connect(cmdOK, &QPushButton::clicked, this, &fSHAREDProxy::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &fSHAREDProxy::cmdCancel_Click);
    connect(cmdHelp, &QPushButton::clicked, this, &fSHAREDProxy::cmdHelp_Click);

    // Centres the dialog in the primary screen's available area. With no screen, it stays where Qt
    // placed it.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    FormsRegistry::add(this);
    // Form_Load runs last, once every control it fills exists.
    Form_Load();
}

fSHAREDProxy::~fSHAREDProxy()
{
    FormsRegistry::remove(this);
}

QList<TranslatableForm::Control> fSHAREDProxy::formControls() const
{
    return {{Kind::Frame, Frame1},          {Kind::Label, Label1},         {Kind::TextBox, txtServer},
            {Kind::Label, Label2},          {Kind::TextBox, txtPort},      {Kind::Label, Label4},
            {Kind::TextBox, txtUser},       {Kind::Label, Label3},         {Kind::TextBox, txtPassword},
            {Kind::Label, Label5},          {Kind::TextBox, txtPassword2}, {Kind::OptionButton, optNoProxy},
            {Kind::OptionButton, optDefault}, {Kind::OptionButton, optNamed}, {Kind::CommandButton, cmdCancel},
            {Kind::CommandButton, cmdHelp}, {Kind::CommandButton, cmdOK}};
}

void fSHAREDProxy::reject()
{
    // Escape and the close box take Cancel's path: hide and pump events, with nothing stored.
    cmdCancel_Click();
}

void fSHAREDProxy::Form_Load()
{
    ErrorTrap trap(QStringLiteral("Form_Load"), moduleTag);
    cSHAREDSettings &settings = gSHAREDSettings();
    // A stored value outside the three types matches no case and leaves No Proxy checked, as set
    // in the constructor. A read that fails leaves type at 0, which is ProxySystemDefault.
    int16_t type = 0;
    // A missing ProxyType key reads as ProxyNone.
    trap([&] { type = Vb::CInt(settings.sGet(QStringLiteral("ProxyType"), Variant(int32_t(ProxyNone)))); });
    switch (type) {
    case ProxyNone:
        optNoProxy->setChecked(true);
        break;
    case ProxySystemDefault:
        optDefault->setChecked(true);
        break;
    case ProxyManual:
        optNamed->setChecked(true);
        Frame1->show();
        break;
    default:
        break;
    }
    // Reads one key as text, with an empty text when the key is missing.
    const auto text = [&](const char *key) { return settings.sGet(QLatin1String(key), Variant(QString())).toString(); };
    trap([&] { txtPort->setText(text("ProxyPort")); });
    trap([&] { txtServer->setText(text("ProxyServer")); });
    trap([&] { txtUser->setText(text("ProxyUser")); });
    // The same stored value is decrypted into both boxes, so a password left untouched passes OK's
    // match check.
    trap([&] { txtPassword->setText(gSharedDecrypt().Decrypt(text("ProxyPwd"))); });
    trap([&] { txtPassword2->setText(gSharedDecrypt().Decrypt(text("ProxyPwd"))); });
}

void fSHAREDProxy::cmdOK_Click()
{
    ErrorTrap trap(QStringLiteral("cmdOK_Click"), moduleTag);
    // Checking the match first means a mismatch stores nothing and leaves both boxes as typed.
    if (txtPassword->text() != txtPassword2->text()) {
        DialogHost::instance().messageBox(QStringLiteral("Your passwords don't match.  Please retype them."),
                                          MsgBox::OKOnly, QString());
        return;
    }
    // A password that cannot be scrambled is refused before anything is stored, so the user
    // learns of it and no half of the settings changes.
    QString scrambled;
    // trap returns false when Encrypt throws. Encrypt has already logged the error, so only the
    // message box is added here, and no key has been written yet.
    if (!trap([&] { scrambled = gSharedEncrypt().Encrypt(txtPassword->text()); })) {
        DialogHost::instance().messageBox(
            QStringLiteral("The password holds a character that cannot be stored. Please type another password."),
            MsgBox::Exclamation, QString());
        return;
    }
    // The port is checked whichever option is chosen. Only Manual Settings refuses a bad one; for
    // example, No Proxy with port "abc" goes on, and the port write below is skipped.
    const bool portValid = isPort(txtPort->text());
    if (!portValid && optNamed->isChecked()) {
        DialogHost::instance().messageBox(QStringLiteral("The port must be a whole number from 1 to 65535."),
                                          MsgBox::Exclamation, QString());
        // Focus and selection put the user straight into retyping the port.
        txtPort->setFocus();
        txtPort->selectAll();
        return;
    }
    cSHAREDSettings &settings = gSHAREDSettings();
    // Each key has its own trap, so a failing write is logged and the remaining keys are still
    // written.
    trap([&] { settings.sSet(QStringLiteral("ProxyServer"), Variant(txtServer->text())); });
    if (portValid)
        trap([&] { settings.sSet(QStringLiteral("ProxyPort"), Variant(txtPort->text())); });
    trap([&] { settings.sSet(QStringLiteral("ProxyUser"), Variant(txtUser->text())); });
    trap([&] { settings.sSet(QStringLiteral("ProxyPwd"), Variant(scrambled)); });
    // Falls back to ProxyNone when neither of the other two options is checked.
    const int32_t type = optDefault->isChecked() ? ProxySystemDefault : optNamed->isChecked() ? ProxyManual : ProxyNone;
    trap([&] { settings.sSet(QStringLiteral("ProxyType"), Variant(type)); });
    hideAndPump();
}

void fSHAREDProxy::cmdCancel_Click()
{
    hideAndPump();
}

void fSHAREDProxy::cmdHelp_Click()
{
    // The help page opens without an owner window, so no handle is needed.
    gSharedHelp().ShowHelp(0, QString());
}

void fSHAREDProxy::hideAndPump()
{
    // Hiding and then pumping events lets the hide take effect before control returns to whoever
    // showed the dialog.
    hide();
    MessagePump::doEvents();
}
