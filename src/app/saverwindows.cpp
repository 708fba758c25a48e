#include "app/saverwindows.h"

#include "app/hostwindow.h"
#include "app/qtmain.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <utility>

SaverWindows::SaverWindows(QObject *parent)
    : QObject(parent)
{
}

SaverWindows::~SaverWindows()
{
    // In reverse order of creation.
    while (!m_windows.isEmpty())
        m_windows.removeLast();
}

void SaverWindows::showOnAllScreens()
{
    // Outputs that come and go make the X server answer late requests with errors the toolkit
    // would print; and on Windows the toolkit would not hear of every change of the monitors.
    HostWindow::quietPlatformWarnings();
    HostWindow::followDisplayChanges();
    const QList<QScreen *> screens = QGuiApplication::screens();
    for (QScreen *screen : screens)
        addScreen(screen);
    connect(qGuiApp, &QGuiApplication::screenAdded, this, &SaverWindows::addScreen);
    connect(qGuiApp, &QGuiApplication::screenRemoved, this, &SaverWindows::removeScreen);
}

QtMain *SaverWindows::windowOn(QScreen *screen) const
{
    for (const auto &entry : m_windows)
        if (entry.first == screen)
            return entry.second.data();
    return nullptr;
}

namespace {

bool onWayland()
{
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

} // namespace

void SaverWindows::addScreen(QScreen *screen)
{
    if (windowOn(screen))
        return;
    QSharedPointer<QtMain> window(new QtMain(nullptr));
    m_windows.append(qMakePair(screen, window));
    QtMain *w = window.data();
    // Above every other window, those that other programs keep on top included (on Windows
    // topmost; on X11 in the window manager's layer above the others). A Wayland client has no
    // such thing to ask for.
    if (!onWayland())
        w->setWindowFlag(Qt::WindowStaysOnTopHint);
    connect(screen, &QScreen::geometryChanged, w, [w, screen] { place(w, screen); });
    place(w, screen);
    // Where windows cannot ask for the focus (Wayland, whose compositor gives it), asking only
    // makes the toolkit complain; showFullScreen always asks.
    if (onWayland()) {
        w->setWindowState(w->windowState() | Qt::WindowFullScreen);
        w->show();
    } else {
        w->showFullScreen();
    }
}

void SaverWindows::removeScreen(QScreen *screen)
{
    for (int i = 0; i < m_windows.size(); ++i) {
        if (m_windows.at(i).first != screen)
            continue;
        // Gone now: the toolkit would otherwise move it onto a screen that has a window already.
        QSharedPointer<QtMain> window = m_windows.takeAt(i).second;
        window->hide();
        break;
    }
    // A Wayland compositor may move what the output that went showed onto the others, in place of
    // the saver (sway shows a workspace that was there). Full screen asked for anew puts each
    // window back on top of its own output: left first, and asked for once the compositor has
    // let go, since a request for the state a window has is never sent.
    if (onWayland()) {
        for (const auto &entry : std::as_const(m_windows)) {
            QtMain *w = entry.second.data();
            w->windowHandle()->installEventFilter(this);
            w->setWindowState(w->windowState() & ~Qt::WindowFullScreen);
        }
    }
}

bool SaverWindows::eventFilter(QObject *watched, QEvent *event)
{
    QWindow *handle = qobject_cast<QWindow *>(watched);
    // Spontaneous: what the compositor says the state is, not what was asked for.
    if (handle && event->type() == QEvent::WindowStateChange && event->spontaneous()
        && !(handle->windowStates() & Qt::WindowFullScreen)) {
        handle->removeEventFilter(this);
        for (const auto &entry : std::as_const(m_windows)) {
            QtMain *w = entry.second.data();
            if (w->windowHandle() == handle)
                // After the platform has taken in the new state, which it does once this returns.
                QTimer::singleShot(
                    0, w, [w] { w->setWindowState(w->windowState() | Qt::WindowFullScreen); });
        }
    }
    return QObject::eventFilter(watched, event);
}

void SaverWindows::place(QtMain *window, QScreen *screen)
{
    // The native window knows its screen before it is shown: on some platforms that, and not the
    // position, says where a full-screen window goes.
    window->winId();
    window->windowHandle()->setScreen(screen);
    window->setGeometry(screen->geometry());
}
