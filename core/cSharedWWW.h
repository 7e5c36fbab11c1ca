#pragma once

#include <QString>

#include <cstdint>

// Hands addresses to the desktop: a web page, a mailto address or a local file opens in the
// user's own program, or the user hears that nothing could; a book title becomes a search on the
// web store.
class cSharedWWW
{
public:
    // hWnd is accepted and not used: the desktop opens the address without an owner window.
    // When nothing answers, the user is told so.
    void WebSiteVisit(int32_t hWnd, const QString &Url);
    // Tells the user that no program could open an address or a file.
    void TellNotOpened(const QString &target);
    void SeekOnAmazon(const QString &SearchString, int16_t IsNotISBN, const QString &AssociatesID);
};

cSharedWWW &gSharedWWW();
