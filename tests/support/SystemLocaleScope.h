#pragma once

#include "platform/runtime/SystemLocale.h"

// Sets the system locale for the life of the scope and puts the earlier one back at its end.
class SystemLocaleScope
{
public:
    explicit SystemLocaleScope(const QString &name) : m_before(SystemLocale::current())
    {
        SystemLocale::set(QLocale(name));
    }
    ~SystemLocaleScope() { SystemLocale::set(m_before); }

private:
    QLocale m_before;
};
