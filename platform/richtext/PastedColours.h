#pragma once

#include <QString>

#include <memory>

class QMimeData;
class QTextCursor;

// CSS words that name no colour of their own (inherit, initial, unset, currentColor) read as an
// invalid colour in Qt, which paints and saves as black. Pasted HTML says them in its style
// attributes and style sheets; they become what a browser shows: the colour around the text, or
// no background.
namespace PastedColours {
// The HTML with those words taken out of its colour declarations; the HTML as it is where it
// says none.
QString resolved(const QString &html);
// A copy of the data with its HTML resolved so; none where its HTML needs nothing of it.
std::unique_ptr<QMimeData> resolvedData(const QMimeData &data);
// Takes the colours Qt read from no colour it knows (a CSS variable, a word of a later CSS) off
// the text from `from` to `to`: the window would paint them black.
void clearInvalid(QTextCursor &cursor, int from, int to);
}
