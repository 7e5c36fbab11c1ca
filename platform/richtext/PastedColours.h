#pragma once

#include <QColor>
#include <QString>

#include <optional>

class QTextCursor;

// The colours of pasted HTML. CSS writes a colour in more ways than Qt reads (the space and slash
// forms of rgb() and hsl(), hwb(), hex with alpha), and Qt paints and saves one it cannot read as
// black.
namespace PastedColours {
// The colour a CSS colour value names: a name, hex (#rgb, #rgba, #rrggbb, #rrggbbaa), rgb(),
// rgba(), hsl(), hsla() or hwb(), in the comma form or the space form with "/" before the alpha.
// None for anything else (a word for no colour of its own, a variable, a later colour space).
std::optional<QColor> read(QStringView value);
// A colour written as Qt's reader takes it: "#rrggbb", "transparent", or rgba() for the others.
QString written(const QColor &colour);
// Takes the colours Qt read from no colour it knows (a CSS variable, a word of a later CSS) off
// the text from `from` to `to`: the window would paint them black.
void clearInvalid(QTextCursor &cursor, int from, int to);
}
