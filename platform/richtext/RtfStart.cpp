/*
 * Skips a UTF-8 byte-order mark, then spaces, tabs and line ends, and checks that "{\rtf" follows.
 */
#include "platform/richtext/RtfStart.h"

qsizetype RtfStart::of(QByteArrayView bytes)
{
    qsizetype at = bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    while (at < bytes.size() && (bytes[at] == ' ' || bytes[at] == '\t' || bytes[at] == '\r' || bytes[at] == '\n'))
        ++at;
    return bytes.sliced(at).startsWith("{\\rtf") ? at : -1;
}
