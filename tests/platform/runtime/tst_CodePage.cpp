/*
 * Tests CodePage's reading of text that may be UTF-8, Windows-1252 or a mix of both, its encoders,
 * and CodePageTally, which is fed a file's bytes and gives the bytes to append for new text. Each
 * test is a table of named cases checked in a loop, with the name streamed into the failure
 * message. Across the cases, decode drops a leading byte-order mark and lets it force UTF-8.
 * Otherwise it reads by lines, so a line valid as UTF-8 stays UTF-8 and a line with stray bytes is
 * judged on its own. A Field lets the caller restrict one kind of line to an alphabet. The tally
 * cases check that appended text reads back after the file and does not change what comes before
 * it.
 */
#include "platform/runtime/CodePage.h"

#include "platform/runtime/CodePageTally.h"

#include <gtest/gtest.h>

// The file is read as a whole: UTF-8, UTF-8 with stray Windows-1252 bytes, or Windows-1252.
TEST(CodePage, DecodeReadsTheWholeFileByOneRule)
{
    struct Case {
        const char *name;
        QByteArray in;
        QString expected;
    };
    // Trace of "more stray bytes than sequences": the C9 85 pair is one valid sequence, while EF
    // before 'v' and E9 at the end are two stray bytes. Two strays against one sequence make the
    // whole text Windows-1252, so even the pair reads as two 1252 characters.
    const Case cases[] = {
        {"empty", QByteArray(), QString()},
        {"ascii", QByteArray("plain text\r\n"), QStringLiteral("plain text\r\n")},
        {"utf-8 e acute", QByteArray("caf\xC3\xA9"), QStringLiteral("caf\u00E9")},
        {"utf-8 four bytes", QByteArray("\xF0\x9F\x98\x80"), QString::fromUcs4(U"\U0001F600")},
        {"bom dropped", QByteArray("\xEF\xBB\xBFno bom"), QStringLiteral("no bom")},
        {"only a bom", QByteArray("\xEF\xBB\xBF"), QString()},
        {"1252 e acute", QByteArray("caf\xE9"), QStringLiteral("caf\u00E9")},
        {"1252 dashes, quotes, euro", QByteArray("\x96\x97\x93q\x94\x80"),
         QStringLiteral("\u2013\u2014\u201Cq\u201D\u20AC")},
        {"1252 undefined bytes keep Latin-1", QByteArray("\x81\x8D\x8F\x90\x9D"),
         QStringLiteral("\u0081\u008D\u008F\u0090\u009D")},
        {"one stray byte in utf-8 reads as its 1252 character", QByteArray("caf\xC3\xA9 caf\xE9"),
         QStringLiteral("caf\u00E9 caf\u00E9")},
        {"stray bytes among four-byte characters", QByteArray("\xF0\x9F\x98\x80\x93\xF0\x9F\x98\x80"),
         QString::fromUcs4(U"\U0001F600\u201C\U0001F600")},
        {"a lone continuation byte is a stray byte", QByteArray("\xC3\xA9\x80"), QStringLiteral("\u00E9\u20AC")},
        {"a character cut short is stray bytes", QByteArray("caf\xC3\xA9 na\xC3\xAFve \xE2\x82"),
         QStringLiteral("caf\u00E9 na\u00EFve \u00E2\u201A")},
        {"more stray bytes than sequences: 1252 whole", QByteArray("CAF\xC9\x85 na\xEFve caf\xE9"),
         QStringLiteral("CAF\u00C9\u2026 na\u00EFve caf\u00E9")},
        {"a byte-order mark makes it utf-8, stray bytes and all", QByteArray("\xEF\xBB\xBFgar\xE7on caf\xE9"),
         QStringLiteral("gar\u00E7on caf\u00E9")},
    };
    // Each failure names its case, so one broken rule shows without hiding the others.
    for (const Case &c : cases)
        EXPECT_EQ(CodePage::decode(c.in), c.expected) << c.name;
}

namespace {
// Lets a case write legacy Windows-1252 bytes as readable UTF-8 source: the text is decoded from
// UTF-8 and then encoded to its 1252 bytes.
QByteArray windows1252(const char *utf8)
{
    return CodePage::encodeWindows1252(QString::fromUtf8(utf8));
}
}

