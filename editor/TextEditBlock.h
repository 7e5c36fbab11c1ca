#pragma once

#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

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

private:
    QTextCursor m_cursor;
};
