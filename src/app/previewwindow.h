#pragma once

#include "platform/displays.h"
#include "platform/hostwindow.h"
#include "view/drawingway.h"

#include <QCoreApplication>
#include <QString>

#include <memory>

// The saver inside the host's preview pane, on a pipe view of either form: the full view's widget
// (QtPreview) or the basic view's window (QtPreviewBasic). A child of the host's window that fills
// it, follows its size, and ends the program once that window is gone. It ignores keys and clicks.
template<class View>
class PreviewWindow : public View
{
public:
    template<typename... ViewArguments>
    explicit PreviewWindow(
        const QString &handleText, ParentOf<View> *parent, ViewArguments... viewArguments)
        : View(parent, viewArguments...)
        , m_host(handleFromText(handleText))
        , m_embedded(false)
        , m_platform(HostWindow::create())
    {
        TopLevel::setFlags(this, Qt::FramelessWindowHint);
        const quintptr child = quintptr(this->winId());
        QSize size;
        if (hostAlive()) {
            // From here on our window dies with the host, whenever the host goes, even while the
            // toolkit is still setting it up; the toolkit would report each request it then
            // makes.
            Displays::create()->quietWarnings();
            m_platform->embed(child, m_host);
            m_embedded = true;
            size = m_platform->clientSize(m_host);
        }
        this->setGeometry(QRect(QPoint(0, 0), size.isValid() ? size : this->sizeHint()));
    }

    // A window handle of a command line: a decimal number from 0 to 4294967295, else 0.
    static quintptr handleFromText(const QString &handleText)
    {
        return quintptr(handleText.toUInt(nullptr, 10));
    }

    quintptr host() const { return m_host; }
    // Whether the preview was placed in its host; one that was not must never be shown.
    bool embedded() const { return m_embedded; }

    // The host takes our window with it, behind the toolkit's back, at any moment. Asked of the
    // host once a second, and by the view before each frame: the first to see it gone ends the
    // program, and the view never touches the window again. A frame under way may still meet the
    // window gone; on X11, where Mesa's GLX crashes on that, the view draws offscreen and puts
    // each frame on the window as a picture (HostWindow::feedsPictures), which then costs an X
    // error and no more.
    bool endIfHostGone() override
    {
        if (!this->hostGone() && m_embedded && !hostAlive()) {
            this->setHostGone();
            QCoreApplication::quit();
        }
        return this->hostGone();
    }

protected:
    void showEvent(QShowEvent *event) override
    {
        View::showEvent(event);
        // No waiting for a host that is not there: the first timer event then ends the program.
        this->startTimer(1000);
    }

    void timerEvent(QTimerEvent *event) override
    {
        View::timerEvent(event);
        // One question to the host per tick: a size that cannot be read means it is gone, which
        // the existence check then confirms.
        const QSize size = m_platform ? m_platform->clientSize(m_host) : QSize();
        if (!size.isValid() && (!m_embedded || endIfHostGone())) {
            QCoreApplication::quit();
            return;
        }
        // A screen locker's window changes size with the monitors behind it. The toolkit takes our
        // window for a top-level one and keeps its position in screen coordinates, so the position
        // within the host is given again with every size.
        if (!size.isEmpty() && size != this->size())
            this->setGeometry(QRect(QPoint(0, 0), size));
    }

private:
    bool hostAlive() const { return m_platform && m_host != 0 && m_platform->exists(m_host); }

    quintptr m_host;
    bool m_embedded;
    std::unique_ptr<HostWindow> m_platform;
};
