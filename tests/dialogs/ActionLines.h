#pragma once

#include "platform/ErrorTrap.h"

#include <QStringList>

// Catches the action lines of trapped errors for the length of one test, as the log writes them:
// "text in routine of module tag".
class ActionLines
{
public:
    ActionLines()
    {
        ErrorTrap::setActionLogger([this](const QString &text, const QString &routine, const QString &moduleTag) {
            lines << text + QStringLiteral(" in ") + routine + QStringLiteral(" of module ") + moduleTag;
        });
    }
    ~ActionLines() { ErrorTrap::setActionLogger({}); }

    QStringList lines;
};
