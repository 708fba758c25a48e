#include "app/saverwindows.h"

#include "app/qtmain.h"
#include "platform/displays.h"
#include "view/drawingway.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <type_traits>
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

} // namespace

void SaverWindows::addScreen(QScreen *screen)
{
    if (windowOn(screen))
        return;
    QObject *w = onDrawingWay<QtMain, QtMainBasic>(
        [](auto *form) -> QObject * { return new std::remove_pointer_t<decltype(form)>(nullptr); });
    // No title bar nor border, even where a compositor keeps windows from full screen (cage
    // maximises them) and the toolkit would draw its own. Above every other window, those that
    // other programs keep on top included (on Windows topmost; on X11 in the window manager's
    // layer above the others); a Wayland client has no such thing to ask for.
    Qt::WindowFlags flags = TopLevel::flags(w) | Qt::FramelessWindowHint;
    if (!onWayland())
        flags |= Qt::WindowStaysOnTopHint;
    TopLevel::setFlags(w, flags);
    m_windows.append(qMakePair(screen, QSharedPointer<QObject>(w)));
    dynamic_cast<PipeView *>(w)->setDisplaysOn(m_displaysOn);
    connect(screen, &QScreen::geometryChanged, w, [w, screen] { place(w, screen); });
    place(w, screen);
    // Where windows cannot ask for the focus (Wayland, whose compositor gives it), asking only
    // makes the toolkit complain; showFullScreen always asks.
    if (onWayland()) {
        TopLevel::setFullScreen(w, true);
        TopLevel::show(w);
    } else {
        TopLevel::showFullScreen(w);
    }
}

void SaverWindows::removeScreen(QScreen *screen)
{
    for (int i = 0; i < m_windows.size(); ++i) {
        if (m_windows.at(i).first != screen)
            continue;
        // Gone now: the toolkit would otherwise move it onto a screen that has a window already.
        const QSharedPointer<QObject> window = m_windows.takeAt(i).second;
        TopLevel::nativeWindow(window.data())->hide();
        break;
    }
    // A Wayland compositor may move what the output that went showed onto the others, in place of
    // the saver (sway shows a workspace that was there). Full screen asked for anew puts each
    // window back on top of its own output: left first, and asked for once the compositor has
    // let go, since a request for the state a window has is never sent.
    if (onWayland()) {
        for (const auto &entry : std::as_const(m_windows)) {
            TopLevel::nativeWindow(entry.second.data())->installEventFilter(this);
            TopLevel::setFullScreen(entry.second.data(), false);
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
            if (TopLevel::nativeWindow(w) == handle)
                // After the platform has taken in the new state, which it does once this returns.
                QTimer::singleShot(0, w, [w] { TopLevel::setFullScreen(w, true); });
        }
    }
    return QObject::eventFilter(watched, event);
}

void SaverWindows::place(QObject *window, QScreen *screen)
{
    // The size first, so that the native window is made with it: a compositor may size a window
    // to its first frame (KWin, with Qt 6), drawn before the screen's size could follow.
    const bool widget = qobject_cast<QWidget *>(window) != nullptr;
    if (widget)
        TopLevel::setGeometry(window, screen->geometry());
    // The native window knows its screen before it is shown: on some platforms that, and not the
    // position, says where a full-screen window goes.
    TopLevel::nativeWindow(window)->setScreen(screen);
    TopLevel::setGeometry(window, screen->geometry());
}
