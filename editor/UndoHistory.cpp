#include "editor/UndoHistory.h"

void UndoHistory::addSnapshot(const RichTextSnapshot &snapshot)
{
    if (m_undo.isEmpty() || !m_undo.constLast().samePlainText(snapshot))
        m_undo.append(snapshot);
    if (m_undo.size() > Limit)
        m_undo.removeFirst();
}

std::optional<RichTextSnapshot> UndoHistory::undo(const RichTextSnapshot &current)
{
    return step(m_undo, m_redo, current);
}

std::optional<RichTextSnapshot> UndoHistory::redo(const RichTextSnapshot &current)
{
    return step(m_redo, m_undo, current);
}

void UndoHistory::clear()
{
    m_undo.clear();
    m_redo.clear();
}

std::optional<RichTextSnapshot> UndoHistory::step(QList<RichTextSnapshot> &from, QList<RichTextSnapshot> &to,
                                                  const RichTextSnapshot &current)
{
    if (from.isEmpty())
        return std::nullopt;
    to.append(current);
    return from.takeLast();
}

QStringList UndoHistory::plainTexts(const QList<RichTextSnapshot> &snapshots)
{
    QStringList texts;
    for (const RichTextSnapshot &snapshot : snapshots)
        texts.append(snapshot.plainText());
    return texts;
}
