#pragma once

#include <QString>

#include <cstdint>

// Hands addresses to the desktop: a web page, a mailto address or a local file opens in the
// user's own program; a book title becomes a search on the web store.
class cSharedWWW
{
public:
    // hWnd is accepted and not used: the desktop opens the address without an owner window.
    void WebSiteVisit(int32_t hWnd, const QString &Url);
    void SeekOnAmazon(const QString &SearchString, int16_t IsNotISBN, const QString &AssociatesID);
};

cSharedWWW &gSharedWWW();
