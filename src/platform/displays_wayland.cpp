/*
 * Tests whether a Wayland compositor accepts a connection, and reports when its outputs go on or
 * off as a whole. The registry listener collects the outputs and binds the power managers; watch()
 * joins the two, in whichever order they arrive. Power events look up their output by its proxy,
 * store the state and lead to tell(), which calls back when the combined state flips. Two round
 * trips in the constructor gather the starting state, and a socket notifier delivers later events
 * on the Qt event loop.
 */
#include "platform/displays.h"

#include "kwin-dpms-client-protocol.h"
#include "wlr-output-power-management-unstable-v1-client-protocol.h"

#include <QByteArray>
#include <QFile>
#include <QSocketNotifier>

#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>
#include <wayland-client.h>

// A compositor answers on its socket: a name in the runtime folder, or a path of its own.
bool Displays::waylandAnswers()
{
    const QByteArray display = qgetenv("WAYLAND_DISPLAY");
    if (display.isEmpty())
        return false;
    QByteArray path = display;
    // The name wayland-1 with runtime folder /run/user/1000 becomes /run/user/1000/wayland-1; an
    // absolute path is used as it stands.
    if (!display.startsWith('/')) {
        const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
        if (runtime.isEmpty())
            return false;
        path = runtime + '/' + display;
    }
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    // Equal length is refused too: the zeroed structure needs one byte left over to end the path,
    // since the copy below brings no terminator.
    if (path.size() >= int(sizeof(address.sun_path)))
        return false;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    // Connecting is the test, because a socket file can outlast the compositor that made it.
    const bool answers
        = ::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof(address)) == 0;
    close(fd);
    return answers;
}

namespace {

// The power state of a compositor's outputs, on a connection of our own so that the toolkit's is
// never disturbed: wlroots' output power management (sway) or KWin's DPMS, whichever it offers.
class OutputPower : public QObject
{
public:
    OutputPower(QObject *context, wl_display *display, const std::function<void(bool)> &changed)
        : QObject(context)
        , m_display(display)
        , m_changed(changed)
    {
        m_registry = wl_display_get_registry(m_display);
        wl_registry_add_listener(m_registry, &registryListener, this);
        // The globals, then what each output's power object says of it.
        wl_display_roundtrip(m_display);
        // Handlers in the first wait request the power objects, and this one brings their first
        // events. If those say that no output is on, the callback already runs here, inside the
        // constructor.
        wl_display_roundtrip(m_display);
        m_notifier = new QSocketNotifier(wl_display_get_fd(m_display), QSocketNotifier::Read, this);
        connect(m_notifier, &QSocketNotifier::activated, this, [this] {
            // A failed connection can leave the socket readable, which would wake the notifier
            // without end, so it is switched off.
            if (wl_display_dispatch(m_display) < 0)
                m_notifier->setEnabled(false);
            // Handlers may have queued requests, such as binding a new output; they must be sent
            // before the loop waits again.
            wl_display_flush(m_display);
        });
        m_lastOn = anyOn();
    }

    ~OutputPower() override
    {
        // The notifier goes first, while its descriptor is still open; the proxies follow, and the
        // connection they belong to closes last.
        delete m_notifier;
        for (Output &o : m_outputs)
            release(o);
        if (m_wlr)
            zwlr_output_power_manager_v1_destroy(m_wlr);
        if (m_kde)
            org_kde_kwin_dpms_manager_destroy(m_kde);
        wl_registry_destroy(m_registry);
        wl_display_disconnect(m_display);
    }

private:
    struct Output
    {
        // The registry's number for this output, by which globalRemove() finds it.
        uint32_t name = 0;
        wl_output *output = nullptr;
        zwlr_output_power_v1 *wlr = nullptr;
        org_kde_kwin_dpms *kde = nullptr;
        bool on = true;
    };

    bool anyOn() const
    {
        // Without outputs there is nothing to call dark, so removing the last one, even if it was
        // off, reports on.
        if (m_outputs.empty())
            return true;
        for (const Output &o : m_outputs)
            if (o.on)
                return true;
        return false;
    }

    // With two outputs lit, switching one off reports nothing; switching off the second reports
    // false once.
    void tell()
    {
        const bool on = anyOn();
        if (on != m_lastOn) {
            m_lastOn = on;
            m_changed(on);
        }
    }

    // Runs when an output appears and again when a manager does; the null checks keep a repeated
    // call from making a second object of the same kind. The wlroots manager is preferred if both
    // are bound.
    void watch(Output &o)
    {
        if (m_wlr && !o.wlr) {
            o.wlr = zwlr_output_power_manager_v1_get_output_power(m_wlr, o.output);
            zwlr_output_power_v1_add_listener(o.wlr, &wlrListener, this);
        } else if (m_kde && !o.wlr && !o.kde) {
            o.kde = org_kde_kwin_dpms_manager_get(m_kde, o.output);
            org_kde_kwin_dpms_add_listener(o.kde, &kdeListener, this);
        }
    }

