#include "app/qtpreview.h"

#include "app/hostwindow.h"

#include <QCoreApplication>

QtPreview::QtPreview(const QString &handleText, QWidget *parent)
    : QtPipe(parent)
    , m_host(handleFromText(handleText))
    , m_platform(HostWindow::create())
{
    setWindowFlags(Qt::FramelessWindowHint);
    const quintptr child = quintptr(winId());
    QSize size;
    if (m_platform && hostAlive()) {
        m_platform->embed(child, m_host);
        size = m_platform->clientSize(m_host);
    }
    move(0, 0);
    resize(size.isValid() ? size : sizeHint());
}

QtPreview::~QtPreview() = default;

quintptr QtPreview::handleFromText(const QString &handleText)
{
    return quintptr(handleText.toUInt(nullptr, 10));
}

bool QtPreview::hostExists(const QString &handleText)
{
    const std::unique_ptr<HostWindow> platform = HostWindow::create();
    const quintptr host = handleFromText(handleText);
    return platform && platform->exists(host);
}

bool QtPreview::hostAlive() const
{
    return m_platform && m_host != 0 && m_platform->exists(m_host);
}

void QtPreview::showEvent(QShowEvent *event)
{
    QtPipe::showEvent(event);
    // No waiting for a host that is not there: the first timer event then ends the program.
    startTimer(1000);
}

void QtPreview::timerEvent(QTimerEvent *event)
{
    QtPipe::timerEvent(event);
    if (!hostAlive())
        QCoreApplication::quit();
}
