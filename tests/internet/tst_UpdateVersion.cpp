/*
 * Checks how update version texts are read into three numbers and an optional letter, how two
 * versions are ordered, and how a downloaded update description is split into a version, a
 * download address and an optional SHA-256 digest. versionOf passes each text through
 * UpdateVersion::read and records a failure with the text when reading is refused, so cases can be
 * written as plain strings. The overflow case runs under the captured-actions fixture so it can
 * inspect what read reports.
 */
#include "internet/UpdateVersion.h"
#include "internet/UpdateVersionFile.h"

#include "TrapCapture.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {
// Starts from a default UpdateVersion, so a refused read returns that default while the EXPECT
// names the offending text.
UpdateVersion versionOf(const QString &text)
{
    UpdateVersion version;
    EXPECT_TRUE(UpdateVersion::read(text, version)) << text.toStdString();
    return version;
}

// 64 hex characters in mixed case, the length of a SHA-256 digest; the file reader is expected to
// hand it back lower-cased.
const QString digest = u"0123456789abcdef0123456789ABCDEF0123456789abcdef0123456789abcdef"_s;
}

TEST(UpdateVersionTest, NewerComparesNumbersThenLetterByCharacterCode)
{
    // Each case reads both texts and asks whether offered isNewerThan running; newer is the
    // expected answer.
    struct Case {
        QString offered, running;
        bool newer;
    } cases[] = {
        {u"1.0.3"_s, u"1.0.3"_s, false},
        {u"1.0.3a"_s, u"1.0.3"_s, true},     // a letter beats no letter
        {u"1.0.3"_s, u"1.0.3a"_s, false},
        {u"1.0.3b"_s, u"1.0.3a"_s, true},
        {u"1.0.3B"_s, u"1.0.3a"_s, false},   // by code, not by case
        {u"1.0.3ab"_s, u"1.0.3a"_s, true},   // the beginning of a longer letter sorts first
        {u"2.0.0"_s, u"1.5.9"_s, true},
        {u"1.5.9"_s, u"2.0.0"_s, false},
        {u"1.6.0"_s, u"1.5.9"_s, true},
        {u"1.5.10"_s, u"1.5.9"_s, true},     // numbers, not texts
        {u"1.00.0004"_s, u"1.0.4"_s, true},  // leading zeros leave the letter "004"
    };
    for (const Case &c : cases)
        EXPECT_EQ(versionOf(c.offered).isNewerThan(versionOf(c.running)), c.newer)
            << c.offered.toStdString() << " against " << c.running.toStdString();
}

TEST(UpdateVersionTest, ReadsNumbersLetterAndIgnoresFurtherParts)
{
    // text() joins the three numbers and the letter, so a third number of 4 with the letter "004"
    // prints as 1.0.4004.
    const UpdateVersion zeros = versionOf(u"1.00.0004"_s);
    EXPECT_EQ(zeros.text(), u"1.0.4004"_s);
    EXPECT_EQ(zeros.Letter, u"004"_s);
    // A fourth dotted part is dropped: text() and compact() both stop at the letter, compact()
    // without the dots.
    const UpdateVersion lettered = versionOf(u"1.0.4b.7"_s);
    EXPECT_EQ(lettered.text(), u"1.0.4b"_s);
    EXPECT_EQ(lettered.compact(), u"104b"_s);

    // Reading only two parts returns false and leaves the target as it was; a later successful
    // read replaces the numbers but, with no letter in the text, keeps the letter already there.
    UpdateVersion kept{3, 4, 5, u"x"_s};
    EXPECT_FALSE(UpdateVersion::read(u"2.0"_s, kept));
    EXPECT_EQ(kept, (UpdateVersion{3, 4, 5, u"x"_s}));
    EXPECT_TRUE(UpdateVersion::read(u"2.1.6"_s, kept));
    EXPECT_EQ(kept, (UpdateVersion{2, 1, 6, u"x"_s})) << "no letter after the digits keeps the old one";
}

