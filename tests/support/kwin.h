#pragma once

#include "inifile.h"
#include "unprivileged.h"
#include "waits.h"
#include "x11probe.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QTemporaryDir>
#include <QtTest>

// KDE Plasma's compositor, KWin, with two outputs of 1280x1024 side by side, run as an ordinary
// user in a D-Bus session of its own, with no X11 compatibility server for its clients. Its outputs
// are windows on an X server of the test's own (KWin's windowed back end), where the test reads
// what they show: KWin 6's virtual back end draws without OpenGL, and then offers no pictures of
// its own. The installed kwin_wayland carries a file capability that an ordinary user's process
// may not gain, so a copy runs. KWin lets the test's client use its fake input and its window
// list only when told not to check.
class KWin
{
public:
    struct Window
    {
        qint64 pid;
        QRect rect;
        bool fullscreen;
    };

    ~KWin()
    {
        QFile::remove(m_dir.filePath("alive"));
        m_input.closeWriteChannel();
        // The session ends, KWin with it, and D-Bus's session with KWin.
        m_kwin.waitForFinished(15000);
        for (QProcess *p : { &m_input, &m_kwin, &m_xvfb }) {
            if (p->state() == QProcess::NotRunning)
                continue;
            p->terminate();
            if (!p->waitForFinished(10000))
                p->kill();
        }
    }