    static void release(Output &o)
    {
        if (o.wlr)
            zwlr_output_power_v1_destroy(o.wlr);
        if (o.kde)
            org_kde_kwin_dpms_release(o.kde);
        wl_output_destroy(o.output);
    }

    // Listeners receive the watcher and search by proxy, because a pointer to an Output would
    // dangle once the vector grows or erases.
    Output *byWlr(zwlr_output_power_v1 *power)
    {
        for (Output &o : m_outputs)
            if (o.wlr == power)
                return &o;
        return nullptr;
    }

    Output *byKde(org_kde_kwin_dpms *dpms)
    {
        for (Output &o : m_outputs)
            if (o.kde == dpms)
                return &o;
        return nullptr;
    }

    static void global(
        void *data, wl_registry *registry, uint32_t name, const char *interface, uint32_t)
    {
        OutputPower *self = static_cast<OutputPower *>(data);
        if (std::strcmp(interface, wl_output_interface.name) == 0) {
            Output o;
            o.name = name;
            o.output = static_cast<wl_output *>(
                wl_registry_bind(registry, name, &wl_output_interface, 1));
            self->m_outputs.push_back(o);
            // The stored element is passed, not the local copy, since watch() writes the new proxy
            // into it.
            self->watch(self->m_outputs.back());
        } else if (std::strcmp(interface, zwlr_output_power_manager_v1_interface.name) == 0) {
            self->m_wlr = static_cast<zwlr_output_power_manager_v1 *>(
                wl_registry_bind(registry, name, &zwlr_output_power_manager_v1_interface, 1));
            for (Output &o : self->m_outputs)
                self->watch(o);
        } else if (std::strcmp(interface, org_kde_kwin_dpms_manager_interface.name) == 0) {
            self->m_kde = static_cast<org_kde_kwin_dpms_manager *>(
                wl_registry_bind(registry, name, &org_kde_kwin_dpms_manager_interface, 1));
            for (Output &o : self->m_outputs)
                self->watch(o);
        }
    }

    static void globalRemove(void *data, wl_registry *, uint32_t name)
    {
        OutputPower *self = static_cast<OutputPower *>(data);
        for (auto o = self->m_outputs.begin(); o != self->m_outputs.end(); ++o) {
            if (o->name == name) {
                release(*o);
                // Erasing invalidates the iterator, so the loop must end here. Losing the only lit
                // output while others are off makes tell() report false.
                self->m_outputs.erase(o);
                self->tell();
                return;
            }
        }
    }

    static void wlrMode(void *data, zwlr_output_power_v1 *power, uint32_t mode)
    {
        OutputPower *self = static_cast<OutputPower *>(data);
        if (Output *o = self->byWlr(power)) {
            o->on = mode == ZWLR_OUTPUT_POWER_V1_MODE_ON;
            self->tell();
        }
    }

    // This output's power cannot be watched: it counts as on.
    static void wlrFailed(void *data, zwlr_output_power_v1 *power)
    {
        OutputPower *self = static_cast<OutputPower *>(data);
        if (Output *o = self->byWlr(power)) {
            o->on = true;
            self->tell();
        }
    }

    static void kdeSupported(void *, org_kde_kwin_dpms *, uint32_t) { }

    // Only stores the mode; kdeDone() reports once the compositor has finished its group of
    // events.
    static void kdeMode(void *data, org_kde_kwin_dpms *dpms, uint32_t mode)
    {
        OutputPower *self = static_cast<OutputPower *>(data);
        if (Output *o = self->byKde(dpms))
            o->on = mode == ORG_KDE_KWIN_DPMS_MODE_ON;
    }

    static void kdeDone(void *data, org_kde_kwin_dpms *)
    {
        static_cast<OutputPower *>(data)->tell();
    }

    // The library keeps the listener's address, so these tables are static; their entries follow
    // the order of the protocol's events.
    static constexpr wl_registry_listener registryListener = { global, globalRemove };
    static constexpr zwlr_output_power_v1_listener wlrListener = { wlrMode, wlrFailed };
    static constexpr org_kde_kwin_dpms_listener kdeListener = { kdeSupported, kdeMode, kdeDone };

    wl_display *m_display;
    std::function<void(bool)> m_changed;
    wl_registry *m_registry = nullptr;
    zwlr_output_power_manager_v1 *m_wlr = nullptr;
    org_kde_kwin_dpms_manager *m_kde = nullptr;
    std::vector<Output> m_outputs;
    QSocketNotifier *m_notifier = nullptr;
    // Starts as on, like a new Output, so a first report is made only if the outputs turn out to
    // be off.
    bool m_lastOn = true;
};

// The power state of the outputs, as the compositor says it.
class WaylandDisplays : public Displays
{
public:
    void watchPower(QObject *context, const std::function<void(bool)> &changed) override
    {
        // A null name makes the library use the environment's display. If that fails, nothing is
        // watched and the callback never runs; otherwise the context, as parent, deletes the
        // watcher.
        if (wl_display *display = wl_display_connect(nullptr))
            new OutputPower(context, display, changed);
    }
};

} // namespace

std::unique_ptr<Displays> Displays::forWayland()
{
    return std::make_unique<WaylandDisplays>();
}
