#include "internet/FtpAddress.h"

#include <QUrl>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

// The host part runs to the first "/", a "\" stands for "/" elsewhere, and the user name and
// password run to the host part's last "@": the server gets each part encoded, and no folder or
// host holds a word of the user part.
TEST(FtpAddressTest, SplitsIntoServerFolderAndName)
{
    const struct {
        QString address;
        QString server;
        QString folder;
        QString name;
    } cases[] = {
        {u"ftp.server1/pub/a.zip"_s, u"ftp://ftp.server1"_s, u"/pub/"_s, u"a.zip"_s},
        {u"ftp://ftp.server1/pub/a.zip"_s, u"ftp://ftp.server1"_s, u"/pub/"_s, u"a.zip"_s},
        {u"FTP://ftp.server1/a.zip"_s, u"ftp://ftp.server1"_s, u"/"_s, u"a.zip"_s},
        {u"ftp:\\\\ftp.server1\\pub\\sub\\a.zip"_s, u"ftp://ftp.server1"_s, u"/pub/sub/"_s, u"a.zip"_s},
        {u"ftp://host2:2121/pub/a.zip"_s, u"ftp://host2:2121"_s, u"/pub/"_s, u"a.zip"_s},
        // A Windows domain user keeps its "\", and the host after it is the one logged in at.
        {u"ftp://CORP\\writer:pw@host/pub/setup.exe"_s, u"ftp://CORP%5Cwriter:pw@host"_s, u"/pub/"_s, u"setup.exe"_s},
        {u"ftp:\\\\CORP\\writer:pw@host\\pub\\setup.exe"_s, u"ftp://CORP%5Cwriter:pw@host"_s, u"/pub/"_s,
         u"setup.exe"_s},
        {u"ftp://host1:P\\writer:Secret9@host2:21/pub/setup.exe"_s, u"ftp://host1:P%5Cwriter:Secret9@host2:21"_s,
         u"/pub/"_s, u"setup.exe"_s},
        // To the last "@" before the first "/"; an "@" after it is the path's.
        {u"ftp.corp\\writer:p@ss@host2/pub/setup.exe"_s, u"ftp://ftp.corp%5Cwriter:p%40ss@host2"_s, u"/pub/"_s,
         u"setup.exe"_s},
        {u"ftp://host2/pub/a@b/setup.exe"_s, u"ftp://host2"_s, u"/pub/a@b/"_s, u"setup.exe"_s},
        // The password runs from the first ":" and may hold more.
        {u"ftp://writer:pa:ss@host2/a.zip"_s, u"ftp://writer:pa:ss@host2"_s, u"/"_s, u"a.zip"_s},
        // Encoded characters of the user part stay the user's.
        {u"ftp://wr%40iter:Sec%2Fret9:x@host2/pub/setup.exe"_s, u"ftp://wr%40iter:Sec%2Fret9:x@host2"_s, u"/pub/"_s,
         u"setup.exe"_s},
        {u"ftp://wr%3Aiter:a%3Fb%23c@host2/a.zip"_s, u"ftp://wr%3Aiter:a%3Fb%23c@host2"_s, u"/"_s, u"a.zip"_s},
        {u"ftp://writer:pw@bücher.example/pub/setup.exe"_s, u"ftp://writer:pw@xn--bcher-kva.example"_s, u"/pub/"_s,
         u"setup.exe"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.address.toStdString());
        const std::optional<FtpAddress> address = FtpAddress::parse(c.address);
        ASSERT_TRUE(address);
        EXPECT_EQ(address->server, c.server);
        EXPECT_EQ(address->folder, c.folder);
        EXPECT_EQ(address->name, c.name);
    }
}

TEST(FtpAddressTest, TheUserPartDecodesToWhatWasWritten)
{
    const std::optional<FtpAddress> address = FtpAddress::parse(u"ftp://CORP\\wr%40iter:Sec%2Fret%3F9@host2/a.zip"_s);
    ASSERT_TRUE(address);
    const QUrl server(address->server);
    EXPECT_EQ(server.userName(QUrl::FullyDecoded), u"CORP\\wr@iter"_s);
    EXPECT_EQ(server.password(QUrl::FullyDecoded), u"Sec/ret?9"_s);
    EXPECT_EQ(server.host(), u"host2"_s);
}

// No host to send the user part to, or no file: nothing is read from the address.
TEST(FtpAddressTest, NamesNoFileWithoutHostOrPath)
{
    for (const QString &text : {
             u"ftp:///pub/a.zip"_s,
             u"ftp://host2"_s,
             u"ftp://CORP\\writer:Secret9@/pub/setup.exe"_s,
             u"ftp://CORP\\writer:Secret?9@host2/pub/setup.exe"_s,
             u"ftp://writer:Sec#ret9@host2/pub/setup.exe"_s,
             u"ftp://writer:Secret9@host2:abc/pub/setup.exe"_s,
             u"ftp://host2:99999/pub/setup.exe"_s,
         })
        EXPECT_FALSE(FtpAddress::parse(text)) << text.toStdString();
}
