#include "app/saverwindows.h"

#include "app/hostwindow.h"
#include "app/qtmain.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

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
    // would print.
    HostWindow::quietPlatformWarnings();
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

void SaverWindows::addScreen(QScreen *screen)
{
    if (windowOn(screen))
        return;
    QSharedPointer<QtMain> window(new QtMain(nullptr));
    m_windows.append(qMakePair(screen, window));
    QtMain *w = window.data();
    connect(screen, &QScreen::geometryChanged, w, [w, screen] { place(w, screen); });
    place(w, screen);
    // Where windows cannot ask for the focus (Wayland, whose compositor gives it), asking only
    // makes the toolkit complain; showFullScreen always asks.
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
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
        return;
    }
}

void SaverWindows::place(QtMain *window, QScreen *screen)
{
    // The native window knows its screen before it is shown: on some platforms that, and not the
    // position, says where a full-screen window goes.
    window->winId();
    window->windowHandle()->setScreen(screen);
    window->setGeometry(screen->geometry());
}
