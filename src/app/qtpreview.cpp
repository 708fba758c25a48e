#include "app/qtpreview.h"

#include "app/hostwindow.h"

#include <QCoreApplication>

QtPreview::QtPreview(const QString &handleText, QWidget *parent)
    : QtPipe(parent)
    , m_host(handleFromText(handleText))
    , m_embedded(false)
    , m_platform(HostWindow::create())
{
    setWindowFlags(Qt::FramelessWindowHint);
    const quintptr child = quintptr(winId());
    QSize size;
    if (hostAlive()) {
        m_platform->embed(child, m_host);
        m_embedded = true;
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
    // One question to the host per tick: a size that cannot be read means it is gone, which the
    // existence check then confirms.
    const QSize size = m_platform ? m_platform->clientSize(m_host) : QSize();
    if (!size.isValid() && !hostAlive()) {
        QCoreApplication::quit();
        return;
    }
    // A screen locker's window changes size with the monitors behind it. The toolkit takes our
    // window for a top-level one and keeps its position in screen coordinates, so the position
    // within the host is given again with every size.
    if (!size.isEmpty() && size != this->size())
        setGeometry(QRect(QPoint(0, 0), size));
}
