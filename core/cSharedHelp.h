#pragma once

#include <QString>

#include <cstdint>

// Opens the program's help page in the browser, or a help file with its own program.
class cSharedHelp
{
public:
    // Opens a help file with its own program, or says that it is missing.
    void ShowHelpFile(const QString &Helpfile);
    // Opens "Help/Index.htm" of the program folder, or says that it is missing. hWnd and
    // DisplayTopic are accepted and not used: the page has no topics.
    void ShowHelp(int32_t hWnd, const QString &DisplayTopic = {});
};

cSharedHelp &gSharedHelp();
