/*
 * Reads and writes four settings by path, and lets SettingsLocation choose the path for load and
 * save. The choice holds separate read and write paths, so a save need not go to the file that was
 * loaded.
 */
#include "settings/pipesettings.h"

#include "settings/settingsfile.h"
#include "settings/settingslocation.h"

#include <QtGlobal>

PipeSettings PipeSettings::read(const QString &path)
{
    PipeSettings settings;
    const SettingsFile file = SettingsFile::read(path);
    // Without a file the defaults stand, and Pipe is not clamped.
    if (!file.exists())
        return settings;
    settings.node = file.value(QStringLiteral("Node")).toBool();
    settings.rotateModel = file.value(QStringLiteral("RotateModel")).toBool();
    settings.sectionR = file.value(QStringLiteral("SectionR")).toBool();
    // Text that is no number converts to 0 before the clamp; write stores pipe unclamped, so the
    // range is enforced here.
    settings.pipe = qBound(minPipes, file.value(QStringLiteral("Pipe")).toInt(), maxPipes);
    return settings;
}

QString PipeSettings::write(const QString &path) const
{
    return SettingsFile::write(path,
        { { QStringLiteral("Node"), node }, { QStringLiteral("RotateModel"), rotateModel },
            { QStringLiteral("SectionR"), sectionR }, { QStringLiteral("Pipe"), pipe } });
}

PipeSettings PipeSettings::load(const QString &besidePath)
{
    return read(SettingsLocation::choose(besidePath, SettingsLocation::userPath()).read);
}

QString PipeSettings::save(const QString &besidePath, QString *path) const
{
    const QString file = SettingsLocation::choose(besidePath, SettingsLocation::userPath()).write;
    // Set before writing, so the caller learns the path whatever the write returns.
    if (path)
        *path = file;
    return write(file);
}
