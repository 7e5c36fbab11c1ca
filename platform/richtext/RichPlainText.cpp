#include "platform/richtext/RichPlainText.h"

#include "platform/richtext/RichTextHiddenBlocks.h"

#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

#include <algorithm>
#include <vector>

namespace {
using RichPlainText::frameStart;

// The cells of a row after its first one follow a tab in the plain text: the mark that begins
// such a cell becomes a tab in the raw text.
void markCellTabs(QString &raw, const QTextFrame *frame)
{
    for (const QTextFrame *child : frame->childFrames()) {
        markCellTabs(raw, child);
        const auto *table = qobject_cast<const QTextTable *>(child);
        if (!table)
            continue;
        const int rows = table->rows();
        const int columns = table->columns();
        // The cells' marks come in the order of the grid, those of the frames inside them apart.
        std::vector<int> marks;
        marks.reserve(size_t(rows) * size_t(columns));
        const QList<QTextFrame *> inner = table->childFrames();
        auto next = inner.begin();
        const int end = std::min(table->lastPosition(), int(raw.size()));
        for (int at = table->firstPosition() - 1; at < end; ++at) {
            if (next != inner.end() && (*next)->firstPosition() - 1 == at) {
                at = (*next)->lastPosition();
                ++next;
            } else if (raw.at(at) == QChar(frameStart)) {
                marks.push_back(at);
            }
        }
        if (marks.size() == size_t(rows) * size_t(columns)) {
            for (size_t k = 0; k < marks.size(); ++k) {
                if (k % size_t(columns) != 0)
                    raw[marks[k]] = u'\t';
            }
            continue;
        }
        // Merged cells have no mark of their own: the cells are asked for theirs.
        for (int r = 0; r < rows; ++r) {
            bool first = true;
            for (int c = 0; c < columns; ++c) {
                const QTextTableCell cell = table->cellAt(r, c);
                if (cell.row() != r || cell.column() != c)
                    continue;
                if (!first)
                    raw[cell.firstPosition() - 1] = u'\t';
                first = false;
            }
        }
    }
}
}

QString RichPlainText::of(const QTextDocument &document, QString raw)
{
    markCellTabs(raw, document.rootFrame());
    for (const int at : RichTextHiddenBlocks::marks(document)) {
        if (at < raw.size())
            raw[at] = objectMark;
    }
    return finished(std::move(raw));
}

QString RichPlainText::finished(QString raw)
{
    for (QChar &c : raw) {
        switch (c.unicode()) {
        case QChar::ParagraphSeparator: case QChar::LineSeparator: case frameStart: case frameEnd:
            c = u'\n';
            break;
        default: break;
        }
    }
    raw.remove(objectMark);
    return raw;
}
