#include "editor/frmMain.h"

#include "editor/MainWindowLayout.h"
#include "platform/forms/FormsRegistry.h"
#include "platform/richtext/RichTextBox.h"
#include "platform/forms/StatusBar.h"
#include "platform/forms/Twips.h"

#include <QCloseEvent>
#include <QFont>
#include <QIcon>
#include <QMenuBar>
#include <QResizeEvent>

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
    placeBox();
    setCentralWidget(client);

    m_statusBar->setObjectName(QStringLiteral("StatusBar1"));
    m_statusBar->setFixedHeight(Twips::toPixelsY(statusBarHeight, this));
    setStatusBar(m_statusBar);

    m_undo = new QAction(QStringLiteral("Undo"), this);
    m_redo = new QAction(QStringLiteral("Redo"), this);
    m_controller = std::make_unique<MainWindowController>(
        MainWindowController::Parts{this, m_box, m_statusBar, &m_timer, m_undo, m_redo});
    buildMenus();

    // Key preview: the box reports every key before it acts on it.
    MainWindowController *c = m_controller.get();
    connect(m_box, &RichTextBox::KeyDown, c, &MainWindowController::KeyDown);
    connect(m_box, &RichTextBox::KeyPress, c, [c](int) { c->TextEdited(); });
    connect(m_box, &RichTextBox::Change, c, &MainWindowController::TextEdited);
    connect(&m_timer, &QTimer::timeout, c, &MainWindowController::Tick);

    resize(Twips::toPixelsX(designWidth, this), Twips::toPixelsY(designHeight, this));
    m_box->setFocus();
    FormsRegistry::add(this);
}

frmMain::~frmMain()
{
    FormsRegistry::remove(this);
}

void frmMain::Load(const QString &commandLine)
{
    m_controller->Load(commandLine);
}

void frmMain::buildMenus()
{
    MainWindowController *c = m_controller.get();
    QMenuBar *bar = menuBar();

    QMenu *file = bar->addMenu(QStringLiteral("File"));
    file->addAction(QStringLiteral("Open"), c, &MainWindowController::Open);
    file->addSeparator();
    file->addAction(QStringLiteral("Save"), c, &MainWindowController::Save);
    file->addAction(QStringLiteral("Save As ..."), c, &MainWindowController::SaveAs);
    file->addSeparator();
    file->addAction(QStringLiteral("Close"), c, &MainWindowController::Close);
    file->addAction(QStringLiteral("Quit"), c, &MainWindowController::Quit);

    QMenu *edit = bar->addMenu(QStringLiteral("Edit"));
    m_undo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    m_redo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Y));
    connect(m_undo, &QAction::triggered, c, &MainWindowController::Undo);
    connect(m_redo, &QAction::triggered, c, &MainWindowController::Redo);
    edit->addAction(m_undo);
    edit->addAction(m_redo);

    QMenu *words = bar->addMenu(QStringLiteral("Words"));
    words->addAction(QStringLiteral("Set target"), c, &MainWindowController::SetTarget);
    words->addAction(QStringLiteral("Add 500"), c, &MainWindowController::Add500);
    words->addAction(QStringLiteral("Add 1000"), c, &MainWindowController::Add1000);

    QMenu *tools = bar->addMenu(QStringLiteral("Tools"));
    tools->addAction(QStringLiteral("Settings"), c, &MainWindowController::Settings);
    tools->addAction(QStringLiteral("Check for Update"), c, &MainWindowController::mnuCheckVersion_Click);
    tools->addAction(QStringLiteral("View Zarnote log"), c, &MainWindowController::ViewLog);

    QMenu *help = bar->addMenu(QStringLiteral("Help"));
    help->addAction(QStringLiteral("About"), c, &MainWindowController::About);
    help->addAction(QStringLiteral("Where are the auto backups?"), c, &MainWindowController::ShowAutobackupFolder);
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
