#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The main window's whole-text undo and redo lists, oldest first; every item is the box's
// whole plain text. A snapshot trims the undo list to Limit items, one item a snapshot; a redo
// puts the text back on the undo list without trimming, so after redos the list can stay above
// the limit. A new snapshot leaves the redo list alone.
class UndoHistory
{
public:
    static constexpr int Limit = 40;

    const QStringList &UndoList() const { return m_undo; }
    const QStringList &RedoList() const { return m_redo; }

    // Appends the text when the undo list is empty or its last item differs (case counts).
    void addSnapshot(const QString &text);
    // The current text goes to the redo list and the last undo item comes back, leaving the
    // list; nothing when the undo list is empty.
    std::optional<QString> undo(const QString &currentText);
    // The same with the two lists exchanged.
    std::optional<QString> redo(const QString &currentText);
    void clear();

private:
    static std::optional<QString> step(QStringList &from, QStringList &to, const QString &currentText);

    QStringList m_undo;
    QStringList m_redo;
};
