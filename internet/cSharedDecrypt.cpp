#include "internet/cSharedDecrypt.h"

#include "text/cSharedHTML.h"
#include "internet/cSharedEncrypt.h"
#include "platform/runtime/CodePage.h"
#include "platform/runtime/ErrorTrap.h"
#include "platform/runtime/VbError.h"

#include <QStringList>

#include <algorithm>
#include <limits>

namespace {
// The runtime's Asc: the Windows-1252 code, "?" for a character the code page lacks.
int codeOf(QChar character)
{
    const int code = CodePage::windows1252Byte(character.unicode());
    return code < 0 ? '?' : code;
}

bool onlySpaces(const QString &text)
{
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c == QLatin1Char(' '); });
}

void check16BitCount(qsizetype count)
{
    if (count > std::numeric_limits<int16_t>::max())
        throw VbError(VbErr::Overflow);
}
}

cSharedDecrypt &gSharedDecrypt()
{
    static auto *decrypt = new cSharedDecrypt;
    return *decrypt;
}

QString cSharedDecrypt::Decrypt(const QString &StringToDecrypt)
{
    constexpr int offset = cSharedEncrypt::ScrambleOffset;
    QString result;
    ErrorTrap trap(QStringLiteral("Decrypt"), QStringLiteral("modDecrypt"));
    if (!StringToDecrypt.isEmpty()) {
        if (codeOf(StringToDecrypt.front()) > 128) {
            trap([&] {
                check16BitCount(StringToDecrypt.size());
                for (const QChar character : StringToDecrypt) {
                    const int code = codeOf(character);
                    result += code > offset ? CodePage::decodeWindows1252(QByteArray(1, char(code - offset)))
                                            : QString(character);
                }
            });
        } else {
            result = StringToDecrypt;
        }
    }
    // The entity step reads its text up to a NUL: each piece between NULs goes alone, so that a NUL
    // edited into the file stays for the proxy's check to refuse, not cutting the password short.
    QStringList pieces = result.split(QChar(0));
    for (QString &piece : pieces) {
        const QString beforeDecoding = piece;
        gSharedHTML().HtmlToChar(piece);
        if (onlySpaces(piece))
            piece = beforeDecoding;
    }
    return pieces.join(QChar(0));
}

QString cSharedDecrypt::Unobfusicate(const QString &MangledString)
{
    if (MangledString.isEmpty())
        throw VbError(VbErr::InvalidProcedureCall);
    const int stride = codeOf(MangledString.front()) - StrideBase;
    if (stride == 0)
        throw VbError(VbErr::InvalidProcedureCall);
    QString picked;
    for (qsizetype position = stride; stride > 0 && position <= MangledString.size(); position += stride) {
        check16BitCount(position);
        picked += MangledString.at(position - 1);
    }
    return picked;
}
