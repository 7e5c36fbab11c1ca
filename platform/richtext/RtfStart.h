#pragma once

#include <QByteArrayView>

// Where the rich text of a file's bytes begins. Programs that write RTF as UTF-8 may put the
// byte-order mark first, and a file made by hand or by a script may begin with line ends or
// blanks: what follows is rich text all the same, and shown as text its codes would be saved as
// the document.
namespace RtfStart {
// The offset of "{\rtf" after an optional UTF-8 byte-order mark and spaces, tabs and line ends;
// -1 when the bytes are no rich text.
qsizetype of(QByteArrayView bytes);
}
