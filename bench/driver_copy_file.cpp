// Copies one file with CopyFileWithRetCode on the chosen platform family, progress reports on,
// and prints the return code, the reports seen and the peak memory; bench/copy-vs-cp.sh times
// it against cp.
#include "core/cSharedFileSubs.h"
#include "core/cSharedOSInfo.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>
#include <sys/resource.h>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 4) {
        std::puts("driver_copy_file FAMILY SOURCE DESTINATION: FAMILY 1 copies in blocks, 2 in chunks "
                  "(run by bench/copy-vs-cp.sh)");
        return 0;
    }
    cSharedOSInfo::setPlatformFamily(std::atoi(argv[1]));
    cSharedFileSubs &files = gSharedFileSubs();
    long reports = 0;
    QObject::connect(&files, &cSharedFileSubs::Progress, [&] { ++reports; });
    const int32_t code = files.CopyFileWithRetCode(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    rusage usage {};
    ::getrusage(RUSAGE_SELF, &usage);
    std::printf("code %d, %ld progress events, CopyFileProgress %.3f, peak memory %ld KB\n", code, reports,
                files.CopyFileProgress, usage.ru_maxrss);
    return code == 0 ? 0 : 1;
}
