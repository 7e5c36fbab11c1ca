/*
 * Turns a proxy password into its stored form and back is left to cSharedDecrypt: here the text is
 * entity-encoded through the shared HTML helper, then each Windows-1252 code is raised by
 * ScrambleOffset.
 */
#include "internet/cSharedEncrypt.h"

#include "text/cSharedHTML.h"
#include "platform/runtime/CodePage.h"
#include "platform/runtime/ErrorTrap.h"
#include "platform/runtime/VbError.h"

#include <limits>

cSharedEncrypt &gSharedEncrypt()
{
    static auto *encrypt = new cSharedEncrypt;
    return *encrypt;
}

QString cSharedEncrypt::Encrypt(QString StringToEnCrypt)
{
    // "&" is escaped before the entity step. If it were escaped after, the entities that step
    // writes would be escaped too and would no longer read back.
    StringToEnCrypt.replace(QLatin1Char('&'), QStringLiteral("&amp;"));
    gSharedHTML().CharToHtml(StringToEnCrypt);

    QString stored;
    ErrorTrap trap(QStringLiteral("Encrypt"), QStringLiteral("modEncrypt"));
    const bool done = trap([&] {
        if (StringToEnCrypt.size() > std::numeric_limits<int16_t>::max())
            throw VbError(VbErr::Overflow);
        stored.reserve(StringToEnCrypt.size());
        for (const QChar character : std::as_const(StringToEnCrypt)) {
            const int code = CodePage::windows1252Byte(character.unicode());
            // A character outside Windows-1252 (code below 0), or one lifted past 255, has no
            // one-byte stored form. The trap logs the error, and it is thrown again below.
            if (code < 0 || code + ScrambleOffset > 255)
                throw VbError(VbErr::InvalidProcedureCall);
            stored += CodePage::decodeWindows1252(QByteArray(1, char(code + ScrambleOffset)));
        }
    });
    if (!done)
        throw *trap.lastError();
    return stored;
}

Variant cSharedEncrypt::Obfusicate(const QString &StringtoMangle)
{
    return {};
}
