#pragma once

class QMimeData;
class QTextCursor;

// A picture that comes alone in pasted or dropped data, as a screenshot tool or an image viewer
// leaves it, kept as the box keeps a file's pictures: as PNG, the data's own PNG bytes where it
// has them.
namespace RichTextPicture {
bool holdsOne(const QMimeData &data);
// Puts the picture in place of the cursor's selection, in its own size, or shrunk to the largest
// a file's picture shows at, keeping its shape. False when the data holds none.
bool insert(QTextCursor &cursor, const QMimeData &data);
}
