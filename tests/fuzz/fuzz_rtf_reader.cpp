// libFuzzer target: any bytes, read as RTF, must neither crash nor hang; what the reader gives
// must survive the writer and a second read.
#include "platform/richtext/RtfReader.h"
#include "platform/richtext/RtfWriter.h"

#include <QGuiApplication>
#include <QTextDocument>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static int argc = 1;
    static char name[] = "fuzz_rtf_reader";
    static char *argv[] = {name, nullptr};
    new QGuiApplication(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView input(reinterpret_cast<const char *>(data), qsizetype(size));
    QTextDocument first;
    RtfReader::read(input, &first);
    QTextDocument second;
    RtfReader::read(RtfWriter::write(first).toLatin1(), &second);
    if (second.toRawText() != first.toRawText())
        std::abort();
    return 0;
}
