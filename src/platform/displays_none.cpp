#include "platform/displays.h"

#include <QtGlobal>

// Without the X11 library there is no asking: a display that is named is taken to be there.
bool Displays::x11Answers()
{
    return !qEnvironmentVariableIsEmpty("DISPLAY");
}

std::unique_ptr<Displays> Displays::forX11()
{
    return std::make_unique<Displays>();
}
