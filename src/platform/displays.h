#pragma once

#include <functional>
#include <memory>

class QObject;

// The displays: whether a display server answers, asked before the toolkit starts; and, once it
// runs, what the system on which it runs says of the monitors. Where a system says nothing, the
// operation does nothing.
class Displays
{
public:
    virtual ~Displays() = default;

    // Whether a display server answers where the environment says: the X11 display of DISPLAY,
    // the Wayland compositor of WAYLAND_DISPLAY (a socket in XDG_RUNTIME_DIR). False where the
    // system has no such displays.
    static bool x11Answers();
    static bool waylandAnswers();

    // For the platform the toolkit runs on.
    static std::unique_ptr<Displays> create();

    // Keeps the toolkit from printing what the system answers to requests about windows and
    // screens that have just gone, which happens in the normal course of things.
    virtual void quietWarnings() { }
    // Makes sure the toolkit learns of every change of the monitors, so that its screens follow
    // them.
    virtual void followChanges() { }
    // Calls back with whether any display is on, whenever the system says that has changed. Ends
    // with the context.
    virtual void watchPower(QObject *context, const std::function<void(bool)> &changed);

private:
    // One per system, each in its own file; create() picks the one the toolkit runs on.
    static std::unique_ptr<Displays> forX11();
    static std::unique_ptr<Displays> forWayland();
    static std::unique_ptr<Displays> forWindows();
};