class UpdateVersionOverflowTest : public CapturedActions
{
};

TEST_F(UpdateVersionOverflowTest, APartBeyondSixteenBitsIsLoggedAndKeepsItsValue)
{
    UpdateVersion version;
    // 40000 does not fit a signed 16-bit part: read still succeeds, that part comes out as 0, and
    // exactly one overflow action is captured.
    EXPECT_TRUE(UpdateVersion::read(u"40000.2.3"_s, version));
    EXPECT_EQ(version, (UpdateVersion{0, 2, 3, QString()}));
    ASSERT_EQ(actions.size(), 1);
    EXPECT_EQ(actions.at(0), (CapturedAction{u"Overflow(6)"_s, u"ExtractVersionFromAppVer"_s, u"fSharedUpdater"_s}));
}

TEST(UpdateVersionFileTest, ReadsVersionAddressAndOptionalDigest)
{
    // "@@@" in the address is replaced by the compact version, so setup@@@.exe becomes
    // setup103.exe for 1.0.3; with no third line the digest stays empty.
    const UpdateVersionFile plain = UpdateVersionFile::read(u"1.0.3\nhttps://h/setup@@@.exe\n"_s);
    EXPECT_TRUE(plain.versionRead);
    EXPECT_EQ(plain.version.text(), u"1.0.3"_s);
    EXPECT_EQ(plain.downloadUrl, u"https://h/setup103.exe"_s);
    EXPECT_TRUE(plain.sha256.isEmpty());

    // CR LF, LF and CR end a line alike; blanks around a line are not part of it.
    for (const QString &end : {u"\r\n"_s, u"\n"_s, u"\r"_s}) {
        const UpdateVersionFile file = UpdateVersionFile::read(u" 1.0.3a "_s + end + u"https://h/setup@@@.exe"_s + end
                                                               + u"sha256="_s + digest + end);
        EXPECT_EQ(file.version.text(), u"1.0.3a"_s) << end.toStdString();
        EXPECT_EQ(file.downloadUrl, u"https://h/setup103a.exe"_s) << end.toStdString();
        EXPECT_EQ(file.sha256, digest.toLower()) << end.toStdString();
    }

    // A digest that is too short, under another algorithm name, or one character too long (65)
    // leaves sha256 empty without failing the read.
    for (const QString &third : {u"sha256=abc"_s, u"sha1="_s + digest.left(40), u"sha256="_s + digest + u"0"_s})
        EXPECT_TRUE(UpdateVersionFile::read(u"1.0.3\nu\n"_s + third).sha256.isEmpty()) << third.toStdString();

    // One line gives no address, and the test expects versionRead to be false as well.
    const UpdateVersionFile oneLine = UpdateVersionFile::read(u"1.0.3"_s);
    EXPECT_FALSE(oneLine.versionRead);
    EXPECT_TRUE(oneLine.downloadUrl.isEmpty());
}

TEST(UpdateVersionFileTest, RepliesThatTellNothing)
{
    // noReply is the expected isNoReply result: empty or blank text, HTML, or a first line that is
    // not a three-part version tells nothing, while a valid version line counts as a reply even
    // without an address.
    struct Case {
        QString reply;
        bool noReply;
    } cases[] = {
        {u""_s, true},
        {u"   "_s, true},
        {u"<!DOCTYPE html><HTML><body>404</body></HTML>"_s, true},
        {u"1.0.3\n<html>"_s, true},
        {u"Not Found\n"_s, true},
        {u"1.0\nhttps://h/a.exe"_s, true},   // two parts only: not a version
        {u"v1.0.3\nx"_s, true},
        {u"1.0.x\nx"_s, true},
        {u"1.0.3\nhttps://h/a.exe"_s, false},
        {u" 1.0.3a\r\n"_s, false},
        {u"1.0\r1.0.3\rhttps://h/a.exe"_s, true},
        {u"1.0.3\rhttps://h/a.exe"_s, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(UpdateVersionFile::isNoReply(c.reply), c.noReply) << c.reply.toStdString();
}
