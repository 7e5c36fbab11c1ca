/*
 * Shows help to the user. A named help file is run through RunFile from its own folder, and the
 * program's Help/Index.htm is handed to WebSiteVisit. A missing file brings a message box titled
 * with the program's name. Each routine does its work inside an ErrorTrap named after that
 * routine, so an error thrown there is caught by the trap.
 */
#include "core/cSharedHelp.h"

#include "core/cSharedFileSubs.h"
#include "core/cSharedWWW.h"
#include "platform/seams/AppFacts.h"
#include "platform/seams/DialogHost.h"
#include "platform/runtime/ErrorTrap.h"

namespace {
const QString moduleTag = QStringLiteral("cHelp");

void sayMissing(const QString &path)
{
    DialogHost::instance().messageBox(QStringLiteral("Cannot find help file ") + path, MsgBox::OKOnly,
                                      AppFacts::title());
}
}

void cSharedHelp::ShowHelpFile(const QString &Helpfile)
{
    ErrorTrap trap(QStringLiteral("ShowHelpFile"), moduleTag);
    trap([&] {
        cSharedFileSubs &files = gSharedFileSubs();
        if (files.FileExists(Helpfile)) {
            // RunFile answers above 32 only when the file was started, so 32 or less (not found,
            // or no program for it) makes the user be told.
            if (files.RunFile(Helpfile, files.PathOnly(Helpfile)) <= 32)
                gSharedWWW().TellNotOpened(Helpfile);
        } else
            sayMissing(Helpfile);
    });
}

void cSharedHelp::ShowHelp(int32_t hWnd, const QString &DisplayTopic)
{
    ErrorTrap trap(QStringLiteral("ShowHelp"), moduleTag);
    trap([&] {
        const QString path = AppFacts::resourceFolder(QStringLiteral("Help")) + QStringLiteral("/Index.htm");
        if (gSharedFileSubs().FileExists(path))
            gSharedWWW().WebSiteVisit(hWnd, path);
        else
            sayMissing(path);
    });
}

cSharedHelp &gSharedHelp()
{
    static auto *help = new cSharedHelp;
    return *help;
}
