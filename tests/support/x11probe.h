/*
 * Lets a test watch and disturb another process's windows over an X connection of its own, using
 * plain xcb requests. The constructor opens the connection and looks up the root window and the
 * process-id atom, which the later calls share. Queries wait for a reply, copy out what they need
 * and free it, and turn a failed request into an empty, zero or false result. Calls that change
 * something end in a round trip to the server, so their effect is in place when they return.
 * Keyboard and pointer input takes a separate way, through an external tool.
 */
#pragma once

#include "pixels.h"

#include <QColor>
#include <QImage>
#include <QProcess>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QVector>

#include <cstdlib>
#include <xcb/xcb.h>
#include <xcb/xfixes.h>

// A rectangle as xrandr writes one: 1024x768+0+0.
inline QString geometryText(const QRect &r)
{
    return QString("%1x%2+%3+%4").arg(r.width()).arg(r.height()).arg(r.x()).arg(r.y());
}

// What the X server says about the windows of another process, on a connection of the test's.
class X11Probe
{
public:
    // A null display means the one named by the DISPLAY environment variable.
    explicit X11Probe(const char *display = nullptr)
        : m_connection(xcb_connect(display, nullptr))
    {
        // The root of the server's first screen, whatever screen number the display name carries.
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
        m_pidAtom = atom("_NET_WM_PID");
        // XFixes wants a client to announce its version before any other request of the extension,
        // so cursorIsBlank relies on this. The answer itself is not needed.
        xcb_discard_reply(m_connection, xcb_xfixes_query_version(m_connection, 5, 0).sequence);
    }
    ~X11Probe() { xcb_disconnect(m_connection); }

    xcb_window_t root() const { return m_root; }
    bool connected() const { return !xcb_connection_has_error(m_connection); }

