#pragma once

#include <QString>

class PastedResources;

// The CSS of pasted HTML (style attributes and style sheets) written as Qt's reader takes it:
// every colour in a form it reads, the words for no colour of its own as a browser shows them
// (the colour around the text, or no background), the lengths of units it does not convert in
// pixels (and a font's size in points), and each url() a resource the paste gathered, or none.
namespace PastedStyle {
QString written(QStringView css, PastedResources &resources);
}
