#pragma once

#include "app/mode.h"

#include <QByteArray>

// The toolkit's platform for a run, chosen before the toolkit starts. On a Wayland session the
// saver and the settings run on Wayland itself, where every output gets its own window: through
// the X11 compatibility server they would all land on one. The preview stays on X11, since its
// host is an X11 window; with no X11 display it has nothing to be shown in.
struct PlatformChoice
{
    QByteArray platform;  // for QT_QPA_PLATFORM; empty: the toolkit's own choice stands
    bool runs = true;  // false: nothing for this mode to do here

    // From what the environment says: the user's own choice (QT_QPA_PLATFORM), the Wayland and
    // X11 displays (WAYLAND_DISPLAY, DISPLAY), and whether the toolkit's Wayland plugin is there.
    static PlatformChoice choose(Mode mode, const QByteArray &userChoice, const QByteArray &waylandDisplay,
                                 const QByteArray &x11Display, bool waylandPlugin);
    // Chooses for this process, from its environment and the installed plugins, and tells the
    // toolkit. Returns whether the mode runs.
    static bool apply(Mode mode);
};
