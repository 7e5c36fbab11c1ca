/*
 * Checks that each form the test names shows its captions, labels, group titles and status-bar
 * panel texts whole. clippedTexts walks every child widget of a form. For each kind of control it
 * measures the text with the control's font and compares it with the area its style draws it in,
 * collecting a "name "text"" entry for each one that falls short. The fixture opens each form
 * afresh at the default font and then at two interface fonts set through the language engine's
 * TranslateForm. It shows the form, lets an optional callback fill texts that only appear once it
 * is shown, and expects no entries.
 */
#include "MainWindowFixture.h"

#include "core/fSHAREDErrorRpt.h"
#include "dialogs/cSharedLang.h"
#include "dialogs/fSHAREDAbout.h"
#include "dialogs/fSHAREDGetDate.h"
#include "editor/frmSettings.h"
#include "internet/fSHAREDInternet.h"
#include "internet/fSHAREDProxy.h"
#include "internet/fSHAREDUpdater.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>

#include <functional>
#include <memory>

namespace {
// An unnamed control falls back to its class name, so a failure still points at something
// findable.
QString nameOf(const QWidget *control)
{
    return control->objectName().isEmpty() ? QString::fromLatin1(control->metaObject()->className())
                                            : control->objectName();
}

// Measures each part on its own and keeps the largest advance; an empty list gives 0, which always
// fits.
int widest(const QFontMetrics &metrics, const QStringList &parts)
{
    int width = 0;
    for (const QString &part : parts)
        width = qMax(width, metrics.horizontalAdvance(part));
    return width;
}

// Where a button draws its text, as its style lays it out.
QRect buttonTextRect(const QAbstractButton *button)
{
    // The option is built as the style itself would paint the button, so the measured area matches
    // what is drawn.
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    QStyle::SubElement element = QStyle::SE_PushButtonContents;
    if (qobject_cast<const QCheckBox *>(button))
        element = QStyle::SE_CheckBoxContents;
    else if (qobject_cast<const QRadioButton *>(button))
        element = QStyle::SE_RadioButtonContents;
    else if (const auto *push = qobject_cast<const QPushButton *>(button)) {
        // A push button's default and auto-default flags go into the option because the style may
        // lay out such buttons differently, which can change the room left for the text.
        if (push->autoDefault())
            option.features |= QStyleOptionButton::AutoDefaultButton;
        if (push->isDefault())
            option.features |= QStyleOptionButton::DefaultButton;
    }
    return button->style()->subElementRect(element, &option, button);
}

// Every text of the form that its control does not show whole, as "control: why".
QStringList clippedTexts(QWidget *form)
{
    QStringList clipped;
    // Records only failures; a control with several panels can add one entry per cut panel.
    const auto check = [&](const QWidget *control, bool fits, const QString &text) {
        if (!fits)
            clipped.append(nameOf(control) + QStringLiteral(" \"") + text + QLatin1Char('"'));
    };
    for (const QWidget *control : form->findChildren<QWidget *>()) {
        const QFontMetrics metrics(control->font());
        // Panels are numbered from 1 to panelCount; a panel is cut when the text it shows differs
        // from the text it was given.
        if (const auto *bar = qobject_cast<const StatusBar *>(control)) {
            for (int i = 1; i <= bar->panelCount(); ++i)
                check(control, bar->shownPanelText(i) == bar->panelText(i), bar->panelText(i));
        } else if (qobject_cast<const StatusBar *>(control->parentWidget())) {
            // Without this skip the panel widgets would be measured a second time as ordinary
            // controls.
            continue;   // a panel, checked with its bar
        } else if (const auto *button = qobject_cast<const QAbstractButton *>(control)) {
            // A button with no caption, such as one showing only an icon, has nothing to cut.
            if (button->text().isEmpty())
                continue;
            const QRect inside = buttonTextRect(button);
            // A caption that wraps fits when its lines do.
            const QRect text = button->property("wordWrap").toBool()
                                   ? metrics.boundingRect(QRect(0, 0, inside.width(), 1 << 16),
                                                          Qt::AlignCenter | Qt::TextWordWrap, button->text())
                                   : QRect(0, 0, metrics.horizontalAdvance(button->text()), 0);
            // An unwrapped caption gets height 0, so only its width counts. A wrapped caption is
            // laid out in a box 65536 high, so its true height shows: a 120-pixel caption in a
            // 80-pixel area wraps to two lines and fits only if both lines' height fits too.
            check(control, text.width() <= inside.width() && text.height() <= inside.height(), button->text());
        } else if (const auto *label = qobject_cast<const QLabel *>(control)) {
            if (label->text().isEmpty())
                continue;
            // The label's own margin is taken off each side of the contents rectangle, the area
            // left after its frame.
            const QRect inside = label->contentsRect().adjusted(label->margin(), label->margin(), -label->margin(),
                                                                -label->margin());
            // A wrapped label can break only between words, so its widest word must fit the width,
            // and the height it asks for at its current width must not exceed the height it has.
            if (label->wordWrap()) {
                const QStringList words = label->text().split(QRegularExpression(QStringLiteral("\\s+")),
                                                              Qt::SkipEmptyParts);
                check(control, widest(metrics, words) <= inside.width()
                                   && label->heightForWidth(label->width()) <= label->height(), label->text());
            } else {
                // An unwrapped label breaks only at its own newlines, so each such line must fit.
                const QStringList lines = label->text().split(QLatin1Char('\n'));
                check(control, widest(metrics, lines) <= inside.width(), label->text());
            }
        } else if (const auto *box = qobject_cast<const QGroupBox *>(control)) {
            if (box->title().isEmpty())
                continue;
            QStyleOptionGroupBox option;
            option.initFrom(box);
            option.text = box->title();
            // Both the frame and the label are requested so the style places the title as it would
            // when painting the box.
            option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
            const QRect title = box->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, box);
            // The title must lie within the box and be at least as wide as its text.
            check(control, box->rect().contains(title) && metrics.horizontalAdvance(box->title()) <= title.width(),
                  box->title());
        }
    }
    return clipped;
}

