#pragma once

#include <QString>

#include <memory>

class QMimeData;

// Pasted or dropped HTML, bounded before Qt reads it. Qt's reading takes time that grows much
// faster than the nesting of the elements (minutes for 100,000 levels), and its layout twice the
// time for each level of a table in a table, until its stack runs out. An element nested deeper
// than maxDepth comes in without its tags, its text in the element around it, and a table inside
// maxTableDepth others comes in as the paragraphs of its cells. The nesting is counted as Qt
// counts it: what a tag closes without an end tag (a paragraph, a list item, a cell) nests nothing.
// Qt's reading of the pictures of one paragraph takes time that grows with the cube of their
// number (4,000: seconds): a paragraph takes maxPictures of them, the others are left out.
namespace PastedHtml {
constexpr int maxDepth = 256;
constexpr int maxTableDepth = 4;
constexpr int maxPictures = 1000;

// The HTML as it is when it stays within the bounds.
QString bounded(const QString &html);
// Data in place of the source for Qt's reading where the HTML it reads goes beyond the bounds:
// the bounded HTML and the plain text. None where the source can be read as it is.
std::unique_ptr<QMimeData> boundedData(const QMimeData &source);
}
