#include "core/LoggedAddress.h"

#include <gtest/gtest.h>

// The host shown is the one curl connects to: its authority ends at the first "/", "?" or "#" after
// the "//" ("\" does not end it), the user name and password run to its last "@", "[...]" holds an
// IPv6 host.
TEST(LoggedAddress, DropsTheUserAndPasswordOnly)
{
    struct Case {
        QString address, logged;
    } cases[] = {
        {"http://writer:s3cret@127.0.0.1:8080/setup.exe", "http://127.0.0.1:8080/setup.exe"},
        {"FTP://writer@ftp.server1/pub/a.zip", "FTP://ftp.server1/pub/a.zip"},
        {"https://a:b@c@host?x=1", "https://host?x=1"},
        {"http://me:p@s:s@host:8080/a.exe", "http://host:8080/a.exe"},
        {"https://host/pkg@1.0/setup.exe", "https://host/pkg@1.0/setup.exe"},   // an "@" in the path
        {"https://host?mail=me@example.org", "https://host?mail=me@example.org"},
        {"https://me@host/a?to=x:y@z", "https://host/a?to=x:y@z"},
        {"http://[::1]:8080/a@b", "http://[::1]:8080/a@b"},
        {"http://me@[::1]:80/a@b", "http://[::1]:80/a@b"},
        // A Windows domain user, as an NTLM proxy's is typed.
        {"http://CORP\\writer:Secret2@host/setup.exe", "http://host/setup.exe"},
        {"CORP\\writer:Secret1@127.0.0.1:1", "127.0.0.1:1"},                   // a proxy as typed
        {"http://me:pa\\ss@host/", "http://host/"},
        // However many slashes curl takes after the scheme, or none at all (a network path).
        {"//me:pw@127.0.0.1:18599/x", "//127.0.0.1:18599/x"},
        {"http:/me:pw@host/", "http:/host/"},
        {"http:///me:pw@host/x", "http:///host/x"},
        {"writer:s3cret-pw@127.0.0.1:3128", "127.0.0.1:3128"},
        {"proxy1:8080", "proxy1:8080"},
        {"host/path?next=http://a:b@c/", "host/path?next=http://a:b@c/"},       // no scheme of its own
        {"", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(LoggedAddress::of(c.address).toStdString(), c.logged.toStdString()) << c.address.toStdString();
}

// A password as typed, unencoded, may hold "/", "?" or "#" and so run past where curl ends the host:
// a ":" in the host part, then an "@" after it, may be one. Of such an address the host curl connects
// to is shown and what follows it is not; a host whose port is no number is none it connects to.
TEST(LoggedAddress, HidesWhatFollowsTheHostWhereItMayHoldAPassword)
{
    struct Case {
        QString address, logged;
    } cases[] = {
        {"http://bücher:12/s3cret@x.invalid/", "http://bücher:***"},
        {"http://me:12/34@host/", "http://me:***"},
        {"http://me:18599/abc@127.0.0.1/x", "http://me:***"},
        {"https://updates.example:8443/check?user=me@example.org", "https://updates.example:***"},
        {"http://127.0.0.1:18573/inst/missing.exe?ref=a@b", "http://127.0.0.1:***"},
        {"https://host:8443/pkg@1.0/setup.exe", "https://host:***"},
        {"http://me:s3cret@host/pkg@1.0/setup.exe", "http://host/***"},
        {"http://me:pw@[::1]:80/a@b", "http://[::1]:***"},
        {"http://me:pa/ss@host/", "http://***"},
        {"http://me:p?ss@host/a.exe", "http://***"},
        {"http://me:p#ss@host/a.exe", "http://***"},
        {"ftp://me:pa/ss@host", "ftp://***"},
        {"writer:pa/ss@proxy1:8080", "***"},
        {"writer:p?s#s@proxy1:8080", "***"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(LoggedAddress::of(c.address).toStdString(), c.logged.toStdString()) << c.address.toStdString();
}

// A transfer that read a password's first part as the port, and the user name as the host, says
// so in its reason, the host as curl writes it (lower case, an international name in its ASCII
// form): those words are masked, other words that merely hold them are not.
TEST(LoggedAddress, MasksTheWordsOfTheUserAndPasswordInATextAboutTheAddress)
{
    struct Case {
        QString text, address, shown;
    } cases[] = {
        {"Could not resolve host: writer", "http://writer:12/s3cret@host/", "Could not resolve host: ***"},
        {"Could not resolve host: writer", "http://Writer:12/s3cret@host/", "Could not resolve host: ***"},
        {"Could not resolve host: xn--bcher-kva", "http://bücher:12/s3cret@x.invalid/", "Could not resolve host: ***"},
        {"Failed to connect to writer port 12 after 12ms: refused", "http://writer:12/s3cret@host/",
         "Failed to connect to *** port *** after 12ms: refused"},
        {"Bad URL http://writer:p?ss@host/", "http://writer:p?ss@host/", "Bad URL http://***:***?***@host/"},
        {"Could not resolve proxy: me", "me:pa/ss@proxy1:8080", "Could not resolve proxy: ***"},
        {"Proxy refused CORP\\writer, Secret1", "CORP\\writer:Secret1@127.0.0.1:1", "Proxy refused ***\\***, ***"},
        {"Refused me from 127.0.0.1", "//me:pw@127.0.0.1:18599/x", "Refused *** from 127.0.0.1"},
        {"name writers rewriter", "http://writer:pw@host/", "name writers rewriter"},
        {"Could not resolve host: host", "http://host/a@b", "Could not resolve host: host"},
        {"Could not resolve host: host", "", "Could not resolve host: host"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(LoggedAddress::inText(c.text, c.address).toStdString(), c.shown.toStdString())
            << c.address.toStdString();
}
