#include "core/cSharedWWW.h"

#include "tests/support/RecordingShell.h"
#include "tests/support/ScriptedDialogHost.h"

#include <gtest/gtest.h>

#include <string>

namespace {
QString openedAddress(int index = 0)
{
    const QList<QUrl> &opened = RecordingShell::installed().opened;
    if (index >= opened.size())
        return QStringLiteral("(nothing opened)");
    return QString::fromLatin1(opened.at(index).toEncoded());
}

TEST(cSharedWWW, WebSiteVisitHandsEveryKindOfAddressToTheShell)
{
    cSharedWWW &www = gSharedWWW();
    www.WebSiteVisit(1234, QStringLiteral("https://zarnote.example/help?x=1"));
    www.WebSiteVisit(0, QStringLiteral("mailto:bugs@zarnote.example?subject=Bug%20Report&body=a%0D%0Ab"));
    www.WebSiteVisit(0, QStringLiteral("/tmp/some folder/Letter.txt"));

    ASSERT_EQ(RecordingShell::installed().opened.size(), 3);
    EXPECT_EQ(openedAddress(0).toStdString(), "https://zarnote.example/help?x=1");
    EXPECT_EQ(openedAddress(1).toStdString(), "mailto:bugs@zarnote.example?subject=Bug%20Report&body=a%0D%0Ab");
    EXPECT_TRUE(RecordingShell::installed().opened.at(2).isLocalFile());
    EXPECT_EQ(RecordingShell::installed().opened.at(2).toLocalFile(), QStringLiteral("/tmp/some folder/Letter.txt"));
}

// When no browser or launcher answers, the user hears of it; a mail address is named without the
// message it carries, a web address without a user name and password, even one that does not parse.
TEST(cSharedWWW, AnAddressNothingOpensIsToldToTheUser)
{
    ScriptedDialogHost &dialogs = ScriptedDialogHost::installed();
    RecordingShell::installed().succeed = false;
    const struct {
        const char *address;
        const char *named;
    } cases[] = {
        {"https://zarnote.example/page.htm", "https://zarnote.example/page.htm"},
        {"mailto:bugs@zarnote.example?subject=Bug%20Report&body=secret%20log", "mailto:bugs@zarnote.example"},
        {"/tmp/some folder/FullLog.txt", "/tmp/some folder/FullLog.txt"},
        {"https://writer:s3cret@zarnote.example/page.htm", "https://zarnote.example/page.htm"},
        {"https://zarnote.example/page.htm?ref=a", "https://zarnote.example/page.htm"},
        // Where the rest may hold a password, it is not shown, nor a host the address does not go to.
        {"http://writer:s3c/ret@zarnote.example/page.htm", "http://***"},
        {"writer:s3c?ret@zarnote.example/page.htm", "***"},
        {"https://updates.example:8443/check?user=me@example.org", "https://***"},
    };
    for (const auto &c : cases) {
        dialogs.reset();
        dialogs.answerMessageBox(MsgBox::OK);
        gSharedWWW().WebSiteVisit(0, QString::fromUtf8(c.address));
        ASSERT_EQ(dialogs.requests().size(), 1) << c.address;
        EXPECT_EQ(dialogs.requests().at(0).prompt.toStdString(),
                  std::string("No browser or program on this computer could open ") + c.named + ".");
        EXPECT_EQ(dialogs.requests().at(0).style & MsgBox::buttonsMask, MsgBox::OKOnly);
    }
    dialogs.reset();
    RecordingShell::installed().succeed = true;
    gSharedWWW().WebSiteVisit(0, QStringLiteral("https://zarnote.example/"));
    EXPECT_TRUE(dialogs.requests().isEmpty());
}

TEST(cSharedWWW, SeekOnAmazonCleansTheTitleIntoSearchWords)
{
    const struct {
        const char *title;
        int16_t isNotIsbn;
        const char *keywords;
    } cases[] = {
        {"A Short History - Volume 2", -1, "%20Short%20History%20Volume%20"},
        {"A Short History - Volume 2", 0, "A%20Short%20History%20Volume%202"},
        {"978-0-14-044913-6", 0, "978%200%2014%20044913%206"},
        {"978-0-14-044913-6", -1, "%20"},
        {"[Emma], \"Jane\" Austen", 0, "Emma%20Jane%20Austen"},
        // "by" goes inside words too, "By" stays.
        {"Hobby Horses By the Sea by Someone", 0, "Hob%20Horses%20By%20the%20Sea%20Someone"},
        // Nothing in a title can end the search words or add parameters of its own.
        {"Salt & Pepper#1?tag=evil", 0, "Salt%20%26%20Pepper%231%3Ftag%3Devil"},
        {"Ca\xc3\xa9 Stories", 0, "Ca%C3%A9%20Stories"},
    };
    for (const auto &c : cases) {
        RecordingShell::installed().reset();
        gSharedWWW().SeekOnAmazon(QString::fromUtf8(c.title), c.isNotIsbn, QStringLiteral("zarnote-20"));
        EXPECT_EQ(openedAddress().toStdString(),
                  "https://www.amazon.com/gp/search?ie=UTF8&keywords=" + std::string(c.keywords)
                      + "&tag=zarnote-20&index=books&linkCode=ur2&camp=1789&creative=9325")
            << c.title << " / " << c.isNotIsbn;
    }
}
}
