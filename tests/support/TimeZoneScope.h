#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <ctime>

// Sets the process's time zone (TZ) for the life of the scope and puts the earlier one back at
// its end. Local times made inside the scope belong to that zone.
class TimeZoneScope
{
public:
    // Central Europe, with summer time from the last Sunday of March to the last of October.
    static constexpr const char *summerTimeZone = "CET-1CEST,M3.5.0,M10.5.0/3";

    explicit TimeZoneScope(const char *zone) : m_wasSet(qEnvironmentVariableIsSet("TZ")), m_before(qgetenv("TZ"))
    {
        qputenv("TZ", zone);
        tzset();
    }
    ~TimeZoneScope()
    {
        if (m_wasSet)
            qputenv("TZ", m_before);
        else
            qunsetenv("TZ");
        tzset();
    }
    TimeZoneScope(const TimeZoneScope &) = delete;
    TimeZoneScope &operator=(const TimeZoneScope &) = delete;

private:
    bool m_wasSet;
    QByteArray m_before;
};
