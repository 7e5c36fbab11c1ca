// Downloads one address through the transfer wrapper, direct, and prints the seconds it took.
//     bench_transfer_download URL TARGET
#include "core/cSHAREDSettings.h"
#include "core/cSharedLogging.h"
#include "internet/cSHAREDInternet.h"

#include <QApplication>
#include <QElapsedTimer>

#include <cstdio>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s URL TARGET\n", argv[0]);
        return 2;
    }
    gSharedLogging().setNOLOGGING(true);
    gSHAREDSettings().sSet(QStringLiteral("ProxyType"), int16_t(1));
    cSHAREDInternet wrapper;
    wrapper.ApplyProxy();
    QElapsedTimer took;
    took.start();
    const bool done = wrapper.GetFile(QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]), true, false,
                                      false, false);
    std::printf("%.3f\n", double(took.nsecsElapsed()) / 1e9);
    return done ? 0 : 1;
}
