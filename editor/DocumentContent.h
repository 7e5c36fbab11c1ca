#pragma once

#include <QByteArrayView>
#include <QString>

// What of a file's bytes the window opens as a document: RTF, and text in UTF-8 or Windows-1252.
// Another program's file shown as text would be saved over as that text, and lost to its program.
namespace DocumentContent {
// Why the bytes are no document the window reads, for the user ("it is a PDF file, not a text or
// RTF document"); empty for RTF and for text.
QString refusal(QByteArrayView bytes);
}