// Real files, each read as it was written. Legacy Windows-1252 texts whose accented capitals or
// sharp s before punctuation happen to be valid UTF-8; UTF-8 texts without a mark in many scripts;
// a UTF-8 file with a line of Windows-1252 accents added by hand.
TEST(CodePage, DecodeReadsRealFilesAsTheyWereWritten)
{
    struct Case {
        const char *name;
        QByteArray bytes;
        QString text;
    };
    // `legacy` gives the 1252 bytes of the text with the text itself as the expected result.
    // `utf8` gives the UTF-8 bytes themselves, so each case states only how the file was written.
    const auto legacy = [](const char *name, const char *utf8) {
        return Case {name, windows1252(utf8), QString::fromUtf8(utf8)};
    };
    const auto utf8 = [](const char *name, const char *utf8) {
        return Case {name, QByteArray(utf8), QString::fromUtf8(utf8)};
    };
    // The legacy cases pair an accented capital or sharp s with a following punctuation byte that
    // forms a valid two-byte UTF-8 sequence. The expected text shows that the rest of the file
    // still makes the pair read as Windows-1252.
    const Case cases[] = {
        legacy("1252 capital before a closing quote", "CAF\xC3\x89\xE2\x80\x9D and caf\xC3\xA9"),
        legacy("1252 capital before a guillemet", "O\xC3\x99\xC2\xBB dit-il, \xC3\xA0 peine"),
        legacy("1252 capital before a no-break space", "\xC3\x89T\xC3\x89\xC2\xA0!"),
        legacy("1252 sharp s before an ellipsis", "Gru\xC3\x9F\xE2\x80\xA6 Tsch\xC3\xBC\xC3\x9F\xE2\x80\xA6"),
        legacy("1252 French prose",
               "\xC2\xAB\xC2\xA0O\xC3\xB9 est-il\xC2\xA0? \xC2\xBB demanda H\xC3\xA9l\xC3\xA8ne. "
               "\xE2\x80\x94 Il est d\xC3\xA9j\xC3\xA0 parti\xE2\x80\xA6 \xE2\x80\x9C" "C\xE2\x80\x99" "est la vie\xE2\x80\x9D, "
               "soupira-t-il. L\xE2\x80\x99\xC3\xA9t\xC3\xA9 \xC3\xA0 No\xC3\xABl\xE2\x80\xA6 \xC3\x80 bient\xC3\xB4t\xC2\xA0! "
               "\xC3\x89T\xC3\x89\xE2\x80\xA6 D\xC3\x89J\xC3\x80\xE2\x80\xA6 \xC3\x87" "a va\xC2\xA0? "
               "\xC3\x8Atre ou ne pas \xC3\xAAtre \xE2\x80\x93 caf\xC3\xA9\xE2\x80\xA6\xE2\x80\x9D\r\n"),
        legacy("1252 German prose",
               "\xE2\x80\x9EGr\xC3\xBC\xC3\x9F Gott\xE2\x80\x9C, sagte er \xE2\x80\x93 und ging. Die Stra\xC3\x9F"
               "e\xE2\x80\xA6 \xC3\x9C" "berm\xC3\xA4\xC3\x9Fig gro\xC3\x9F" "e \xC3\x84pfel; \xC3\x96lf\xC3\xB6rderung "
               "\xE2\x80\x94 MA\xC3\x9F\xE2\x80\x9C \xE2\x80\x9A" "Fu\xC3\x9Fg\xC3\xA4nger\xE2\x80\x98 \xC3\x84\xE2\x80\x93\r\n"),
        utf8("utf-8 French", "\xC2\xAB\xC2\xA0O\xC3\xB9 est-il\xC2\xA0? \xC2\xBB \xE2\x80\x94 d\xC3\xA9j\xC3\xA0 "
                             "l\xC3\xA0\xE2\x80\xA6 \xC3\x89T\xC3\x89, \xC3\x87" "a, \xC3\x80 bient\xC3\xB4t"),
        utf8("utf-8 German", "\xE2\x80\x9EGr\xC3\xBC\xC3\x9F Gott\xE2\x80\x9C \xC3\x84pfel \xC3\x96l \xC3\x9C" "bel"),
        utf8("utf-8 Russian", "\xD0\xA1\xD1\x8A\xD0\xB5\xD1\x88\xD1\x8C \xD0\xB6\xD0\xB5 \xD0\xB5\xD1\x89\xD1\x91 "
                              "\xD1\x8D\xD1\x82\xD0\xB8\xD1\x85 \xD0\xB1\xD1\x83\xD0\xBB\xD0\xBE\xD0\xBA."),
        utf8("utf-8 Greek", "\xCE\x9E\xCE\xB5\xCF\x83\xCE\xBA\xCE\xB5\xCF\x80\xCE\xAC\xCE\xB6\xCF\x89"),
        utf8("utf-8 Chinese", "\xE6\x88\x91\xE4\xBB\xAC\xE7\x9A\x84\xE6\x96\x87\xE6\x9C\xAC\xEF\xBC\x8C\xE5\xA5\xBD\xE3\x80\x82"),
        utf8("utf-8 emoji", "Bravo \xF0\x9F\x8E\x89\xF0\x9F\x91\x8D done"),
        utf8("utf-8 one Greek letter in English", "The value of \xCF\x80 is 3.14 \xE2\x80\x94 na\xC3\xAFve caf\xC3\xA9"),
        utf8("utf-8 a capital before a bullet", "\xC3\x95"),
        utf8("utf-8 a character of a byte Windows-1252 leaves undefined", "x\xC2\x81y"),
        {"utf-8 with a stray 1252 line", "RECENTPATH,/home/u/\xC3\xA9" "crits caf\xC3\xA9\r\nNOTE,caf\xE9\r\n",
         QStringLiteral("RECENTPATH,/home/u/\u00E9crits caf\u00E9\r\nNOTE,caf\u00E9\r\n")},
        {"utf-8 Russian with a stray 1252 byte", "\xD0\xB4\xD0\xB0 caf\xE9",
         QStringLiteral("\u0434\u0430 caf\u00E9")},
        {"marked, a line of 1252 accents added by hand",
         "\xEF\xBB\xBFRECENTPATH,/home/u/\xC3\xA9" "crits caf\xC3\xA9\r\nCOMMENT,d\xE9j\xE0 vu \xE0 la cr\xE8me\r\n",
         QStringLiteral("RECENTPATH,/home/u/\u00E9crits caf\u00E9\r\nCOMMENT,d\u00E9j\u00E0 vu \u00E0 la cr\u00E8me\r\n")},
        {"marked, a 1252 line added whose sharp s before a quote is valid UTF-8",
         "\xEF\xBB\xBFRECENTPATH,/home/u/\xC3\xA9" "crits\r\n"
             + windows1252("COMMENT,\xE2\x80\x9ESpa\xC3\x9F\xE2\x80\x9C und Gru\xC3\x9F\xE2\x80\xA6\r\n") + "WORDS,500\r\n",
         QString::fromUtf8("RECENTPATH,/home/u/\xC3\xA9" "crits\r\nCOMMENT,\xE2\x80\x9ESpa\xC3\x9F\xE2\x80\x9C und "
                           "Gru\xC3\x9F\xE2\x80\xA6\r\nWORDS,500\r\n")},
        {"marked, a 1252 line added whose only pair is a capital that UTF-8 reads as Cyrillic, among 1252 lines",
         "\xEF\xBB\xBFRECENTPATH,/home/u/\xC3\xA9" "crits\r\n"
             + windows1252("NOTE,caf\xC3\xA9\r\nCOMMENT,RILEG\xC3\x92\xC2\xA0!\r\nNOTE,d\xC3\xA9j\xC3\xA0\r\n"),
         QString::fromUtf8("RECENTPATH,/home/u/\xC3\xA9" "crits\r\nNOTE,caf\xC3\xA9\r\nCOMMENT,RILEG\xD2\xA0!\r\n"
                           "NOTE,d\xC3\xA9j\xC3\xA0\r\n")},
        {"marked, a line without a stray byte is ours",
         "\xEF\xBB\xBFRECENTPATH,/home/u/\xC3\xA9" "crits\r\n" + windows1252("COMMENT,RILEG\xC3\x92\xC2\xA0!\r\n"),
         QString::fromUtf8("RECENTPATH,/home/u/\xC3\xA9" "crits\r\nCOMMENT,RILEG\xD2\xA0!\r\n")},
    };
    // Compared as std::string so that a mismatch prints as text.
    for (const Case &c : cases)
        EXPECT_EQ(CodePage::decode(c.bytes).toStdString(), c.text.toStdString()) << c.name;
}

