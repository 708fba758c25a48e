#include "app/hostwindow.h"

void HostWindow::quietPlatformWarnings()
{
}

void HostWindow::followDisplayChanges()
{
}

// Without the X11 library there is no asking: a display that is named is taken to be there.
bool HostWindow::x11DisplayAnswers()
{
    return !qEnvironmentVariableIsEmpty("DISPLAY");
}

std::unique_ptr<HostWindow> HostWindow::create()
{
    return nullptr;
}
