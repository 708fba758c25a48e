#include "settings/settingslocation.h"

#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

SettingsLocation SettingsLocation::choose(const QString &besidePath, const QString &userPath)
{
    if (folderWritable(QFileInfo(besidePath).absolutePath()))
        return { besidePath, besidePath };
    return { QFileInfo::exists(userPath) ? userPath : besidePath, userPath };
}

QString SettingsLocation::userPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/Plumbo/Plumbo.ini");
}

bool SettingsLocation::folderWritable(const QString &folder)
{
    // Permission bits do not tell: access lists, read-only mounts and, on Windows, folders that
    // only administrators may write all say no only when asked.
    QTemporaryFile probe(folder + QStringLiteral("/.Plumbo-XXXXXX"));
    return probe.open();
}
