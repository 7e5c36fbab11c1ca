/*
 * Checks the About form: where its link icons are placed, the version and year shown on load, a
 * hint label that follows the mouse, the addresses its links open, closing from a modal showing,
 * translation, and operation by assistive technology and the keyboard. A recording shell keeps
 * every opened address, and the helpers read back the last one, build the site address with a
 * trailing slash and get the program's base name. Synthetic mouse events are sent straight to
 * widgets, and handler methods are also called directly. The expected addresses are the site, then
 * a tag, then "?" and the program's base name.
 */
#include "dialogs/fSHAREDAbout.h"

#include "BuildConfig.h"
#include "dialogs/cSharedLang.h"
#include "platform/seams/AppFacts.h"
#include "platform/seams/DialogHost.h"
#include "platform/forms/FormsRegistry.h"
#include "tests/support/FakeClock.h"
#include "tests/support/RecordingShell.h"
#include "tests/support/ScriptedDialogHost.h"
#include "tests/support/TestWait.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>

namespace {
// An index of -1 means the most recent address; an empty string comes back when nothing was
// opened. toEncoded gives the percent-encoded form that the feed check relies on.
QString opened(int index = -1)
{
    const QList<QUrl> &urls = RecordingShell::installed().opened;
    if (urls.isEmpty())
        return {};
    return QString::fromUtf8(urls.at(index < 0 ? urls.size() - 1 : index).toEncoded());
}

QString site()
{
    QString address = QString::fromUtf8(BuildConfig::makerWebsite);
    // The slash is added only when it is missing, so the expected addresses never contain a double
    // slash.
    return address.endsWith('/') ? address : address + '/';
}

QString exe()
{
    // completeBaseName removes only the last suffix from the executable name.
    return QFileInfo(AppFacts::exeName()).completeBaseName();
}

void send(QWidget *widget, QEvent::Type type)
{
    const QPointF at(2, 2);
    // A move carries no pressed button, while a press or release carries the left button. The
    // point (2, 2) is just inside the widget.
    QMouseEvent event(type, at, widget->mapToGlobal(at), Qt::LeftButton,
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}
}

TEST(fSHAREDAbout, IconsFillNineColumnsOfTwo)
{
    // Eighteen icons fill nine columns of two. The first column sits at x 380, with y 520 and
    // 1004, and each later column is about 781.78 further right, so the ninth is at 380 + 8 ×
    // 781.78 = 6634.22.
    const QList<QPointF> at = fSHAREDAbout::iconPositions(7536, 384, 384, 18);
    ASSERT_EQ(at.size(), 18);
    EXPECT_EQ(at[0], QPointF(380, 520));
    EXPECT_EQ(at[1], QPointF(380, 1004));
    EXPECT_NEAR(at[2].x(), 1161.78, 0.01);
    EXPECT_NEAR(at[17].x(), 6634.22, 0.01);
    EXPECT_EQ(at[17].y(), 1004);
    // An odd count leaves the last column's second place empty.
    const QList<QPointF> odd = fSHAREDAbout::iconPositions(7536, 384, 384, 3);
    // With three icons, the third still starts the second column at the same x, so the column
    // spacing does not depend on the count.
    EXPECT_EQ(odd[2], QPointF(at[2]));
}

TEST(fSHAREDAbout, LoadShowsTheVersionAndTheYear)
{
    FakeClock clock;
    // A fixed clock makes the year in the title predictable.
    clock.setNow(QDateTime(QDate(2031, 5, 6), QTime(9, 0)));
    fSHAREDAbout about;
    EXPECT_EQ(about.versionLabel()->text(), AppFacts::title() + " version: " + QString::number(AppFacts::versionMajor())
                                                + '.' + QString::number(AppFacts::versionMinor()) + '.'
                                                + QString::number(AppFacts::versionRevision()));
    EXPECT_TRUE(about.windowTitle().contains("2031"));
    EXPECT_EQ(about.iconCount(), 18);
    EXPECT_TRUE(FormsRegistry::isLoaded(&about));
}

TEST(fSHAREDAbout, TheHintFollowsTheMouseOverTheIcons)
{
    fSHAREDAbout about;
    about.show();
    QLabel *hint = about.hintLabel();
    auto icons = about.findChildren<QLabel *>();
    QLabel *icon5 = nullptr;
    for (QLabel *label : icons) {
        if (label->toolTip() == about.iconToolTip(5))
            icon5 = label;
    }
    ASSERT_NE(icon5, nullptr);
    send(icon5, QEvent::MouseMove);
    EXPECT_EQ(hint->text(), about.iconToolTip(5));
    // Hovering an icon also paints the hint dark red.
    EXPECT_EQ(hint->palette().color(QPalette::WindowText), QColor(192, 0, 0));
    // Over the icons' frame nothing changes; over the window's background the hint empties.
    send(icon5->parentWidget(), QEvent::MouseMove);
    EXPECT_EQ(hint->text(), about.iconToolTip(5));
    send(&about, QEvent::MouseMove);
    EXPECT_EQ(hint->text(), QString());
    // Calling the handlers directly gives the same result as the mouse events.
    about.Image1_MouseMove(6);
    EXPECT_EQ(hint->text(), about.iconToolTip(6));
    about.Frame3_MouseMove();
    EXPECT_EQ(hint->text(), QString());
    // Clearing the hint leaves its red colour in place.
    EXPECT_EQ(hint->palette().color(QPalette::WindowText), QColor(192, 0, 0));

    // A press followed by a release acts as a click and opens icon 5's address.
    send(icon5, QEvent::MouseButtonPress);
    send(icon5, QEvent::MouseButtonRelease);
    EXPECT_EQ(opened(), site() + about.iconTag(5) + '?' + exe());
}

TEST(fSHAREDAbout, EachLinkOpensItsAddressOnce)
{
    fSHAREDAbout about;
    RecordingShell &shell = RecordingShell::installed();
    about.Image1_Click(0);
    EXPECT_EQ(opened(), site() + about.iconTag(0) + '?' + exe());
    for (int cover = 0; cover < 4; ++cover) {
        about.Image2_Click(cover);
        EXPECT_TRUE(opened().startsWith(site() + "books/")) << opened().toStdString();
        EXPECT_TRUE(opened().endsWith('?' + exe()));
    }
    // The covers have indices 0 to 3; index 4 opens nothing, so the count stays at five: one icon
    // plus four covers.
    about.Image2_Click(4);
    EXPECT_EQ(shell.opened.size(), 5);
    about.Label5_Click();
    EXPECT_TRUE(opened().endsWith('?' + exe()));
    about.lblMySpace_Click();
    about.lblFacebook_Click();
    EXPECT_TRUE(opened(-1).contains("facebook"));
    about.cmdNewsSub_Click();
    EXPECT_TRUE(opened().contains("add?source=atgs&feedurl=https%3A//")) << opened().toStdString();
    // Nine addresses in all: one icon, four covers, Label5, the two social labels and the news
    // subscription.
    EXPECT_EQ(shell.opened.size(), 9);
}

TEST(fSHAREDAbout, ExitEndsTheModalShowingAndUnloads)
{
    fSHAREDAbout about;
    // When the form named fSHAREDAbout is shown modally, the handler clicks Exit, which must end
    // the modal showing and unload the form.
    ScriptedDialogHost::installed().handleForm(
        [](QWidget *form) {
            for (QPushButton *button : form->findChildren<QPushButton *>())
                if (button->text() == "Exit")
                    button->click();
        },
        QStringLiteral("fSHAREDAbout"));
    DialogHost::instance().showModal(&about);
    EXPECT_FALSE(about.isVisible());
    EXPECT_FALSE(FormsRegistry::isLoaded(&about));
}

TEST(fSHAREDAbout, TranslatesIntoALanguageAndBack)
{
    cSharedLang lang;
    // Loads the languages from the fixture folder. Index 1 turns Exit into "Quitter", and index 0
    // puts back the original English text.
    lang.OverrideLanguagePath(QStringLiteral(ZARNOTE_FIXTURES "/languages"));
    lang.LoadAllLanguages();
    fSHAREDAbout about;
    QPushButton *exit = nullptr;
    for (QPushButton *button : about.findChildren<QPushButton *>())
        if (button->text() == "Exit")
            exit = button;
    ASSERT_NE(exit, nullptr);
    lang.Localise(&about, 1);
    EXPECT_EQ(exit->text(), QStringLiteral("Quitter"));
    lang.Localise(&about, 0);
    EXPECT_EQ(exit->text(), QStringLiteral("Exit"));
}

// Assistive technology hears a dialog, each picture's name, and links it can press; the keyboard
// reaches every link with Tab and opens it with Enter or Space.
TEST(fSHAREDAbout, PicturesAreNamedAndLinksWorkFromTheKeyboard)
{
    fSHAREDAbout about;
    about.show();
    about.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&about, TestWait::boundMs));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&about)->role(), QAccessible::Dialog);

    QList<QLabel *> links;
    for (QLabel *label : about.findChildren<QLabel *>()) {
        if (label->objectName().startsWith("Image") || label->font().underline())
            links.append(label);
    }
    // 18 icons, 4 covers and 3 underlined text links.
    ASSERT_EQ(links.size(), 18 + 4 + 3);
    RecordingShell &shell = RecordingShell::installed();
    for (QLabel *link : links) {
        SCOPED_TRACE(link->objectName().toStdString());
        QAccessibleInterface *told = QAccessible::queryAccessibleInterface(link);
        EXPECT_EQ(told->role(), QAccessible::Link);
        EXPECT_FALSE(told->text(QAccessible::Name).isEmpty());
        // Picture links are named by their tooltip, and text links by their own text.
        if (link->pixmap().isNull())
            EXPECT_EQ(told->text(QAccessible::Name), link->text());
        else
            EXPECT_EQ(told->text(QAccessible::Name), link->toolTip());
        EXPECT_TRUE(link->focusPolicy() & Qt::TabFocus);

        // Return, Space and the accessible press action each open the address once, so every link
        // adds exactly three addresses.
        const qsizetype before = shell.opened.size();
        link->setFocus();
        QTest::keyClick(link, Qt::Key_Return);
        QTest::keyClick(link, Qt::Key_Space);
        told->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        EXPECT_EQ(shell.opened.size(), before + 3);
    }
}
