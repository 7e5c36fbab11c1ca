#include "editor/frmSettings.h"

#include "core/cSHAREDSettings.h"
#include "platform/forms/FormsRegistry.h"
#include "platform/seams/MessagePump.h"
#include "platform/forms/ScaleUnits.h"
#include "platform/runtime/Variant.h"
#include "platform/runtime/VbConv.h"
#include "platform/runtime/VbError.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <limits>

namespace {
// The largest values the main window reads at start-up: "Seconds" as a 16-bit and "Words" as a
// 32-bit integer.
constexpr double largestSeconds = 32767;
constexpr double largestWords = 2147483647;

int pixels(const QWidget *widget, int twips)
{
    return int(Vb::roundHalfEven(ScaleUnits::scaleX(widget, twips, ScaleUnits::Twips, ScaleUnits::Pixels)));
}

// Places a control at its design position, given in twips.
template <class Control>
Control *place(QWidget *form, Control *control, const char *name, int left, int top, int width, int height)
{
    control->setObjectName(QLatin1String(name));
    control->setGeometry(pixels(form, left), pixels(form, top), pixels(form, width), pixels(form, height));
    return control;
}

// The box's text read as a number in the runtime's way (Val). A number too large to be read at
// all counts as infinitely large, with its sign, so the limits below apply to it.
double readBox(const QLineEdit *box)
{
    try {
        return Vb::Val(box->text());
    } catch (const VbError &error) {
        if (error.number() != VbErr::Overflow)
            throw;
        const bool negative = box->text().trimmed().startsWith(QLatin1Char('-'));
        return negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
    }
}

// The box's limit holds for typing only: a longer value set by the program is shown whole, as
// the runtime does, not cut to the limit.
void showText(QLineEdit *box, const QString &text, int typingLimit)
{
    box->setMaxLength(qMax(typingLimit, int(text.size())));
    box->setText(text);
}

constexpr int secondsLimit = 4;
constexpr int wordsLimit = 5;
}

frmSettings::frmSettings(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("frmSettings"));
    setWindowTitle(QStringLiteral("Settings"));
    setFixedSize(pixels(this, 4392), pixels(this, 2124));

    Label1 = place(this, new QLabel(QStringLiteral("Autosave every:"), this), "Label1", 384, 384, 1260, 252);
    Label1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    txtSeconds = place(this, new QLineEdit(QStringLiteral("300"), this), "txtSeconds", 1776, 336, 588, 300);
    txtSeconds->setAlignment(Qt::AlignCenter);
    txtSeconds->setMaxLength(secondsLimit);
    Label2 = place(this, new QLabel(QStringLiteral("seconds"), this), "Label2", 2544, 384, 1260, 252);
    Label4 = place(this, new QLabel(QStringLiteral("Initial wordcount:"), this), "Label4", 288, 864, 1356, 252);
    Label4->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    txtWords = place(this, new QLineEdit(QStringLiteral("500"), this), "txtWords", 1776, 816, 588, 300);
    txtWords->setAlignment(Qt::AlignCenter);
    txtWords->setMaxLength(wordsLimit);
    Label3 = place(this, new QLabel(QStringLiteral("words"), this), "Label3", 2544, 864, 1260, 252);
    cmdOK = place(this, new QPushButton(QStringLiteral("OK"), this), "cmdOK", 3120, 1536, 972, 396);
    connect(cmdOK, &QPushButton::clicked, this, &frmSettings::cmdOK_Click);

    FormsRegistry::add(this);
    Form_Load();
}

void frmSettings::Form_Load()
{
    showText(txtSeconds, gSHAREDSettings().sGet(QStringLiteral("Seconds"), Variant(int32_t(300))).toString(),
             secondsLimit);
    if (readBox(txtSeconds) < 60)
        showText(txtSeconds, QStringLiteral("60"), secondsLimit);
    showText(txtWords, gSHAREDSettings().sGet(QStringLiteral("Words"), Variant(int32_t(500))).toString(), wordsLimit);
    if (readBox(txtWords) <= 0)
        showText(txtWords, QStringLiteral("500"), wordsLimit);
}

void frmSettings::cmdOK_Click()
{
    const double seconds = readBox(txtSeconds);
    if (seconds < 60)
        showText(txtSeconds, QStringLiteral("60"), secondsLimit);
    else if (seconds > largestSeconds)
        showText(txtSeconds, Vb::numberText(largestSeconds), secondsLimit);
    const double words = readBox(txtWords);
    if (words <= 0)
        showText(txtWords, QStringLiteral("500"), wordsLimit);
    else if (words > largestWords)
        showText(txtWords, Vb::numberText(largestWords), wordsLimit);
    gSHAREDSettings().sSet(QStringLiteral("Seconds"), Variant(readBox(txtSeconds)));
    gSHAREDSettings().sSet(QStringLiteral("Words"), Variant(readBox(txtWords)));
    // Hiding ends the modal showing; the main window unloads the dialog.
    hide();
    MessagePump::doEvents();
}
