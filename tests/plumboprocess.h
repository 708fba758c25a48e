/*
 * Runs the program under test from a temporary folder and finds the windows it opens. A test
 * writes the settings first, then starts the process, waits for its windows by process id and
 * checks how it ends. One QProcess serves the whole object, and its destructor kills what still
 * runs.
 */
#pragma once

#include "x11probe.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

// The real Plumbo.scr, copied into a directory of its own so that its settings file is the test's.
class Plumbo
{
public:
    Plumbo()
    {
        m_exe = m_dir.path() + "/Plumbo.scr";
        QFile::copy(PLUMBO_EXE, m_exe);
    }
    ~Plumbo()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

    QString dir() const { return m_dir.path(); }
    QString iniPath() const { return m_dir.path() + "/Plumbo.ini"; }
    QProcess &process() { return m_process; }
    qint64 pid() const { return m_process.processId(); }

    void writeIni(const QByteArray &text)
    {
        QFile out(iniPath());
        out.open(QIODevice::WriteOnly);
        out.write(text);
    }

    QByteArray ini() const
    {
        QFile in(iniPath());
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    }

    // With a program given, that one is run and gets the copy's path as an argument: prefix {"-a"}
    // and arguments {"/p", "5"} make "program -a <folder>/Plumbo.scr /p 5".
    void start(const QStringList &arguments, const QString &program = QString(),
               const QStringList &prefix = {})
    {
        if (program.isEmpty())
            m_process.start(m_exe, arguments);
        else
            m_process.start(program, prefix + QStringList{m_exe} + arguments);
        m_process.waitForStarted();
    }

    // True when the process ended by itself within the time, with exit code 0 and not a word.
    bool endsCleanly(int milliseconds)
    {
        if (!m_process.waitForFinished(milliseconds)) {
            m_process.kill();
            m_process.waitForFinished(3000);
            qWarning("Plumbo hung, having printed: %s",
                     (m_process.readAllStandardOutput() + m_process.readAllStandardError()).constData());
            return false;
        }
        const QByteArray out = m_process.readAllStandardOutput() + m_process.readAllStandardError();
        if (!out.isEmpty())
            qWarning("Plumbo printed: %s", out.constData());
        return m_process.exitStatus() == QProcess::NormalExit && m_process.exitCode() == 0
            && out.isEmpty();
    }

    // The zero wait lets QProcess notice an exit without an event loop having run.
    bool running() { return !m_process.waitForFinished(0) && m_process.state() == QProcess::Running; }

private:
    // Declared first, so destroyed last: the folder outlives the process object.
    QTemporaryDir m_dir;
    QString m_exe;
    QProcess m_process;
};

// Asks every 100 ms for up to 15 s. On a timeout the last list is returned, perhaps shorter than
// count, so callers must check its size.
inline QVector<xcb_window_t> waitForWindows(X11Probe &x, qint64 pid, int count)
{
    QVector<xcb_window_t> windows;
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 15000) {
        windows = x.windowsOf(pid);
        if (windows.size() >= count)
            break;
        QTest::qWait(100);
    }
    return windows;
}

