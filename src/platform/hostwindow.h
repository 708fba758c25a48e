#pragma once

#include <QRect>
#include <QSize>
#include <QtGlobal>

#include <memory>

class QWidget;

// The operations Plumbo needs on windows of other programs, by their native handles: the
// preview's host pane, and the window that asks for the settings. The child is the preview's own
// native window. A handle that names a window of Plumbo's own reads as no window: systems hand the
// numbers of windows that are gone to new ones, so a stale handle can name one of ours.
class HostWindow
{
public:
    virtual ~HostWindow() = default;

    // Null where the platform the toolkit runs on offers no native windows to work with.
    static std::unique_ptr<HostWindow> create();

    // Whether a child window in the host is to be fed pictures rather than drawn into with OpenGL:
    // where the host's going destroys the child with it and the system's OpenGL does not survive a
    // frame that meets a window gone.
    virtual bool feedsPictures() const = 0;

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
