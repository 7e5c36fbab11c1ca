/*
 * Tests the application version text and the mouse-pointer helpers. The pointer is read from Qt's
 * override cursor, and the message-pump counter shows how often the helpers let pending events
 * run.
 */
#include "core/cSHAREDSubs.h"

#include "platform/seams/AppFacts.h"
#include "platform/seams/MessagePump.h"
#include "tests/support/FakeClock.h"

#include <gtest/gtest.h>

#include <QCursor>
#include <QGuiApplication>

namespace {
// Returns the shape of the active override cursor, or nullopt when no override is set.
std::optional<Qt::CursorShape> screenPointer()
{
    if (const QCursor *cursor = QGuiApplication::overrideCursor())
        return cursor->shape();
    return std::nullopt;
}
}

TEST(cSHAREDSubs, AppVersionJoinsTheNumbersWithoutPadding)
{
    const QString expected = QStringLiteral("%1.%2.%3")
                                 .arg(AppFacts::versionMajor())
                                 .arg(AppFacts::versionMinor())
                                 .arg(AppFacts::versionRevision());
    // The parts are joined with dots and are not padded with zeros.
    EXPECT_EQ(cSHAREDSubs().AppVersion(), expected);
}

TEST(cSHAREDSubs, PointersAreOneScreenValueAndPumpThrottled)
{
    FakeClock clock;
    cSHAREDSubs subs;
    const long long before = MessagePump::pumpCount();

    subs.BusyMouse();
    EXPECT_EQ(screenPointer(), Qt::WaitCursor);
    subs.BusyBGmouse();
    // BusyBGmouse replaces the wait pointer instead of stacking on top of it.
    EXPECT_EQ(screenPointer(), Qt::BusyCursor);
    subs.BackgroundMouse();
    EXPECT_EQ(screenPointer(), Qt::BusyCursor);
    subs.NormalMouse();
    EXPECT_EQ(screenPointer(), std::nullopt);   // one change back, however many busy calls came first

    // The four pointer calls made under the FakeClock pump messages only once.
    EXPECT_EQ(MessagePump::pumpCount() - before, 1);
    EXPECT_FALSE(subs.InIDE());
}
