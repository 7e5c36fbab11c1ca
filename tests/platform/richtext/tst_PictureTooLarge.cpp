#include "platform/richtext/RichTextBox.h"
#include "tests/support/PastedData.h"

#include <gtest/gtest.h>

// A picture whose header claims more pixels than can be read in time (a PNG of a few megabytes
// claims 50,000 x 50,000, a minute of decoding even at a smaller size) is not decoded: pasted or
// dropped alone, the box says it cannot be read; in pasted rich text it is left out, its text
// kept; in a document it is counted among what the document loses.
TEST(PictureTooLargeTest, APictureTooLargeToReadIsNotDecoded)
{
    const QByteArray bomb = PastedData::pictureTooLargeToRead();
    RichTextBox box;
    box.resize(400, 300);
    box.show();
    int unreadable = 0;
    QObject::connect(&box, &RichTextBox::PictureUnreadable, [&unreadable] { ++unreadable; });
    const struct Case {
        const char *what;
        std::vector<std::pair<QString, QByteArray>> forms;
        const char *text;
        int told;
    } cases[] = {
        {"alone", {{"image/png", bomb}}, "see it", 1},
        {"in rich text", {{"text/html", "<p>a<img src=\"data:image/png;base64," + bomb.toBase64() + "\">b</p>"}}, "see abit", 0},
    };
    for (const Case &c : cases) {
        for (const auto insert : {pasteData, dropData}) {
            SCOPED_TRACE(std::string(c.what) + (insert == pasteData ? ", pasted" : ", dropped"));
            box.setText(QStringLiteral("see it"));
            box.setSelStart(4);
            unreadable = 0;
            insert(box, PastedData::forms(c.forms));
            EXPECT_EQ(box.Text().toStdString(), c.text);
            EXPECT_EQ(int(picturesOf(*box.document()).size()), 0);
            EXPECT_EQ(unreadable, c.told);
        }
    }
    box.setTextRTF("{\\rtf1 a{\\pict\\pngblip " + bomb.toHex() + "}b}");
    EXPECT_EQ(box.Text(), "ab");
    EXPECT_EQ(int(picturesOf(*box.document()).size()), 0);
    EXPECT_EQ(box.lostObjectCount(), 1);
}
