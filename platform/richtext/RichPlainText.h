#pragma once

#include <QChar>
#include <QString>

class QTextDocument;

// The plain text of a rich document: one "\n" for each paragraph and line break, for the start and
// the end of a table and after each of its rows; a tab before each cell of a row but the first;
// nothing for an object (a picture), nor for a block that shows no line (RichTextHiddenBlocks).
// Qt's raw text holds marks of its own in those places.
namespace RichPlainText {
constexpr QChar objectMark = QChar::ObjectReplacementCharacter;
// The marks where a frame (a table, each of its cells) begins and where it ends.
constexpr char16_t frameStart = 0xfdd0;
constexpr char16_t frameEnd = 0xfdd1;

// The document's raw text (or its shadow copy) made plain.
QString of(const QTextDocument &document, QString raw);
// The last step, for raw text whose cells' tabs are already in place: breaks and frame marks
// become "\n" and objects go.
QString finished(QString raw);
}
