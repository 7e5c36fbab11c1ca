/*
 * Runs statements one at a time and turns anything they throw into a VbError kept in the trap.
 * operator() and run log each failure through a process-wide action logger, while quietly only
 * records it. The logger is a function-local static, so it exists before any setActionLogger call.
 * While it is empty, logAction falls back to qWarning.
 */
#include "platform/runtime/ErrorTrap.h"

#include <QDebug>

#include <new>

namespace {
ErrorTrap::ActionLogger &actionLogger()
{
    static ErrorTrap::ActionLogger logger;
    return logger;
}
}

ErrorTrap::ErrorTrap(QString routine, QString moduleTag)
    : m_routine(std::move(routine))
    , m_moduleTag(std::move(moduleTag))
{
}

bool ErrorTrap::operator()(const std::function<void()> &statement)
{
    return run(statement, &ErrorTrap::standardText);
}

bool ErrorTrap::run(const std::function<void()> &statement, const TextOf &textOf)
{
    if (!quietly(statement)) {
        // quietly sets m_lastError before it returns false, so this is the failure just caught.
        logAction(textOf(*m_lastError), m_routine, m_moduleTag);
        return false;
    }
    return true;
}

bool ErrorTrap::quietly(const std::function<void()> &statement)
{
    try {
        statement();
        return true;
    } catch (...) {
        // A later failure overwrites the error. A statement that succeeds leaves it in place, so
        // failed() stays true until clear().
        m_lastError = toVbError(std::current_exception());
        return false;
    }
}

QString ErrorTrap::standardText(const VbError &error)
{
    return error.description() + QStringLiteral(" (") + QString::number(error.number()) + QLatin1Char(')');
}

QString ErrorTrap::tightText(const VbError &error)
{
    return error.description() + QLatin1Char('(') + QString::number(error.number()) + QLatin1Char(')');
}

QString ErrorTrap::numberFirstText(const VbError &error)
{
    return QString::number(error.number()) + QLatin1Char('-') + error.description();
}

void ErrorTrap::setActionLogger(ActionLogger logger)
{
    actionLogger() = std::move(logger);
}

void ErrorTrap::logAction(const QString &text, const QString &routine, const QString &moduleTag)
{
    if (actionLogger()) {
        actionLogger()(text, routine, moduleTag);
        return;
    }
    // This prints, for example, "description (number) in WriteTextFile of module cFile".
    qWarning().noquote() << text << "in" << routine << "of module" << moduleTag;
}

VbError ErrorTrap::toVbError(std::exception_ptr thrown)
{
    try {
        std::rethrow_exception(thrown);
    } catch (const VbError &error) {
        return error;
    } catch (const std::bad_alloc &) {
        return VbError(VbErr::OutOfMemory);
    } catch (const std::exception &other) {
        // The exception's what() text goes with error 5, converted from UTF-8.
        return VbError(VbErr::InvalidProcedureCall, {}, QString::fromUtf8(other.what()));
    } catch (...) {
        return VbError(VbErr::InvalidProcedureCall);
    }
}
