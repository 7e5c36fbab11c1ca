// Markup colouring of the main window: tags around the selection, coloured tagged spans.
#include "editor/MainWindowController.h"

#include "editor/TextEditBlock.h"
#include "platform/forms/WindowUpdateLock.h"
#include "platform/richtext/RichTextBox.h"
#include "platform/runtime/ErrorTrap.h"
#include "platform/seams/MessagePump.h"

#include <QTextCharFormat>

namespace {
const QString moduleTag = QStringLiteral("frmMain");
// The system's window-text colour, by its index.
constexpr int32_t windowTextColour = int32_t(0x80000008u);

struct FormatButton {
    QStringView key;
    QStringView startTag;
    QStringView endTag;
};
constexpr FormatButton formatButtons[] = {
    {u"Bold", u"<b>", u"</b>"},
    {u"Italics", u"<em>", u"</em>"},
    {u"Underline", u"<u>", u"</u>"},
    {u"Newline", u"<br />", u""},
};
}

void MainWindowController::FormatButtonClick(const QString &Key)
{
    for (const FormatButton &button : formatButtons) {
        if (Key == button.key) {
            WrapSelection(button.startTag.toString(), button.endTag.toString());
            return;
        }
    }
}

void MainWindowController::WrapSelection(const QString &StartTag, const QString &EndTag)
{
    RichTextBox *box = m_parts.box;
    WindowUpdateLock::LockWindowUpdate(box);
    box->setSelText(StartTag + box->SelText() + EndTag);
    box->setFocus();
    WindowUpdateLock::LockWindowUpdate(nullptr);
    HighlightMarkup();
}

void MainWindowController::HighlightMarkup()
{
    RichTextBox *box = m_parts.box;
    // Every step carries on past a failure, without a log line.
    ErrorTrap trap(QStringLiteral("HighlightMarkup"), moduleTag);
    int caret = 0;
    trap.quietly([&] { caret = box->SelStart(); });
    const int16_t textChanged = m_textChanged;
    // Colouring is no change of the document: one that equalled its file still does after it.
    const bool wasSaved = !hasUnsavedText();
    {
        TextEditBlock block(*box);
        trap.quietly([&] { WindowUpdateLock::LockWindowUpdate(box); });
        // Colours only: bold of an earlier run stays when its tags are gone.
        trap.quietly([&] {
            QTextCharFormat plain;
            plain.setForeground(box->colorOf(windowTextColour));
            block.mergeCharFormat(0, box->document()->characterCount(), plain);
        });
        trap.quietly([&] { WindowUpdateLock::LockWindowUpdate(nullptr); });
        MarkBold();
        MarkEmphasis();
        MarkCommented();
        trap.quietly([&] { WindowUpdateLock::LockWindowUpdate(box); });
        trap.quietly([&] { ApplyDefaultFormat(); });
        trap.quietly([&] {
            box->setSelStart(caret);
            box->setSelLength(0);
        });
    }
    m_textChanged = textChanged;
    if (wasSaved)
        trap.quietly([&] { m_saved = box->snapshot(); });
    trap.quietly([&] { box->setFocus(); });
    trap.quietly([&] { WindowUpdateLock::LockWindowUpdate(nullptr); });
    trap.quietly([&] { MessagePump::doEvents(); });
}

void MainWindowController::MarkBold()
{
    MarkFormatting(*m_parts.box, QStringLiteral("<B>"), QStringLiteral("</B>"), windowTextColour, true, false);
}

void MainWindowController::MarkEmphasis()
{
    MarkFormatting(*m_parts.box, QStringLiteral("<em>"), QStringLiteral("</em>"), windowTextColour, false, true);
}

void MainWindowController::MarkCommented()
{
    MarkFormatting(*m_parts.box, QStringLiteral("<!--"), QStringLiteral("-->"), CommentColour, false, false);
}

void MainWindowController::MarkFormatting(RichTextBox &TB, const QString &StartTag, const QString &EndTag,
                                          int32_t Colour, bool AsBold, bool AsItalic)
{
    const QString text = TB.Text();
    if (!text.contains(StartTag, Qt::CaseInsensitive))
        return;
    ErrorTrap trap(QStringLiteral("MarkFormatting"), moduleTag);
    trap([&] { WindowUpdateLock::LockWindowUpdate(&TB); });
    {
        TextEditBlock block(TB);
        QTextCharFormat look;
        if (AsBold)
            look.setFontWeight(QFont::Bold);
        // Emphasis shows dark green in place of the colour given.
        trap([&] { look.setForeground(TB.colorOf(AsItalic ? EmphasisColour : Colour)); });
        qsizetype end = -1;
        for (qsizetype start = text.indexOf(StartTag, 0, Qt::CaseInsensitive); start >= 0;
             start = text.indexOf(StartTag, start + 1, Qt::CaseInsensitive)) {
            // Start tags before one end tag share it: it is searched once, not again for each.
            if (end < start + 1)
                end = text.indexOf(EndTag, start + 1, Qt::CaseInsensitive);
            // No end tag after this start tag, so none after a later one either.
            if (end < 0)
                break;
            // From the first character after the start tag to the last before the end tag. An end
            // tag that begins inside its start tag ("<!-->") leaves no length: logged, nothing coloured.
            const qsizetype from = start + StartTag.size();
            trap([&] { block.mergeCharFormat(from, end - from, look); });
        }
        trap([&] { TB.setSelStart(0); });
        trap([&] { TB.setSelLength(0); });
    }
    trap([&] { WindowUpdateLock::LockWindowUpdate(nullptr); });
}