    // False, with what KWin said, when the desktop did not come up; waited() says whether it
    // ran out of time or failed.
    bool start(QString *log)
    {
        const QString run = m_dir.filePath("run"), home = m_dir.filePath("home");
        // The session, and KWin with it, lasts as long as the test's folder says it may.
        const QByteArray session = "#!/bin/sh\nenv > '" + m_dir.filePath("session.env").toUtf8()
            + "'\nwhile [ -e '" + m_dir.filePath("alive").toUtf8() + "' ]; do sleep 0.2; done\n";
        const bool ready = m_dir.isValid() && QDir().mkpath(run) && QDir().mkpath(home)
            && QFile::copy(PLUMBO_KWIN_WAYLAND, m_dir.filePath("kwin_wayland"))
            && QFile::copy(PLUMBO_WLINPUT, m_dir.filePath("wlinput"))
            && writeIniFile(m_dir.filePath("session.sh"), session)
            && writeIniFile(m_dir.filePath("alive"), "")
            && QFile::setPermissions(m_dir.filePath("session.sh"),
                QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther)
            && QFile::setPermissions(m_dir.path(),
                QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther
                    | QFile::ExeOther)
            && QFile::setPermissions(run, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)
            && Unprivileged::give(m_dir.path());
        if (!ready)
            return Waits::fail(Ceilings::compositor, 0, "the session's files could not be made");
        // The X server for the outputs, open to KWin's user.
        m_xvfb.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_xvfb.start(PLUMBO_XVFB,
            { "-displayfd", "1", "-screen", "0", "2560x1024x24", "-ac", "-nolisten", "tcp" });
        if (!starts(m_xvfb))
            return false;
        if (!within(
                Ceilings::server, [&] { return m_xvfb.canReadLine(); }, 50))
            return false;
        m_x11 = ":" + QString::fromLatin1(m_xvfb.readLine().trimmed());
        QProcessEnvironment env;
        env.insert("HOME", home);
        env.insert("PATH", "/usr/local/bin:/usr/bin:/bin");
        env.insert("XDG_RUNTIME_DIR", run);
        env.insert("DISPLAY", m_x11);
        env.insert("KWIN_WAYLAND_NO_PERMISSION_CHECKS", "1");
        // What the session starts (swayidle's command) runs on the test's seed.
        env.insert("PLUMBO_SEED", qEnvironmentVariable("PLUMBO_SEED"));
        m_kwin.setProcessEnvironment(env);
        m_kwin.setProcessChannelMode(QProcess::MergedChannels);
        Unprivileged::start(m_kwin, PLUMBO_DBUS_RUN_SESSION,
            { "--", m_dir.filePath("kwin_wayland"), "--x11-display", m_x11, "--output-count", "2",
                "--width", "1280", "--height", "1024", "--socket", "wl-plumbo",
                "--exit-with-session", m_dir.filePath("session.sh") });
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < Ceilings::compositor.milliseconds
            && m_kwin.state() != QProcess::NotRunning && !m_session.contains("WAYLAND_DISPLAY")) {
            QTest::qWait(100);
            for (const QByteArray &line :
                readWholeFile(m_dir.filePath("session.env")).split('\n')) {
                const int eq = line.indexOf('=');
                if (eq > 0)
                    m_session.insert(QString::fromLocal8Bit(line.left(eq)),
                        QString::fromLocal8Bit(line.mid(eq + 1)));
            }
        }
        // A client of the compositor's is no client of its X server.
        m_session.remove("DISPLAY");
        bool up = m_session.contains("WAYLAND_DISPLAY");
        if (up) {
            m_input.setProcessEnvironment(m_session);
            Unprivileged::start(m_input, m_dir.filePath("wlinput"));
            up = starts(m_input) && reply() == "ready";
        }
        // The outputs' windows, both at the X server's corner, laid side by side as the layout has
        // them.
        m_probe.reset(new X11Probe(qPrintable(m_x11)));
        QVector<xcb_window_t> outputs;
        while (up && outputs.size() < 2 && timer.elapsed() < Ceilings::compositor.milliseconds) {
            outputs.clear();
            for (xcb_window_t w : m_probe->children(m_probe->root()))
                if (m_probe->title(w).startsWith("KDE Wayland Compositor"))
                    outputs << w;
            QTest::qWait(100);
        }
        up = up && outputs.size() == 2;
        if (up) {
            QProcessEnvironment x = QProcessEnvironment::systemEnvironment();
            x.insert("DISPLAY", m_x11);
            QProcess move;
            move.setProcessEnvironment(x);
            move.start(PLUMBO_XDOTOOL, { "windowmove", QString::number(outputs[1]), "1280", "0" });
            up = finishes(move);
        }
        const QByteArray said = m_kwin.readAll().right(3000) + m_input.readAllStandardError();
        if (!up && log)
            *log = QString::fromLocal8Bit(said);
        if (up)
            return Waits::settle(Ceilings::compositor, timer.elapsed(), true);
        if (m_kwin.state() != QProcess::NotRunning
            && timer.elapsed() >= Ceilings::compositor.milliseconds)
            return Waits::settle(Ceilings::compositor, timer.elapsed(), false,
                QByteArray::number(outputs.size()) + " of 2 outputs; KWin said: " + said);
        return Waits::fail(Ceilings::compositor, timer.elapsed(),
            (m_kwin.state() == QProcess::NotRunning ? "KWin ended: "
                                                    : "KWin came up without its input: ")
                + said);
    }

    // The environment of a program started in the session.
    QProcessEnvironment session() const { return m_session; }
    QString home() const { return m_dir.filePath("home"); }
    static QRect output(int number) { return QRect(1280 * number, 0, 1280, 1024); }

    // What an output shows: its window on KWin's X server.
    QImage grab(int output) { return m_probe->grab(m_probe->root(), KWin::output(output)); }

    QList<Window> windows()
    {
        QList<Window> found;
        m_input.write("windows\n");
        for (QByteArray line = readLine(); line.startsWith("window "); line = readLine()) {
            const QList<QByteArray> f = line.split(' ');
            if (f.size() == 7)
                found << Window { f[1].toLongLong(),
                    QRect(f[2].toInt(), f[3].toInt(), f[4].toInt(), f[5].toInt()), f[6] == "1" };
        }
        return found;
    }

    // Input from the fake devices; true once the compositor has taken it.
    bool key(int code) { return send(QString("key %1").arg(code)); }
    bool click(int button) { return send(QString("click %1").arg(button)); }
    bool moveTo(const QPoint &p)
    {
        return send(QString("move %1 %2 2560 1024").arg(p.x()).arg(p.y()));
    }

private:
    bool send(const QString &command)
    {
        m_input.write(command.toLatin1() + '\n');
        return reply() == "ok";
    }

    QByteArray readLine()
    {
        QElapsedTimer timer;
        timer.start();
        while (!m_input.canReadLine() && timer.elapsed() < Ceilings::tool.milliseconds)
            m_input.waitForReadyRead(100);
        return m_input.readLine().trimmed();
    }

    QByteArray reply() { return readLine(); }

    QTemporaryDir m_dir;
    QProcess m_xvfb;
    QString m_x11;
    QScopedPointer<X11Probe> m_probe;
    QProcess m_kwin;
    QProcess m_input;
    QProcessEnvironment m_session;
};
