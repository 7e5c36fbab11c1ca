// Lists every file below a folder with FillFilesRecursed and prints the count, as
// `find FOLDER -type f | wc -l` does; bench/listing-vs-find.sh times the two.
#include "core/cSharedFileSubs.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::puts("driver_fill_files_recursed FOLDER: the files below FOLDER (run by bench/listing-vs-find.sh)");
        return 0;
    }
    CollectionRef files;
    gSharedFileSubs().FillFilesRecursed(QString::fromLocal8Bit(argv[1]), QString(), QString(), files);
    std::printf("%d\n", files ? files->count() : 0);
    return 0;
}
