#pragma once

#include "platform/runtime/CodePage.h"

#include <QByteArray>
#include <QString>

// Text files a user may hold, each in the encoding it is read in, for the routines that read or
// append to an existing file: what was there must read as it was, what they add must read back as
// added, and the bytes already there must stay.
namespace EncodedTextFiles {
struct Case
{
    const char *name;
    QByteArray bytes;   // the file before the append, two lines ended by CR LF
    QString text;       // what the bytes read as
    bool windows1252;   // read as Windows-1252, so appended text must be too
};

// "garçon" and "café" in UTF-8, in Windows-1252, in UTF-8 but for one stray Windows-1252 line, in
// UTF-8 behind a byte-order mark (also with stray bytes and with another program's line), Windows-1252 files in which pairs of
// characters happen to be valid UTF-8, and files two programs wrote in turn (an append goes in the
// reading of most of the lines above ASCII, UTF-8 where as many read each way); UTF-8 files of Vietnamese and Chinese lines that
// Windows-1252 would read as well, also behind the mark with another program's line; a line that
// holds both programs' bytes. A line that is valid UTF-8 reads so whatever its neighbours: after
// another program's line (also behind the mark) and beside a character cut short; and a line of
// Windows-1252 whose marks around a letter are a UTF-8 sign stays Windows-1252.
inline const Case cases[] = {
    {"utf-8", "gar\xC3\xA7on\r\ncaf\xC3\xA9\r\n", QStringLiteral("gar\u00E7on\r\ncaf\u00E9\r\n"), false},
    {"windows-1252", "gar\xE7on\r\ncaf\xE9\r\n", QStringLiteral("gar\u00E7on\r\ncaf\u00E9\r\n"), true},
    {"utf-8 with a stray 1252 line", "gar\xC3\xA7on\r\ncaf\xE9\r\n", QStringLiteral("gar\u00E7on\r\ncaf\u00E9\r\n"),
     false},
    {"utf-8 byte-order mark", "\xEF\xBB\xBFgar\xC3\xA7on\r\ncaf\xC3\xA9\r\n",
     QStringLiteral("gar\u00E7on\r\ncaf\u00E9\r\n"), false},
    {"byte-order mark and stray 1252 bytes", "\xEF\xBB\xBFgar\xE7on\r\ncaf\xE9\r\n",
     QStringLiteral("gar\u00E7on\r\ncaf\u00E9\r\n"), false},
    {"byte-order mark and another program's 1252 line of pairs that look like utf-8",
     "\xEF\xBB\xBFgar\xC3\xA7on\r\n\x84Spa\xDF\x93\r\n", QStringLiteral("gar\u00E7on\r\n\u201ESpa\u00DF\u201C\r\n"), false},
    {"windows-1252 with a line that is valid utf-8 by chance", "CAF\xC9\x85\r\ngar\xE7on caf\xE9\r\n",
     QStringLiteral("CAF\u0245\r\ngar\u00E7on caf\u00E9\r\n"), false},
    {"windows-1252 with as many such pairs as stray bytes", "CAF\xC9\x94 and caf\xE9\r\nGru\xDF\x85 Tsch\xFC\r\n",
     QStringLiteral("CAF\u00C9\u201D and caf\u00E9\r\nGru\u00DF\u2026 Tsch\u00FC\r\n"), true},
    {"utf-8, then more lines of another program's windows-1252", "\xC3\x89tat na\xC3\xAF" "f\r\ncaf\xE9 cr\xE8me\r\nd\xE9j\xE0\r\n",
     QStringLiteral("\u00C9tat na\u00EFf\r\ncaf\u00E9 cr\u00E8me\r\nd\u00E9j\u00E0\r\n"), true},
    {"windows-1252, then more lines added in utf-8", "caf\xE9\r\n\xC3\x96l na\xC3\xAF" "f\r\n\xC3\xA9t\xC3\xA9\r\n",
     QStringLiteral("caf\u00E9\r\n\u00D6l na\u00EFf\r\n\u00E9t\u00E9\r\n"), false},
    {"utf-8 Vietnamese", "d\xE1\xBB\x97\r\ng\xE1\xBB\x97\r\n", QStringLiteral("d\u1ED7\r\ng\u1ED7\r\n"), false},
    {"utf-8 Chinese", "NONE (\xE6\x97\xA0)\r\n/home/wen/\xE4\xBB\x85.txt\r\n",
     QStringLiteral("NONE (\u65E0)\r\n/home/wen/\u4EC5.txt\r\n"), false},
    {"byte-order mark, Chinese, and another program's 1252 line", "\xEF\xBB\xBF/home/wen/\xE4\xBB\x85.txt\r\ncaf\xE9\r\n",
     QStringLiteral("/home/wen/\u4EC5.txt\r\ncaf\u00E9\r\n"), false},
    {"windows-1252, then utf-8 Chinese and Vietnamese", "caf\xE9\r\n\xE9\xBB\x91 l\xE1\xBB\x97i\r\n",
     QStringLiteral("caf\u00E9\r\n\u9ED1 l\u1ED7i\r\n"), false},
    {"utf-8 with a character cut short", "d\xE1\xBB\x97\r\n/home/wen/\xE4\xBB\x85.txt \xE9\xBB\r\n",
     QStringLiteral("d\u1ED7\r\n/home/wen/\u4EC5.txt \u00E9\u00BB\r\n"), false},
    {"byte-order mark, another program's 1252 line, then Chinese", "\xEF\xBB\xBF" "caf\xE9\r\n/home/wen/\xE4\xBB\x85.txt\r\n",
     QStringLiteral("caf\u00E9\r\n/home/wen/\u4EC5.txt\r\n"), false},
    {"windows-1252 guillemets around a sharp s", "\xBB\xDF\xAB\r\ngar\xE7on\r\n",
     QStringLiteral("\u00BB\u00DF\u00AB\r\ngar\u00E7on\r\n"), true},
    {"a line of both programs' bytes", "caf\xC3\xA9 and caf\xE9 cr\xE8me\r\ngar\xC3\xA7on\r\n",
     QStringLiteral("caf\u00E9 and caf\u00E9 cr\u00E8me\r\ngar\u00E7on\r\n"), false},
};

// The bytes an append of the text must add to the file.
inline QByteArray appended(const Case &file, const QString &text)
{
    return file.windows1252 ? CodePage::encodeWindows1252(text) : CodePage::encode(text);
}
}