class FormTextsFit : public MainWindowFixture
{
protected:
    void TearDown() override
    {
        // expectWholeTexts leaves the last interface font set; clearing it here keeps later tests
        // at the default font.
        gSharedLang().FormFontName.clear();
        MainWindowFixture::TearDown();
    }

    // Opens the form offscreen at the default font, then at each interface font the language
    // engine can give it, and names every control that cuts its text; whenShown sets the texts
    // that come once the form is shown.
    void expectWholeTexts(const QString &formName, const std::function<QWidget *()> &open,
                          const std::function<void(QWidget *)> &whenShown = {})
    {
        // An empty name stands for the default font: the form is then neither translated nor
        // checked for its family.
        for (const QString &interfaceFont : {QString(), QStringLiteral("DejaVu Serif"), QStringLiteral("DejaVu Sans Mono")}) {
            // Each font gets a freshly made form, deleted at the end of the pass, so no font or
            // size carries over between passes.
            std::unique_ptr<QWidget> form(open());
            if (!interfaceFont.isEmpty()) {
                gSharedLang().FormFontName = interfaceFont;
                gSharedLang().TranslateForm(form.get());
                // If the font did not take, measuring would test the wrong font, so the test stops
                // here.
                ASSERT_EQ(form->font().family(), interfaceFont);
            }
            form->show();
            // Showing and processing events first lets layouts settle, since sizes are only final
            // once shown.
            QApplication::processEvents();
            if (whenShown) {
                whenShown(form.get());
                QApplication::processEvents();
            }
            const QStringList clipped = clippedTexts(form.get());
            EXPECT_TRUE(clipped.isEmpty()) << formName.toStdString() << " at "
                                           << (interfaceFont.isEmpty() ? "the default font" : interfaceFont.toStdString())
                                           << " cuts: " << clipped.join(QStringLiteral("; ")).toStdString();
            form->hide();
        }
    }
};

TEST_F(FormTextsFit, EveryFormShowsEveryTextWhole)
{
    // These texts are set after showing so they are measured at the size the window opened with,
    // not at a size grown to hold them.
    const auto widestFigures = [](QWidget *form) {
        // At the size the window opened with: seven-digit figures, a negative "to do" and the
        // time of a backup, with no update status.
        StatusBar *bar = static_cast<frmMain *>(form)->StatusBar1();
        bar->setPanelText(1, QStringLiteral("Target: 9999999"));
        bar->setPanelText(2, QStringLiteral("Count: 9999999"));
        bar->setPanelText(3, QStringLiteral("To do: -9999999"));
        bar->setPanelText(4, QStringLiteral("Backed up 23:59:59"));
    };
    expectWholeTexts(QStringLiteral("frmMain"), [this] {
        // The status bar as it opens: target, count and words to do.
        auto *main = new frmMain;
        // Loaded with an empty command line, so no document is opened.
        main->Load(QString());
        return main;
    }, widestFigures);
    expectWholeTexts(QStringLiteral("frmSettings"), [] { return new frmSettings; });
    expectWholeTexts(QStringLiteral("fSHAREDAbout"), [] { return new fSHAREDAbout; });
    expectWholeTexts(QStringLiteral("fSHAREDGetDate"), [] { return new fSHAREDGetDate; });
    expectWholeTexts(QStringLiteral("fSHAREDErrorRpt"), [] {
        auto *report = new fSHAREDErrorRpt;
        // The frames that open later show their texts whole as well.
        for (QWidget *hidden : report->findChildren<QGroupBox *>())
            hidden->show();
        return report;
    });
    expectWholeTexts(QStringLiteral("fSHAREDProxy"), [] {
        auto *proxy = new fSHAREDProxy;
        // Only this one frame is shown before measuring.
        proxy->findChild<QGroupBox *>(QStringLiteral("Frame1"))->show();
        return proxy;
    });
    expectWholeTexts(QStringLiteral("fSHAREDUpdater"), [] { return new fSHAREDUpdater; });
    expectWholeTexts(QStringLiteral("fSHAREDInternet"), [] { return new fSHAREDInternet; });
}
}
