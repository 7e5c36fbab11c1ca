/*
 * Holds the shared property checks, the choice of which control create builds, and the queued
 * delivery of states. create asks a process-wide factory first and falls back to the libcurl
 * control when none is installed. postState tags each queued state with the serial current at
 * queuing, so a later dropPostedStates keeps it from being emitted.
 */
#include "platform/transfer/InetControl.h"

#include "platform/transfer/CurlInetControl.h"
#include "platform/runtime/VbError.h"

#include <QPointer>

namespace {
// A function-local static is built on first use, so setFactory and create share one slot whatever
// order statics elsewhere start in.
InetControl::Factory &factory()
{
    static InetControl::Factory installed;
    return installed;
}
}

InetControl::InetControl(QObject *parent)
    : QObject(parent)
{
}

void InetControl::setAccessType(int32_t accessType)
{
    // SystemProxy to NamedProxy spans 0 to 2: a value of 3 raises 380, and m_accessType keeps its
    // old value.
    if (accessType < SystemProxy || accessType > NamedProxy)
        throw VbError(InvalidPropertyValue, QStringLiteral("Inet"), QStringLiteral("Invalid property value"));
    m_accessType = accessType;
}

void InetControl::setUserName(const QString &userName)
{
    refuseLineBreaks(userName);
    m_userName = userName;
}

void InetControl::setPassword(const QString &password)
{
    refuseLineBreaks(password);
    m_password = password;
}

void InetControl::refuseLineBreaks(const QString &credential)
{
    if (credential.contains(u'\r') || credential.contains(u'\n'))
        throw VbError(InvalidPropertyValue, QStringLiteral("Inet"),
                      QStringLiteral("The proxy user name or password holds a line break"));
    // The transfer takes it as a C string: a NUL would cut it there, and the proxy get only the
    // part before it.
    if (credential.contains(QChar(0)))
        throw VbError(InvalidPropertyValue, QStringLiteral("Inet"),
                      QStringLiteral("The proxy user name or password holds a NUL character"));
}

InetControl *InetControl::create(QObject *parent)
{
    // An empty std::function tests false, so installing an empty factory falls through to the
    // libcurl control.
    if (factory())
        return factory()(parent);
    return new CurlInetControl(parent);
}

void InetControl::setFactory(Factory installed)
{
    factory() = std::move(installed);
}

void InetControl::postState(int state)
{
    QMetaObject::invokeMethod(
        this,
        [this, serial = m_serial, state] {
            // A state queued at serial 4 and run after dropPostedStates raised it to 5 emits
            // nothing.
            if (serial == m_serial)
                emit StateChanged(state);
        },
        Qt::QueuedConnection);
}
