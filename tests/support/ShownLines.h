#pragma once

#include <QString>

class QTextEdit;

// What a box shows of its text, top to bottom: each paragraph laid out as a line of its own ("|"
// between them) and "T" for each table. A block that the layout puts over a table, or beside it,
// shows no line.
QString shownLines(QTextEdit &box);
