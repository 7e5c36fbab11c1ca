/*
 * Lays out forms from twips kept as dynamic properties on the widgets, so the layout can be redone
 * at any scale. place and designSize record the design values and apply them at the form's present
 * scale, which is the stored scale or, before any fit, the screen's pixels per twip. fitTexts
 * measures what each placed control needs for its text and raises each axis's scale to the largest
 * need-to-size ratio. It then raises the vertical scale again for wrapped text and reapplies the
 * layout. Elided texts are cut last, and a Refitter installed on the first fit reruns the fit
 * whenever the form's font changes.
 */
#include "platform/forms/FormBuilder.h"

#include "platform/forms/Twips.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QEvent>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QStylePainter>

#include <algorithm>
#include <cmath>

namespace {
// Kept on the widgets themselves, so a form needs no member for its layout.
constexpr char designPlace[] = "zarnoteDesignTwips";
constexpr char designForm[] = "zarnoteDesignSizeTwips";
constexpr char designFixed[] = "zarnoteDesignFixed";
constexpr char scaleX[] = "zarnoteScaleX";
constexpr char scaleY[] = "zarnoteScaleY";
// Holds the full text of a control shown elided; while it is set, the need functions ask nothing
// for that control.
constexpr char elided[] = "zarnoteElidedText";
// A dynamic property on FormButtons, set by fitTexts; absent or false means the caption stays on
// one line.
constexpr char wraps[] = "wordWrap";

// One pixel of slack for the rounding of a scaled size.
constexpr int slack = 1;

// A button whose caption goes onto further lines where the button is tall enough for them and
// one line is too long, as the runtime's buttons do.
class FormButton final : public QPushButton
{
public:
    using QPushButton::QPushButton;

protected:
    // Uses the normal paint when wrapping is off or the caption fits on one line. Otherwise it
    // draws the bevel with no text, then the caption word-wrapped and centred in the contents
    // rect.
    void paintEvent(QPaintEvent *event) override
    {
        QStyleOptionButton option;
        initStyleOption(&option);
        const QRect inner = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
        if (!property(wraps).toBool() || fontMetrics().horizontalAdvance(text()) <= inner.width()) {
            QPushButton::paintEvent(event);
            return;
        }
        QStylePainter painter(this);
        // With the text cleared, drawControl paints only the button itself, so the caption is not
        // drawn twice.
        option.text.clear();
        painter.drawControl(QStyle::CE_PushButton, option);
        style()->drawItemText(&painter, inner, Qt::AlignCenter | Qt::TextWordWrap, palette(), isEnabled(), text(),
                              QPalette::ButtonText);
    }
};

// Where a form button's caption goes, at its present size.
QRect captionRect(const QPushButton *button)
{
    // initFrom takes the button's present rect and state, so the result follows its current
    // geometry.
    QStyleOptionButton option;
    option.initFrom(button);
    return button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
}

double formScale(const QWidget *form, const char *name, double fallback)
{
    // A scale stored by applyScale wins; before any fit, the fallback is the screen's plain
    // pixels-per-twip factor.
    const QVariant scale = form->property(name);
    return scale.isValid() ? scale.toDouble() : fallback;
}

double scaleXOf(const QWidget *form)
{
    return formScale(form, scaleX, Twips::pixelsPerTwipX(form));
}

double scaleYOf(const QWidget *form)
{
    return formScale(form, scaleY, Twips::pixelsPerTwipY(form));
}

int rounded(double pixels)
{
    // Under the default rounding mode, nearbyint rounds halves to even, e.g. 2.5 to 2 and 3.5 to
    // 4.
    return int(std::nearbyint(pixels));
}

void applyPlace(QWidget *widget, const QRectF &twips, double sx, double sy)
{
    // Each term is scaled and rounded on its own: at 96 DPI (1/15 px per twip), left 120 and width
    // 1200 give x 8 and width 80.
    widget->setGeometry(rounded(twips.left() * sx), rounded(twips.top() * sy), rounded(twips.width() * sx),
                        rounded(twips.height() * sy));
}

int widestLine(const QFontMetrics &metrics, const QString &text)
{
    int widest = 0;
    // An empty text is one empty line, so the width is 0.
    for (const QString &line : text.split(QLatin1Char('\n')))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    return widest;
}

int widestWord(const QFontMetrics &metrics, const QString &text)
{
    int widest = 0;
    // Runs of whitespace separate words and empty pieces are dropped, so a text of only spaces
    // needs 0.
    for (const QString &word : text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
        widest = std::max(widest, metrics.horizontalAdvance(word));
    return widest;
}

// What a control needs to show its whole text at its present font, in pixels; 0 where it needs
// nothing. A wrapped label's height depends on its width and is asked for separately.
struct Need {
    int width = 0;
    int height = 0;
};

// Adds what the style takes around the contents rect (button width less inner width) to the text
// width, so the result is a whole-button width in the present style.
Need buttonNeed(QAbstractButton *button)
{
    if (button->text().isEmpty())
        return {};
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    // Check boxes and option buttons keep their indicator outside their own contents sub-element,
    // so the matching one is asked for.
    QStyle::SubElement contents = QStyle::SE_PushButtonContents;
    if (qobject_cast<QCheckBox *>(button)) {
        contents = QStyle::SE_CheckBoxContents;
    } else if (qobject_cast<QRadioButton *>(button)) {
        contents = QStyle::SE_RadioButtonContents;
    } else if (auto *push = qobject_cast<QPushButton *>(button)) {
        // The default features can change the style's frame, so they are set as the button has
        // them.
        if (push->autoDefault())
            option.features |= QStyleOptionButton::AutoDefaultButton;
        if (push->isDefault())
            option.features |= QStyleOptionButton::DefaultButton;
    }
    const QRect inner = button->style()->subElementRect(contents, &option, button);
    const QFontMetrics metrics(button->font());
    // A wrapping button needs only its longest word across and one line down; the wrap pass in
    // fitTexts asks for the further lines.
    if (button->property(wraps).toBool())
        return {widestWord(metrics, button->text()) + button->width() - inner.width() + slack,
                metrics.height() + button->height() - inner.height()};
    // Check boxes and option buttons take Qt's sizeHint height instead of text height plus frame.
    const int height = contents == QStyle::SE_PushButtonContents ? metrics.height() + button->height() - inner.height()
                                                                  : button->sizeHint().height();
    return {widestLine(metrics, button->text()) + button->width() - inner.width() + slack, height};
}

// The room a label's text loses to its frame, margin and indent, across.
int labelMarginX(const QLabel *label)
{
    // A negative indent means automatic, as QLabel treats it: half an 'x' with a frame, nothing
    // without.
    int indent = label->indent();
    if (indent < 0)
        indent = label->frameWidth() > 0 ? label->fontMetrics().horizontalAdvance(QLatin1Char('x')) / 2 : 0;
    // The frame is the widget width less the contents width; the margin counts on both sides, the
    // indent once.
    return label->width() - label->contentsRect().width() + 2 * label->margin() + indent;
}

int labelMarginY(const QLabel *label)
{
    return label->height() - label->contentsRect().height() + 2 * label->margin();
}

Need labelNeed(QLabel *label)
{
    // An elided label is cut to its width on purpose, so it asks for nothing.
    if (label->text().isEmpty() || label->property(elided).isValid())
        return {};
    const QFontMetrics metrics(label->font());
    // Height 0: a wrapped label's height depends on its final width and is asked for in the wrap
    // pass.
    if (label->wordWrap())
        return {widestWord(metrics, label->text()) + labelMarginX(label) + slack, 0};
    // Lines are counted by newlines, e.g. "a\nb" gives 2.
    const int lines = int(label->text().count(QLatin1Char('\n'))) + 1;
    return {widestLine(metrics, label->text()) + labelMarginX(label) + slack,
            metrics.height() * lines + labelMarginY(label)};
}

// Gives the style this box's title, alignment and flatness, so that subControlRect can place the
// title label.
QStyleOptionGroupBox groupBoxOption(const QGroupBox *box)
{
    QStyleOptionGroupBox option;
    option.initFrom(box);
    option.text = box->title();
    option.lineWidth = 1;
    option.midLineWidth = 0;
    option.textAlignment = Qt::Alignment(box->alignment());
    option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    if (box->isFlat())
        option.features |= QStyleOptionFrame::Flat;
    return option;
}

Need groupBoxNeed(QGroupBox *box)
{
    if (box->title().isEmpty() || box->property(elided).isValid())
        return {};
    const QStyleOptionGroupBox option = groupBoxOption(box);
    const QRect label = box->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, box);
    // E.g. a label at left 8 with a 100-pixel title needs 8 + 100 + 8 + 1 = 117 pixels.
    const int textWidth = box->fontMetrics().horizontalAdvance(box->title());
    // The title keeps the inset it has on the left on its right as well.
    return {label.left() + std::max(label.width(), textWidth) + std::max(label.left(), 0) + slack, 0};
}

// A line edit asks only for its minimum height, so a larger font stretches the form down but not
// across; unknown widget types ask nothing.
Need needOf(QWidget *widget)
{
    if (auto *button = qobject_cast<QAbstractButton *>(widget))
        return buttonNeed(button);
    if (auto *label = qobject_cast<QLabel *>(widget))
        return labelNeed(label);
    if (auto *box = qobject_cast<QGroupBox *>(widget))
        return groupBoxNeed(box);
    if (auto *line = qobject_cast<QLineEdit *>(widget))
        return {0, line->minimumSizeHint().height()};
    return {};
}

QList<QWidget *> placedControls(QWidget *form)
{
    QList<QWidget *> placed;
    // findChildren searches recursively, so controls inside nested containers count; only those
    // given a place carry the property.
    for (QWidget *child : form->findChildren<QWidget *>())
        if (child->property(designPlace).isValid())
            placed.append(child);
    return placed;
}

void applyScale(QWidget *form, double sx, double sy)
{
    // Stored first, so place and pixelsX called later use this scale.
    form->setProperty(scaleX, sx);
    form->setProperty(scaleY, sy);
    for (QWidget *control : placedControls(form))
        applyPlace(control, control->property(designPlace).toRectF(), sx, sy);
    const QVariant size = form->property(designForm);
    if (size.isValid()) {
        const QSize pixels(rounded(size.toSizeF().width() * sx), rounded(size.toSizeF().height() * sy));
        // The stored fixed flag keeps a fixed form fixed at each new scale.
        if (form->property(designFixed).toBool())
            form->setFixedSize(pixels);
        else
            form->resize(pixels);
    }
}

void showElidedText(QWidget *control)
{
    const QString text = control->property(elided).toString();
    if (auto *label = qobject_cast<QLabel *>(control)) {
        // The room is the contents width less one pixel of slack; middle elision keeps both ends
        // of a path.
        label->setText(label->fontMetrics().elidedText(text, Qt::ElideMiddle, label->contentsRect().width() - slack));
    } else if (auto *box = qobject_cast<QGroupBox *>(control)) {
        // The style places the title with margins of its own: cut until the title lies inside.
        for (int room = box->width(); room > 0; room -= 2) {
            // Each try shrinks the room by two pixels until the style's label rect lies within the
            // box and holds the cut title. If no try fits, the title from the last, narrowest try
            // stays.
            box->setTitle(box->fontMetrics().elidedText(text, Qt::ElideMiddle, room));
            const QStyleOptionGroupBox option = groupBoxOption(box);
            const QRect label = box->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, box);
            if (box->rect().contains(label) && box->fontMetrics().horizontalAdvance(box->title()) <= label.width())
                break;
        }
    }
}