// Each line reads as its own bytes tell, whatever the file's other lines hold: UTF-8 lines whose
// accents' second byte is a Windows-1252 punctuation byte next to a line of another program's
// Windows-1252 accents; short Windows-1252 texts whose pairs happen to be valid UTF-8, which read
// as UTF-8 where the line holds no stray byte, whatever the lines around it.
TEST(CodePage, EachLineReadsAsItsOwnBytesTell)
{
    struct Case {
        const char *name;
        QByteArray bytes;
        QString text;
    };
    // Three lines of valid UTF-8 that must keep their UTF-8 reading whether a stray 1252 line
    // comes before or after them.
    const QByteArray accents = QStringLiteral("\u00C9tat inconnu\r\n\u00C4rger, \u00C5sa, \u00C6bler\r\n"
                                              "\u00C7a, \u00D1u, \u00D6l, \u00D4ter, \u00D3scar, \u00DBber\r\n"
                                              "c\u0153ur, z\u0142oty, Gda\u0144sk\r\n").toUtf8();
    const QString accentsText = QString::fromUtf8(accents);
    // "CAF\xC9\x94" has no stray byte, so it reads as UTF-8 (U+0254) even right after a 1252 line,
    // as it does alone. Likewise "Spa\xDF\x97" gives U+07D7. In the log case, three stray 1252
    // lines outnumber the one UTF-8 line, yet each line still keeps its own reading.
    const Case cases[] = {
        {"utf-8 accents, then a stray 1252 line", accents + "caf\xE9\r\n", accentsText + QStringLiteral("caf\u00E9\r\n")},
        {"a stray 1252 line, then utf-8 accents", "caf\xE9\r\n" + accents, QStringLiteral("caf\u00E9\r\n") + accentsText},
        {"a Polish capital ending a word, the line between utf-8 and a stray 1252 line",
         QStringLiteral("\u201ENuci\u0142yby\u015Bcie\u201D\r\nZRUSZCZMY\u017B falsyfikowaniami.\r\n").toUtf8() + "caf\xE9\r\n",
         QStringLiteral("\u201ENuci\u0142yby\u015Bcie\u201D\r\nZRUSZCZMY\u017B falsyfikowaniami.\r\ncaf\u00E9\r\n")},
        {"1252 quotes around a sharp s", windows1252("\xE2\x80\x9ESpa\xC3\x9F\xE2\x80\x9C und Gru\xC3\x9F\xE2\x80\xA6"),
         QString::fromUtf8("\xE2\x80\x9ESpa\xC3\x9F\xE2\x80\x9C und Gru\xC3\x9F\xE2\x80\xA6")},
        {"1252 capital before a closing quote, after a 1252 line", "caf\xE9\r\nCAF\xC9\x94",
         QStringLiteral("caf\u00E9\r\nCAF\u0254")},
        {"the same bytes alone are valid UTF-8 throughout", "CAF\xC9\x94", QStringLiteral("CAF\u0254")},
        {"1252 line valid as UTF-8, after a 1252 line", "caf\xE9\r\nSpa\xDF\x97\r\n", QStringLiteral("caf\u00E9\r\nSpa\u07D7\r\n")},
        {"utf-8 line that can't tell, after a stray 1252 line, before utf-8",
         "caf\xE9\r\nIl va \xC3\xA0 Paris.\r\nD\xC3\xA9j\xC3\xA0 vu.\r\nL\xC3\xA0-bas.\r\n",
         QStringLiteral("caf\u00E9\r\nIl va \u00E0 Paris.\r\nD\u00E9j\u00E0 vu.\r\nL\u00E0-bas.\r\n")},
        {"utf-8 then 1252, a log's lines", "Curdir: /home/u/Caf\xC3\xA9\xE2\x80\x93\xC3\x9C\xE2\x82\xAC\r\n" + QByteArray("d\xE9j\xE0 cr\xE8me\r\n").repeated(3),
         QStringLiteral("Curdir: /home/u/Caf\u00E9\u2013\u00DC\u20AC\r\n")
             + QStringLiteral("d\u00E9j\u00E0 cr\u00E8me\r\n").repeated(3)},
    };
    // As above, compared as std::string so that a mismatch prints as text.
    for (const Case &c : cases)
        EXPECT_EQ(CodePage::decode(c.bytes).toStdString(), c.text.toStdString()) << c.name;
}

