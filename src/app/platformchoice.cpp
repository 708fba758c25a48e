#include "app/platformchoice.h"

#include <QDir>
#include <QLibraryInfo>
#include <QStringList>

namespace {

// Whether the toolkit would find its Wayland platform plugin, where it looks for plugins.
bool waylandPluginInstalled()
{
    QStringList folders{QLibraryInfo::location(QLibraryInfo::PluginsPath) + QStringLiteral("/platforms")};
    const QString own = qEnvironmentVariable("QT_QPA_PLATFORM_PLUGIN_PATH");
    if (!own.isEmpty())
        folders << own;
    for (const QString &path : qEnvironmentVariable("QT_PLUGIN_PATH").split(QDir::listSeparator(), Qt::SkipEmptyParts))
        folders << path + QStringLiteral("/platforms");
    for (const QString &folder : folders)
        if (!QDir(folder).entryList({QStringLiteral("*qwayland*")}, QDir::Files).isEmpty())
            return true;
    return false;
}

} // namespace

PlatformChoice PlatformChoice::choose(Mode mode, const QByteArray &userChoice, const QByteArray &waylandDisplay,
                                      const QByteArray &x11Display, bool waylandPlugin)
{
#ifdef Q_OS_WIN
    Q_UNUSED(mode) Q_UNUSED(userChoice) Q_UNUSED(waylandDisplay) Q_UNUSED(x11Display) Q_UNUSED(waylandPlugin)
    return {};
#else
    if (!userChoice.isEmpty())
        return {};
    if (mode == Mode::Preview) {
        if (x11Display.isEmpty())
            return {QByteArray(), false};
        // A Wayland session's own hints would take it there.
        return {waylandDisplay.isEmpty() ? QByteArray() : QByteArrayLiteral("xcb"), true};
    }
    if (waylandDisplay.isEmpty() || !waylandPlugin)
        return {};
    // X11 when Wayland cannot be reached after all, as the toolkit's list of choices has it.
    return {x11Display.isEmpty() ? QByteArrayLiteral("wayland") : QByteArrayLiteral("wayland;xcb"), true};
#endif
}

bool PlatformChoice::apply(Mode mode)
{
    const QByteArray wayland = qgetenv("WAYLAND_DISPLAY");
    const PlatformChoice choice = choose(mode, qgetenv("QT_QPA_PLATFORM"), wayland, qgetenv("DISPLAY"),
                                         !wayland.isEmpty() && waylandPluginInstalled());
    if (!choice.platform.isEmpty())
        qputenv("QT_QPA_PLATFORM", choice.platform);
    return choice.runs;
}
