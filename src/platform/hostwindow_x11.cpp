#include "platform/hostwindow.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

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

    // Mesa's GLX (22 to 26) asks the server for the size of the window it draws into, and takes
    // what a window gone answers for a size: its software renderer then writes past what it
    // allocated, or asks for gigabytes, and the process crashes or hangs. The X server destroys our
    // window with the host, so a frame under way may meet it gone.
    bool feedsPictures() const override { return true; }

    void embed(quintptr child, quintptr host) override
    {
        xcb_reparent_window(m_connection, xcb_window_t(child), xcb_window_t(host), 0, 0);
        xcb_flush(m_connection);
    }

    QSize clientSize(quintptr host) override
    {
        xcb_get_geometry_reply_t *reply = geometry(host);
        if (!reply)
            return QSize();
        const QSize size(reply->width, reply->height);
        std::free(reply);
        return size;
    }

    bool exists(quintptr host) override
    {
        xcb_get_geometry_reply_t *reply = geometry(host);
        const bool found = reply != nullptr;
        std::free(reply);
        return found;
    }

    QRect frameGeometry(quintptr host) override
    {
        xcb_get_geometry_reply_t *reply = geometry(host);
        if (!reply)
            return QRect();
        xcb_generic_error_t *error = nullptr;
        xcb_translate_coordinates_reply_t *origin = xcb_translate_coordinates_reply(m_connection,
            xcb_translate_coordinates(m_connection, xcb_window_t(host), reply->root, 0, 0), &error);
        std::free(error);
        QRect rect;
        if (origin)
            rect = QRect(origin->dst_x, origin->dst_y, reply->width, reply->height);
        std::free(origin);
        std::free(reply);
        return rect;
    }

    void centreOn(QWidget *window, quintptr host) override
    {
        // The toolkit knows the frame a window manager puts around ours once it is shown.
        const QRect caller = frameGeometry(host);
        QRect frame = window->frameGeometry();
        frame.moveCenter(caller.center());
        if (caller.isValid() && frame.topLeft() != window->frameGeometry().topLeft())
            window->move(frame.topLeft());
    }

    void showOwned(QWidget *window, quintptr host) override
    {
        // The toolkit writes WM_TRANSIENT_FOR from the transient parent when it maps the window;
        // written on our own connection it could be overwritten by that.
        m_owner.reset(QWindow::fromWinId(WId(host)));
        window->winId();
        window->windowHandle()->setTransientParent(m_owner.get());
        window->setWindowModality(Qt::WindowModal);
        window->show();
    }

    void releaseOwned(quintptr) override { }

private:
    // Resource ids carry the number of the connection that made them: ours are those of the
    // toolkit's connection, whose number any window of the toolkit shows, and of this one.
    bool isOwn(quintptr window) const
    {
        const xcb_setup_t *setup = xcb_get_setup(m_connection);
        const quint32 client = quint32(window) & ~setup->resource_id_mask;
        if (client == setup->resource_id_base)
            return true;
        const QWindowList windows = QGuiApplication::allWindows();
        for (const QWindow *w : windows)
            if (w->handle() && w->type() != Qt::ForeignWindow
                && (quint32(w->winId()) & ~setup->resource_id_mask) == client)
                return true;
        return false;
    }

    xcb_get_geometry_reply_t *geometry(quintptr host)
    {
        if (host == 0 || xcb_connection_has_error(m_connection) || isOwn(host))
            return nullptr;
        xcb_generic_error_t *error = nullptr;
        xcb_get_geometry_reply_t *reply = xcb_get_geometry_reply(
            m_connection, xcb_get_geometry(m_connection, xcb_drawable_t(host)), &error);
        std::free(error);
        return reply;
    }

    xcb_connection_t *m_connection;
    std::unique_ptr<QWindow> m_owner;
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
