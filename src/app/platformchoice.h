#pragma once

#include "app/mode.h"

#include <QByteArray>

// The toolkit's platform for a run, chosen before the toolkit starts. On a Wayland session the
// saver and the settings run on Wayland itself, where every output gets its own window: through
// the X11 compatibility server they would all land on one. The preview stays on X11, since its
// host is an X11 window; with no X11 display it has nothing to be shown in. A display counts only
// when its server answers: a session's environment may name one that is long gone.
struct PlatformChoice
{
    enum Outcome {
        Runs,
        NothingToDo, // the preview without an X11 display to be embedded in: ends at once
        NoDisplay // nowhere to show a window: ends, saying so
    };

    QByteArray platform; // for QT_QPA_PLATFORM; empty: the toolkit's own choice stands
    Outcome outcome = Runs;

    // From the user's own choice (QT_QPA_PLATFORM), whether the Wayland and X11 displays answer,
    // and whether the toolkit's Wayland plugin is there.
    static PlatformChoice choose(
        Mode mode, const QByteArray &userChoice, bool wayland, bool x11, bool waylandPlugin);
    // Chooses for this process, from its environment, the display servers and the installed
    // plugins, and tells the toolkit.
    static Outcome apply(Mode mode);
    // Keeps the system's OpenGL library from speaking on stderr, unless the user has asked it to.
    static void quietenGl();
};
