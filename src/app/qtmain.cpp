#include "app/qtmain.h"

#include <QCoreApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

QtMain::QtMain(QObject *parent)
    : QObject(parent)
    , m_view(PipeViewWidget::makeTopLevel())
    , m_moveCount(0)
{
    if (m_view.widget) {
        m_view.widget->setCursor(Qt::BlankCursor);
        // A window hears every move; a widget, only those made with a button held, unless asked.
        m_view.widget->setAttribute(Qt::WA_MouseTracking);
    } else {
        m_view.basic->setCursor(Qt::BlankCursor);
    }
    m_view.input->installEventFilter(this);
}

QtMain::~QtMain()
{
    delete m_view.input;
}

QWindow *QtMain::nativeWindow() const
{
    if (!m_view.widget)
        return m_view.basic;
    m_view.widget->winId();
    return m_view.widget->windowHandle();
}

Qt::WindowFlags QtMain::flags() const
{
    return m_view.widget ? m_view.widget->windowFlags() : m_view.basic->flags();
}

void QtMain::setFlags(Qt::WindowFlags flags)
{
    if (m_view.widget)
        m_view.widget->setWindowFlags(flags);
    else
        m_view.basic->setFlags(flags);
}

void QtMain::placeOn(QScreen *screen)
{
    // The size first, so that the native window is made with it: a compositor may size a window
    // to its first frame (KWin, with Qt 6), drawn before the screen's size could follow.
    if (m_view.widget)
        m_view.widget->setGeometry(screen->geometry());
    // The native window knows its screen before it is shown: on some platforms that, and not the
    // position, says where a full-screen window goes.
    nativeWindow()->setScreen(screen);
    if (m_view.widget)
        m_view.widget->setGeometry(screen->geometry());
    else
        m_view.basic->setGeometry(screen->geometry());
}

void QtMain::setFullScreen(bool fullScreen)
{
    if (QWidget *widget = m_view.widget) {
        widget->setWindowState(fullScreen ? widget->windowState() | Qt::WindowFullScreen
                                          : widget->windowState() & ~Qt::WindowFullScreen);
    } else {
        QWindow *window = m_view.basic;
        window->setWindowStates(fullScreen ? window->windowStates() | Qt::WindowFullScreen
                                           : window->windowStates() & ~Qt::WindowFullScreen);
    }
}

void QtMain::show()
{
    if (m_view.widget)
        m_view.widget->show();
    else
        m_view.basic->show();
}

void QtMain::showFullScreen()
{
    if (m_view.widget)
        m_view.widget->showFullScreen();
    else
        m_view.basic->showFullScreen();
}

bool QtMain::ends(QEvent::Type type)
{
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
        return true;
    case QEvent::MouseMove:
        return ++m_moveCount > 11;
    default:
        return false;
    }
}

bool QtMain::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (watched == m_view.input
        && (type == QEvent::KeyPress || type == QEvent::MouseButtonPress
            || type == QEvent::MouseMove)
        && ends(type))
        QCoreApplication::quit();
    return QObject::eventFilter(watched, event);
}
