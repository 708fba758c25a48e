#pragma once

#include <QLibraryInfo>
#include <QString>
#include <QtGlobal>

// What differs between the two toolkits Plumbo builds with, Qt 5 and Qt 6, said once.
namespace Toolkit {

// Qt 6 composes a widget window through GL too, and may leave blending on between a view's frames.
inline constexpr bool leavesBlendingOn = QT_VERSION_MAJOR >= 6;
// Qt 6 may discard an OpenGL widget's framebuffer between frames instead of clearing it, which
// leaves the last frame and its depth in place on drivers that keep them (Mesa does).
inline constexpr bool keepsWidgetFrames = QT_VERSION_MAJOR >= 6;

// Where the toolkit looks for its plugins.
inline QString pluginsPath()
{
#if QT_VERSION_MAJOR >= 6
    return QLibraryInfo::path(QLibraryInfo::PluginsPath);
#else
    return QLibraryInfo::location(QLibraryInfo::PluginsPath);
#endif
}

} // namespace Toolkit
