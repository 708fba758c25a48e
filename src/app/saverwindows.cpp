#include "app/saverwindows.h"

#include "app/hostwindow.h"
#include "app/qtmain.h"
#include "app/viewkind.h"
#include "view/glsupport.h"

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
    // Nobody sees frames drawn while the displays are off.
    HostWindow::watchDisplayPower(this, [this](bool on) {
        m_displaysOn = on;
        for (const auto &entry : std::as_const(m_windows))
            if (PipeView *view = dynamic_cast<PipeView *>(entry.second.data()))
                view->setDisplaysOn(on);
    });
    const QList<QScreen *> screens = QGuiApplication::screens();
    for (QScreen *screen : screens)
        addScreen(screen);
    connect(qGuiApp, &QGuiApplication::screenAdded, this, &SaverWindows::addScreen);
    connect(qGuiApp, &QGuiApplication::screenRemoved, this, &SaverWindows::removeScreen);
}

QObject *SaverWindows::windowOn(QScreen *screen) const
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

// A saver window is the full view's widget or the basic view's window: these do to either what
// the toolkit does to both under other names.
QWindow *handleOf(QObject *window)
{
    if (QWidget *widget = qobject_cast<QWidget *>(window)) {
        widget->winId();
        return widget->windowHandle();
    }
    return qobject_cast<QWindow *>(window);
}

void setFullScreen(QObject *window, bool fullScreen)
{
    if (QWidget *widget = qobject_cast<QWidget *>(window)) {
        widget->setWindowState(fullScreen ? widget->windowState() | Qt::WindowFullScreen
                                          : widget->windowState() & ~Qt::WindowFullScreen);
    } else if (QWindow *own = qobject_cast<QWindow *>(window)) {
        own->setWindowStates(fullScreen ? own->windowStates() | Qt::WindowFullScreen
                                        : own->windowStates() & ~Qt::WindowFullScreen);
    }
}

template<class Window>
void setFlags(Window *w)
{
    // No title bar nor border, even where a compositor keeps windows from full screen (cage
    // maximises them) and the toolkit would draw its own.
    Qt::WindowFlags flags = Qt::FramelessWindowHint;
    // Above every other window, those that other programs keep on top included (on Windows
    // topmost; on X11 in the window manager's layer above the others). A Wayland client has no
    // such thing to ask for.
    if (!onWayland())
        flags |= Qt::WindowStaysOnTopHint;
    if constexpr (isWidget<Window>)
        w->setWindowFlags(w->windowFlags() | flags);
    else
        w->setFlags(w->flags() | flags);
}

} // namespace

void SaverWindows::addScreen(QScreen *screen)
{
    if (windowOn(screen))
        return;
    QObject *w = nullptr;
    if (GlSupport::path() == GlSupport::Full) {
        QtMain *full = new QtMain(nullptr);
        setFlags(full);
        w = full;
    } else {
        QtMainBasic *basic = new QtMainBasic(nullptr);
        setFlags(basic);
        w = basic;
    }
    m_windows.append(qMakePair(screen, QSharedPointer<QObject>(w)));
    dynamic_cast<PipeView *>(w)->setDisplaysOn(m_displaysOn);
    connect(screen, &QScreen::geometryChanged, w, [w, screen] { place(w, screen); });
    place(w, screen);
    // Where windows cannot ask for the focus (Wayland, whose compositor gives it), asking only
    // makes the toolkit complain; showFullScreen always asks.
    QWidget *widget = qobject_cast<QWidget *>(w);
    QWindow *own = qobject_cast<QWindow *>(w);
    if (onWayland()) {
        setFullScreen(w, true);
        widget ? widget->show() : own->show();
    } else {
        widget ? widget->showFullScreen() : own->showFullScreen();
    }
}

void SaverWindows::removeScreen(QScreen *screen)
{
    for (int i = 0; i < m_windows.size(); ++i) {
        if (m_windows.at(i).first != screen)
            continue;
        // Gone now: the toolkit would otherwise move it onto a screen that has a window already.
        const QSharedPointer<QObject> window = m_windows.takeAt(i).second;
        handleOf(window.data())->hide();
        break;
    }
    // A Wayland compositor may move what the output that went showed onto the others, in place of
    // the saver (sway shows a workspace that was there). Full screen asked for anew puts each
    // window back on top of its own output: left first, and asked for once the compositor has
    // let go, since a request for the state a window has is never sent.
    if (onWayland()) {
        for (const auto &entry : std::as_const(m_windows)) {
            handleOf(entry.second.data())->installEventFilter(this);
            setFullScreen(entry.second.data(), false);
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
            QObject *w = entry.second.data();
            if (handleOf(w) == handle)
                // After the platform has taken in the new state, which it does once this returns.
                QTimer::singleShot(0, w, [w] { setFullScreen(w, true); });
        }
    }
    return QObject::eventFilter(watched, event);
}

void SaverWindows::place(QObject *window, QScreen *screen)
{
    // The size first, so that the native window is made with it: a compositor may size a window
    // to its first frame (KWin, with Qt 6), drawn before the screen's size could follow.
    QWidget *widget = qobject_cast<QWidget *>(window);
    if (widget)
        widget->setGeometry(screen->geometry());
    // The native window knows its screen before it is shown: on some platforms that, and not the
    // position, says where a full-screen window goes.
    QWindow *handle = handleOf(window);
    handle->setScreen(screen);
    if (widget)
        widget->setGeometry(screen->geometry());
    else
        handle->setGeometry(screen->geometry());
}
