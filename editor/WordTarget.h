#pragma once

#include <QLocale>
#include <QString>

#include <cstdint>
#include <optional>

// A number of words as the writer types it: a whole number, its digits maybe grouped in
// thousands by the locale's group separator or by blanks (a space, a no-break space), the way
// the locale writes them ("1,500" in en_US, "1.500" in de_DE, "1 500" anywhere). A sign may lead.
// Anything else, a fraction, an exponent or a letter among them, is no number of words.
namespace WordTarget {
// The number; none for text that is no whole number, or one past the 32-bit range.
std::optional<int32_t> fromText(const QString &text, const QLocale &locale);
// What the writer is told when a reply sets no target.
QString refusal(const QString &text, const QLocale &locale);
}
