#include "core/LoggedAddress.h"

#include <gtest/gtest.h>

// The host shown is the one curl connects to: its authority ends at the first "/", "?" or "#" after
// the "//" ("\" does not end it), the user name and password run to its last "@".
TEST(LoggedAddress, DropsTheUserAndPasswordOnly)
{
    struct Case {
        QString address, logged;
    } cases[] = {
        {"http://writer:s3cret@127.0.0.1:8080/setup.exe", "http://127.0.0.1:8080/setup.exe"},
        {"FTP://writer@ftp.server1/pub/a.zip", "FTP://ftp.server1/pub/a.zip"},
        {"https://a:b@c@host?x=1", "https://host?x=1"},
        {"http://me:p@s:s@host:8080/a.exe", "http://host:8080/a.exe"},
        {"http://me@[::1]:80/a", "http://[::1]:80/a"},
        // A Windows domain user, as an NTLM proxy's is typed.
        {"http://CORP\\writer:Secret2@host/setup.exe", "http://host/setup.exe"},
        {"CORP\\writer:Secret1@127.0.0.1:1", "127.0.0.1:1"},                   // a proxy as typed
        {"http://me:pa\\ss@host/", "http://host/"},
        // However many slashes curl takes after the scheme, or none at all (a network path).
        {"//me:pw@127.0.0.1:18599/x", "//127.0.0.1:18599/x"},
        {"http:/me:pw@host/", "http:/host/"},
        {"http:///me:pw@host/x", "http:///host/x"},
        {"writer:s3cret-pw@127.0.0.1:3128", "127.0.0.1:3128"},
        {"socks5h://me:pw@127.0.0.1:1080", "socks5h://127.0.0.1:1080"},
        {"HTTPS://me:pw@host/", "HTTPS://host/"},
        {"proxy1:8080", "proxy1:8080"},
        {"", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(LoggedAddress::of(c.address).toStdString(), c.logged.toStdString()) << c.address.toStdString();
}

// A user name or password as typed, unencoded, may hold "/", "?" or "#" and so run past where curl
// ends the host part, up to an "@" after it: then even the host curl connects to may be a part of
// them (the user name, or the part of the password after an "@"), and no host is shown.
TEST(LoggedAddress, ShowsNoHostWhereAUserNameOrPasswordMayRunPastIt)
{
    struct Case {
        QString address, logged;
    } cases[] = {
        {"http://writer:P@ssw0rd/2024@host/x", "http://***"},
        {"writer:P@ssw0rd/2024@proxy1:8080", "***"},
        {"http://me:P@ss?2024@host/x", "http://***"},
        {"http://me:P@ss#2024@host/x", "http://***"},
        {"http://me:P@ss:12/x@host/x", "http://***"},
        {"http://us/er:pw@host/x", "http://***"},
        {"http://us?er@host/x", "http://***"},
        {"http://bücher:12/s3cret@x.invalid/", "http://***"},
        {"http://me:18599/abc@127.0.0.1/x", "http://***"},
        {"https://updates.example:8443/check?user=me@example.org", "https://***"},
        {"http://127.0.0.1:18573/inst/missing.exe?ref=a@b", "http://***"},
        {"https://host/pkg@1.0/setup.exe", "https://***"},
        {"https://host?mail=me@example.org", "https://***"},
        {"https://me@host/a?to=x:y@z", "https://***"},
        {"http://me:s3cret@host/pkg@1.0/setup.exe", "http://***"},
        {"http://[::1]:8080/a@b", "http://***"},
        {"http://me:pw@[::1]:80/a@b", "http://***"},
        {"http://me:pa/ss@host/", "http://***"},
        {"http://me:p?ss@host/a.exe", "http://***"},
        {"http://me:p#ss@host/a.exe", "http://***"},
        {"ftp://me:pa/ss@host", "ftp://***"},
        {"//me:P@ss/x@host/", "//***"},
        {"http:///me:P@ss/x@host/", "http:///***"},
        {"writer:pa/ss@proxy1:8080", "***"},
        {"writer:p?s#s@proxy1:8080", "***"},
        {"host/path?next=http://a:b@c/", "***"},
        // A password that begins with "/" makes a scheme of the user name, one no transfer takes.
        {"kqvzm:/Gm4xq@127.0.0.1:8080", "***"},
        {"kqvzm://Gm4xq@127.0.0.1:8080", "***"},
        {"kqvzm:/Gm4xq@127.0.0.1:8080/setup.exe", "***"},
        {"socks5://kqvzm:/Gm4xq@127.0.0.1:1080", "socks5://***"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(LoggedAddress::of(c.address).toStdString(), c.logged.toStdString()) << c.address.toStdString();
}

// A transfer that read a part of the user name or password as the host or port, or curl repeating
// the proxy field, names them in its reason: as typed, URL-decoded, in any case, an international
// name in its ASCII form. Every run of four or more of their characters is masked, and a shorter
// word of theirs where it stands alone.
TEST(LoggedAddress, MasksEveryFormOfTheUserAndPasswordInATextAboutTheAddress)
{
    struct Case {
        QString text, address, shown;
    } cases[] = {
        {"Could not resolve host: writer", "http://writer:12/s3cret@host/", "Could not resolve host: ***"},
        {"Could not resolve host: writer", "http://Writer:12/s3cret@host/", "Could not resolve host: ***"},
        {"Could not resolve host: writer", "http://wr%69ter:12/s3cret@host/", "Could not resolve host: ***"},
        {"Could not resolve host: kqvzx", "http://\uFF4B\uFF51\uFF56\uFF5A\uFF58:12/x@host/", "Could not resolve host: ***"},
        {"Could not resolve host: xn--bcher-kva", "http://bücher:12/s3cret@x.invalid/", "Could not resolve host: ***"},
        {"Could not resolve host: xn--bcher-kva", "http://bu\u0308cher:12/s3cret@x.invalid/", "Could not resolve host: ***"},
        {"Could not resolve proxy: ssw0rd", "writer:P@ssw0rd/2024@127.0.0.1:8080", "Could not resolve proxy: ***"},
        {"Could not resolve proxy: xn--sq-gka", "me:Pä@sqö/x@127.0.0.1:1", "Could not resolve proxy: ***"},
        {"Could not resolve host: s", "http://me:P@s:12/ret@host/", "Could not resolve host: ***"},
        {"Failed to connect to writer port 12 after 12ms: refused", "http://writer:12/s3cret@host/",
         "Failed to connect to *** port *** after 12ms: refused"},
        {"Unsupported proxy syntax in 'me:#$%&*!@127.0.0.1:1'", "me:#$%&*!@127.0.0.1:1",
         "Unsupported proxy syntax in '***@127.0.0.1:1'"},
        {"Unsupported proxy syntax in 'me:x@w r/y@127.0.0.1:1'", "me:x@w r/y@127.0.0.1:1",
         "Unsupported proxy syntax in '***@127.0.0.1:1'"},
        {"Bad URL http://writer:p?ss@host/", "http://writer:p?ss@host/", "Bad URL http://***@host/"},
        {"Could not resolve proxy: me", "me:pa/ss@proxy1:8080", "Could not resolve proxy: ***"},
        {"Proxy refused CORP\\writer, Secret1", "CORP\\writer:Secret1@127.0.0.1:1", "Proxy refused ***, ***"},
        {"Refused me from 127.0.0.1", "//me:pw@127.0.0.1:18599/x", "Refused *** from 127.0.0.1"},
        {"Could not resolve host: writers.example", "http://writer:pw@host/", "Could not resolve host: ***s.example"},
        // A short word of theirs within another word is none curl made of them.
        {"Failed to connect to proxy1 port 8080", "http://me:pw@host/", "Failed to connect to proxy1 port 8080"},
        {"Could not resolve host: after.example", "http://writer:pw@host/", "Could not resolve host: after.example"},
        {"Could not resolve host: host", "", "Could not resolve host: host"},
        {"Unsupported proxy scheme for 'kqvzm:/Gm4xq@127.0.0.1:1'", "kqvzm:/Gm4xq@127.0.0.1:1",
         "Unsupported proxy scheme for '***@127.0.0.1:1'"},
        {"Protocol \"kqvzm\" not supported", "kqvzm:/Gm4xq@127.0.0.1:1/x", "Protocol \"***\" not supported"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(LoggedAddress::inText(c.text, c.address).toStdString(), c.shown.toStdString())
            << c.address.toStdString();
}
