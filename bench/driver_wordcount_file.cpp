// Counts the words of a file with the native text library, as `wc -w FILE` does with its own
// rule; bench/wordcount-vs-wc.sh times the two.
#include "text/TagwrightLibrary.h"
#include "native/tagwright/tagwright.h"
#include "platform/runtime/VbError.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::puts("bench_wordcount_file FILE: the words of FILE (run by bench/wordcount-vs-wc.sh)");
        return 0;
    }
    // The library is looked for in the build's app folder, beside the bench folder this program
    // runs from.
    TagwrightLibrary::instance().setFolders({QCoreApplication::applicationDirPath() + QStringLiteral("/../app")});
    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "%s: %s\n", argv[1], qPrintable(file.errorString()));
        return 1;
    }
    const qint64 size = file.size();
    // An empty file is not mapped; the count gets a null pointer and length 0. A failed map of a
    // non-empty file ends the run with the file's error.
    const uchar *bytes = size > 0 ? file.map(0, size) : nullptr;
    if (size > 0 && !bytes) {
        std::fprintf(stderr, "%s: %s\n", argv[1], qPrintable(file.errorString()));
        return 1;
    }
    try {
        // The function is fetched by name with the type of the declared cWordCount. Any VbError
        // from the lookup or the count goes to stderr with exit code 1.
        const auto wordCount = TagwrightLibrary::instance().function<decltype(&cWordCount)>("cWordCount");
        // Prints "COUNT FILE", the shape of wc -w output.
        std::printf("%d %s\n", wordCount(reinterpret_cast<const char *>(bytes), size_t(size)), argv[1]);
    } catch (const VbError &error) {
        std::fprintf(stderr, "%s\n", qPrintable(error.description()));
        return 1;
    }
    return 0;
}
