#pragma once

#include "platform/richtext/RichTextBox.h"

#include <QTextCursor>

// Groups the format changes of one operation on a text box: the box lays its text out once, when
// the block ends, instead of after every change. Blocks nest.
class TextEditBlock
{
public:
    explicit TextEditBlock(RichTextBox &box)
        : m_box(box)
        , m_cursor(box.document())
    {
        m_cursor.beginEditBlock();
    }
    ~TextEditBlock() { m_cursor.endEditBlock(); }
    TextEditBlock(const TextEditBlock &) = delete;
    TextEditBlock &operator=(const TextEditBlock &) = delete;

    // Merges the format into the characters of the box's text from start on, without moving the
    // box's caret or selection (which would lay the text out at once). Past the end stops at the
    // end; a negative start or length raises error 380, as the box's selection does.
    void mergeCharFormat(qsizetype start, qsizetype length, const QTextCharFormat &format)
    {
        m_box.textRange(start, length).mergeCharFormat(format);
    }

private:
    RichTextBox &m_box;
    QTextCursor m_cursor;
};
