#include "platform/forms/StatusBar.h"

#include "tests/support/VbTestHelpers.h"

#include <gtest/gtest.h>

#include <QLabel>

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

TEST(StatusBarTest, APanelIsNeverNarrowerThanItsText)
{
    QWidget window;
    StatusBar bar({1000, 1000}, &window);
    window.resize(120, 40);
    const QString longText = QStringLiteral("Target: 2147483647");
    bar.setPanelText(1, longText);
    window.show();
    const auto *label = bar.findChildren<QLabel *>().at(0);
    EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(longText));
}
