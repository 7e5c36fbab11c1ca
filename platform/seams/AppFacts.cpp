/*
 * Answers the application's facts from Qt and the build configuration, with two overrides kept in
 * function-local statics; an empty override counts as none, so setting empty text brings back the
 * default.
 */
#include "platform/seams/AppFacts.h"

#include "BuildConfig.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace {
QString &programFolderOverride()
{
    static QString folder;
    return folder;
}

QString &titleOverride()
{
    static QString title;
    return title;
}
}

QString AppFacts::programFolder()
{
    if (!programFolderOverride().isEmpty())
        return programFolderOverride();
    return QCoreApplication::applicationDirPath();
}

QString AppFacts::exeName()
{
    return QFileInfo(QCoreApplication::applicationFilePath()).fileName();
}

QString AppFacts::title()
{
    if (!titleOverride().isEmpty())
        return titleOverride();
    return QString::fromLatin1(BuildConfig::productName);
}

QString AppFacts::resourceFolder(const QString &name)
{
    const QString beside = programFolder() + QLatin1Char('/') + name;
    if (QFileInfo(beside).isDir())
        return beside;
    const QString installed = QString::fromUtf8(BuildConfig::installedShareFolder) + QLatin1Char('/') + name;
    if (QFileInfo(installed).isDir())
        return installed;
    return beside;
}

int AppFacts::versionMajor() { return BuildConfig::versionMajor; }
int AppFacts::versionMinor() { return BuildConfig::versionMinor; }
int AppFacts::versionRevision() { return BuildConfig::versionRevision; }

void AppFacts::setProgramFolder(const QString &folder)
{
    QString bare = folder;
    // Trailing slashes go but a lone "/" stays: "/opt/app//" becomes "/opt/app", and "/" stays
    // "/".
    while (bare.size() > 1 && bare.endsWith(QLatin1Char('/')))
        bare.chop(1);
    programFolderOverride() = bare;
}

void AppFacts::setTitle(const QString &title)
{
    titleOverride() = title;
}
