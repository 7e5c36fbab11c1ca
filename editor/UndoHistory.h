#pragma once

#include "platform/richtext/RichTextSnapshot.h"

#include <QList>
#include <QStringList>

#include <optional>

// The main window's whole-text undo and redo lists, oldest first; every item is the box's whole
// content with its formats, and items are told apart by everything a save writes; no list holds
// one state twice in a row. A snapshot trims the undo list to Limit items, one item a snapshot; a
// redo puts the text it replaces and the one it brings on the undo list without trimming, so
// after redos the list can stay above the limit. A new snapshot leaves the redo list alone.
class UndoHistory
{
public:
    static constexpr int Limit = 40;

    const QList<RichTextSnapshot> &UndoList() const { return m_undo; }
    const QList<RichTextSnapshot> &RedoList() const { return m_redo; }

    // Appends the snapshot when the undo list is empty or its last item holds other content.
    void addSnapshot(const RichTextSnapshot &snapshot);
    // The last undo item that differs from the current content comes back, leaving the list, and
    // the current content goes to the redo list unless its last item holds it already. The items
    // after it hold what the window holds (a snapshot taken at the pause): they would bring
    // nothing back and leave the list too. Nothing changes when no item differs.
    std::optional<RichTextSnapshot> undo(const RichTextSnapshot &current);
    // The same with the two lists exchanged.
    std::optional<RichTextSnapshot> redo(const RichTextSnapshot &current);
    // After an undo or a redo: the content the window now shows ends the undo list, as a pause's
    // snapshot would, so an undo after typing on comes back to it. Appended when it differs from
    // the last item, without the trim: an undo took an item off, a redo adds without the trim.
    void keepShown(const RichTextSnapshot &shown);
    // Whether an undo or a redo would bring back something other than the current content.
    bool canUndo(const RichTextSnapshot &current) const { return lastDiffering(m_undo, current) >= 0; }
    bool canRedo(const RichTextSnapshot &current) const { return lastDiffering(m_redo, current) >= 0; }
    void clear();

    // The plain texts of a list's snapshots, oldest first.
    static QStringList plainTexts(const QList<RichTextSnapshot> &snapshots);

private:
    // Appends the snapshot when the list is empty or its last item holds other content.
    static void appendIfNew(QList<RichTextSnapshot> &list, const RichTextSnapshot &snapshot);
    // The index of the last item that differs from the current content; -1 when none does.
    static qsizetype lastDiffering(const QList<RichTextSnapshot> &list, const RichTextSnapshot &current);
    static std::optional<RichTextSnapshot> step(QList<RichTextSnapshot> &from, QList<RichTextSnapshot> &to,
                                                const RichTextSnapshot &current);

    QList<RichTextSnapshot> m_undo;
    QList<RichTextSnapshot> m_redo;
};
