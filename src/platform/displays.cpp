/*
 * Picks the Displays implementation by build system and platform name; an unrecognised platform
 * gets the base class, whose operations do nothing.
 */
#include "platform/displays.h"

#include <QGuiApplication>

std::unique_ptr<Displays> Displays::create()
{
#ifdef Q_OS_WIN
    return forWindows();
#else
    const QString platform = QGuiApplication::platformName();
    // The prefix also matches variants such as wayland-egl.
    if (platform.startsWith(QLatin1String("wayland")))
        return forWayland();
    if (platform == QLatin1String("xcb"))
        return forX11();
    return std::make_unique<Displays>();
#endif
}

void Displays::watchPower(QObject *, const std::function<void(bool)> &)
{
}
