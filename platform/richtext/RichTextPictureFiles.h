#pragma once

#include <QStringList>

class PastedResources;
class QMimeData;
class QTextCursor;
class QUrl;

// The picture files of a file manager's copy or drag, which names them and brings nothing else:
// its list of addresses (text/uri-list), or GNOME's list of copied files. Each file is read as a
// resource of pasted rich text is (PastedResources): a regular file only, within the paste's budget.
namespace RichTextPictureFiles {
// The local files the data names; none where it names none, or brings text or HTML of its own.
QStringList named(const QMimeData &data);
// Whether each line of a text is one of the addresses, as an address or as a file's path.
bool namesOnly(const QString &text, const QList<QUrl> &urls);

enum class Insert { Nothing, Inserted, Unreadable };
// Puts the pictures of the files in place of the cursor's selection, one after the other. A file
// that holds no picture (a text, a folder, a device) is passed over; Unreadable where one holds a
// picture that cannot be read (damaged, or too large), after the others went in.
Insert insert(QTextCursor &cursor, const QStringList &paths, PastedResources &resources);
}
