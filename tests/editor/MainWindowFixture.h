#pragma once

#include "core/cSharedLogging.h"

#include "editor/frmMain.h"
#include "platform/richtext/RichTextBox.h"
#include "platform/forms/StatusBar.h"
#include "tests/support/FakeClock.h"
#include "tests/support/RecordingAppControl.h"
#include "tests/support/RecordingShell.h"
#include "tests/support/ScriptedDialogHost.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TrapCapture.h"
#include "tests/text/TagwrightFolders.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QDropEvent>
#include <QImage>
#include <QKeyEvent>
#include <QMimeData>
#include <QTemporaryDir>

#include <functional>
#include <memory>

// The main window offscreen, with a home folder of its own: the data folder is
// <home>/Documents/Zarnote. The clock stands at 5 March 2024, 09:00:00 until a test moves it.
class MainWindowFixture : public CapturedActions
{
protected:
    void SetUp() override
    {
        // The shared log connects itself to the error trap when it is first made: made first, it
        // cannot take the trap from the capture in the middle of a test run on its own.
        gSharedLogging();
        CapturedActions::SetUp();
        TagwrightLibrary::instance().setFolders({builtLibraryFolder()});
        ASSERT_TRUE(home.isValid());
        m_oldHome = qgetenv("HOME");
        m_oldConfig = qgetenv("XDG_CONFIG_HOME");
        qputenv("HOME", home.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", (home.path() + "/.config").toUtf8());
        dataFolder = home.path() + "/Documents/Zarnote";
    }

    void TearDown() override
    {
        window.reset();
        qputenv("HOME", m_oldHome);
        qputenv("XDG_CONFIG_HOME", m_oldConfig);
        CapturedActions::TearDown();
    }

    // Writes settings.ini lines (CR LF added) before the start; none: no file.
    void writeSettings(const QStringList &lines)
    {
        QDir().mkpath(dataFolder);
        TestFiles::put(dataFolder + "/settings.ini", (lines.join("\r\n") + "\r\n").toUtf8());
    }

    frmMain &start(const CommandLine &commandLine = {})
    {
        window = std::make_unique<frmMain>();
        window->Load(commandLine);
        return *window;
    }

    MainWindowController &c() { return window->controller(); }
    RichTextBox &box() { return *window->RichTextBox1(); }
    QString panel(int index) { return window->StatusBar1()->panelText(index); }
    QString path(const QString &name) const { return home.path() + "/" + name; }

    // Keys as the user presses them: the box hears each one before it acts.
    void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString &text = {})
    {
        QKeyEvent event(QEvent::KeyPress, key, modifiers, text);
        QApplication::sendEvent(&box(), &event);
    }
    void type(const QString &text)
    {
        for (QChar ch : text)
            press(ch.isLetter() ? Qt::Key_A + (ch.toUpper().unicode() - 'A') : Qt::Key_Space, Qt::NoModifier, ch);
    }

    // An edit of the document, named in the test's trace.
    struct Edit {
        const char *name;
        std::function<void()> apply;
    };

    // A picture pasted at the caret: it changes no word of the plain text.
    void pastePicture()
    {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        QImage(3, 2, QImage::Format_RGB32).save(&buffer, "PNG");
        auto *pasted = new QMimeData;
        pasted->setHtml("<img src='data:image/png;base64," + png.toBase64() + "'>");
        QApplication::clipboard()->setMimeData(pasted);
        box().paste();
        QApplication::clipboard()->clear();
    }

    // A drag from another program let go at the point: the box hears it enter, move and drop.
    void drop(const QMimeData &data, QPoint at)
    {
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(box().viewport(), &enter);
        QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(box().viewport(), &move);
        QDropEvent release(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(box().viewport(), &release);
    }

    // A tick after the user has been idle long enough.
    void idleTick()
    {
        clock.advance(MainWindowController::TimerInterval / 1000.0);
        c().Tick();
    }

    ScriptedDialogHost &dialogs() { return ScriptedDialogHost::installed(); }

    QTemporaryDir home;
    QString dataFolder;
    FakeClock clock;
    std::unique_ptr<frmMain> window;

private:
    QByteArray m_oldHome;
    QByteArray m_oldConfig;
};
