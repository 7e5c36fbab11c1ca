#include "editor/frmSettings.h"

#include "core/cSHAREDSettings.h"
#include "editor/EditorSettings.h"
#include "editor/WordTarget.h"
#include "platform/forms/FormBuilder.h"
#include "platform/forms/FormsRegistry.h"
#include "platform/seams/DialogHost.h"
#include "platform/seams/MessagePump.h"
#include "platform/runtime/SystemLocale.h"
#include "platform/runtime/Variant.h"
#include "platform/runtime/VbConv.h"
#include "platform/runtime/VbError.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <limits>

namespace {
// Names a control and places it at its design position, given in twips.
template <class Control>
Control *place(Control *control, const char *name, int left, int top, int width, int height)
{
    FormBuilder::place(FormBuilder::named(control, name), left, top, width, height);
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
    FormBuilder::designSize(this, 4392, 2124);

    Label1 = place(new QLabel(QStringLiteral("Autosave every:"), this), "Label1", 384, 384, 1260, 252);
    Label1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    txtSeconds = place(new QLineEdit(QStringLiteral("300"), this), "txtSeconds", 1776, 336, 588, 300);
    txtSeconds->setAlignment(Qt::AlignCenter);
    txtSeconds->setMaxLength(secondsLimit);
    Label2 = place(new QLabel(QStringLiteral("seconds"), this), "Label2", 2544, 384, 1260, 252);
    Label4 = place(new QLabel(QStringLiteral("Initial wordcount:"), this), "Label4", 288, 864, 1356, 252);
    Label4->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Each label names its entry to assistive technology.
    Label1->setBuddy(txtSeconds);
    txtWords = place(new QLineEdit(QStringLiteral("500"), this), "txtWords", 1776, 816, 588, 300);
    txtWords->setAlignment(Qt::AlignCenter);
    txtWords->setMaxLength(wordsLimit);
    Label4->setBuddy(txtWords);
    Label3 = place(new QLabel(QStringLiteral("words"), this), "Label3", 2544, 864, 1260, 252);
    cmdOK = place(new QPushButton(QStringLiteral("OK"), this), "cmdOK", 3120, 1536, 972, 396);
    FormBuilder::fitTexts(this);
    connect(cmdOK, &QPushButton::clicked, this, &frmSettings::cmdOK_Click);

    FormsRegistry::add(this);
    Form_Load();
}

void frmSettings::Form_Load()
{
    using namespace EditorSettings;
    showText(txtSeconds, gSHAREDSettings().sGet(QString(Seconds.name), Variant(Seconds.fallback)).toString(),
             secondsLimit);
    if (readBox(txtSeconds) < shortestInterval)
        showText(txtSeconds, Vb::numberText(shortestInterval), secondsLimit);
    showText(txtWords, gSHAREDSettings().sGet(QString(Words.name), Variant(Words.fallback)).toString(), wordsLimit);
    if (readBox(txtWords) <= 0)
        showText(txtWords, QString::number(Words.fallback), wordsLimit);
}

void frmSettings::cmdOK_Click()
{
    using namespace EditorSettings;
    // A word count that is no whole number is refused before anything is stored; an empty box
    // reads 0.
    const QLocale locale = SystemLocale::current();
    const QString wordsText = txtWords->text();
    const std::optional<int32_t> words =
        wordsText.trimmed().isEmpty() ? std::optional<int32_t>(0) : WordTarget::fromText(wordsText, locale);
    if (!words) {
        DialogHost::instance().messageBox(WordTarget::refusal(wordsText, locale), int(MsgBox::OKOnly) | MsgBox::Exclamation,
                                          QString());
        return;
    }
    const double seconds = readBox(txtSeconds);
    if (seconds < shortestInterval)
        showText(txtSeconds, Vb::numberText(shortestInterval), secondsLimit);
    else if (seconds > Seconds.largest)
        showText(txtSeconds, Vb::numberText(Seconds.largest), secondsLimit);
    const int32_t storedWords = *words > 0 ? *words : Words.fallback;
    if (*words <= 0)
        showText(txtWords, QString::number(Words.fallback), wordsLimit);
    gSHAREDSettings().sSet(QString(Seconds.name), Variant(readBox(txtSeconds)));
    gSHAREDSettings().sSet(QString(Words.name), Variant(double(storedWords)));
    // Hiding ends the modal showing; the main window unloads the dialog.
    hide();
    MessagePump::doEvents();
}
