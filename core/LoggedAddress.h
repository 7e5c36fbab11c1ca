#pragma once

#include <QString>

// Addresses as a log line may show them: a user name and password written into an address
// (an installer's address, a proxy typed as "user:password@host") never reach the log.
namespace LoggedAddress {
// The address without the "user:password@" in front of its host; everything else as it stands.
QString of(const QString &address);
}
