// Lists every file below a folder with FillFilesRecursed and prints the count, as
// `find FOLDER -type f | wc -l` does, followed by the microseconds the call itself took (the
// process also starts Qt and frees the list); bench/listing-vs-find.sh times the two.
#include "core/cSharedFileSubs.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::puts("driver_fill_files_recursed FOLDER: the files below FOLDER (run by bench/listing-vs-find.sh)");
        return 0;
    }
    CollectionRef files;
    QElapsedTimer timer;
    timer.start();
    gSharedFileSubs().FillFilesRecursed(QString::fromLocal8Bit(argv[1]), QString(), QString(), files);
    const qint64 elapsed = timer.nsecsElapsed() / 1000;
    std::printf("%d %lld\n", files ? files->count() : 0, static_cast<long long>(elapsed));
    return 0;
}
