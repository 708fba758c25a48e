/*
 * Carries out each window operation on whichever form the object has: the cast to QWidget is tried
 * first, and failing that the object is taken for a QWindow. Callers can thus hold a plain QObject
 * pointer without branching themselves. The object must be one of the two forms, since most
 * functions here use the second cast's result directly.
 */
#include "view/drawingway.h"

namespace TopLevel {

QWindow *nativeWindow(QObject *window)
{
    if (QWidget *widget = qobject_cast<QWidget *>(window)) {
        // Called for its side effect: it makes the widget's native window, without which
        // windowHandle() can be null.
        widget->winId();
        return widget->windowHandle();
    }
    return qobject_cast<QWindow *>(window);
}

Qt::WindowFlags flags(QObject *window)
{
    if (QWidget *widget = qobject_cast<QWidget *>(window))
        return widget->windowFlags();
    return qobject_cast<QWindow *>(window)->flags();
}

void setFlags(QObject *window, Qt::WindowFlags flags)
{
    if (QWidget *widget = qobject_cast<QWidget *>(window))
        widget->setWindowFlags(flags);
    else
        qobject_cast<QWindow *>(window)->setFlags(flags);
}

void setGeometry(QObject *window, const QRect &geometry)
{
    if (QWidget *widget = qobject_cast<QWidget *>(window))
        widget->setGeometry(geometry);
    else
        qobject_cast<QWindow *>(window)->setGeometry(geometry);
}

void setFullScreen(QObject *window, bool fullScreen)
{
    if (QWidget *widget = qobject_cast<QWidget *>(window)) {
        // Only the full-screen bit changes, so a maximized window is still maximized after leaving
        // full screen.
        widget->setWindowState(fullScreen ? widget->windowState() | Qt::WindowFullScreen
                                          : widget->windowState() & ~Qt::WindowFullScreen);
    } else if (QWindow *own = qobject_cast<QWindow *>(window)) {
        own->setWindowStates(fullScreen ? own->windowStates() | Qt::WindowFullScreen
                                        : own->windowStates() & ~Qt::WindowFullScreen);
    }
}

void show(QObject *window)
{
    if (QWidget *widget = qobject_cast<QWidget *>(window))
        widget->show();
    else
        qobject_cast<QWindow *>(window)->show();
}

void showFullScreen(QObject *window)
{
    if (QWidget *widget = qobject_cast<QWidget *>(window))
        widget->showFullScreen();
    else
        qobject_cast<QWindow *>(window)->showFullScreen();
}

} // namespace TopLevel
