#include "dialogs/cSharedGetDate.h"

#include "dialogs/fSHAREDGetDate.h"
#include "platform/runtime/ErrorTrap.h"

#include <memory>

VbDate cSharedGetDate::GetDate(const QString &Title, VbDate DefaultDate)
{
    VbDate result;
    ErrorTrap trap(QStringLiteral("GetDate"), QStringLiteral("mSHAREDGetDate"));
    trap([&] {
        // The showing has ended and its pumps have returned before the form goes.
        const auto dialog = std::make_unique<fSHAREDGetDate>();
        result = dialog->GetDate(Title, DefaultDate);
        if (dialog->Cancelled)
            result = VbDate();
    });
    return result;
}
