#include "core/cSharedWWW.h"

#include "core/LoggedAddress.h"
#include "core/cSHAREDSubs.h"
#include "platform/runtime/ErrorTrap.h"
#include "platform/seams/AppFacts.h"
#include "platform/seams/DialogHost.h"
#include "platform/seams/Shell.h"

#include <QRegularExpression>
#include <QStringList>
#include <QUrl>

namespace {
const QString moduleTag = QStringLiteral("cWWW");

// Scheme and host of the web store's book search.
const QString bookStore = QStringLiteral("https://www.amazon.com");

// A local path opens as a file; an address (http, https, mailto, or a bare host name) as such.
QUrl urlOf(const QString &text)
{
    if (text.startsWith(QLatin1Char('/')))
        return QUrl::fromLocalFile(text);
    return QUrl::fromUserInput(text);
}

void halveDoubleBlanks(QString &text)
{
    while (text.contains(QLatin1String("  ")))
        text.replace(QLatin1String("  "), QLatin1String(" "));
}

// The book title or ISBN as search words, percent-encoded.
QString searchWords(const QString &SearchString, int16_t IsNotISBN)
{
    QString text = SearchString;
    for (const char *unwanted : {"[", "]", "-", ",", "\"", "by"})
        text.replace(QLatin1String(unwanted), QLatin1String(" "));
    halveDoubleBlanks(text);
    while (text.startsWith(QLatin1Char(' ')))
        text.remove(0, 1);
    while (text.endsWith(QLatin1Char(' ')))
        text.chop(1);

    if (IsNotISBN) {
        // Short words and words with digits (volume numbers, years, ISBN parts) do not help a
        // title search.
        QStringList words = text.split(QLatin1Char(' '));
        for (QString &word : words) {
            if (word.size() <= 3)
                word.clear();
            if (!word.isEmpty() && word.contains(QRegularExpression(QStringLiteral("[0-9]"))))
                word.clear();
        }
        text = words.join(QLatin1Char(' '));
    }
    halveDoubleBlanks(text);
    // Encoded whole, so no character of a title can end the search words and add parameters.
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}
}

void cSharedWWW::WebSiteVisit(int32_t hWnd, const QString &Url)
{
    ErrorTrap trap(QStringLiteral("WebSiteVisit"), moduleTag);
    trap([&] { gSHAREDSubs().BusyBGmouse(); });
    bool opened = true;
    trap([&] { opened = Shell::instance().open(urlOf(Url)); });
    trap([&] { gSHAREDSubs().NormalMouse(); });
    if (!opened)
        trap([&] { TellNotOpened(Url); });
}

void cSharedWWW::TellNotOpened(const QString &target)
{
    // A mail address carries the whole message in its query: the address alone says enough. Of
    // another address, no user name or password is shown, whether it parses or not.
    const QUrl url = urlOf(target);
    QString shown;
    if (url.isLocalFile())
        shown = url.toLocalFile();
    else if (url.scheme() == QLatin1String("mailto"))
        shown = url.toDisplayString(QUrl::RemoveQuery);
    else {
        // As the log shows it, which never names a host the address does not go to; without its query.
        shown = LoggedAddress::of(target);
        const qsizetype query = shown.indexOf(QLatin1Char('?'));
        if (query >= 0)
            shown.truncate(query);
    }
    DialogHost::instance().messageBox(QStringLiteral("No browser or program on this computer could open ") + shown
                                          + QLatin1Char('.'),
                                      int(MsgBox::OKOnly) | MsgBox::Exclamation, AppFacts::title());
}

void cSharedWWW::SeekOnAmazon(const QString &SearchString, int16_t IsNotISBN, const QString &AssociatesID)
{
    ErrorTrap trap(QStringLiteral("SeekOnAmazon"), moduleTag);
    QString address;
    trap([&] {
        address = bookStore + QStringLiteral("/gp/search?ie=UTF8&keywords=") + searchWords(SearchString, IsNotISBN)
            + QStringLiteral("&tag=") + AssociatesID
            + QStringLiteral("&index=books&linkCode=ur2&camp=1789&creative=9325");
    });
    trap([&] { WebSiteVisit(0, address); });
}

cSharedWWW &gSharedWWW()
{
    static auto *www = new cSharedWWW;
    return *www;
}
