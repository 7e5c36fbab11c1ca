#pragma once

#include "platform/forms/TranslatableForm.h"
#include "platform/runtime/ErrorTrap.h"

#include <QString>
#include <QWidget>

// The walk over a form's controls that the language engine's form routines share.
namespace cSharedLangWalk {
// Thrown inside the walk to pass over the rest of a control that lacks a property.
struct SkipControl {};

// One statement of a walk: a missing property (438) passes over the rest of the control, and so
// does a negative error where negativeSkips; any other error is logged under routine and the walk
// goes on.
template <class Statement>
void walkStep(const QString &routine, Statement statement, bool negativeSkips = true)
{
    try {
        statement();
    } catch (const SkipControl &) {
        throw;
    } catch (...) {
        const VbError error = ErrorTrap::toVbError(std::current_exception());
        if (error.number() == VbErr::ObjectDoesNotSupportProperty || (negativeSkips && error.number() < 0))
            throw SkipControl();
        ErrorTrap::logAction(ErrorTrap::standardText(error), routine, QStringLiteral("mLang"));
    }
}

// Each control of a translatable form in turn; none for any other widget.
template <class Each>
void forEachControl(QWidget *aForm, Each each)
{
    const auto *form = dynamic_cast<const TranslatableForm *>(aForm);
    if (!form)
        return;
    for (const TranslatableForm::Control &control : form->formControls()) {
        try {
            each(control);
        } catch (const SkipControl &) {
        }
    }
}
}
