#pragma once

#include <QString>

// Addresses as a log line, an error text or a status may show them: a user name and password
// written into an address (an installer's address, a proxy typed as "user:password@host") never
// reach the log, whether the address parses or not, and a host shown is the one a transfer
// connects to, never another.
namespace LoggedAddress {
// The address without the "user:password@" in front of its host; everything else as it stands,
// unless a user name or password typed as it is may run on past the host part: then no host is
// shown, as even the one a transfer connects to may be a part of them. Only a scheme of the
// transfers or their proxies is one; another word before ":/" is taken for a user name.
QString of(const QString &address);
// A text about the address, such as a transfer's reason for failing, with every run of its user
// name and password masked, in each form a transfer may name them: a reading of the address that
// took a part of them for the host or port names it, curl repeats a proxy field it can't read.
QString inText(const QString &text, const QString &address);
}