// Fits the form again when its font changes; a control's own font is set before the form's.
class Refitter final : public QObject
{
public:
    // fitTexts looks for a direct child with this object name, so a form gets one refitter.
    static constexpr char name[] = "zarnoteRefitter";

    // Parented to the form, so it is deleted with the form.
    explicit Refitter(QWidget *form) : QObject(form)
    {
        setObjectName(QLatin1String(name));
        form->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Reruns the whole fit; returning false lets the form handle the font change as usual.
        if (event->type() == QEvent::FontChange)
            FormBuilder::fitTexts(static_cast<QWidget *>(watched));
        return false;
    }
};
}

namespace FormBuilder {

void designSize(QWidget *form, double width, double height, bool fixed)
{
    // Stored so that applyScale can size the form again at each new scale.
    form->setProperty(designForm, QSizeF(width, height));
    form->setProperty(designFixed, fixed);
    const QSize pixels(rounded(width * scaleXOf(form)), rounded(height * scaleYOf(form)));
    if (fixed)
        form->setFixedSize(pixels);
    else
        form->resize(pixels);
}

void place(QWidget *widget, double left, double top, double width, double height)
{
    const QRectF twips(left, top, width, height);
    widget->setProperty(designPlace, twips);
    // The scale is read from the top-level window, where applyScale stores it, not from the direct
    // parent.
    const QWidget *form = widget->window();
    applyPlace(widget, twips, scaleXOf(form), scaleYOf(form));
}

QPushButton *button(QWidget *parent, const char *name, const QString &caption, const QString &toolTip)
{
    // A FormButton, so fitTexts recognises it and may let its caption wrap.
    auto *pushButton = named(new FormButton(caption, parent), name);
    // Not auto-default, so Enter does not press it.
    pushButton->setAutoDefault(false);
    pushButton->setToolTip(toolTip);
    return pushButton;
}

void showElided(QWidget *control, const QString &text)
{
    // Stored before cutting; each fit cuts again from this full text at the new width.
    control->setProperty(elided, text);
    control->setToolTip(text);
    showElidedText(control);
}

void fitTexts(QWidget *form)
{
    // The first call installs the refitter; later calls, including those it triggers, find it and
    // add none.
    if (!form->findChild<QObject *>(QLatin1String(Refitter::name), Qt::FindDirectChildrenOnly))
        new Refitter(form);
    const double baseX = Twips::pixelsPerTwipX(form);
    const double baseY = Twips::pixelsPerTwipY(form);
    // Every fit starts again from the screen's scale, so repeated fits never compound an earlier
    // stretch.
    applyScale(form, baseX, baseY);

    const QList<QWidget *> controls = placedControls(form);
    // A button may wrap its caption where its design height holds two lines.
    for (QWidget *control : controls) {
        if (auto *button = dynamic_cast<FormButton *>(control))
            button->setProperty(wraps, captionRect(button).height() >= 2 * button->fontMetrics().height());
    }

    double stretchX = 1;
    double stretchY = 1;
    // Each axis takes the largest need-to-size ratio and never goes below 1; a label 80 wide
    // needing 100 makes stretchX 1.25.
    for (QWidget *control : controls) {
        const Need need = needOf(control);
        // A control of zero width or height is skipped on that axis, so there is no division by
        // zero.
        if (control->width() > 0)
            stretchX = std::max(stretchX, double(need.width) / control->width());
        if (control->height() > 0)
            stretchY = std::max(stretchY, double(need.height) / control->height());
    }
    // The whole layout scales uniformly, so positions and order stay as designed.
    applyScale(form, baseX * stretchX, baseY * stretchY);

    // A wrapped label's lines follow from its width, known only now.
    double wrapStretch = 1;
    for (QWidget *control : controls) {
        if (control->height() <= 0)
            continue;
        int wanted = 0;
        if (auto *label = qobject_cast<QLabel *>(control); label && label->wordWrap() && !label->text().isEmpty()) {
            // heightForWidth gives the wrapped text's height at the width after stretching.
            wanted = label->heightForWidth(label->width()) + slack;
        } else if (auto *button = dynamic_cast<FormButton *>(control); button && button->property(wraps).toBool()) {
            const QRect inner = captionRect(button);
            // The tall rect (65536 pixels) leaves the height free, so the bounding rect's height
            // is that of the wrapped caption.
            const QRect text = button->fontMetrics().boundingRect(QRect(0, 0, inner.width(), 1 << 16),
                                                                  Qt::AlignCenter | Qt::TextWordWrap, button->text());
            wanted = text.height() + button->height() - inner.height() + slack;
        }
        // A label 20 pixels tall needing 30 gives 1.5; controls that ask nothing leave the factor
        // as it is.
        wrapStretch = std::max(wrapStretch, double(wanted) / control->height());
    }
    if (wrapStretch > 1)
        applyScale(form, baseX * stretchX, baseY * stretchY * wrapStretch);

    for (QWidget *control : controls)
        if (control->property(elided).isValid())
            showElidedText(control);
}

int pixelsX(const QWidget *form, double twips)
{
    // Uses the form's stored scale, so after fitTexts the value matches the stretched layout.
    return rounded(twips * scaleXOf(form));
}

int pixelsY(const QWidget *form, double twips)
{
    return rounded(twips * scaleYOf(form));
}

}
