#pragma once

#include "inifile.h"
#include "unprivileged.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QTemporaryDir>
#include <QtTest>

// KDE Plasma's compositor, KWin, on its virtual back end with two outputs of 1280x1024 side by
// side, run as an ordinary user in a D-Bus session of its own, with no X11 compatibility server.
// The installed kwin_wayland carries a file capability that an ordinary user's process may not
// gain, so a copy runs. KWin lets the test's client use its fake input and window list, and
// the test take pictures through its screenshot interface, only when told not to check.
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
        m_input.closeWriteChannel();
        for (QProcess *p : {&m_input, &m_kwin}) {
            if (p->state() == QProcess::NotRunning)
                continue;
            p->terminate();
            if (!p->waitForFinished(10000))
                p->kill();
        }
    }

    // False, with what KWin said, when the desktop did not come up.
    bool start(QString *log)
    {
        const QString run = m_dir.filePath("run"), home = m_dir.filePath("home");
        const QByteArray session = "#!/bin/sh\nenv > '" + m_dir.filePath("session.env").toUtf8()
            + "'\nexec sleep 100000\n";
        const bool ready = m_dir.isValid() && QDir().mkpath(run) && QDir().mkpath(home)
            && QFile::copy(PLUMBO_KWIN_WAYLAND, m_dir.filePath("kwin_wayland"))
            && QFile::copy(PLUMBO_WLINPUT, m_dir.filePath("wlinput"))
            && QFile::copy(PLUMBO_SOURCE_DIR "/tests/wayland/kwinshot.py", m_dir.filePath("kwinshot.py"))
            && writeIniFile(m_dir.filePath("session.sh"), session)
            && QFile::setPermissions(m_dir.filePath("session.sh"),
                                     QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther)
            && QFile::setPermissions(m_dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                       | QFile::ReadOther | QFile::ExeOther)
            && QFile::setPermissions(run, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)
            && Unprivileged::give(m_dir.path());
        if (!ready)
            return false;
        QProcessEnvironment env;
        env.insert("HOME", home);
        env.insert("PATH", "/usr/local/bin:/usr/bin:/bin");
        env.insert("XDG_RUNTIME_DIR", run);
        env.insert("KWIN_WAYLAND_NO_PERMISSION_CHECKS", "1");
        env.insert("KWIN_SCREENSHOT_NO_PERMISSION_CHECKS", "1");
        m_kwin.setProcessEnvironment(env);
        m_kwin.setProcessChannelMode(QProcess::MergedChannels);
        Unprivileged::start(m_kwin, PLUMBO_DBUS_RUN_SESSION,
                            {"--", m_dir.filePath("kwin_wayland"), "--virtual", "--output-count", "2",
                             "--width", "1280", "--height", "1024", "--socket", "wl-plumbo",
                             "--exit-with-session", m_dir.filePath("session.sh")});
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < 60000 && m_kwin.state() != QProcess::NotRunning && !m_session.contains("WAYLAND_DISPLAY")) {
            QTest::qWait(100);
            for (const QByteArray &line : readWholeFile(m_dir.filePath("session.env")).split('\n')) {
                const int eq = line.indexOf('=');
                if (eq > 0)
                    m_session.insert(QString::fromLocal8Bit(line.left(eq)), QString::fromLocal8Bit(line.mid(eq + 1)));
            }
        }
        bool up = m_session.contains("WAYLAND_DISPLAY") && m_session.contains("DBUS_SESSION_BUS_ADDRESS");
        if (up) {
            m_input.setProcessEnvironment(m_session);
            Unprivileged::start(m_input, m_dir.filePath("wlinput"));
            up = m_input.waitForStarted(10000) && reply() == "ready";
        }
        // Both outputs are there once a picture of each can be taken.
        up = up && !grab(0).isNull() && !grab(1).isNull();
        if (!up && log)
            *log = QString::fromLocal8Bit(m_kwin.readAll().right(3000) + m_input.readAllStandardError());
        return up;
    }

    // The environment of a program started in the session.
    QProcessEnvironment session() const { return m_session; }
    QString home() const { return m_dir.filePath("home"); }
    static QRect output(int number) { return QRect(1280 * number, 0, 1280, 1024); }

    // KWin's picture of an output, as it shows it; null when there is none.
    QImage grab(int output)
    {
        const QString file = m_dir.filePath(QString("home/output-%1.ppm").arg(output));
        QProcess p;
        p.setProcessEnvironment(m_session);
        Unprivileged::start(p, PLUMBO_PYTHON, {m_dir.filePath("kwinshot.py"), QString("Virtual-%1").arg(output), file});
        if (!p.waitForFinished(20000))
            p.kill();
        QImage image(file);
        QFile::remove(file);
        return image;
    }

    QList<Window> windows()
    {
        QList<Window> found;
        m_input.write("windows\n");
        for (QByteArray line = readLine(); line.startsWith("window "); line = readLine()) {
            const QList<QByteArray> f = line.split(' ');
            if (f.size() == 7)
                found << Window{f[1].toLongLong(), QRect(f[2].toInt(), f[3].toInt(), f[4].toInt(), f[5].toInt()),
                                f[6] == "1"};
        }
        return found;
    }

    // Input from the fake devices; true once the compositor has taken it.
    bool key(int code) { return send(QString("key %1").arg(code)); }
    bool click(int button) { return send(QString("click %1").arg(button)); }
    bool moveTo(const QPoint &p) { return send(QString("move %1 %2 2560 1024").arg(p.x()).arg(p.y())); }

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
        while (!m_input.canReadLine() && timer.elapsed() < 10000)
            m_input.waitForReadyRead(100);
        return m_input.readLine().trimmed();
    }

    QByteArray reply() { return readLine(); }

    QTemporaryDir m_dir;
    QProcess m_kwin;
    QProcess m_input;
    QProcessEnvironment m_session;
};
