#pragma once

#include "platform/runtime/VbError.h"

#include <QString>

#include <functional>
#include <optional>

// The runtime's "log the error and carry on with the next statement", statement by statement:
//
//     ErrorTrap trap(QStringLiteral("WriteTextFile"), QStringLiteral("cFile"));
//     trap([&] { openTheFile(); });
//     trap([&] { writeIt(); });          // runs even when the open failed
//     return result;                     // what the later steps set
//
// A statement that raises a VbError (or a std::exception, read as error 5) is logged as one action
// line through the action logger and the trap carries on. The text of the line is
// "description (number)" unless the statement passes its own.
class ErrorTrap
{
public:
    using TextOf = std::function<QString(const VbError &)>;

    ErrorTrap(QString routine, QString moduleTag);

    // Runs one statement; true when it completed.
    bool operator()(const std::function<void()> &statement);
    // Runs one statement; a failure is logged with the text that textOf builds from the error.
    bool run(const std::function<void()> &statement, const TextOf &textOf);
    // Runs one statement; a failure is remembered but not logged ("On Error Resume Next").
    bool quietly(const std::function<void()> &statement);

    // The most recent error this trap caught, if any.
    const std::optional<VbError> &lastError() const { return m_lastError; }
    bool failed() const { return m_lastError.has_value(); }
    void clear() { m_lastError.reset(); }

    const QString &routine() const { return m_routine; }
    const QString &moduleTag() const { return m_moduleTag; }

    // The standard action texts.
    static QString standardText(const VbError &error);   // "description (number)"
    static QString tightText(const VbError &error);      // "description(number)"
    static QString numberFirstText(const VbError &error); // "number-description"

    // Where trapped errors go: the logger connects itself here. Until it does, lines go to qWarning.
    using ActionLogger = std::function<void(const QString &text, const QString &routine, const QString &moduleTag)>;
    static void setActionLogger(ActionLogger logger);
    static void logAction(const QString &text, const QString &routine, const QString &moduleTag);

    // Turns whatever a statement threw into the runtime's error.
    static VbError toVbError(std::exception_ptr thrown);

private:
    QString m_routine;
    QString m_moduleTag;
    std::optional<VbError> m_lastError;
};
