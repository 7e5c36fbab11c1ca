#pragma once

// The main of a benchmark program that needs widgets (offscreen unless a platform is chosen), and
// what such programs share.
#include "text/TagwrightLibrary.h"

#include <benchmark/benchmark.h>

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QTextBlock>
#include <QTextDocument>
#include <QTemporaryDir>
#include <QTextEdit>

// Lays the whole text out, as it is once a user has had it in front of them for a moment.
inline void layOutWhole(QTextEdit &box)
{
    box.document()->documentLayout()->blockBoundingRect(box.document()->lastBlock());
}

// The window's settings, log and backups go to the given folder, never to the user's own.
inline void useHome(const QTemporaryDir &home)
{
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/.config")).toUtf8());
}

inline int runWidgetBenchmarks(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The benchmark programs stand in the build's bench folder, the library in its app folder.
    TagwrightLibrary::instance().setFolders({QCoreApplication::applicationDirPath() + QStringLiteral("/../app")});
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
