#pragma once

#include "platform/runtime/VbError.h"

#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

#include <algorithm>

// Groups the format changes of one operation on a text box: the box lays its text out once, when
// the block ends, instead of after every change. Blocks nest.
class TextEditBlock
{
public:
    explicit TextEditBlock(QTextEdit &box)
        : m_cursor(box.document())
    {
        m_cursor.beginEditBlock();
    }
    ~TextEditBlock() { m_cursor.endEditBlock(); }
    TextEditBlock(const TextEditBlock &) = delete;
    TextEditBlock &operator=(const TextEditBlock &) = delete;

    // Merges the format into the characters from start on, without moving the box's caret or
    // selection (which would lay the text out at once). Past the end stops at the end; a negative
    // start or length raises error 380, as the box's selection does.
    void mergeCharFormat(qsizetype start, qsizetype length, const QTextCharFormat &format)
    {
        if (start < 0 || length < 0)
            throw VbError(VbErr::InvalidPropertyValue);
        const int end = m_cursor.document()->characterCount() - 1;
        m_cursor.setPosition(int(std::min<qsizetype>(start, end)));
        m_cursor.setPosition(int(std::min<qsizetype>(start + length, end)), QTextCursor::KeepAnchor);
        m_cursor.mergeCharFormat(format);
    }

private:
    QTextCursor m_cursor;
};
