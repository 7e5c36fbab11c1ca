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
        {"writer:s3cret-pw@127.0.0.1:3128", "127.0.0.1:3128"},                  // a proxy as typed
        {"writer:pa/ss@proxy1:8080", "proxy1:8080"},
        {"proxy1:8080", "proxy1:8080"},
        {"host/path?next=http://a:b@c/", "host/path?next=http://a:b@c/"},       // no scheme of its own
        {"", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(LoggedAddress::of(c.address), c.logged) << c.address.toStdString();
}
