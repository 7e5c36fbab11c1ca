#include "core/LoggedAddress.h"

#include <gtest/gtest.h>

TEST(LoggedAddress, DropsTheUserAndPasswordOnly)
{
    struct Case {
        QString address, logged;
    } cases[] = {
        {"http://writer:s3cret@127.0.0.1:8080/setup.exe", "http://127.0.0.1:8080/setup.exe"},
        {"FTP://writer@ftp.server1/pub/a.zip", "FTP://ftp.server1/pub/a.zip"},
        {"https://a:b@c@host?x=1", "https://host?x=1"},
        {"https://host/pkg@1.0/setup.exe", "https://host/pkg@1.0/setup.exe"},   // an "@" in the path
        {"https://host?mail=me@example.org", "https://host?mail=me@example.org"},
        {"https://me@host/a?to=x:y@z", "https://host/a?to=x:y@z"},
        // A password as typed, unencoded: after "user:" anything up to the last "@" may be part of it.
        {"http://me:pa/ss@host/", "http://host/"},
        {"http://me:pa\\ss@host/", "http://host/"},
        {"http://me:p?ss@host/a.exe", "http://host/a.exe"},
        {"http://me:p#ss@host/a.exe", "http://host/a.exe"},
        {"http://me:p@s:s@host:8080/a.exe", "http://host:8080/a.exe"},
        {"http://me:12/34@host/", "http://host/"},
        {"ftp://me:pa/ss@host", "ftp://host"},
        // Such a password cannot be told from a port, or from a path or query with an "@": what may
        // be one is not logged.
        {"https://host:8443/pkg@1.0/setup.exe", "https://1.0/setup.exe"},
        {"http://me:s3cret@host/pkg@1.0/setup.exe", "http://1.0/setup.exe"},
        {"writer:s3cret-pw@127.0.0.1:3128", "127.0.0.1:3128"},                  // a proxy as typed
        {"writer:pa/ss@proxy1:8080", "proxy1:8080"},
        {"writer:p?s#s@proxy1:8080", "proxy1:8080"},
        {"proxy1:8080", "proxy1:8080"},
        {"host/path?next=http://a:b@c/", "host/path?next=http://a:b@c/"},       // no scheme of its own
        {"", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(LoggedAddress::of(c.address).toStdString(), c.logged.toStdString());
}

// A transfer that read a password's first part as the port, and the user name as the host, says
// so in its reason: those words are masked, other words that merely hold them are not.
TEST(LoggedAddress, MasksTheWordsOfTheUserAndPasswordInATextAboutTheAddress)
{
    struct Case {
        QString text, address, shown;
    } cases[] = {
        {"Could not resolve host: writer", "http://writer:12/s3cret@host/", "Could not resolve host: ***"},
        {"Failed to connect to writer port 12 after 12ms: refused", "http://writer:12/s3cret@host/",
         "Failed to connect to *** port *** after 12ms: refused"},
        {"Bad URL http://writer:p?ss@host/", "http://writer:p?ss@host/", "Bad URL http://***:***?***@host/"},
        {"Could not resolve proxy: me", "me:pa/ss@proxy1:8080", "Could not resolve proxy: ***"},
        {"name writers rewriter", "http://writer:pw@host/", "name writers rewriter"},
        {"Could not resolve host: host", "http://host/a@b", "Could not resolve host: host"},
        {"Could not resolve host: host", "", "Could not resolve host: host"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(LoggedAddress::inText(c.text, c.address).toStdString(), c.shown.toStdString());
}
