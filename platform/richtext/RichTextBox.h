#pragma once

#include "platform/richtext/RichTextHiddenBlocks.h"
#include "platform/richtext/RichTextPageBreaks.h"
#include "platform/richtext/RichTextPositions.h"
#include "platform/richtext/RichTextSnapshot.h"
#include "platform/richtext/RichTextWideFormats.h"

#include <QTextCursor>
#include <QTextEdit>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class RichTextPaste;

// The rich-text edit box of the forms, over QTextEdit. Positions count characters of `Text`,
// which has one "\n" a paragraph break, a tab between the cells of a table row and a "\n" after
// each row, and no character for a picture (a picture stands between two text positions).
// Colours are 32-bit values with red in the lowest byte; values with the top bit set name a
// system colour. Indents are twips and stay exact. Selection getters give no value when the
// selection mixes formats.
//
// `Change` comes with every change of the content, by the user or by code, and never for a
// change of format only; setting empty text on an empty box is no change. `KeyDown` comes
// before the box acts on a key, `KeyPress` for every key that gives a character code. The
// box keeps no undo of its own: Ctrl+Z and Ctrl+Y go on to the window's shortcuts.
class RichTextBox : public QTextEdit
{
    Q_OBJECT
public:
    explicit RichTextBox(QWidget *parent = nullptr);

    // Format changes made while a group is alive form one edit: the box lays its text out once,
    // after the last of them, instead of laying all of it out at each change. Only selection
    // and format changes go inside a group.
    class FormatGroup
    {
    public:
        explicit FormatGroup(RichTextBox *box);
        ~FormatGroup();
        FormatGroup(const FormatGroup &) = delete;
        FormatGroup &operator=(const FormatGroup &) = delete;

    private:
        friend class RichTextBox;
        RichTextBox *m_box;
        QTextCursor m_cursor;      // holds the edit block open
        QTextCursor m_selection;   // the selection while the group lasts
        bool m_outer;              // inside another group, which keeps the selection
    };

    QString Text() const;
    // A cursor over the characters of Text from start on; past the end stops at the end, negative
    // values raise error 380. Pictures at either end of the range stay outside it.
    QTextCursor textRange(qsizetype start, qsizetype length) const;
    // Selects a range of the document for the Sel properties: the group's selection while one
    // lasts, else the box's. Blocks that take no place in Text can be selected so too.
    void setSelection(const QTextCursor &cursor);
    // Taken by value: a large text is let go of before the box takes its own copy.
    void setText(QString text);
    // The rich text is ASCII. Content that starts with "{\rtf" is read as rich text, its bytes
    // decoded by the code pages that the text names; anything else is plain text in the system
    // code page.
    QString TextRTF() const;
    void setTextRTF(QByteArray content);
    // Pictures, objects and footnotes of the last rich text set that could not be kept.
    int lostObjectCount() const { return m_lostObjects; }
    // The content with its formats; taken anew only after a change.
    RichTextSnapshot snapshot() const;
    // Puts a snapshot's content back: a change of the text like setText.
    void setSnapshot(const RichTextSnapshot &snapshot);
    // Their kinds, as RtfReader::Result::Lost flags.
    int lostKinds() const { return m_lostKinds; }

    // Negative values raise error 380; values past the end stop at the end.
    int SelStart() const;
    void setSelStart(int start);
    int SelLength() const;
    void setSelLength(int length);
    QString SelText() const;
    void setSelText(const QString &text);

    std::optional<int32_t> SelColor() const;
    void setSelColor(int32_t color);
    // What a colour value shows in this box (system colours by its palette); error 380 for none.
    QColor colorOf(int32_t color) const;
    std::optional<bool> SelBold() const;
    void setSelBold(bool on);
    std::optional<bool> SelItalic() const;
    void setSelItalic(bool on);
    std::optional<bool> SelUnderline() const;
    void setSelUnderline(bool on);
    std::optional<QString> SelFontName() const;
    void setSelFontName(const QString &name);
    std::optional<double> SelFontSize() const;
    void setSelFontSize(double points);

    // The first line of a paragraph starts at SelIndent, the others at SelIndent +
    // SelHangingIndent; SelRightIndent from the right edge.
    std::optional<int> SelIndent() const;
    void setSelIndent(int twips);
    std::optional<int> SelRightIndent() const;
    void setSelRightIndent(int twips);
    std::optional<int> SelHangingIndent() const;
    void setSelHangingIndent(int twips);

    // Windows key codes and the runtime's shift mask (1 Shift, 2 Ctrl, 4 Alt).
    static int keyCode(const QKeyEvent &event);
    static int shiftMask(const QKeyEvent &event);
    static int keyAscii(const QKeyEvent &event);

    // A resource that the box's text names: what the paste or drop under way gathered (its
    // pictures and backgrounds), and nothing else.
    QVariant loadResource(int type, const QUrl &name) override;

signals:
    void Change();
    void KeyPress(int keyAscii);
    void KeyDown(int keyCode, int shift);
    // A paste or a drop brought a picture that cannot be read: damaged, or too large to read in its
    // format. That picture did not go in.
    void PictureUnreadable();
    // A paste or a drop brought more rich text than the box reads at once: nothing went in.
    void PasteTooLarge();

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    QMimeData *createMimeDataFromSelection() const override;
    bool canInsertFromMimeData(const QMimeData *source) const override;
    void insertFromMimeData(const QMimeData *source) override;
    void dropEvent(QDropEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    class Quiet;

    // Turns Qt's page breaks of the tables between from and to into the box's own.
    void keepTableBreaks(int from, int to);
    void keepTablesOf(int from, int to);
    void contentsChanged(int from, int removed, int added);
    void keepPagesFinite();
    void scrollAcrossOnlyWhatIsWide();
    void setShadow(const QString &raw);
    int textPosition(int position) const;
    int documentPosition(qsizetype textPosition, bool pastObjects) const;
    void replaceAll(const std::function<void()> &fill);
    template<typename T, typename F>
    std::optional<T> uniformChar(F valueOf) const;
    template<typename F>
    std::optional<int> uniformBlock(F valueOf) const;
    void mergeChar(const QTextCharFormat &format);
    // The selection the Sel properties work on: the group's while one lasts, else the box's.
    QTextCursor selection() const;
    void changeIndents(const std::function<void(int &left, int &first, int &right)> &change);
    static bool isUndoRedoKey(const QKeyEvent &event);
    void insertParagraph(QKeyEvent *event);
    void editByKey(QKeyEvent *event);
    static std::optional<QTextCharFormat> textFormatOf(const QTextBlock &block);

    QString m_shadow; // the raw text as last seen, to tell content changes from format changes
    RichTextPositions m_positions;
    RichTextHiddenBlocks m_hiddenBlocks;
    bool m_dropping = false;
    QTextCursor m_dropped; // what a drop put in, as a selection, until the drop's edit ends
    int m_quiet = 0;
    FormatGroup *m_group = nullptr;
    const RichTextPaste *m_paste = nullptr; // the paste or drop under way, whose resources are served
    int m_lostObjects = 0;
    mutable std::optional<RichTextSnapshot> m_snapshot;   // the content, until it changes
    int m_lostKinds = 0;
    RichTextPageBreaks m_pageBreaks;
    RichTextWideFormats m_wideFormats;
};
