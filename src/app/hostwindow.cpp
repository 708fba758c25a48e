/*
 * Hands creation to the platform's own function and returns its result unchanged.
 */
#include "app/hostwindow.h"

#include <QGuiApplication>

std::unique_ptr<HostWindow> createPlatformHostWindow();

std::unique_ptr<HostWindow> HostWindow::create()
{
    return createPlatformHostWindow();
}
