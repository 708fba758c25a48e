#pragma once

#include <QRect>
#include <QSize>
#include <QtGlobal>

#include <functional>
#include <memory>

class QObject;
class QWidget;

// The operations Plumbo needs on windows of other programs, by their native handles: the
// preview's host pane, and the window that asks for the settings. The child is the preview's own
// native window. A handle that names a window of Plumbo's own reads as no window: systems hand the
// numbers of windows that are gone to new ones, so a stale handle can name one of ours.
class HostWindow
{
public:
    virtual ~HostWindow() = default;

    // Null where the platform offers no native windows to work with.
    static std::unique_ptr<HostWindow> create();
    // Whether a display server answers where the environment says, asked before the toolkit
    // starts: the X11 display of DISPLAY, the Wayland compositor of WAYLAND_DISPLAY (a socket in
    // XDG_RUNTIME_DIR). False where the platform has no such displays.
    static bool x11DisplayAnswers();
    static bool waylandDisplayAnswers();
    // Keeps the toolkit from printing what the platform answers to requests about windows and
    // screens that have just gone, which happens in the normal course of things.
    static void quietPlatformWarnings();
    // Makes sure the toolkit learns of every change of the monitors, so that its screens follow
    // them. Windows says "the display changed" for a monitor plugged in beside the primary one too,
    // which the toolkit takes in only when the primary monitor's mode changed.
    static void followDisplayChanges();
    // Calls back with whether any display is on, whenever the system says that has changed:
    // Windows' display state, a Wayland compositor's power state of its outputs (wlroots' output
    // power management, KWin's DPMS). Nothing where the system does not say (X11, whose lockers
    // stop their savers themselves while the screen is blanked). Ends with the context.
    static void watchDisplayPower(QObject *context, const std::function<void(bool)> &changed);

    virtual void embed(quintptr child, quintptr host) = 0;
    // An invalid size when it cannot be read.
    virtual QSize clientSize(quintptr host) = 0;
    virtual bool exists(quintptr host) = 0;

    // The host's outer rectangle on the screen; invalid when it cannot be read.
    virtual QRect frameGeometry(quintptr host) = 0;
    // Moves a top-level window of ours so that its outer rectangle, frame included, is centred on
    // the host's, as the system draws both frames. Nothing when the host's cannot be read.
    virtual void centreOn(QWidget *window, quintptr host) = 0;
    // Shows a top-level window of ours as the host's modal dialog: owned by the host, so that it
    // stays above it, and the host takes no input until releaseOwned.
    virtual void showOwned(QWidget *window, quintptr host) = 0;
    virtual void releaseOwned(quintptr host) = 0;
};
