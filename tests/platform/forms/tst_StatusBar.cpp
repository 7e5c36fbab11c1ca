#include "platform/forms/StatusBar.h"

#include "tests/support/VbTestHelpers.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMainWindow>

namespace {
// A bar of panels of these widths at the foot of the window, shown at this width.
StatusBar *shownIn(QMainWindow &window, const QList<int> &panelWidthsTwips, int width)
{
    auto *bar = new StatusBar(panelWidthsTwips);
    window.setStatusBar(bar);
    window.resize(width, 120);
    window.show();
    QApplication::processEvents();
    return bar;
}
}

TEST(StatusBarTest, PanelsAreNumberedFromOneAndHoldTheirTexts)
{
    StatusBar bar({1000, 1000, 3000});
    ASSERT_EQ(bar.panelCount(), 3);
    bar.setPanelText(1, QStringLiteral("Target: 500"));
    bar.setPanelText(3, QStringLiteral("Checking for update"));
    EXPECT_EQ(bar.panelText(1), QStringLiteral("Target: 500"));
    EXPECT_EQ(bar.panelText(2), QString());
    EXPECT_EQ(bar.panelText(3), QStringLiteral("Checking for update"));
}

TEST(StatusBarTest, AnIndexOutsideThePanelsRaisesIndexOutOfBounds)
{
    StatusBar bar({1000, 1000});
    for (int index : {0, 3, -1}) {
        EXPECT_EQ(vbErrorOf([&] { bar.panelText(index); }), StatusBar::IndexOutOfBounds) << index;
        EXPECT_EQ(vbErrorOf([&] { bar.setPanelText(index, QStringLiteral("x")); }), StatusBar::IndexOutOfBounds) << index;
    }
}

// The window's size is the user's: a long text is cut in its panel, whole in the tool tip, and a
// panel with room shows its text whole.
TEST(StatusBarTest, ALongTextIsCutInItsPanelAndNeverWidensTheWindow)
{
    QMainWindow window;
    StatusBar *bar = shownIn(window, {1000, 1000, 3000}, 400);
    const QSize before = window.size();
    bar->setPanelText(1, QStringLiteral("Target: 500"));
    QApplication::processEvents();
    const QList<QLabel *> panels = bar->findChildren<QLabel *>();
    EXPECT_GE(panels.at(0)->contentsRect().width(), panels.at(0)->fontMetrics().horizontalAdvance(QStringLiteral("Target: 500")));

    const QString longText = QStringLiteral("Backed up 12:34:56 and a great deal more besides, far too much for a panel");
    bar->setPanelText(2, longText);
    QApplication::processEvents();
    EXPECT_EQ(window.size(), before);
    EXPECT_EQ(bar->panelText(2), longText);
    EXPECT_EQ(panels.at(1)->toolTip(), longText);
    EXPECT_LT(panels.at(1)->width(), panels.at(1)->fontMetrics().horizontalAdvance(longText));
}

// Where the room is short, the empty panels and the last one give way before a text is cut.
TEST(StatusBarTest, EmptyPanelsAndTheLastGiveWayFirst)
{
    QMainWindow window;
    StatusBar *bar = shownIn(window, {1000, 1000, 1000, 1000, 3000}, 420);
    const QSize before = window.size();
    bar->setPanelText(1, QStringLiteral("Target: 9999999"));
    bar->setPanelText(2, QStringLiteral("Count: 9999999"));
    bar->setPanelText(3, QStringLiteral("To do: -9999999"));
    bar->setPanelText(5, QStringLiteral("Checking for an update on the maker's server"));
    QApplication::processEvents();
    EXPECT_EQ(window.size(), before);
    for (int i = 1; i <= 3; ++i)
        EXPECT_EQ(bar->shownPanelText(i), bar->panelText(i)) << i;
    EXPECT_NE(bar->shownPanelText(5), bar->panelText(5));
}
