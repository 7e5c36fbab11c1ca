#pragma once

#include <QString>

// Addresses as a log line, an error text or a status may show them: a user name and password
// written into an address (an installer's address, a proxy typed as "user:password@host") never
// reach the log, whether the address parses or not, and the host shown is the one a transfer
// connects to, never another.
namespace LoggedAddress {
// The address without the "user:password@" in front of its host; everything else as it stands,
// unless a password typed as it is may run on past the host part: then only the host is shown.
QString of(const QString &address);
// A text about the address, such as a transfer's reason for failing, with each word of its user
// name and password masked: a reading of the address that took them for the host or port names them.
QString inText(const QString &text, const QString &address);
}
