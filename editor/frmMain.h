#pragma once

#include "editor/MainWindowController.h"
#include "editor/MainWindowLayout.h"

#include <QMainWindow>
#include <QTimer>

#include <memory>

class QAction;
class RichTextBox;
class StatusBar;

// The program's main window: the rich-text box above a five-panel status bar, under the menus
// File, Edit, Words, Tools and Help. The window only wires; the document and its commands live
// in the controller.
class frmMain : public QMainWindow
{
    Q_OBJECT
public:
    explicit frmMain(QWidget *parent = nullptr);
    ~frmMain() override;

    // The window's Load: start-up with the command line (the document path, maybe quoted).
    void Load(const CommandLine &commandLine);

    MainWindowController &controller() { return *m_controller; }
    RichTextBox *RichTextBox1() const { return m_box; }
    StatusBar *StatusBar1() const { return m_statusBar; }
    QTimer &Timer1() { return m_timer; }
    QAction *mnuUndo() const { return m_undo; }
    QAction *mnuRedo() const { return m_redo; }

protected:
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildMenus();
    void fitStatusBar();
    void layoutBox();
    void placeBox();

    RichTextBox *m_box;
    StatusBar *m_statusBar;
    QTimer m_timer;
    QAction *m_undo = nullptr;
    QAction *m_redo = nullptr;
    MainWindowLayout::Box m_boxTwips;   // the design place until the first resize
    std::unique_ptr<MainWindowController> m_controller;
    bool m_shownOnce = false;
};
