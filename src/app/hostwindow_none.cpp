#include "app/hostwindow.h"

void HostWindow::quietPlatformWarnings() {}

std::unique_ptr<HostWindow> HostWindow::create()
{
    return nullptr;
}
