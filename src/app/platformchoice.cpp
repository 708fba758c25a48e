#include "app/platformchoice.h"

#include "platform/displays.h"
#include "view/toolkit.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace {

// Whether the toolkit would find its Wayland platform plugin, where it looks for plugins.
bool waylandPluginInstalled()
{
    const QString plugins = Toolkit::pluginsPath();
    QStringList folders { plugins + QStringLiteral("/platforms") };
    const QString own = qEnvironmentVariable("QT_QPA_PLATFORM_PLUGIN_PATH");
    if (!own.isEmpty())
        folders << own;
    for (const QString &path :
        qEnvironmentVariable("QT_PLUGIN_PATH").split(QDir::listSeparator(), Qt::SkipEmptyParts))
        folders << path + QStringLiteral("/platforms");
    for (const QString &folder : folders)
        if (!QDir(folder).entryList({ QStringLiteral("*qwayland*") }, QDir::Files).isEmpty())
            return true;
    return false;
}

// The toolkit's scaling, which desktops set for screens of many pixels, would make the preview's
// window that many times larger than its host's pane; it is drawn in the host's own pixels.
void unscaled()
{
    for (const char *name :
        { "QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS", "QT_AUTO_SCREEN_SCALE_FACTOR",
            "QT_DEVICE_PIXEL_RATIO", "QT_SCALE_FACTOR_ROUNDING_POLICY" })
        qunsetenv(name);
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
}

// Where the session has no bus, the toolkit's D-Bus library would start one for the X11 display
// (dbus-launch), which outlives Plumbo; nothing Plumbo does needs one. A session that has a bus
// names it, or keeps its socket in the runtime folder.
void noBusStarted()
{
#ifndef Q_OS_WIN
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QFileInfo::exists(runtime + QStringLiteral("/bus")))
        return;
    qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
    // Nor is there a desktop portal to ask for the desktop's settings: Qt 6.8 asks one over the
    // bus regardless, and keeps the question that can never be answered until exit.
    if (!qEnvironmentVariableIsSet("QT_NO_XDG_DESKTOP_PORTAL"))
        qputenv("QT_NO_XDG_DESKTOP_PORTAL", "1");
#endif
}

} // namespace

PlatformChoice PlatformChoice::choose(
    Mode mode, const QByteArray &userChoice, bool wayland, bool x11, bool waylandPlugin)
{
#ifdef Q_OS_WIN
    Q_UNUSED(mode)
    Q_UNUSED(userChoice)
    Q_UNUSED(wayland)
    Q_UNUSED(x11)
    Q_UNUSED(waylandPlugin)
    return {};
#else
    if (!userChoice.isEmpty())
        return {};
    if (mode == Mode::Preview)
        return x11 ? PlatformChoice { QByteArrayLiteral("xcb"), Runs }
                   : PlatformChoice { QByteArray(), NothingToDo };
    if (wayland && waylandPlugin)
        // X11 when Wayland cannot be used after all, as the toolkit's list of choices has it.
        return { x11 ? QByteArrayLiteral("wayland;xcb") : QByteArrayLiteral("wayland"), Runs };
    if (x11)
        return { QByteArrayLiteral("xcb"), Runs };
    return { QByteArray(), NoDisplay };
#endif
}

void PlatformChoice::quietenGl()
{
#ifndef Q_OS_WIN
    // Without a GPU, Mesa's EGL (Wayland) tells of every device and driver it tried on the way to
    // its software renderer: its own warnings, and (Mesa 26) its Vulkan-based driver's error.
    if (!qEnvironmentVariableIsSet("EGL_LOG_LEVEL"))
        qputenv("EGL_LOG_LEVEL", "fatal");
    if (!qEnvironmentVariableIsSet("MESA_LOG_FILE"))
        qputenv("MESA_LOG_FILE", "/dev/null");
#endif
    // Mesa's GLX says on stderr when a window goes under a frame being drawn (a preview whose host
    // is destroyed), which the preview then notices and ends; a screen saver has no one to tell.
    // Quietening that turns on Mesa's word on each call made while no context is current, as the
    // calls of that frame are, which only its own debug setting turns off again.
    if (qEnvironmentVariableIsSet("LIBGL_DEBUG"))
        return;
    qputenv("LIBGL_DEBUG", "quiet");
    if (!qEnvironmentVariableIsSet("MESA_DEBUG"))
        qputenv("MESA_DEBUG", "silent");
}

PlatformChoice::Outcome PlatformChoice::apply(Mode mode)
{
    if (mode == Mode::Preview)
        unscaled();
    quietenGl();
    noBusStarted();
    const QByteArray user = qgetenv("QT_QPA_PLATFORM");
    // Nothing to ask where the user has chosen, or where nothing would come of the answer.
    const bool asks = user.isEmpty();
    const bool wayland = asks && mode != Mode::Preview && Displays::waylandAnswers();
    const bool x11 = asks && Displays::x11Answers();
    const PlatformChoice choice
        = choose(mode, user, wayland, x11, wayland && waylandPluginInstalled());
    if (!choice.platform.isEmpty())
        qputenv("QT_QPA_PLATFORM", choice.platform);
    return choice.outcome;
}
