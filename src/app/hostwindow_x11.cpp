#include "app/hostwindow.h"

#include <QGuiApplication>
#include <QLoggingCategory>

#include <cstdlib>
#include <xcb/xcb.h>

namespace {

// Talks to the X server on a connection of its own, so the toolkit's is never disturbed.
class X11HostWindow : public HostWindow
{
public:
    explicit X11HostWindow(xcb_connection_t *connection)
        : m_connection(connection)
    {
    }
    ~X11HostWindow() override { xcb_disconnect(m_connection); }

    void embed(quintptr child, quintptr host) override
    {
        // From here on our window dies with the host, whenever the host goes, even while the
        // toolkit is still setting it up; the toolkit would report each request it then makes.
        QLoggingCategory::setFilterRules(QStringLiteral("qt.qpa.xcb.warning=false"));
        xcb_reparent_window(m_connection, xcb_window_t(child), xcb_window_t(host), 0, 0);
        xcb_flush(m_connection);
    }

    QSize clientSize(quintptr host) override
    {
        xcb_generic_error_t *error = nullptr;
        xcb_get_geometry_reply_t *reply = xcb_get_geometry_reply(
            m_connection, xcb_get_geometry(m_connection, xcb_drawable_t(host)), &error);
        std::free(error);
        if (!reply)
            return QSize();
        const QSize size(reply->width, reply->height);
        std::free(reply);
        return size;
    }

    bool exists(quintptr host) override
    {
        if (host == 0 || xcb_connection_has_error(m_connection))
            return false;
        xcb_generic_error_t *error = nullptr;
        xcb_get_window_attributes_reply_t *reply = xcb_get_window_attributes_reply(
            m_connection, xcb_get_window_attributes(m_connection, xcb_window_t(host)), &error);
        std::free(error);
        const bool found = reply != nullptr;
        std::free(reply);
        return found;
    }

private:
    xcb_connection_t *m_connection;
};

} // namespace

std::unique_ptr<HostWindow> HostWindow::create()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return nullptr;
    }
    return std::make_unique<X11HostWindow>(connection);
}
