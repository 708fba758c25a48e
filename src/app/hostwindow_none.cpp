#include "app/hostwindow.h"

std::unique_ptr<HostWindow> createPlatformHostWindow()
{
    return nullptr;
}
