/*
 * Asks the user for one date in three boxes: day and month in txtfield, in the order SetupForm
 * takes from the locale facts, and the year in txtYear. GetDate and GetDateInCurrentMonth fill the
 * boxes from a default and show the form modally through DialogHost. They then read m_chosenDate,
 * which DateApproved sets only once the three numbers make a real calendar day; Cancelled marks a
 * showing ended by Escape, F9 or Cancel. An event filter on the boxes and buttons sends keys and
 * focus changes to handlers named like form events, trying form-wide keys before the box's own.
 * Most handlers run inside an ErrorTrap under the module tag.
 */
#include "dialogs/fSHAREDGetDate.h"

#include "core/cSharedDateSubs.h"
#include "core/cSharedLogging.h"
#include "platform/forms/FormsRegistry.h"
#include "platform/forms/Twips.h"
#include "platform/runtime/ErrorTrap.h"
#include "platform/runtime/Variant.h"
#include "platform/runtime/VbConv.h"
#include "platform/seams/Clock.h"
#include "platform/seams/DialogHost.h"
#include "platform/seams/MessagePump.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

#include <algorithm>

namespace {
const QString moduleTag = QStringLiteral("dlgGetDate");

constexpr int keyF9 = Qt::Key_F9;     // key code 120 on the old keyboard
constexpr int keyF10 = Qt::Key_F10;   // 121

// Any of these three keys in a date box jumps to the next box instead of being typed.
bool isSeparatorKey(const QString &text)
{
    return text == QLatin1String("-") || text == QLatin1String(".") || text == QLatin1String("/");
}

// A character key that is no digit: letters, punctuation and control characters such as the
// Ctrl+V of a paste. Keys that are no characters to a text box (arrows, Tab, Backspace, Delete)
// stay the box's own.
bool isSwallowedCharacter(const QString &text)
{
    if (text.isEmpty() || text == QLatin1String("\t") || text == QLatin1String("\b") || text == QLatin1String("\x7f"))
        return false;
    return !(text.size() == 1 && text.at(0) >= QLatin1Char('0') && text.at(0) <= QLatin1Char('9'));
}

// An empty box fails, so day, month and year must each be filled before a date is built.
bool digitsOnly(const QString &text)
{
    return !text.isEmpty()
           && std::all_of(text.begin(), text.end(), [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
}

// The year a year box stands for: one or two digits through the runtime's window (0 to 29 are
// 2000 to 2029, 30 to 99 1930 to 1999), more digits as written.
int yearOf(const QString &digits)
{
    // For example, "7" gives 2007, "45" gives 1945, and "045" gives 45, which DateApproved later
    // refuses as below 100.
    const int year = digits.toInt();
    if (digits.size() > 2)
        return year;
    return year < 30 ? 2000 + year : 1900 + year;
}

void message(const QString &text)
{
    // An OK-only message box shown through the dialog host.
    DialogHost::instance().messageBox(text, MsgBox::OKOnly, QString());
}

QString padded(int value, int digits)
{
    // Zero-padded to at least the given width: padded(5, 2) is "05", and padded(987, 4) is "0987".
    return QStringLiteral("%1").arg(value, digits, 10, QLatin1Char('0'));
}

// Places a control at a place and size in twips, no narrower or lower than its text needs.
void place(QWidget *control, double left, double top, double width, double height, const QString &text = {})
{
    // The minimums are the text's width plus 12 pixels and the font's height plus 8 pixels, so a
    // large font widens a control past its designed size.
    const QFontMetrics metrics(control->font());
    const int textWidth = text.isEmpty() ? 0 : metrics.horizontalAdvance(text) + 12;
    control->setGeometry(Twips::toPixelsX(left, control), Twips::toPixelsY(top, control),
                         std::max(Twips::toPixelsX(width, control), textWidth),
                         std::max(Twips::toPixelsY(height, control), metrics.height() + 8));
}
}

// Builds the controls, sets the Tab order (first box, second box, year, OK, Cancel) and registers
// the form. The locale facts are held by reference, so they must outlive the form.
fSHAREDGetDate::fSHAREDGetDate(cSharedDateSubs &localeFacts, QWidget *parent)
    : QWidget(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint),
      m_localeFacts(localeFacts)
{
    setObjectName(QStringLiteral("fSHAREDGetDate"));
    setWindowTitle(QStringLiteral("Enter the date"));
    setWindowModality(Qt::ApplicationModal);

    lblFormatString = new QLabel(QStringLiteral("Day/Month/Year:"), this);
    for (size_t i = 0; i < txtfield.size(); ++i) {
        txtfield[i] = new QLineEdit(this);
        // Two characters per day or month box and four for the year; the key handlers keep
        // non-digits out.
        txtfield[i]->setMaxLength(2);
        txtfield[i]->setAlignment(Qt::AlignCenter);
        lblSlash[i] = new QLabel(QStringLiteral("/"), this);
        lblSlash[i]->setAlignment(Qt::AlignCenter);
    }
    txtYear = new QLineEdit(this);
    txtYear->setMaxLength(4);
    txtYear->setAlignment(Qt::AlignCenter);
    lblDate = new QLabel(this);
    // lblDate is never shown; DateApproved writes the typed date into it.
    lblDate->hide();
    cmdAbort = new QPushButton(QStringLiteral("Cancel"), this);
    cmdAccept = new QPushButton(QStringLiteral("OK"), this);
    // Enter belongs to the form: neither button is a default button.
    cmdAbort->setAutoDefault(false);
    cmdAccept->setAutoDefault(false);
    setTabOrder(txtfield[0], txtfield[1]);
    setTabOrder(txtfield[1], txtYear);
    setTabOrder(txtYear, cmdAccept);
    setTabOrder(cmdAccept, cmdAbort);
    connect(cmdAccept, &QPushButton::clicked, this, [this] { cmdAccept_Click(); });
    connect(cmdAbort, &QPushButton::clicked, this, [this] { cmdAbort_Click(); });

    // Buttons are filtered as well as boxes, so Escape, Enter and F9/F10 work whichever control
    // has the focus.
    for (QWidget *control : QList<QWidget *>{txtfield[0], txtfield[1], txtYear, cmdAbort, cmdAccept})
        control->installEventFilter(this);
    // Sizes the form once from the current fonts; SetupForm later changes the first label's text
    // but not the layout.
    layOut();
    FormsRegistry::add(this);
}

// The default form uses the program-wide date facts.
fSHAREDGetDate::fSHAREDGetDate(QWidget *parent) : fSHAREDGetDate(gSharedDateSubs(), parent) {}

fSHAREDGetDate::~fSHAREDGetDate()
{
    // Balances the add in the constructor; the form stays registered for its whole life.
    FormsRegistry::remove(this);
}

void fSHAREDGetDate::layOut()
{
    // One row of label, boxes and separators, the two buttons under it.
    place(lblFormatString, 120, 240, 1320, 300, QStringLiteral("Day/Month/Year:"));
    // The boxes begin 60 twips right of the label's actual width, which place may have widened
    // beyond 1320 twips.
    double left = 120 + Twips::fromPixelsX(lblFormatString->width(), this) + 60;
    // Sample texts one character longer than each box holds size the boxes by their font.
    const QString twoDigits = QStringLiteral("000");
    const QString fourDigits = QStringLiteral("00000");
    const auto next = [&](QWidget *control, double width, const QString &text) {
        place(control, left, 180, width, 360, text);
        // Each control follows the previous one 30 twips after its actual width.
        left += Twips::fromPixelsX(control->width(), this) + 30;
    };
    next(txtfield[0], 420, twoDigits);
    next(lblSlash[0], 150, QStringLiteral("/"));
    next(txtfield[1], 420, twoDigits);
    next(lblSlash[1], 150, QStringLiteral("/"));
    next(txtYear, 660, fourDigits);
    // A 90-twip margin to the right of the year box.
    const double rowWidth = left + 90;
    place(cmdAbort, 120, 780, 1095, 375, cmdAbort->text());
    place(cmdAccept, 0, 780, 1095, 375, cmdAccept->text());
    // Cancel sits 120 twips from the left and OK 120 from the right, so the two-button width
    // leaves at least 240 twips between them; the box row wins when it is wider.
    const double formWidth = std::max(rowWidth, 120 + 2 * Twips::fromPixelsX(cmdAccept->width(), this) + 360);
    cmdAccept->move(Twips::toPixelsX(formWidth - 120, this) - cmdAccept->width(), cmdAbort->y());
    // The form's height ends 180 twips below the buttons.
    setFixedSize(Twips::toPixelsX(formWidth, this), cmdAbort->geometry().bottom() + Twips::toPixelsY(180, this));
    // Shown without an owner: in the middle of the screen.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

QList<TranslatableForm::Control> fSHAREDGetDate::formControls() const
{
    return {{Kind::Label, lblFormatString}, {Kind::TextBox, txtfield[0]}, {Kind::Label, lblSlash[0]},
            {Kind::TextBox, txtfield[1]},   {Kind::Label, lblSlash[1]},   {Kind::TextBox, txtYear},
            {Kind::Label, lblDate},         {Kind::CommandButton, cmdAbort}, {Kind::CommandButton, cmdAccept}};
}

void fSHAREDGetDate::WindowTitle(const QString &Title)
{
    setWindowTitle(Title);
}

void fSHAREDGetDate::DefaultDate(VbDate vData)
{
    m_defaultDate = vData;
}

void fSHAREDGetDate::SetupForm()
{
    ErrorTrap trap(QStringLiteral("SetupForm"), moduleTag);
    trap([&] {
        // The boxes are separated by the locale's date separator instead of '/'.
        const QString separator = m_localeFacts.DateSeparator();
        for (QLabel *label : lblSlash)
            label->setText(separator);
    });
    // The day-first layout unless the facts say the month comes first; also when they fail.
    bool dayFirst = true;
    // The smaller field number comes first. If either call throws, the trap leaves dayFirst true.
    trap([&] { dayFirst = m_localeFacts.SysDateDayField() < m_localeFacts.SysDateMonthField(); });
    m_dateFormat = dayFirst ? QStringLiteral("DD/MM") : QStringLiteral("MM/DD");
    // m_dayField and m_monthField index txtfield: day-first puts the day in box 0 and the month in
    // box 1, and month-first swaps them.
    m_monthField = dayFirst ? 1 : 0;
    m_dayField = dayFirst ? 0 : 1;
    gSharedLogging().LogEvent(QStringLiteral("Using format: %1, Monthfield: %2, Dayfield: %3")
                                  .arg(m_dateFormat).arg(m_monthField).arg(m_dayField));
    DisplayDefaultDate();
    MessagePump::doEvents();
    // The format string replaces "Day/Month/Year:", and the label keeps the width laid out for the
    // longer text.
    lblFormatString->setText(m_dateFormat);
    // A caller's title stays; otherwise the title names the order, for example "Enter the date
    // (MM/DD)".
    if (!m_titleGiven)
        setWindowTitle(QStringLiteral("Enter the date (") + m_dateFormat + QLatin1Char(')'));
}

void fSHAREDGetDate::DisplayDefaultDate()
{
    ErrorTrap trap(QStringLiteral("DisplayDefaultDate"), moduleTag);
    trap([&] {
        // A zero default means today by the Clock; any other default is shown as given.
        m_chosenDate = m_defaultDate.isZero() ? VbDate::fromDateTime(Clock::instance().now()) : m_defaultDate;
        const QDate date = m_chosenDate.checked().date();
        // For the 5th of month 3 in day-first order, box 0 gets "05", box 1 gets "03", and the
        // year box gets four digits.
        txtfield.at(size_t(m_dayField))->setText(padded(date.day(), 2));
        txtfield.at(size_t(m_monthField))->setText(padded(date.month(), 2));
        txtYear->setText(padded(date.year(), 4));
    });
}

bool fSHAREDGetDate::DateApproved()
{
    bool approved = false;
    ErrorTrap trap(QStringLiteral("DateApproved"), moduleTag);
    trap([&] {
        // The typed text, separators included, goes into lblDate; it is cleared again on refusal.
        lblDate->setText(txtfield[0]->text() + lblSlash[0]->text() + txtfield[1]->text() + lblSlash[1]->text()
                         + txtYear->text());
        // The three numbers in the dialog's own places must make a real day of the calendar: a
        // month of 13 or 31 February is refused, never carried into the following months.
        const QString dayText = txtfield.at(size_t(m_dayField))->text();
        const QString monthText = txtfield.at(size_t(m_monthField))->text();
        const QString yearText = txtYear->text();
        // A default QDate is invalid, so a box holding nothing or a non-digit leads to the refusal
        // below.
        QDate date;
        if (digitsOnly(dayText) && digitsOnly(monthText) && digitsOnly(yearText))
            date = QDate(yearOf(yearText), monthText.toInt(), dayText.toInt());
        // Years before 100 are refused too; only a 3- or 4-digit year can reach them, such as
        // "099" for year 99.
        if (!date.isValid() || date.year() < 100) {
            message(QStringLiteral("Invalid Date"));
            lblDate->clear();
            txtfield[0]->setFocus();
            // Leaves only the lambda; approved stays false.
            return;
        }
        // Only an approved date replaces m_chosenDate; a refusal keeps the earlier value.
        m_chosenDate = VbDate::fromDate(date);
        approved = true;
    });
    return approved;
}

void fSHAREDGetDate::hideAndPump()
{
    // Hides the form and runs pending events at once.
    hide();
    MessagePump::doEvents();
}

void fSHAREDGetDate::cmdAccept_Click()
{
    if (DateApproved())
        hideAndPump();
}

void fSHAREDGetDate::cmdAbort_Click()
{
    // -1 is the true value the callers test; the boxes keep what was typed.
    Cancelled = -1;
    hideAndPump();
}

void fSHAREDGetDate::enterPressed()
{
    // Enter first sends the focus to the first empty box, in the order first box, second box,
    // year.
    for (QLineEdit *box : {txtfield[0], txtfield[1], txtYear}) {
        if (box->text().isEmpty()) {
            box->setFocus();
            return;
        }
    }
    const QString year = txtYear->text();
    // A two-digit year is expanded in place with a window of its own, not yearOf's: "95" becomes
    // 1995 and "12" becomes 2012. The form stays open, so a second Enter approves the four-digit
    // year.
    if (year.size() == 2) {
        const int value = int(Vb::Val(year));
        txtYear->setText(QString::number(value + (value >= 90 ? 1900 : 2000)));
        txtYear->setFocus();
    } else if (year.size() == 1 || year.size() == 3) {
        message(QStringLiteral("Year must be 2 or 4 digits. If you enter 2 digits I will guess at the century."));
        txtYear->setFocus();
    } else if (DateApproved()) {
        hideAndPump();
    }
}

// Handles the keys every control shares and is tried before the box handlers; a true result tells
// the caller to consume the key.
bool fSHAREDGetDate::Form_KeyPress(QObject *watched, int key)
{
    bool swallowed = false;
    ErrorTrap trap(QStringLiteral("Form_KeyPress"), moduleTag);
    trap([&] {
        if (key == Qt::Key_Escape) {
            swallowed = true;
            Cancelled = -1;
            hideAndPump();
        } else if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Enter in a date box runs enterPressed; on a button it clicks that button; anywhere
            // else it is left alone.
            if (boxIndexOf(watched) >= 0) {
                swallowed = true;
                enterPressed();
            } else if (auto *button = qobject_cast<QPushButton *>(watched)) {
                // A focused button takes Enter as a click, as buttons of the desktop do.
                swallowed = true;
                button->click();
            }
        } else if (key == keyF9 || key == keyF10) {
            swallowed = true;   // they act when released
        }
    });
    return swallowed;
}

// F10's release approves and closes as OK does, and F9's cancels as Cancel does; every other
// release passes on.
bool fSHAREDGetDate::Form_KeyUp(int key)
{
    bool swallowed = false;
    ErrorTrap trap(QStringLiteral("Form_KeyUp"), moduleTag);
    trap([&] {
        if (key == keyF10) {
            swallowed = true;
            if (DateApproved())
                hideAndPump();
        } else if (key == keyF9) {
            swallowed = true;
            Cancelled = -1;
            hideAndPump();
        }
    });
    return swallowed;
}

bool fSHAREDGetDate::txtField_KeyPress(int Index, int key, const QString &text)
{
    bool swallowed = false;
    ErrorTrap trap(QStringLiteral("txtField_KeyPress"), moduleTag);
    trap([&] {
        // A separator jumps from the first box to the second, or from the second to the year, and
        // is never typed.
        if (isSeparatorKey(text)) {
            swallowed = true;
            (Index == 0 ? static_cast<QWidget *>(txtfield[1]) : txtYear)->setFocus();
        } else if (key == Qt::Key_Backspace && Index == 1 && txtfield[1]->text().isEmpty()) {
            swallowed = true;
            txtfield[0]->setFocus();
            txtfield[0]->end(false);
        } else if (isSwallowedCharacter(text)) {
            swallowed = true;
        }
    });
    return swallowed;
}

bool fSHAREDGetDate::txtYear_KeyPress(int key, const QString &text)
{
    bool swallowed = false;
    ErrorTrap trap(QStringLiteral("txtYear_KeyPress"), moduleTag);
    trap([&] {
        // The same backward move, from an empty year box to the end of the second box.
        if (key == Qt::Key_Backspace && txtYear->text().isEmpty()) {
            swallowed = true;
            txtfield[1]->setFocus();
            txtfield[1]->end(false);
        } else {
            // Separators are also eaten in the year box, since no box follows it.
            swallowed = isSeparatorKey(text) || isSwallowedCharacter(text);
        }
    });
    return swallowed;
}

void fSHAREDGetDate::txtField_GotFocus(int Index)
{
    ErrorTrap trap(QStringLiteral("txtField_GotFocus"), moduleTag);
    // Selecting all lets the next typed digits replace the box's contents.
    trap([&] { txtfield.at(size_t(Index))->selectAll(); });
}

void fSHAREDGetDate::txtYear_GotFocus()
{
    ErrorTrap trap(QStringLiteral("txtYear_GotFocus"), moduleTag);
    trap([&] { txtYear->selectAll(); });
}

void fSHAREDGetDate::txtField_LostFocus(int Index)
{
    ErrorTrap trap(QStringLiteral("txtField_LostFocus"), moduleTag);
    trap([&] {
        QLineEdit *box = txtfield.at(size_t(Index));
        // A single digit is padded when the focus leaves: "7" becomes "07".
        if (box->text().size() == 1)
            box->setText(QLatin1Char('0') + box->text());
        // The month box keeps the focus while it holds no month; the day waits for validation.
        if (Index == m_monthField && !Cancelled && Vb::Val(box->text()) > 12) {
            // Queued, so the focus comes back only after it has finished moving away; "13" gives
            // 13 from Vb::Val and triggers it, while a day is not checked here.
            QMetaObject::invokeMethod(
                box, [box] { box->setFocus(); }, Qt::QueuedConnection);
        }
    });
}

// 0 and 1 are txtfield indices, 2 is the year box, and -1 is any other object (the buttons or the
// form).
int fSHAREDGetDate::boxIndexOf(const QObject *watched) const
{
    if (watched == txtfield[0])
        return 0;
    if (watched == txtfield[1])
        return 1;
    if (watched == txtYear)
        return 2;
    return -1;
}

bool fSHAREDGetDate::eventFilter(QObject *watched, QEvent *event)
{
    // A key press tries Form_KeyPress first, then the box's own handler; their result decides
    // whether the box ever sees the key.
    const int box = boxIndexOf(watched);
    switch (event->type()) {
    case QEvent::KeyPress: {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (Form_KeyPress(watched, key->key()))
            return true;
        if (box == 0 || box == 1)
            return txtField_KeyPress(box, key->key(), key->text());
        if (box == 2)
            return txtYear_KeyPress(key->key(), key->text());
        break;
    }
    case QEvent::KeyRelease:
        // Every release, from any watched control, goes to Form_KeyUp.
        return Form_KeyUp(static_cast<QKeyEvent *>(event)->key());
    case QEvent::FocusIn:
        if (box == 0 || box == 1)
            txtField_GotFocus(box);
        else if (box == 2)
            txtYear_GotFocus();
        break;
    case QEvent::FocusOut:
        // Only the day and month boxes pad and check on losing the focus; the year is checked on
        // Enter, OK or F10.
        if (box == 0 || box == 1)
            txtField_LostFocus(box);
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

bool fSHAREDGetDate::event(QEvent *event)
{
    // Each showing starts in the first box; a message box closing over the form does not move
    // the focus back there.
    if (event->type() == QEvent::Show)
        m_focusFirstBoxOnActivation = true;
    if (event->type() == QEvent::WindowActivate && m_focusFirstBoxOnActivation) {
        m_focusFirstBoxOnActivation = false;
        txtfield[0]->setFocus(Qt::ActiveWindowFocusReason);
    }
    // Keys that reach the form itself (no control focused) are the form's as well.
    if (event->type() == QEvent::KeyPress && Form_KeyPress(this, static_cast<QKeyEvent *>(event)->key()))
        return true;
    if (event->type() == QEvent::KeyRelease && Form_KeyUp(static_cast<QKeyEvent *>(event)->key()))
        return true;
    return QWidget::event(event);
}

void fSHAREDGetDate::closeEvent(QCloseEvent *event)
{
    // No close box: the form ends a showing only through its keys and buttons.
    event->ignore();
}

// Shows the form and returns the approved date, or a zero VbDate after a cancel. An empty title
// keeps SetupForm's format title.
VbDate fSHAREDGetDate::GetDate(const QString &OptionalTitle, VbDate vDefaultDate)
{
    VbDate result;
    ErrorTrap trap(QStringLiteral("GetDate"), moduleTag);
    trap([&] {
        m_titleGiven = !OptionalTitle.isEmpty();
        if (m_titleGiven)
            WindowTitle(OptionalTitle);
        DefaultDate(vDefaultDate);
        SetupForm();
        VbDate remembered;
        do {
            // DateOk is reset to -1 before each showing; only a cancel sets it to 0.
            DateOk = -1;
            DialogHost::instance().showModal(this);
            if (Cancelled) {
                DateOk = 0;
                break;
            }
            // The date DateApproved stored during this showing.
            remembered = m_chosenDate;
        } while (!DateOk);
        // A failure caught by the trap before this point leaves result as the zero VbDate.
        result = DateOk ? remembered : VbDate();
    });
    return result;
}

// Works like GetDate, but shows the form again until the chosen date lies in the limit's month and
// year, on or before its day. A cancel returns a zero VbDate, and the title is always the
// caller's.
VbDate fSHAREDGetDate::GetDateInCurrentMonth(const QString &vWindowTitle, VbDate vDefaultDate)
{
    m_titleGiven = true;
    WindowTitle(vWindowTitle);
    DefaultDate(vDefaultDate);
    SetupForm();
    // A zero default stands for today, here as in the boxes.
    const QDate limit = m_defaultDate.isZero() ? m_chosenDate.date() : m_defaultDate.checked().date();
    for (;;) {
        DialogHost::instance().showModal(this);
        if (Cancelled)
            return {};
        const QDate chosen = m_chosenDate.date();
        // With a limit on the 15th of a month, days 1 to 15 of that month and year are returned.
        // The 16th, or any day of another month or year, brings the message and a new showing.
        if (chosen.year() == limit.year() && chosen.month() == limit.month() && chosen.day() <= limit.day())
            return m_chosenDate;
        // The message names the limit in DD-MMM-YYYY form.
        message(QStringLiteral("The date must be in the current month (up to ")
                + Vb::Format(Variant(VbDate::fromDate(limit)), QStringLiteral("DD-MMM-YYYY")) + QLatin1Char(')'));
    }
}
