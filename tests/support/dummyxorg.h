#pragma once

#include "inifile.h"
#include "waits.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

// An X server whose monitors come and go: Xorg with the dummy driver, whose outputs DUMMY0 to
// DUMMY15 RandR can turn on and off, place and resize. Xvfb has no such outputs. One runs at a time
// on the machine, whichever suite starts it (the Wine tests take the same lock): each takes a
// virtual terminal of its own.
class DummyXorg
{
public:
    ~DummyXorg()
    {
        if (m_server.state() != QProcess::NotRunning) {
            m_server.terminate();
            if (!m_server.waitForFinished(10000))
                m_server.kill();
        }
        if (m_lock >= 0)
            close(m_lock);
    }

    // The lock every user of such a server takes: /tmp/plumbo-xorg-<uid>.lock.
    static QByteArray lockPath()
    {
        return "/tmp/plumbo-xorg-" + QByteArray::number(getuid()) + ".lock";
    }

    // Starts the server with DUMMY0 alone at 1024x768; false, with the server's log, when it
    // failed.
    bool start(QString *log)
    {
        if (!m_dir.isValid()
            || !writeIniFile(m_dir.filePath("xorg.conf"),
                "Section \"ServerFlags\"\n  Option \"AutoAddDevices\" \"false\"\n"
                "  Option \"AutoEnableDevices\" \"false\"\nEndSection\n"
                "Section \"Device\"\n  Identifier \"dummy\"\n  Driver \"dummy\"\n"
                "  VideoRam 256000\nEndSection\n"
                "Section \"Screen\"\n  Identifier \"screen\"\n  Device \"dummy\"\n"
                "  DefaultDepth 24\n  SubSection \"Display\"\n    Depth 24\n"
                "    Virtual 3072 1536\n  EndSubSection\nEndSection\n"))
            return false;
        if (!takeTurn())
            return false;
        m_server.start(PLUMBO_XORG,
            { "-displayfd", "1", "-config", m_dir.filePath("xorg.conf"), "-logfile",
                m_dir.filePath("xorg.log"), "-noreset", "-nolisten", "tcp", "-ac" });
        bool started = starts(m_server);
        QElapsedTimer timer;
        timer.start();
        while (started && !m_server.canReadLine() && m_server.state() == QProcess::Running
            && timer.elapsed() < Ceilings::server.milliseconds)
            m_server.waitForReadyRead(100);
        const QString number = QString::fromLatin1(m_server.readLine()).trimmed();
        m_display = ":" + number;
        started = started && !number.isEmpty()
            && xrandr({ "--output", "DUMMY0", "--mode", "1024x768", "--pos", "0x0", "--primary" });
        if (!started && log)
            *log = QString::fromUtf8(readWholeFile(m_dir.filePath("xorg.log")).right(2000));
        if (number.isEmpty() && m_server.state() == QProcess::Running)
            return Waits::settle(Ceilings::server, timer.elapsed(), false, "Xorg named no display");
        if (number.isEmpty())
            return Waits::fail(Ceilings::server, timer.elapsed(), "Xorg ended");
        return started;
    }

    QString display() const { return m_display; }

    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", m_display);
        return env;
    }

    // Runs xrandr with the arguments, then once more to query: the dummy outputs say that they are
    // connected only when asked, where a real monitor says so the moment it is plugged in. Changes
    // in quick succession can leave the query to the next xrandr, which makes one.
    bool xrandr(const QStringList &arguments, bool query = true) const
    {
        return run(arguments) && (!query || run({ "--query" }));
    }

    // Gives the output a mode, declared to the server first when it has no such mode of its own.
    bool addMode(const QString &output, const QString &name, const QStringList &modeline) const
    {
        if (!modeline.isEmpty())
            run(QStringList { "--newmode", name } + modeline); // fails harmlessly when known
        return xrandr({ "--addmode", output, name });
    }

private:
    bool run(const QStringList &arguments) const
    {
        QProcess p;
        p.setProcessEnvironment(environment());
        p.start(PLUMBO_XRANDR, arguments);
        return finishes(p);
    }

    // Waits for the other suites' Xorg to end, however long it runs: ctest's time-out is the limit.
    bool takeTurn()
    {
        m_lock = open(lockPath().constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (m_lock < 0)
            return false;
        QElapsedTimer timer;
        timer.start();
        while (flock(m_lock, LOCK_EX | LOCK_NB) != 0) {
            if (errno != EWOULDBLOCK)
                return false;
            QTest::qWait(200);
        }
        if (timer.elapsed() > 1000)
            qInfo("waited %.1f s for the other suite's Xorg to end", timer.elapsed() / 1000.0);
        return true;
    }

    QTemporaryDir m_dir;
    int m_lock = -1;
    QProcess m_server;
    QString m_display;
};
