#pragma once

#include <QTextImageFormat>

#include <functional>
#include <optional>
#include <vector>

class QByteArray;
class QImage;
class PastedResources;
class QMimeData;
class RichTextPaste;
class QSize;
class QTextBlock;
class QTextCursor;
class QTextDocument;
class QTextFragment;

// The pictures of the box as a save keeps them: PNG or JPEG bytes (a picture of another format
// as PNG) and the size they show at. A picture that comes in pasted or dropped data goes in no
// larger than the text of a page, or of its cell, within its paragraph's indents, keeping its
// shape, as word processors put it in.
namespace RichTextPicture {
// Whether the data holds a picture, as a screenshot tool or an image viewer leaves it.
bool holdsOne(const QMimeData &data);
// Whether the picture is what the data brings: its other forms only name it (a browser's <img>
// of the picture's address, an image viewer's address of its file).
bool isWhatItBrings(const QMimeData &data, const RichTextPaste &paste);
// Puts the data's picture in place of the cursor's selection, the data's own PNG bytes where it
// has them. False when it holds none that can be read.
bool insert(QTextCursor &cursor, const QMimeData &data);
// Puts the picture of the bytes in place of the cursor's selection. False when they hold none
// that can be read.
bool insertBytes(QTextCursor &cursor, const QByteArray &bytes);
// Makes the pictures that pasted rich text put between from and to the box's own, from the bytes
// the paste gathered, and takes out those a save could not keep. Gives the end of the paste after
// that.
int keepSaveable(QTextCursor &cursor, int from, int to, const PastedResources &gathered);
// Fits the pictures of the cells between from and to in their cells, keeping their shape: a
// pasted table's cells are known only once its paste has ended.
void fitInCells(QTextCursor &cursor, int from, int to);
// The format of a picture of `bytes` shown at `twips` (in `format`'s other formats), its shown
// image among the document's resources under `name` (resourceName of the bytes where none is
// given); none where the bytes hold no picture that can be read.
std::optional<QTextImageFormat> formatOf(QTextDocument &document, QTextImageFormat format, const QByteArray &bytes,
                                         QSize twips, QString name = {});
// The name of a picture's resource in a document: named by its bytes.
QString resourceName(const QByteArray &bytes);
// A picture of a document where it stands.
struct Placed {
    int position;
    int length;
    QTextImageFormat format;
};
// The pictures of the paragraphs from `first` on, up to `end`, that `takes` takes.
std::vector<Placed> placedIn(const QTextBlock &first, int end, const std::function<bool(const QTextFragment &)> &takes);
// The pictures between from and to that fit the room their paragraphs give them, and those
// pictures fitted again in that room, keeping their shape, after it changed: a change of indents
// shows no picture past the page's margin that was within it.
std::vector<Placed> fittingIn(const QTextDocument &document, int from, int to);
void fit(QTextCursor &cursor, const std::vector<Placed> &pictures);
// Whether picture bytes are JPEG; those a save keeps are PNG otherwise.
bool isJpeg(const QByteArray &bytes);
// The bytes a save writes for a picture of the document; none where it has none.
QByteArray bytesOf(const QTextDocument &document, const QTextImageFormat &format);
// The size of a picture's bytes in pixels; invalid where they hold none.
QSize pixelSize(const QByteArray &bytes);
// The most pixels decoded to show pictures (10,000 x 10,000): seconds of the window's time.
constexpr qint64 maxReadPixels = 100'000'000;
// The pixels that showing the picture of bytes decodes (a JPEG is read at an eighth of its size);
// -1 where they hold no picture.
qint64 decodeCost(const QByteArray &bytes);
// Whether the picture is decoded whole to be shown (one beyond Qt's decoding limit is read at the
// size it shows at), so that one decoding serves it wherever it shows.
bool isDecodedWhole(const QByteArray &bytes);
// The picture of bytes that shows at the given size; one beyond Qt's decoding limit is read at
// that size. Null where they hold none, or one too large to read in its format (over 100 million
// pixels; a JPEG, which Qt reads at an eighth of its size, over 64 times that).
QImage shown(const QByteArray &bytes, int widthTwips, int heightTwips);
}
