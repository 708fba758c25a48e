#include "app/saverwindows.h"

#include "app/qtmain.h"
#include "platform/displays.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <utility>

SaverWindows::SaverWindows(QObject *parent)
    : QObject(parent)
    , m_displays(Displays::create())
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
    m_displays->quietWarnings();
    m_displays->followChanges();
    // Nobody sees frames drawn while the displays are off.
    m_displays->watchPower(this, [this](bool on) {
        m_displaysOn = on;
        for (const auto &entry : std::as_const(m_windows))
            entry.second->view()->setDisplaysOn(on);
    });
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
    QtMain *w = new QtMain(nullptr);
    // No title bar nor border, even where a compositor keeps windows from full screen (cage
    // maximises them) and the toolkit would draw its own. Above every other window, those that
    // other programs keep on top included (on Windows topmost; on X11 in the window manager's
    // layer above the others); a Wayland client has no such thing to ask for.
    Qt::WindowFlags flags = w->flags() | Qt::FramelessWindowHint;
    if (!onWayland())
        flags |= Qt::WindowStaysOnTopHint;
    w->setFlags(flags);
    m_windows.append(qMakePair(screen, QSharedPointer<QtMain>(w)));
    w->view()->setDisplaysOn(m_displaysOn);
    connect(screen, &QScreen::geometryChanged, w, [w, screen] { w->placeOn(screen); });
    w->placeOn(screen);
    // Where windows cannot ask for the focus (Wayland, whose compositor gives it), asking only
    // makes the toolkit complain; showFullScreen always asks.
    if (onWayland()) {
        w->setFullScreen(true);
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
        const QSharedPointer<QtMain> window = m_windows.takeAt(i).second;
        window->nativeWindow()->hide();
        break;
    }
    // A Wayland compositor may move what the output that went showed onto the others, in place of
    // the saver (sway shows a workspace that was there). Full screen asked for anew puts each
    // window back on top of its own output: left first, and asked for once the compositor has
    // let go, since a request for the state a window has is never sent.
    if (onWayland()) {
        for (const auto &entry : std::as_const(m_windows)) {
            entry.second->nativeWindow()->installEventFilter(this);
            entry.second->setFullScreen(false);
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
            if (w->nativeWindow() == handle)
                // After the platform has taken in the new state, which it does once this returns.
                QTimer::singleShot(0, w, [w] { w->setFullScreen(true); });
        }
    }
    return QObject::eventFilter(watched, event);
}
