/*
 * Builds the text of an error and shows it to the user in a newly created error-report form. Both
 * public routines end in show, which runs creating, showing and destroying the form as three
 * separately trapped steps, so a failure in one step is handled by the trap and the later steps
 * still run.
 */
#include "core/cSHAREDShowError.h"

#include "core/fSHAREDErrorRpt.h"
#include "platform/runtime/ErrorTrap.h"

#include <memory>

void cSHAREDShowError::ShowErr(const QString &ErrorMessage, const QString &HelpPage)
{
    show(QStringLiteral("ShowErr"), ErrorMessage, HelpPage);
}

void cSHAREDShowError::ShowErrObj(const VbError &oErr, const QString &vSubname, const QString &vModule,
                                  const QString &HelpPage)
{
    const QString message = QStringLiteral("Error ") + QString::number(oErr.number()) + QStringLiteral(" - ")
        + oErr.description() + QStringLiteral(" in ") + vSubname + QStringLiteral(" of ") + vModule;
    show(QStringLiteral("showerrobj"), message, HelpPage);
}

void cSHAREDShowError::show(const QString &routine, const QString &ErrorMessage, const QString &HelpPage)
{
    ErrorTrap trap(routine, QStringLiteral("cShowError"));
    std::unique_ptr<fSHAREDErrorRpt> form;
    trap([&] { form = std::make_unique<fSHAREDErrorRpt>(); });
    trap([&] {
        // When creating the form failed, nothing is shown.
        if (form)
            form->ShowError(ErrorMessage, HelpPage);
    });
    // The modal showing has ended, so no handler of the form is running any more.
    trap([&] { form.reset(); });
}

cSHAREDShowError &gSHAREDShowError()
{
    static auto *service = new cSHAREDShowError;
    return *service;
}
