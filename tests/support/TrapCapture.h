#pragma once

#include "platform/runtime/ErrorTrap.h"

#include <gtest/gtest.h>

#include <QList>
#include <QString>

#include <ostream>

// Readable failure messages for texts; NULs and line ends are shown escaped.
inline void PrintTo(const QString &text, std::ostream *os)
{
    QString shown = text;
    shown.replace(QChar(0), QStringLiteral("\\0")).replace(u'\r', QStringLiteral("\\r")).replace(u'\n', QStringLiteral("\\n"));
    *os << '"' << shown.toStdString() << '"';
}

struct CapturedAction {
    QString text, routine, moduleTag;
    friend bool operator==(const CapturedAction &, const CapturedAction &) = default;
};

inline void PrintTo(const CapturedAction &action, std::ostream *os)
{
    *os << '"' << action.text.toStdString() << "\" in " << action.routine.toStdString() << " of module "
        << action.moduleTag.toStdString();
}

// A fixture that collects the action lines of trapped errors instead of logging them.
class CapturedActions : public testing::Test
{
protected:
    void SetUp() override
    {
        ErrorTrap::setActionLogger([this](const QString &text, const QString &routine, const QString &moduleTag) {
            actions.append({text, routine, moduleTag});
        });
    }
    void TearDown() override { ErrorTrap::setActionLogger({}); }

    QList<CapturedAction> actions;
};
