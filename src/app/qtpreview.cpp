#include "app/qtpreview.h"

#include "platform/displays.h"
#include "platform/hostwindow.h"

#include <QCoreApplication>
#include <QTimerEvent>
#include <QVBoxLayout>

namespace {

QtPipeBasic::Presentation presentationFor(const HostWindow *platform)
{
    return platform && platform->feedsPictures() ? QtPipeBasic::Presentation::Picture
                                                 : QtPipeBasic::Presentation::Window;
}

} // namespace

QtPreview::QtPreview(const QString &handleText, QWidget *parent)
    : QWidget(parent)
    , m_host(handleFromText(handleText))
    , m_embedded(false)
    , m_platform(HostWindow::create())
    , m_view(PipeViewWidget::make(this, presentationFor(m_platform.get())))
{
    QVBoxLayout *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view.widget);
    m_view.view->watchHost([this] { return endIfHostGone(); });
    m_view.input->installEventFilter(this);
    setWindowFlags(Qt::FramelessWindowHint);
    const quintptr child = quintptr(winId());
    QSize size;
    if (hostAlive()) {
        // From here on our window dies with the host, whenever the host goes, even while the
        // toolkit is still setting it up; the toolkit would report each request it then makes.
        Displays::create()->quietWarnings();
        m_platform->embed(child, m_host);
        m_embedded = true;
        size = m_platform->clientSize(m_host);
    }
    setGeometry(QRect(QPoint(0, 0), size.isValid() ? size : sizeHint()));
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

bool QtPreview::endIfHostGone()
{
    if (!m_embedded || hostAlive())
        return false;
    QCoreApplication::quit();
    return true;
}

void QtPreview::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // No waiting for a host that is not there: the first timer event then ends the program.
    startTimer(1000);
}

bool QtPreview::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_view.input && event->type() == QEvent::Timer)
        followHost();
    return QWidget::eventFilter(watched, event);
}

void QtPreview::timerEvent(QTimerEvent *event)
{
    QWidget::timerEvent(event);
    followHost();
}

void QtPreview::followHost()
{
    // A size that cannot be read means it is gone, which the existence check then confirms.
    const QSize size = m_platform ? m_platform->clientSize(m_host) : QSize();
    if (!size.isValid() && (!m_embedded || m_view.view->endIfHostGone())) {
        QCoreApplication::quit();
        return;
    }
    // A screen locker's window changes size with the monitors behind it. The toolkit takes our
    // window for a top-level one and keeps its position in screen coordinates, so the position
    // within the host is given again with every size.
    if (!size.isEmpty() && size != this->size())
        setGeometry(QRect(QPoint(0, 0), size));
}
