/*
 * Supplies the factory where no native windows are supported, returning null.
 */
#include "platform/hostwindow.h"

std::unique_ptr<HostWindow> HostWindow::create()
{
    return nullptr;
}
