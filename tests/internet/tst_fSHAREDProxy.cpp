/*
 * Tests of the proxy settings dialog drive it as a user would: each opens the dialog, clicks radio
 * buttons, types into line edits found by object name, presses keys, and then reads back what the
 * shared settings store holds. The fixture empties the settings before and after each test and
 * captures logged errors in `actions`, so a test can count what was logged. Message boxes are
 * answered ahead of time through the scripted dialog host, and `pending()` tells whether each
 * queued answer was used. Every `open()` builds a fresh dialog, so stored values are read in again
 * on each load.
 */
#include "internet/fSHAREDProxy.h"

#include "core/cSHAREDSettings.h"
#include "core/cSharedLogging.h"
#include "internet/cSharedDecrypt.h"
#include "internet/cSharedEncrypt.h"
#include "text/TagwrightLibrary.h"

#include "ScriptedDialogHost.h"
#include "TrapCapture.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

using namespace Qt::Literals::StringLiterals;

namespace {
template <class T>
T *control(QWidget *form, const char *name)
{
    // The search is recursive by object name; when nothing is found the failure message names the
    // control.
    T *found = form->findChild<T *>(QLatin1String(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

QString setting(const char *name)
{
    // The `<absent>` default tells a setting never written apart from one stored as an empty
    // string.
    return gSHAREDSettings().sGet(QLatin1String(name), Variant(u"<absent>"_s)).toString();
}

class fSHAREDProxyTest : public CapturedActions
{
protected:
    void SetUp() override
    {
        gSharedLogging();   // its first use connects it to the error trap, which the capture replaces
        // The logging singleton must exist before the capture is set up, so that the capture's
        // replacement of the error trap is the one left in place.
        CapturedActions::SetUp();
        // The password's entities are read back through the native text library.
        TagwrightLibrary::instance().setFolders({QStringLiteral(ZARNOTE_BUILD_DIR "/app")});
        // Each test starts from an empty store, so a reading of `<absent>` means the test itself
        // wrote nothing under that name.
        gSHAREDSettings().DeleteAllSettings();
    }
    void TearDown() override
    {
        // The settings are process-wide, so they are cleared again to keep this test's values out
        // of the next one.
        gSHAREDSettings().DeleteAllSettings();
        CapturedActions::TearDown();
    }

    // The dialog as the user meets it: loaded and shown.
    std::unique_ptr<fSHAREDProxy> open()
    {
        // The returned pointer destroys the dialog at the end of its scope, which is what lets a
        // test load the dialog several times from changed settings.
        auto dialog = std::make_unique<fSHAREDProxy>();
        dialog->show();
        return dialog;
    }
    void type(QWidget *dialog, const char *box, const QString &text) { control<QLineEdit>(dialog, box)->setText(text); }
    // `QAbstractButton` covers both radio and push buttons; `click()` runs the button's handlers
    // at once, as a mouse click would.
    void click(QWidget *dialog, const char *name) { control<QAbstractButton>(dialog, name)->click(); }
    // A key pressed in a control: what the control leaves goes on to the dialog.
    void press(QWidget *in, int key)
    {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
        // `sendEvent` delivers the key at once; a key the line edit does not use goes on to its
        // parent, which is how Escape and Return reach the dialog.
        QCoreApplication::sendEvent(in, &event);
    }

    // The host queues answers with `answerMessageBox`, counts unused ones with `pending()` and
    // lists the boxes shown with `requests()`.
    ScriptedDialogHost &host = ScriptedDialogHost::installed();
};
}

TEST_F(fSHAREDProxyTest, LoadsTheStoredChoice)
{
    {
        const auto first = open();
        // With no stored settings, No Proxy is chosen and the group of manual fields (`Frame1`) is
        // hidden.
        EXPECT_TRUE(control<QRadioButton>(first.get(), "optNoProxy")->isChecked());
        EXPECT_TRUE(control<QGroupBox>(first.get(), "Frame1")->isHidden());
        for (const char *box : {"txtServer", "txtPort", "txtUser", "txtPassword", "txtPassword2"})
            EXPECT_TRUE(control<QLineEdit>(first.get(), box)->text().isEmpty()) << box;
    }

    cSHAREDSettings &settings = gSHAREDSettings();
    settings.sSet(u"ProxyType"_s, Variant(u" 2 "_s));   // as the settings file gives it back
    settings.sSet(u"ProxyServer"_s, Variant(u"proxy1"_s));
    settings.sSet(u"ProxyPort"_s, Variant(u"8080"_s));
    settings.sSet(u"ProxyUser"_s, Variant(u"ann"_s));
    // The password is stored encrypted and holds `<`, `&` and `>`, to show that these survive the
    // round trip into the password boxes.
    settings.sSet(u"ProxyPwd"_s, Variant(gSharedEncrypt().Encrypt(u"s3cret <&> pass"_s)));
    {
        const auto manual = open();
        EXPECT_TRUE(control<QRadioButton>(manual.get(), "optNamed")->isChecked());
        EXPECT_FALSE(control<QGroupBox>(manual.get(), "Frame1")->isHidden());
        EXPECT_EQ(control<QLineEdit>(manual.get(), "txtServer")->text(), u"proxy1"_s);
        EXPECT_EQ(control<QLineEdit>(manual.get(), "txtPort")->text(), u"8080"_s);
        EXPECT_EQ(control<QLineEdit>(manual.get(), "txtUser")->text(), u"ann"_s);
        EXPECT_EQ(control<QLineEdit>(manual.get(), "txtPassword")->text(), u"s3cret <&> pass"_s);
        EXPECT_EQ(control<QLineEdit>(manual.get(), "txtPassword2")->text(), u"s3cret <&> pass"_s);
    }

    // A stored 0 selects Default, an out-of-range 5 falls back to No Proxy, and text that is no
    // number selects Default; none of them shows the manual fields.
    struct Case {
        Variant stored;
        const char *selected;
    } cases[] = {{Variant(int32_t(0)), "optDefault"}, {Variant(int32_t(5)), "optNoProxy"}, {Variant(u"abc"_s), "optDefault"}};
    for (const Case &c : cases) {
        settings.sSet(u"ProxyType"_s, c.stored);
        const auto dialog = open();
        EXPECT_TRUE(control<QRadioButton>(dialog.get(), c.selected)->isChecked()) << c.selected;
        EXPECT_TRUE(control<QGroupBox>(dialog.get(), "Frame1")->isHidden()) << c.selected;
    }
    // The 0 and 5 cases log nothing; only the text value produces a logged error.
    ASSERT_EQ(actions.size(), 1) << "the type that is no number is logged";
    // The captured action holds the error text, the procedure and the form in which it occurred.
    EXPECT_EQ(actions.at(0), (CapturedAction{u"Type mismatch (13)"_s, u"Form_Load"_s, u"frmProxySetup"_s}));
}

TEST_F(fSHAREDProxyTest, OkStoresEverythingAsTypedWithTheScrambledPassword)
{
    const auto dialog = open();
    // Choosing the manual option shows the group of server, port and credential boxes.
    click(dialog.get(), "optNamed");
    EXPECT_FALSE(control<QGroupBox>(dialog.get(), "Frame1")->isHidden());
    type(dialog.get(), "txtServer", u"proxy1"_s);
    type(dialog.get(), "txtPort", u"8080"_s);
    type(dialog.get(), "txtUser", u"ann"_s);
    // The space and the literal `&amp;` check that the password is stored exactly as typed,
    // without any entity decoding.
    type(dialog.get(), "txtPassword", u"pa ss&amp;"_s);
    type(dialog.get(), "txtPassword2", u"pa ss&amp;"_s);
    click(dialog.get(), "cmdOK");

    EXPECT_TRUE(dialog->isHidden());
    EXPECT_EQ(setting("ProxyServer"), u"proxy1"_s);
    EXPECT_EQ(setting("ProxyPort"), u"8080"_s);
    EXPECT_EQ(setting("ProxyUser"), u"ann"_s);
    EXPECT_NE(setting("ProxyPwd"), u"pa ss&amp;"_s) << "never stored in the clear";
    // The stored value differs from the typed text yet decrypts back to it.
    EXPECT_EQ(gSharedDecrypt().Decrypt(setting("ProxyPwd")), u"pa ss&amp;"_s);
    // The manual option is stored as type 2.
    EXPECT_EQ(gSHAREDSettings().sGet(u"ProxyType"_s).toLong(), 2);

    // No Proxy afterwards stores the boxes again as they stand.
    const auto again = open();
    // Switching to No Proxy hides the fields, but OK still saves what the boxes hold.
    click(again.get(), "optNoProxy");
    EXPECT_TRUE(control<QGroupBox>(again.get(), "Frame1")->isHidden());
    type(again.get(), "txtPassword", QString());
    type(again.get(), "txtPassword2", QString());
    click(again.get(), "cmdOK");
    // The server box was filled from the settings on load and is stored again unchanged.
    EXPECT_EQ(setting("ProxyServer"), u"proxy1"_s);
    EXPECT_EQ(setting("ProxyPwd"), QString()) << "two empty boxes match";
    // No Proxy is stored as type 1.
    EXPECT_EQ(gSHAREDSettings().sGet(u"ProxyType"_s).toLong(), 1);
    // Neither save showed a message box.
    EXPECT_TRUE(host.requests().isEmpty());
}

TEST_F(fSHAREDProxyTest, RefusedPasswordsStoreNothingAndKeepTheDialogOpen)
{
    // The first pair differs only in case; the second matches, yet holds a character that the
    // dialog refuses to store.
    struct Case {
        QString first, second;
        QString message;
    } cases[] = {
        {u"Secret"_s, u"secret"_s, u"Your passwords don't match.  Please retype them."_s},
        {u"stra\u00DFe"_s, u"stra\u00DFe"_s, u"cannot be stored"_s},
    };
    for (const Case &c : cases) {
        const auto dialog = open();
        click(dialog.get(), "optNamed");
        type(dialog.get(), "txtServer", u"proxy1"_s);
        type(dialog.get(), "txtPassword", c.first);
        type(dialog.get(), "txtPassword2", c.second);
        // The answer is queued before the click because the message box opens inside OK's handler.
        host.answerMessageBox(MsgBox::OK, c.message);
        click(dialog.get(), "cmdOK");
        // No answer left unused shows that the expected message box did appear.
        EXPECT_EQ(host.pending(), 0);
        EXPECT_TRUE(dialog->isVisible()) << c.message.toStdString();
        // A refusal stores nothing at all, not even the fields that were valid.
        for (const char *key : {"ProxyServer", "ProxyPwd", "ProxyType"})
            EXPECT_EQ(setting(key), u"<absent>"_s) << key;
    }
}

TEST_F(fSHAREDProxyTest, EscapeAndTheCloseBoxCancelAndEnterPressesOk)
{
    const auto dialog = open();
    click(dialog.get(), "optNamed");
    type(dialog.get(), "txtServer", u"proxy1"_s);
    QLineEdit *server = control<QLineEdit>(dialog.get(), "txtServer");
    server->setFocus();
    // Escape in the line edit cancels the dialog and hides it without storing anything.
    press(server, Qt::Key_Escape);
    EXPECT_TRUE(dialog->isHidden());
    // Showing the same object again keeps the `server` pointer valid for the later presses.
    dialog->show();
    click(dialog.get(), "cmdCancel");
    EXPECT_TRUE(dialog->isHidden());
    dialog->show();
    // Closing through the window's close box cancels as well.
    dialog->close();
    EXPECT_TRUE(dialog->isHidden());
    // None of the three ways of leaving stored the server or the type.
    EXPECT_EQ(setting("ProxyServer"), u"<absent>"_s);
    EXPECT_EQ(setting("ProxyType"), u"<absent>"_s);

    dialog->show();
    server->setFocus();
    // Return in the line edit acts as OK and stores the typed server with type 2.
    press(server, Qt::Key_Return);
    EXPECT_TRUE(dialog->isHidden());
    EXPECT_EQ(setting("ProxyServer"), u"proxy1"_s);
    EXPECT_EQ(gSHAREDSettings().sGet(u"ProxyType"_s).toLong(), 2);
}

// A port is a number from 1 to 65535, or none; another is refused while Manual Settings uses it,
// and never stored.
TEST_F(fSHAREDProxyTest, APortOutsideOneTo65535IsRefusedAndTheStoredOneKept)
{
    // The refused values are: no digits, a trailing letter, zero, one above the range, a negative,
    // a leading space, and a number too large for any integer type.
    for (const QString &port : {u"abc"_s, u"80a"_s, u"0"_s, u"65536"_s, u"-1"_s, u" 80"_s, u"99999999999"_s}) {
        SCOPED_TRACE(port.toStdString());
        // A stored port of 3128 is set first so that the test can show it is kept.
        gSHAREDSettings().sSet(u"ProxyPort"_s, Variant(u"3128"_s));
        const auto dialog = open();
        click(dialog.get(), "optNamed");
        type(dialog.get(), "txtServer", u"proxy1"_s);
        type(dialog.get(), "txtPort", port);
        host.answerMessageBox(MsgBox::OK, u"The port must be a whole number from 1 to 65535."_s);
        click(dialog.get(), "cmdOK");
        EXPECT_EQ(host.pending(), 0);
        EXPECT_TRUE(dialog->isVisible());
        // The refusal stores nothing, so the server typed in this pass stays absent too.
        EXPECT_EQ(setting("ProxyPort"), u"3128"_s);
        EXPECT_EQ(setting("ProxyServer"), u"<absent>"_s);

        // No Proxy does not use the port: the rest is stored, the port stays.
        click(dialog.get(), "optNoProxy");
        // With No Proxy, OK goes through despite the bad port and stores the other fields.
        click(dialog.get(), "cmdOK");
        EXPECT_TRUE(dialog->isHidden());
        EXPECT_EQ(setting("ProxyPort"), u"3128"_s);
        EXPECT_EQ(setting("ProxyServer"), u"proxy1"_s);
        // The settings are cleared so that the next value starts from a store holding only the
        // preset port.
        gSHAREDSettings().DeleteAllSettings();
    }
    // Both bounds and an empty box are accepted and stored exactly as typed, with the empty one
    // stored as an empty string.
    for (const QString &port : {u"1"_s, u"65535"_s, QString()}) {
        const auto dialog = open();
        click(dialog.get(), "optNamed");
        type(dialog.get(), "txtPort", port);
        click(dialog.get(), "cmdOK");
        EXPECT_TRUE(dialog->isHidden()) << port.toStdString();
        EXPECT_EQ(setting("ProxyPort"), port);
    }
    // Seven message boxes were shown, one for each refused value; the accepted values showed none.
    EXPECT_EQ(host.requests().size(), 7);
}
