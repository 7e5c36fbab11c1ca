/*
 * Moves whole-text snapshots between the undo and redo lists. Undo and redo both run step, which
 * takes the last item that differs from the current content and pushes the current content onto
 * the other list. appendIfNew keeps a list from holding the same content twice in a row.
 */
#include "editor/UndoHistory.h"

void UndoHistory::addSnapshot(const RichTextSnapshot &snapshot)
{
    appendIfNew(m_undo, snapshot);
    // Only this path trims, dropping the oldest item once the new one takes the count past Limit.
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

void UndoHistory::keepShown(const RichTextSnapshot &shown)
{
    appendIfNew(m_undo, shown);
}

void UndoHistory::clear()
{
    m_undo.clear();
    m_redo.clear();
}

std::optional<RichTextSnapshot> UndoHistory::step(QList<RichTextSnapshot> &from, QList<RichTextSnapshot> &to,
                                                  const RichTextSnapshot &current)
{
    const qsizetype restored = lastDiffering(from, current);
    if (restored < 0)
        return std::nullopt;
    appendIfNew(to, current);
    const RichTextSnapshot snapshot = from.at(restored);
    // Resizing to the restored index drops that item and every later one that matches the current
    // content. For items A, B, C with C current, the index is 1: B comes back and only A stays.
    from.resize(restored);
    return snapshot;
}

void UndoHistory::appendIfNew(QList<RichTextSnapshot> &list, const RichTextSnapshot &snapshot)
{
    if (list.isEmpty() || !list.constLast().sameContent(snapshot))
        list.append(snapshot);
}

qsizetype UndoHistory::lastDiffering(const QList<RichTextSnapshot> &list, const RichTextSnapshot &current)
{
    qsizetype index = list.size() - 1;
    while (index >= 0 && list.at(index).sameContent(current))
        --index;
    return index;
}

QStringList UndoHistory::plainTexts(const QList<RichTextSnapshot> &snapshots)
{
    QStringList texts;
    for (const RichTextSnapshot &snapshot : snapshots)
        texts.append(snapshot.plainText());
    return texts;
}
