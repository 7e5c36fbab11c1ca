#pragma once

#include "platform/richtext/RichTextSnapshot.h"

#include <QList>
#include <QStringList>

#include <optional>

// The main window's whole-text undo and redo lists, oldest first; every item is the box's whole
// content with its formats. Snapshots are told apart by their plain text only. A snapshot trims
// the undo list to Limit items, one item a snapshot; a redo puts the text back on the undo list
// without trimming, so after redos the list can stay above the limit. A new snapshot leaves the
// redo list alone.
class UndoHistory
{
public:
    static constexpr int Limit = 40;

    const QList<RichTextSnapshot> &UndoList() const { return m_undo; }
    const QList<RichTextSnapshot> &RedoList() const { return m_redo; }

    // Appends the snapshot when the undo list is empty or the plain text of its last item
    // differs (case counts).
    void addSnapshot(const RichTextSnapshot &snapshot);
    // The current content goes to the redo list and the last undo item comes back, leaving the
    // list; nothing when the undo list is empty.
    std::optional<RichTextSnapshot> undo(const RichTextSnapshot &current);
    // The same with the two lists exchanged.
    std::optional<RichTextSnapshot> redo(const RichTextSnapshot &current);
    void clear();

    // The plain texts of a list's snapshots, oldest first.
    static QStringList plainTexts(const QList<RichTextSnapshot> &snapshots);

private:
    static std::optional<RichTextSnapshot> step(QList<RichTextSnapshot> &from, QList<RichTextSnapshot> &to,
                                                const RichTextSnapshot &current);

    QList<RichTextSnapshot> m_undo;
    QList<RichTextSnapshot> m_redo;
};
