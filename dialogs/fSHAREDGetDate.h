#pragma once

#include "platform/forms/TranslatableForm.h"
#include "platform/runtime/VbDate.h"

#include <QString>
#include <QWidget>

#include <array>
#include <cstdint>

class QLabel;
class QLineEdit;
class QPushButton;
class cSharedDateSubs;

// The date-entry dialog: two two-digit boxes for day and month in the order of the locale's short
// date, a four-digit year box and the locale's date separator between them. Only digits go in;
// Enter moves to the first empty box, completes a two-digit year and then accepts; "-", "." and
// "/" move on; Backspace in an empty box goes back; Esc and F9 cancel, F10 accepts. A date is
// accepted only when the boxes form a real calendar date. Cancelling gives the zero date.
//
// Every key reaches the form before the focused box. The form has no close box: it ends a showing
// by hiding itself, and its user reads the result and then deletes it.
class fSHAREDGetDate : public QWidget, public TranslatableForm
{
public:
    // The locale facts give the separator and the order of day and month.
    explicit fSHAREDGetDate(cSharedDateSubs &localeFacts, QWidget *parent = nullptr);
    explicit fSHAREDGetDate(QWidget *parent = nullptr);   // the shared locale facts
    ~fSHAREDGetDate() override;

    int16_t Cancelled = 0;   // set by Cancel, Esc and F9; never set back
    int16_t DateOk = 0;      // set by GetDate: -1 before each showing, 0 after a cancel

    void WindowTitle(const QString &Title);
    // The date offered first; the zero date stands for today.
    void DefaultDate(VbDate vData);

    // The accepted date, or the zero date when the user cancels. An empty title shows
    // "Enter the date (" and the order of the boxes, ")".
    VbDate GetDate(const QString &OptionalTitle = {}, VbDate vDefaultDate = {});
    // Asks again until the date lies in the month of the default date (today when it is zero),
    // no later than its day. Errors reach the caller.
    VbDate GetDateInCurrentMonth(const QString &vWindowTitle, VbDate vDefaultDate);

    QList<Control> formControls() const override;

    // The controls, for tests and the language engine.
    QLineEdit *dayMonthBox(int index) const { return txtfield.at(size_t(index)); }
    QLineEdit *yearBox() const { return txtYear; }
    QLabel *formatLabel() const { return lblFormatString; }
    QLabel *separatorLabel(int index) const { return lblSlash.at(size_t(index)); }
    QPushButton *acceptButton() const { return cmdAccept; }
    QPushButton *abortButton() const { return cmdAbort; }

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void SetupForm();
    void DisplayDefaultDate();
    bool DateApproved();
    // Key handlers; each returns true when it swallowed the key.
    bool Form_KeyPress(QObject *watched, int key);
    bool Form_KeyUp(int key);
    bool txtField_KeyPress(int Index, int key, const QString &text);
    bool txtYear_KeyPress(int key, const QString &text);
    void txtField_GotFocus(int Index);
    void txtField_LostFocus(int Index);
    void txtYear_GotFocus();
    void cmdAccept_Click();
    void cmdAbort_Click();
    void enterPressed();
    void hideAndPump();
    void layOut();
    int boxIndexOf(const QObject *watched) const;

    cSharedDateSubs &m_localeFacts;
    VbDate m_defaultDate;
    VbDate m_chosenDate;
    QString m_dateFormat;
    int16_t m_monthField = 1;
    int16_t m_dayField = 0;
    bool m_titleGiven = false;
    bool m_focusFirstBoxOnActivation = false;

    QLabel *lblFormatString;
    std::array<QLineEdit *, 2> txtfield;
    std::array<QLabel *, 2> lblSlash;
    QLineEdit *txtYear;
    QLabel *lblDate;
    QPushButton *cmdAbort;
    QPushButton *cmdAccept;
};