// A line that is valid UTF-8 reads as UTF-8 wherever it stands: after another program's
// Windows-1252 line, in a file whose last character is cut short, behind the mark after a line
// added by hand; only a line with stray bytes is judged, and Windows-1252 marks around a letter
// that UTF-8 reads as a sign stay Windows-1252. Text appended to each file reads back after it, in
// UTF-8 on a line of its own, and changes nothing before.
TEST(CodePage, ALineThatIsValidUtf8ReadsAsUtf8WhereverItStands)
{
    struct Case {
        const char *name;
        QByteArray bytes;
        QString text;
    };
    // In "cut in its last character", only the final "d\xE1\xBB" is cut short, so its two bytes
    // read as 1252 á and » while the earlier lines stay UTF-8. In "random bytes", 90 is stray and
    // keeps U+0090, C4 85 is a valid pair and reads ą, and F1 at the end reads ñ.
    const Case cases[] = {
        {"after a 1252 line: Chinese, Vietnamese, a block, Lithuanian",
         "caf\xE9\r\n\xE9\xBB\x91\r\nl\xE1\xBB\x97i\r\n\xE6\x97\xA0 \xE2\x96\x93\r\n\xC4\x97\r\n",
         QStringLiteral("caf\u00E9\r\n\u9ED1\r\nl\u1ED7i\r\n\u65E0 \u2593\r\n\u0117\r\n")},
        {"cut in its last character", "d\xE1\xBB\x97\n\xE9\xBB\x91\n/home/wen/\xE4\xBB\x85.txt\nd\xE1\xBB",
         QStringLiteral("d\u1ED7\n\u9ED1\n/home/wen/\u4EC5.txt\nd\u00E1\u00BB")},
        {"behind the mark, after a 1252 line added by hand",
         "\xEF\xBB\xBFNOTE,caf\xE9\r\nRECENT1,/home/wen/\xE4\xBB\x85.txt\r\nRECENT2,d\xE1\xBB\x97\r\n",
         QStringLiteral("NOTE,caf\u00E9\r\nRECENT1,/home/wen/\u4EC5.txt\r\nRECENT2,d\u1ED7\r\n")},
        {"1252 guillemets around a sharp s", "\xBB\xDF\xAB\r\n", QStringLiteral("\u00BB\u00DF\u00AB\r\n")},
        {"random bytes, a pair among them", "\x90\xC4\x85\xF1", QStringLiteral("\u0090\u0105\u00F1")},
    };
    // One text starts a new line with CR LF; the others continue the file's last line, where the
    // line's reading can change.
    const QString appended[] = {QStringLiteral("\r\nru\u1ED7ng\r\n"), QStringLiteral("\u00E9"), QStringLiteral("\u4EC5."),
                                QStringLiteral("\u00C4\u2026"), QStringLiteral("\u0085x"), QStringLiteral("\u00A9 2024")};
    for (const Case &c : cases) {
        EXPECT_EQ(CodePage::decode(c.bytes).toStdString(), c.text.toStdString()) << c.name;
        CodePageTally tally;
        // The tally is fed the whole file before any text is appended.
        tally.add(c.bytes.constData(), c.bytes.size());
        for (const QString &text : appended) {
            const QString after = CodePage::decode(c.bytes + tally.bytesFor(text));
            // Whatever bytes the tally chooses, everything the file held must read back unchanged.
            EXPECT_TRUE(after.startsWith(c.text)) << c.name << ", then " << text.toStdString();
            if (text.startsWith(u'\r')) {
                // Text that opens its own line can always be held.
                EXPECT_TRUE(tally.holds(text)) << c.name << ", then " << text.toStdString();
            }
            // holds() promises an exact read-back. Only then is the appended text itself compared,
            // since a text joining a judged line may come back otherwise.
            if (tally.holds(text)) {
                EXPECT_EQ(after.toStdString(), (c.text + text).toStdString()) << c.name;
            }
        }
    }
}

