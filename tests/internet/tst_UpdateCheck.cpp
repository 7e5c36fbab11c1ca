#include "internet/UpdateCheck.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

TEST(UpdateCheckTest, TheReplyDecidesTheOutcomeAndItsTexts)
{
    UpdateVersion running;
    ASSERT_TRUE(UpdateVersion::read(u"1.0.0"_s, running));
    using Outcome = UpdateCheck::Outcome;
    struct Case {
        const char *name;
        std::optional<QString> reply;
        bool internetMissing;
        Outcome outcome;
        QString status;
        QString reason;
    } cases[] = {
        {"newer", u"1.0.1\nhttps://h/a.exe"_s, false, Outcome::Newer, QString(), QString()},
        {"same", u"1.0.0\nhttps://h/a.exe"_s, false, Outcome::UpToDate, u"Latest available version is 1.0.0"_s, QString()},
        {"longer than a version file", std::nullopt, false, Outcome::Unreadable,
         u"Update check failed, could not read download filename"_s, QString()},
        {"no second line", u"1.0.1"_s, false, Outcome::Unreadable, u"Update check failed, could not read download filename"_s,
         u"the reply's second line names no installer"_s},
        {"nothing, control missing", u""_s, true, Outcome::NoReply,
         u"The internet control (MSINET.OCX) is missing or outdated. Visit the Runtimes page on zarnote.example to download an updated version."_s,
         u"the reply is empty"_s},
        {"nothing", u""_s, false, Outcome::NoReply, u"Update check failed. Visit zarnote.example to update this program manually."_s,
         u"the reply is empty"_s},
        {"a page", u"<html>1.0.1\nhttps://h/a.exe</html>"_s, false, Outcome::NoReply,
         u"Update check failed. Visit zarnote.example to update this program manually."_s, u"the reply is an HTML page"_s},
    };
    for (const Case &c : cases) {
        const UpdateCheck check = UpdateCheck::judge(c.reply, running, c.internetMissing);
        EXPECT_EQ(check.outcome, c.outcome) << c.name;
        EXPECT_EQ(check.statusText, c.status) << c.name;
        EXPECT_EQ(check.resultIsGood, c.outcome == Outcome::Newer) << c.name;
        EXPECT_EQ(check.actionLines.size(), c.outcome == Outcome::NoReply ? 2 : 0) << c.name;
        EXPECT_EQ(check.reason, c.reason) << c.name;
    }
}

TEST(UpdateCheckTest, ButtonsFollowTheCheckAndTheInstallersAddress)
{
    const QString address = u"https://h/a.exe"_s;
    EXPECT_EQ(UpdaterButtons::forState(true, {}), (UpdaterButtons{false, false, false, false}));
    EXPECT_EQ(UpdaterButtons::forState(false, {}), (UpdaterButtons{true, true, false, false}));
    EXPECT_EQ(UpdaterButtons::forState(true, address), (UpdaterButtons{false, false, true, true}));
    EXPECT_EQ(UpdaterButtons::forState(false, address), (UpdaterButtons{true, true, true, true}));
}
