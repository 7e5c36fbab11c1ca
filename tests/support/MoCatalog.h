#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The translated texts of a GNU gettext catalog (.mo), decoded in the character set its header
// names: each plural form is a text of its own; the header entry is none.
namespace MoCatalog {
// Empty with the reason in error when the bytes are no catalog or name a set Qt cannot decode.
QStringList translations(const QByteArray &bytes, QString &error);
}