TEST(CodePage, ZeroBytesAndLineEndsSurvive)
{
    // The explicit length of 6 keeps the zero byte, which would otherwise end the C string at "a".
    const QByteArray in("a\0b\r\nc", 6);
    const QString text = CodePage::decode(in);
    ASSERT_EQ(text.size(), 6);
    EXPECT_EQ(text[1], QChar(0));
    // Encoding gives back the same six bytes: the zero and the CR LF are kept and no byte-order
    // mark is added.
    EXPECT_EQ(CodePage::encode(text), in);
}

TEST(CodePage, StrictUtf8Check)
{
    struct Case {
        const char *name;
        QByteArray in;
        bool valid;
    };
    const Case cases[] = {
        {"ascii", QByteArray("abc"), true},
        {"two bytes", QByteArray("\xC3\xA9"), true},
        {"three bytes", QByteArray("\xE2\x82\xAC"), true},
        {"highest code point", QByteArray("\xF4\x8F\xBF\xBF"), true},
        {"overlong slash", QByteArray("\xC0\xAF"), false},
        {"overlong three bytes", QByteArray("\xE0\x80\xAF"), false},
        {"overlong four bytes", QByteArray("\xF0\x80\x80\xAF"), false},
        {"surrogate", QByteArray("\xED\xA0\x80"), false},
        {"above U+10FFFF", QByteArray("\xF4\x90\x80\x80"), false},
        {"lone continuation", QByteArray("\x80"), false},
        {"cut short", QByteArray("\xE2\x82"), false},
        {"bad continuation", QByteArray("\xE2\x28\xA1"), false},
        {"F5 lead", QByteArray("\xF5\x80\x80\x80"), false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(CodePage::isValidUtf8(c.in), c.valid) << c.name;
}

TEST(CodePage, EncodeIsUtf8)
{
    // Encoding writes UTF-8 with no byte-order mark in front.
    EXPECT_EQ(CodePage::encode(QStringLiteral("caf\u00E9 \u20AC")), QByteArray("caf\xC3\xA9 \xE2\x82\xAC"));
    EXPECT_EQ(CodePage::decode(CodePage::encode(QStringLiteral("\u00E9\u2014"))), QStringLiteral("\u00E9\u2014"));
}

TEST(CodePage, Windows1252ByteOfACharacter)
{
    struct Case {
        char16_t character;
        int byte;
    };
    // -1 means the character has no byte. U+0080 has none because byte 0x80 is the euro sign,
    // while U+0081 keeps byte 0x81, one of the bytes 1252 leaves undefined.
    const Case cases[] = {
        {u'A', 0x41}, {0x00E9, 0xE9}, {0x00A0, 0xA0}, {0x00FF, 0xFF}, {0x20AC, 0x80}, {0x2013, 0x96},
        {0x0178, 0x9F}, {0x0081, 0x81}, {0x0080, -1}, {0x0100, -1}, {0x4E2D, -1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(CodePage::windows1252Byte(c.character), c.byte) << int(c.character);
    // Round-tripping all 256 bytes shows that decodeWindows1252 and windows1252Byte agree on every
    // byte, undefined ones included.
    for (int b = 0; b < 256; ++b) {
        const QString one = CodePage::decodeWindows1252(QByteArray(1, char(b)));
        EXPECT_EQ(CodePage::windows1252Byte(one[0].unicode()), b) << b;
    }
}

// A file is told in pieces of any size, and is judged for an append as it is whole: a character or
// a CR LF may straddle two pieces. What the tally adds then reads back as appended.
TEST(CodePage, TallyReadsAFileInPiecesAsItReadsWhole)
{
    // The files end mid-character, end in a bare CR, or hold EF BB BF after the first byte, where
    // it is not a mark. The last one is a single valid pair of a 1252-undefined character.
    const QByteArray files[] = {
        QByteArray("plain"),
        QByteArray("\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"),
        QByteArray("\xEF\xBB\xBF\xC3\xA9"),
        QByteArray("\xC3\xA9 \xE9\r\n"),
        QByteArray("\xEF\xBB\xBF\xE9\xEF\r"),
        QByteArray("a\xEF\xBB\xBF\xE9\xEF\r\n"),
        QByteArray("ab\xC3"),
        QByteArray("\xC3\xA9\r\n\xE2\x82"),
        QByteArray("CAF\xC9\x85\r\nna\xEFve\r\n"),
        QByteArray("CAF\xC9\x85"),
        QByteArray("\xD0\xB4\xD0\xB0\r\n\xE9\r\n\xC3\xA0\r\n"),
        QByteArray("\xC2\x92"),
    };
    const QString appended = QStringLiteral("\u00E9\u2014 l\u00E0\r\n");
    for (const QByteArray &bytes : files) {
        CodePageTally whole;
        whole.add(bytes.constData(), bytes.size());
        // The bytes chosen for the whole file are the reference that every split must reproduce.
        const QByteArray added = whole.bytesFor(appended);
        if (whole.holds(appended)) {
            EXPECT_EQ(CodePage::decode(bytes + added), CodePage::decode(bytes) + appended) << bytes.constData();
        }
        // Every piece size from 1 to size - 1 is tried, so a boundary falls inside each multi-byte
        // character and each CR LF. qMin shortens the last piece, so with 5 bytes and pieces of 2
        // the sizes are 2, 2 and 1.
        for (qsizetype piece = 1; piece < bytes.size(); ++piece) {
            CodePageTally tally;
            for (qsizetype at = 0; at < bytes.size(); at += piece)
                tally.add(bytes.constData() + at, qMin(piece, bytes.size() - at));
            EXPECT_EQ(tally.bytesFor(appended), added) << bytes.constData() << ", pieces of " << piece;
        }
    }
}

// Lines of a field the reader names (here those that begin "P,": a scrambled password, whose
// characters the reader gives as those of Windows-1252's bytes 0x81 to 0xDF) read in the one
// reading that gives only those, where only one does, also behind the mark; else by the rule of
// every line, whatever the lines around them.
TEST(CodePage, AFieldReadsByItsOwnAlphabet)
{
    // The first function picks the field's lines. The second accepts a character only if its 1252
    // byte lies within 0x81–0xDF; a character with no byte gives -1 and is refused.
    const CodePage::Field password {
        [](QByteArrayView line) { return line.startsWith("P,"); },
        [](char16_t c) { return CodePage::windows1252Byte(c) >= 0x81 && CodePage::windows1252Byte(c) <= 0xDF; },
    };
    struct Case {
        const char *name;
        QByteArray in;
        QString expected;
    };
    // Trace: UTF-8 reads C3 A9 as é, whose byte E9 is outside the alphabet, while 1252 reads it as
    // Ã and ©, both inside, so the line reads as 1252. C3 94 reads as Ô (D4) or as Ã and ” (C3,
    // 94); both fit, so the every-line rule keeps UTF-8. C2 92 in UTF-8 gives U+0092, which has no
    // 1252 byte, so only 1252 fits.
    const Case cases[] = {
        {"pairs that look like UTF-8, one stray byte elsewhere", QByteArray("x\xE9\r\nP,\xC3\xA9\xC3\xA9\r\n"),
         QStringLiteral("x\u00E9\r\nP,\u00C3\u00A9\u00C3\u00A9\r\n")},
        {"nothing else above ASCII, UTF-8 of a character no stored password holds", QByteArray("a\nP,\xC3\xA9\n"),
         QStringLiteral("a\nP,\u00C3\u00A9\n")},
        {"nothing else above ASCII, both readings a stored password's", QByteArray("a\nP,\xC3\x94\n"),
         QStringLiteral("a\nP,\u00D4\n")},
        {"a 1252 line, UTF-8 the only reading a stored password's", QByteArray("d\xE9j\xE0\nP,\xC2\xB4\xC3\x96\xE2\x80\x9C\n"),
         QStringLiteral("d\u00E9j\u00E0\nP,\u00B4\u00D6\u201C\n")},
        {"nothing else above ASCII, the line no UTF-8", QByteArray("a\nP,\xD4\xC6\n"), QStringLiteral("a\nP,\u00D4\u00C6\n")},
        {"the others are UTF-8, a stray byte makes the line Windows-1252",
         QByteArray("\xC3\xA9t\xC3\xA9\rP,\x93\xC3\xA9"), QStringLiteral("\u00E9t\u00E9\rP,\u201C\u00C3\u00A9")},
        {"a C1 control that only Windows-1252 reads as a stored password's", QByteArray("CAF\xC9\x96\r\nP,\xC2\x92\r\n"),
         QStringLiteral("CAF\u0256\r\nP,\u00C2\u2019\r\n")},
        {"a marked file, only Windows-1252 a stored password's", QByteArray("\xEF\xBB\xBFx\r\nP,\xC3\xA9"),
         QStringLiteral("x\r\nP,\u00C3\u00A9")},
        {"a marked file, both readings a stored password's", QByteArray("\xEF\xBB\xBFx\r\nP,\xC3\x94"),
         QStringLiteral("x\r\nP,\u00D4")},
        {"1252 settings with a scrambled password", QByteArray("R,/home/u/Caf\xE9\r\nP,\xC2\x92\xC3\x93\xC4\x94\r\n"),
         QStringLiteral("R,/home/u/Caf\u00E9\r\nP,") + CodePage::decodeWindows1252("\xC2\x92\xC3\x93\xC4\x94") + QStringLiteral("\r\n")},
        {"1252 settings that are nothing but the scrambled password", QByteArray("P,\xC2\x92\xC3\x93\xC4\x94\r\n"),
         QStringLiteral("P,") + CodePage::decodeWindows1252("\xC2\x92\xC3\x93\xC4\x94") + QStringLiteral("\r\n")},
        {"nothing else above ASCII, UTF-8 would give characters Windows-1252 lacks", QByteArray("a\r\nP,\xD2\x92\xD8\x93\xC6\x94\r\n"),
         QStringLiteral("a\r\nP,\u00D2\u2019\u00D8\u201C\u00C6\u201D\r\n")},
        {"a UTF-8 line before, a 1252 line after", QByteArray("\xC3\xA9t\xC3\xA9\r\nP,\xC3\x94\xC3\x86\r\nd\xE9j\xE0\r\n"),
         QStringLiteral("\u00E9t\u00E9\r\nP,\u00D4\u00C6\r\nd\u00E9j\u00E0\r\n")},
        {"a 1252 line before, a UTF-8 line after", QByteArray("d\xE9j\xE0\r\nP,\xD4\xC6\xC4\xD3\r\n\xC3\xA9t\xC3\xA9\r\n"),
         QStringLiteral("d\u00E9j\u00E0\r\nP,\u00D4\u00C6\u00C4\u00D3\r\n\u00E9t\u00E9\r\n")},
        {"a 1252 line before a password of letters in UTF-8 (\"secret\")",
         QByteArray("d\xE9j\xE0\r\nP,\xC3\x94\xC3\x86\xC3\x84\xC3\x93\xC3\x86\xC3\x95\r\n"),
         QStringLiteral("d\u00E9j\u00E0\r\nP,\u00D4\u00C6\u00C4\u00D3\u00C6\u00D5\r\n")},
    };
    // The field is passed as a second argument; the decoding rules from the earlier tests still
    // apply to other lines.
    for (const Case &c : cases)
        EXPECT_EQ(CodePage::decode(c.in, password), c.expected) << c.name;
}

TEST(CodePage, EncodingAsWindows1252WritesAQuestionMarkForACharacterItLacks)
{
    struct Case {
        QString in;
        QByteArray out;
        bool fits;
    };
    // Each character 1252 lacks becomes one '?'. An emoji, stored as a surrogate pair, also gives
    // a single '?', and fitsWindows1252 is false whenever any '?' was needed.
    const Case cases[] = {
        {QStringLiteral("na\u00EFve caf\u00E9"), QByteArray("na\xEFve caf\xE9"), true},
        {QStringLiteral("\u20AC\u2014\u0081"), QByteArray("\x80\x97\x81"), true},
        {QStringLiteral("a\u65E5\u672Cb"), QByteArray("a??b"), false},
        {QString::fromUcs4(U"x\U0001F600y"), QByteArray("x?y"), false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(CodePage::encodeWindows1252(c.in), c.out) << c.out.constData();
        EXPECT_EQ(CodePage::fitsWindows1252(c.in), c.fits) << c.out.constData();
    }
}
