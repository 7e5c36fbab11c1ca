#pragma once

#include <QString>

#include <optional>

// An FTP address as a download reads it, ftp.server1/pub/a.zip and ftp://ftp.server1/pub/a.zip
// alike: the server to log in at, then the remote folder and name of the file.
//
// A "\" stands for "/", but not in the user part: the host part runs to the first "/", and all
// before its last "@" is the user name and password (a Windows domain user's CORP\writer among
// them). So the password goes to the host that the log names, never to the text before a "\" nor
// into a folder. A user part with a "?" or "#" names no file: the log and every other reader of
// the address end the host part there.
struct FtpAddress
{
    // Scheme, user name, password, host and port, each encoded on its own: what they hold,
    // decoded or not, stays theirs.
    QString server;
    QString folder;
    QString name;

    // Nothing when the address names no host to send the user part to, or no file.
    static std::optional<FtpAddress> parse(const QString &address);
};