    // A plain mapped window of the test's own, as a preview host or the caller of the settings.
    xcb_window_t createWindow(int width, int height, int x = 0, int y = 0)
    {
        const xcb_window_t window = xcb_generate_id(m_connection);
        xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, window, m_root, qint16(x), qint16(y),
            quint16(width), quint16(height), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT,
            0, nullptr);
        xcb_map_window(m_connection, window);
        // Without the round trip the requests could still sit in the output buffer while another
        // process is handed the window's id.
        sync();
        return window;
    }

    // The desktop's background: what a screen shows where no window covers it.
    void paintRoot(QRgb colour)
    {
        // Drops the alpha byte: 0xff336699 becomes the pixel 0x336699.
        const quint32 pixel = colour & 0xffffff;
        xcb_change_window_attributes(m_connection, m_root, XCB_CW_BACK_PIXEL, &pixel);
        // A new background is not painted by itself. Width and height 0 stretch the cleared area
        // to the window's far edges.
        xcb_clear_area(m_connection, 0, m_root, 0, 0, 0, 0);
        sync();
    }

    void destroyWindow(xcb_window_t window)
    {
        xcb_destroy_window(m_connection, window);
        sync();
    }

    void resizeWindow(xcb_window_t window, int width, int height)
    {
        const quint32 size[] = { quint32(width), quint32(height) };
        // The values must follow the order of the mask's bits, width before height.
        xcb_configure_window(
            m_connection, window, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, size);
        sync();
    }

    // The 32-bit items of a window property (windows, atoms, cardinals); empty when it is not set.
    QVector<quint32> property(xcb_window_t window, const char *name)
    {
        QVector<quint32> items;
        // The length counts 4-byte units, so at most 64 items are read. A property that is not set
        // comes back with format 0 and is skipped below.
        xcb_get_property_reply_t *p = xcb_get_property_reply(m_connection,
            xcb_get_property(m_connection, 0, window, atom(name), XCB_GET_PROPERTY_TYPE_ANY, 0, 64),
            nullptr);
        if (p && p->format == 32) {
            const quint32 *values = static_cast<const quint32 *>(xcb_get_property_value(p));
            // The value's length is in bytes: 12 bytes are 3 items.
            for (int i = 0; i < xcb_get_property_value_length(p) / 4; ++i)
                items << values[i];
        }
        std::free(p);
        return items;
    }

    // The window's title as the toolkit sets it (_NET_WM_NAME, UTF-8).
    QString title(xcb_window_t window)
    {
        // Reads up to 1024 units of 4 bytes, 4096 bytes of text. A property of another type
        // arrives without its value, which gives an empty title.
        xcb_get_property_reply_t *p = xcb_get_property_reply(m_connection,
            xcb_get_property(
                m_connection, 0, window, atom("_NET_WM_NAME"), atom("UTF8_STRING"), 0, 1024),
            nullptr);
        QString result;
        if (p && p->format == 8)
            result = QString::fromUtf8(static_cast<const char *>(xcb_get_property_value(p)),
                xcb_get_property_value_length(p));
        std::free(p);
        return result;
    }

    // From here on, counts the windows mapped as children of the root (top-level windows).
    void watchTopLevels()
    {
        const quint32 mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        // Event masks are kept per client, so this does not disturb what a window manager selected
        // on the root.
        xcb_change_window_attributes(m_connection, m_root, XCB_CW_EVENT_MASK, &mask);
        sync();
        // Empties the queue, so that the next call counts from zero.
        topLevelsMapped();
    }

    // Top-level windows mapped since watchTopLevels or the last call.
    int topLevelsMapped()
    {
        // Events the server sent before its reply are in the queue once the reply is read, so no
        // earlier mapping is missed.
        sync();
        int mapped = 0;
        while (xcb_generic_event_t *event = xcb_poll_for_event(m_connection)) {
            // The top bit marks an event sent by another client: 0x93 masked is 0x13, a map
            // notification (19). Other events are taken off the queue uncounted.
            mapped += (event->response_type & 0x7f) == XCB_MAP_NOTIFY;
            std::free(event);
        }
        return mapped;
    }

    xcb_atom_t atom(const char *name)
    {
        xcb_intern_atom_reply_t *r = xcb_intern_atom_reply(
            m_connection, xcb_intern_atom(m_connection, 0, quint16(strlen(name)), name), nullptr);
        const xcb_atom_t a = r ? r->atom : 0;
        std::free(r);
        return a;
    }

    // Mapped top-level windows whose _NET_WM_PID is the given process.
    QVector<xcb_window_t> windowsOf(qint64 pid)
    {
        QVector<xcb_window_t> found;
        // Looks at direct children of the root only, so a window that a window manager has put
        // inside a frame is not found.
        for (xcb_window_t w : children(m_root)) {
            if (!viewable(w))
                continue;
            xcb_get_property_reply_t *p = xcb_get_property_reply(m_connection,
                xcb_get_property(m_connection, 0, w, m_pidAtom, XCB_ATOM_CARDINAL, 0, 1), nullptr);
            if (p && xcb_get_property_value_length(p) == 4
                && *static_cast<quint32 *>(xcb_get_property_value(p)) == quint32(pid))
                found << w;
            std::free(p);
        }
        return found;
    }

    QVector<xcb_window_t> children(xcb_window_t window)
    {
        // In stacking order, the lowest window first.
        QVector<xcb_window_t> result;
        xcb_query_tree_reply_t *tree
            = xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, window), nullptr);
        if (!tree)
            return result;
        const xcb_window_t *c = xcb_query_tree_children(tree);
        for (int i = 0; i < xcb_query_tree_children_length(tree); ++i)
            result << c[i];
        std::free(tree);
        return result;
    }

    bool viewable(xcb_window_t window)
    {
        xcb_get_window_attributes_reply_t *a = xcb_get_window_attributes_reply(
            m_connection, xcb_get_window_attributes(m_connection, window), nullptr);
        // Viewable means that the window and all its ancestors are mapped, not just the window
        // itself.
        const bool result = a && a->map_state == XCB_MAP_STATE_VIEWABLE;
        std::free(a);
        return result;
    }

    // Position relative to the parent, and size.
    QRect geometry(xcb_window_t window)
    {
        xcb_get_geometry_reply_t *g
            = xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, window), nullptr);
        if (!g)
            return QRect();
        const QRect r(g->x, g->y, g->width, g->height);
        std::free(g);
        return r;
    }

    int depth(xcb_window_t window)
    {
        xcb_get_geometry_reply_t *g
            = xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, window), nullptr);
        const int d = g ? g->depth : 0;
        std::free(g);
        return d;
    }

    // Position on the screen, and size.
    QRect rootGeometry(xcb_window_t window)
    {
        const QRect local = geometry(window);
        // Translates the window's own origin, since geometry() counts from the parent: a window at
        // 5,20 in a frame at 100,100 gives 105,120.
        xcb_translate_coordinates_reply_t *t = xcb_translate_coordinates_reply(
            m_connection, xcb_translate_coordinates(m_connection, window, m_root, 0, 0), nullptr);
        // The window can go away between the two requests, so both answers are checked.
        if (!t || local.isNull()) {
            std::free(t);
            return QRect();
        }
        const QRect r(t->dst_x, t->dst_y, local.width(), local.height());
        std::free(t);
        return r;
    }

    QImage grab(xcb_window_t window, const QRect &area)
    {
        // The area is relative to the window. The server refuses a window that is not viewable,
        // which gives a null image.
        xcb_get_image_reply_t *image = xcb_get_image_reply(m_connection,
            xcb_get_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, window, qint16(area.x()),
                qint16(area.y()), quint16(area.width()), quint16(area.height()), ~0u),
            nullptr);
        if (!image)
            return QImage();
        QImage result(xcb_get_image_data(image), area.width(), area.height(), QImage::Format_RGB32);
        // The image so far only borrows the reply's memory, so it needs its own copy before the
        // reply is freed.
        result = result.copy();
        std::free(image);
        return result;
    }

    // The cursor shown where the pointer is now: blank when no pixel has any alpha.
    bool cursorIsBlank()
    {
        xcb_xfixes_get_cursor_image_reply_t *c = xcb_xfixes_get_cursor_image_reply(
            m_connection, xcb_xfixes_get_cursor_image(m_connection), nullptr);
        if (!c)
            return false;
        const quint32 *pixels = xcb_xfixes_get_cursor_image_cursor_image(c);
        bool blank = true;
        // The pixels are ARGB, with alpha in the top byte.
        for (int i = 0; i < c->width * c->height; ++i)
            blank &= (pixels[i] >> 24) == 0;
        std::free(c);
        return blank;
    }

    void sync()
    {
        // The server handles a connection's requests in order, so a reply to this cheap one proves
        // that all earlier ones are done. A flush would only send them.
        std::free(
            xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
    }

private:
    xcb_connection_t *m_connection;
    xcb_window_t m_root;
    xcb_atom_t m_pidAtom;
};

// Sends real input through the X server's test extension.
inline void xdotool(const QStringList &arguments)
{
    // Blocks until the tool exits. It acts on the display in the test's environment, not on one
    // passed to a probe.
    QProcess::execute(PLUMBO_XDOTOOL, arguments);
}
