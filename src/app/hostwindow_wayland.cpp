/*
 * Tests for a live Wayland compositor by connecting to its Unix socket and closing it at once,
 * without exchanging any data.
 */
#include "app/hostwindow.h"

#include <QByteArray>
#include <QFile>

#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

// A compositor answers on its socket: a name in the runtime folder, or a path of its own.
bool HostWindow::waylandDisplayAnswers()
{
    const QByteArray display = qgetenv("WAYLAND_DISPLAY");
    if (display.isEmpty())
        return false;
    QByteArray path = display;
    if (!display.startsWith('/')) {
        const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
        if (runtime.isEmpty())
            return false;
        path = runtime + '/' + display;
    }
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    // On Linux sun_path holds 108 bytes, so 107 fit: the zeroed address then still ends in a null.
    if (path.size() >= int(sizeof(address.sun_path)))
        return false;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    // A socket file can outlive its compositor, so only an accepted connection counts, not the
    // file's presence.
    const bool answers
        = ::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof(address)) == 0;
    close(fd);
    return answers;
}
