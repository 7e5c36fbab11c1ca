#include "editor/UndoHistory.h"

void UndoHistory::addSnapshot(const QString &text)
{
    if (m_undo.isEmpty() || m_undo.constLast() != text)
        m_undo.append(text);
    if (m_undo.size() > Limit)
        m_undo.removeFirst();
}

std::optional<QString> UndoHistory::undo(const QString &currentText)
{
    return step(m_undo, m_redo, currentText);
}

std::optional<QString> UndoHistory::redo(const QString &currentText)
{
    return step(m_redo, m_undo, currentText);
}

void UndoHistory::clear()
{
    m_undo.clear();
    m_redo.clear();
}

std::optional<QString> UndoHistory::step(QStringList &from, QStringList &to, const QString &currentText)
{
    if (from.isEmpty())
        return std::nullopt;
    to.append(currentText);
    return from.takeLast();
}
