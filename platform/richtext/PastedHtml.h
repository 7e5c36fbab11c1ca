#pragma once

#include <QByteArray>
#include <QString>

class PastedResources;

// Pasted or dropped HTML, read once by libxml2's HTML parser (as a browser reads its tags: "<
// table >" is text, a tag's name and attributes in any case and with or without quotes) and
// written anew as the HTML Qt reads. Qt's own reading takes time that grows much faster than the
// nesting of the elements, and its layout twice the time for each level of a table in a table,
// until its stack runs out; it reads whatever a resource's address names. So the HTML written
// holds, for the whole paste: elements nested at most maxDepth deep (one deeper comes in without
// its tags, its text where it stood); tables at most maxTableDepth deep, counted from the tables
// the paste goes into (one deeper comes in as the paragraphs of its cells); at most maxElements
// elements (those after them come in as their text); and only the pictures and backgrounds the
// paste's resources gathered, under the names the resources serve them by. Its CSS is written
// as PastedStyle writes it, and its colour attributes in the colours Qt reads.
namespace PastedHtml {
constexpr int maxDepth = 256;
constexpr int maxTableDepth = 4;
constexpr int maxElements = 100'000;

struct Written {
    QString html;
    // Whether the HTML brings pictures and nothing else: no text, no table.
    bool picturesOnly = false;
};
Written written(const QByteArray &utf8, int tableDepth, PastedResources &resources);
}
