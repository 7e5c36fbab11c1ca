#pragma once

#include <QByteArrayView>

// A token of rich-text format as its syntax gives it, before any meaning.
struct RtfToken {
    enum Kind : unsigned char {
        End,
        GroupOpen,
        GroupClose,
        Word,    // a control word: its letters and its parameter
        Symbol,  // a control symbol; \' without hex digits is the symbol '
        HexByte, // \' with its one or two hex digits
        Text,    // a stretch of plain text bytes
        Binary,  // \bin with its count and the data that follows
    };
    Kind kind = End;
    // The letters of a word, the bytes of a text, the data of a binary token (empty where the
    // count is none or runs past the input's end).
    QByteArrayView bytes;
    bool hasParam = false;
    int param = 0;
    char symbol = 0;
    unsigned char byte = 0;
    // A binary count past the input's end: the bytes after it are read as the file's text, as
    // they are after a \bin before the first group.
    bool overrun = false;
};

// Splits rich-text format into tokens. Line ends and control bytes between tokens are no text and
// are passed over; a backslash that ends the input ends it. Copies read on from where they were
// copied, so a look ahead costs no state of the reader.
class RtfTokenizer
{
public:
    explicit RtfTokenizer(QByteArrayView input)
        : m_in(input)
    {
    }

    RtfToken next();

    // The value of a hex digit; -1 for any other byte.
    static int hexValue(char c);

private:
    void word(RtfToken &token);
    void symbol(RtfToken &token);

    QByteArrayView m_in;
    qsizetype m_pos = 0;
    bool m_begun = false; // a group has opened
};
