#include "core/cSHAREDSubs.h"

#include "platform/seams/AppFacts.h"

#include <QCursor>
#include <QGuiApplication>

#include <optional>

namespace {
// The screen's pointer is one value, not a stack: the application's override cursor is changed in
// place, and the default pointer means no override cursor at all.
void setScreenPointer(std::optional<Qt::CursorShape> shape)
{
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return;
    if (!shape) {
        while (QGuiApplication::overrideCursor())
            QGuiApplication::restoreOverrideCursor();
    } else if (QGuiApplication::overrideCursor()) {
        QGuiApplication::changeOverrideCursor(QCursor(*shape));
    } else {
        QGuiApplication::setOverrideCursor(QCursor(*shape));
    }
}
}

QString cSHAREDSubs::AppVersion() const
{
    return QString::number(AppFacts::versionMajor()) + QLatin1Char('.')
        + QString::number(AppFacts::versionMinor()) + QLatin1Char('.')
        + QString::number(AppFacts::versionRevision());
}

void cSHAREDSubs::BusyMouse()
{
    setScreenPointer(Qt::WaitCursor);
    m_delay.RegularDoEvents();
}

void cSHAREDSubs::BusyBGmouse()
{
    setScreenPointer(Qt::BusyCursor);
    m_delay.RegularDoEvents();
}

void cSHAREDSubs::BackgroundMouse()
{
    BusyBGmouse();
}

void cSHAREDSubs::NormalMouse()
{
    setScreenPointer(std::nullopt);
    m_delay.RegularDoEvents();
}

cSHAREDSubs &gSHAREDSubs()
{
    static auto *p = new cSHAREDSubs;
    return *p;
}
