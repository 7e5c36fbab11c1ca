#include "editor/frmMain.h"

#include "editor/BoxContextMenu.h"
#include "editor/MainWindowLayout.h"
#include "platform/forms/FormsRegistry.h"
#include "platform/forms/MenuBar.h"
#include "platform/richtext/RichTextBox.h"
#include "platform/forms/StatusBar.h"
#include "platform/forms/Twips.h"

#include <QCloseEvent>
#include <QFont>
#include <QIcon>
#include <QLayout>
#include <QMenu>
#include <QResizeEvent>
#include <QShortcut>

#include <cmath>

namespace {
// Design values, in twips.
constexpr int designWidth = 6912;
constexpr int designHeight = 4980;
constexpr int statusBarHeight = 300;
}

frmMain::frmMain(QWidget *parent)
    : QMainWindow(parent)
    , m_box(new RichTextBox)
    , m_statusBar(new StatusBar({1000, 1000, 1000, 1000, 3000}))
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Zarnote"));
    setWindowIcon(QIcon::fromTheme(QStringLiteral("accessories-text-editor")));

    // The box is placed by the resize rule, not by a layout.
    auto *client = new QWidget;
    m_box->setParent(client);
    m_box->setObjectName(QStringLiteral("RichTextBox1"));
    m_box->setFont(QFont(QStringLiteral("Palatino"), 10));
    m_box->setAccessibleName(QStringLiteral("Document text"));
    // The text wraps to the box's width, a word longer than a line where it must, so only what
    // has a width of its own, a table as wide as the file made it, is scrolled across.
    m_box->setLineWrapMode(QTextEdit::WidgetWidth);
    m_box->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    placeBox();
    setCentralWidget(client);

    m_statusBar->setObjectName(QStringLiteral("StatusBar1"));
    // At least its design height, and as high as its panels' font needs.
    m_statusBar->setMinimumHeight(Twips::toPixelsY(statusBarHeight, this));
    setStatusBar(m_statusBar);

    m_undo = new QAction(QStringLiteral("Undo"), this);
    m_redo = new QAction(QStringLiteral("Redo"), this);
    m_controller = std::make_unique<MainWindowController>(
        MainWindowController::Parts{this, m_box, m_statusBar, &m_timer, m_undo, m_redo});
    buildMenus();

    // Key preview: the box reports every key before it acts on it.
    MainWindowController *c = m_controller.get();
    connect(m_box, &RichTextBox::KeyDown, c, &MainWindowController::KeyDown);
    connect(m_box, &RichTextBox::KeyPress, c, [c](int) { c->KeyPressed(); });
    connect(m_box, &RichTextBox::Change, c, &MainWindowController::BoxChanged);
    connect(m_box, &RichTextBox::PictureUnreadable, c, &MainWindowController::PictureUnreadable);
    connect(m_box, &RichTextBox::PasteTooLarge, c, &MainWindowController::PasteTooLarge);
    connect(&m_timer, &QTimer::timeout, c, &MainWindowController::Tick);
    m_box->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_box, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        QMenu *menu = BoxContextMenu::create(*m_box, at, m_undo, m_redo);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(m_box->viewport()->mapToGlobal(at));
    });

    resize(Twips::toPixelsX(designWidth, this), Twips::toPixelsY(designHeight, this));
    m_box->setFocus();
    FormsRegistry::add(this);
}

frmMain::~frmMain()
{
    FormsRegistry::remove(this);
}

void frmMain::Load(const CommandLine &commandLine)
{
    m_controller->Load(commandLine);
}

// The window shows first wide enough for the status bar's first texts, and widens for a wider font;
// a later text never changes the user's size: a panel cuts it instead.
void frmMain::fitStatusBar()
{
    ensurePolished();
    if (QLayout *panels = m_statusBar->layout())
        panels->activate();
    const int wanted = m_statusBar->sizeHint().width();
    if (width() < wanted)
        resize(wanted, height());
}

void frmMain::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (!m_shownOnce) {
        m_shownOnce = true;
        fitStatusBar();
    }
}

void frmMain::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        fitStatusBar();
}

void frmMain::buildMenus()
{
    MainWindowController *c = m_controller.get();
    auto *bar = new MenuBar;
    setMenuBar(bar);
    // F10 opens the first menu; from there the arrow keys go through the menus.
    connect(new QShortcut(QKeySequence(Qt::Key_F10), this), &QShortcut::activated, bar, [bar] {
        if (!bar->actions().isEmpty())
            bar->setActiveAction(bar->actions().constFirst());
    });
    // Every menu and item carries its design name, for the control walk, the language files and
    // assistive technology.
    const auto menu = [bar](const char *name, const QString &caption) {
        QMenu *added = bar->addMenu(caption);
        added->setObjectName(QLatin1String(name));
        added->menuAction()->setObjectName(QLatin1String(name));
        return added;
    };
    const auto item = [c](QMenu *parent, const char *name, const QString &caption, void (MainWindowController::*command)()) {
        QAction *added = parent->addAction(caption, c, command);
        added->setObjectName(QLatin1String(name));
        return added;
    };
    const auto separator = [](QMenu *parent, const char *name) { parent->addSeparator()->setObjectName(QLatin1String(name)); };

    QMenu *file = menu("mnuFile", QStringLiteral("File"));
    item(file, "mnuFileOpen", QStringLiteral("Open"), &MainWindowController::Open);
    separator(file, "pbarsep2");
    item(file, "mnuFileSave", QStringLiteral("Save"), &MainWindowController::Save);
    item(file, "mnuSaveAs", QStringLiteral("Save As ..."), &MainWindowController::SaveAs);
    separator(file, "pbarsep1");
    item(file, "mnuCloseFile", QStringLiteral("Close"), &MainWindowController::Close);
    item(file, "mnuQuit", QStringLiteral("Quit"), &MainWindowController::Quit);

    QMenu *edit = menu("mnuEdit", QStringLiteral("Edit"));
    m_undo->setObjectName(QStringLiteral("mnuUndo"));
    m_redo->setObjectName(QStringLiteral("mnuRedo"));
    m_undo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    m_redo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Y));
    connect(m_undo, &QAction::triggered, c, &MainWindowController::Undo);
    connect(m_redo, &QAction::triggered, c, &MainWindowController::Redo);
    edit->addAction(m_undo);
    edit->addAction(m_redo);

    QMenu *words = menu("mnuWords", QStringLiteral("Words"));
    item(words, "mnuSetTarget", QStringLiteral("Set target"), &MainWindowController::SetTarget);
    item(words, "mnuAdd500", QStringLiteral("Add 500"), &MainWindowController::Add500);
    item(words, "mnuAdd1000", QStringLiteral("Add 1000"), &MainWindowController::Add1000);

    QMenu *tools = menu("mnuTools", QStringLiteral("Tools"));
    item(tools, "mnuSettings", QStringLiteral("Settings"), &MainWindowController::Settings);
    item(tools, "mnuCheckForUpdate", QStringLiteral("Check for Update"), &MainWindowController::mnuCheckVersion_Click);
    item(tools, "mnuViewLog", QStringLiteral("View Zarnote log"), &MainWindowController::ViewLog);

    QMenu *help = menu("mnuHelp", QStringLiteral("Help"));
    item(help, "mnuAbout", QStringLiteral("About"), &MainWindowController::About);
    item(help, "mnuHelpAutobackups", QStringLiteral("Where are the auto backups?"),
         &MainWindowController::ShowAutobackupFolder);
}

void frmMain::closeEvent(QCloseEvent *event)
{
    // The close box and the window menu come from the window system; a close by code does not.
    if (m_controller->QueryUnload(event->spontaneous()))
        event->accept();
    else
        event->ignore();
}

void frmMain::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    layoutBox();
}

void frmMain::layoutBox()
{
    if (isMinimized())
        return;
    // The window system's frame and title bar, measured from the outer and the inner geometry.
    const QRect outer = frameGeometry();
    const int frame = (outer.width() - width()) / 2;
    const int title = outer.height() - height() - 2 * frame;
    MainWindowLayout::Window window;
    const auto x = [this](int pixels) { return int(std::nearbyint(Twips::fromPixelsX(pixels, this))); };
    const auto y = [this](int pixels) { return int(std::nearbyint(Twips::fromPixelsY(pixels, this))); };
    window.width = x(outer.width());
    window.height = y(outer.height());
    window.frameWidth = x(frame);
    window.titleHeight = y(title);
    window.menuHeight = y(menuBar()->height());
    window.statusBarHeight = y(m_statusBar->height());

    m_boxTwips = MainWindowLayout::resized(m_boxTwips, window);
    placeBox();
}

void frmMain::placeBox()
{
    m_box->setGeometry(Twips::toPixelsX(m_boxTwips.left, this), Twips::toPixelsY(m_boxTwips.top, this),
                       Twips::toPixelsX(m_boxTwips.width, this), Twips::toPixelsY(m_boxTwips.height, this));
}
