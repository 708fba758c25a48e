#pragma once

#include "inifile.h"
#include "seeds.h"
#include "waits.h"
#include "x11probe.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <sys/syscall.h>
#include <unistd.h>

// Programs a test does not start itself (a locker's module, a screen saver's theme, a compositor's
// idle command) inherit the test's environment: the seed of the default four pipes.
inline const bool seedOfFourPinned = qputenv("PLUMBO_SEED", QByteArray::number(pinnedSeed(4).seed));

// Each thread of the process by its name, and what the kernel has it waiting in: "Plumbo.scr
// do_poll, llvmpipe-0 futex_wait_queue, ...".
inline QByteArray threadsWaiting(qint64 pid)
{
    QByteArrayList threads;
    const QString tasks = QString("/proc/%1/task").arg(pid);
    for (const QString &tid : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        threads << readWholeFile(tasks + "/" + tid + "/comm").trimmed() + ' '
                + readWholeFile(tasks + "/" + tid + "/wchan");
    return threads.isEmpty() ? QByteArray("(none left)") : threads.join(", ");
}

// The real Plumbo.scr, copied into a directory of its own so that its settings file is the test's.
// Every step that can fail says so: QVERIFY(plumbo.start(...)).
class Plumbo
{
public:
    Plumbo()
        : m_exe(m_dir.path() + "/Plumbo.scr")
    {
        m_ready = m_dir.isValid() && QFile::copy(PLUMBO_EXE, m_exe);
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

    bool writeIni(const QByteArray &text) { return m_ready && writeIniFile(iniPath(), text); }
    QByteArray ini() const { return readWholeFile(iniPath()); }

    bool start(const QStringList &arguments, const QString &program = QString(),
        const QStringList &prefix = {})
    {
        if (!m_ready)
            return false;
        if (arguments.value(0) == "/p")
            toleratePreviewExitLeaks();
        pinSeed();
        stackOnAbort();
        if (program.isEmpty())
            m_process.start(m_exe, arguments);
        else
            m_process.start(program, prefix + QStringList { m_exe } + arguments);
        return starts(m_process);
    }

    // True when the process ended by itself in time, with exit code 0 and not a word; else
    // waited() says how it ended, or that it hung.
    bool endsCleanly(const Ceiling &ceiling = Ceilings::end)
    {
        QElapsedTimer timer;
        timer.start();
        // It may have ended already, seen by an event loop that ran since.
        if (m_process.state() != QProcess::NotRunning
            && !m_process.waitForFinished(ceiling.milliseconds)) {
            const qint64 waitedFor = timer.elapsed();
            const QByteArray threads = threadsWaiting(pid());
            // Under the sanitizers an abort of the main thread prints where it stood.
            if (!m_stackOnAbort || syscall(SYS_tgkill, pid_t(pid()), pid_t(pid()), SIGABRT) != 0
                || !m_process.waitForFinished(10000)) {
                m_process.kill();
                m_process.waitForFinished(3000);
            }
            qWarning("Plumbo hung, its threads waiting in: %s; having printed: %s",
                threads.constData(),
                (m_process.readAllStandardOutput() + m_process.readAllStandardError()).constData());
            return Waits::settle(
                ceiling, waitedFor, false, "Plumbo hung, its threads waiting in: " + threads);
        }
        const QByteArray out = m_process.readAllStandardOutput() + m_process.readAllStandardError();
        m_said = out;
        const bool normal = m_process.exitStatus() == QProcess::NormalExit;
        if (normal && m_process.exitCode() == 0 && out.isEmpty())
            return Waits::settle(ceiling, timer.elapsed(), true);
        QByteArray how = normal ? "Plumbo ended with exit code " : "Plumbo crashed, signal ";
        how += QByteArray::number(m_process.exitCode());
        if (!out.isEmpty())
            how += ", having printed: " + out;
        qWarning("%s", how.constData());
        return Waits::fail(ceiling, timer.elapsed(), how.left(2000));
    }

    // Whether the process was ended by the sanitizers for a bad read or write in one of the GL
    // driver's own threads, none of whose frames is the program's or the toolkit's: Mesa's code
    // for llvmpipe, compiled as it runs (docs/robustness.md).
    bool crashedInsideMesa() const
    {
        const QRegularExpressionMatch report
            = QRegularExpression("ERROR: AddressSanitizer: SEGV on unknown address \\S+ \\(pc .* "
                                 "T(\\d+)\\)\\n(.*?)SUMMARY:",
                QRegularExpression::DotMatchesEverythingOption)
                  .match(QString::fromUtf8(m_said));
        if (!report.hasMatch() || report.captured(1) == "0")
            return false;
        const QString stack = report.captured(2);
        return !stack.contains("Plumbo.scr") && !stack.contains("/src/") && !stack.contains("libQt")
            && (stack.contains("swrast_dri") || stack.contains("<unknown module>"));
    }

    bool running()
    {
        return !m_process.waitForFinished(0) && m_process.state() == QProcess::Running;
    }

private:
    // The seed whose first run is long for the settings file's pipe count (tests/support/seeds.h).
    void pinSeed()
    {
        QProcessEnvironment env = environment();
        env.insert("PLUMBO_SEED", QString::number(pinnedSeed(pipeCount()).seed));
        m_process.setProcessEnvironment(env);
    }

    // What the settings file says, as the program reads it: four without a number. A file that
    // is no regular one (a named pipe would block the reader) is not read.
    int pipeCount() const
    {
        if (!QFileInfo(iniPath()).isFile())
            return 4;
        const QRegularExpressionMatch pipe
            = QRegularExpression("^Pipe=(-?\\d+)\\s*$", QRegularExpression::MultilineOption)
                  .match(QString::fromLatin1(ini()));
        return pipe.hasMatch() ? pipe.captured(1).toInt() : 4;
    }

    // A preview's host goes under a frame: the toolkit's X event reader still holds the X server's
    // errors for the window at exit (it frees only what its main thread has taken). They are
    // allocated in libxcb, past whose frames the sanitizer's stacks do not reach, so they cannot be
    // told from any other allocation there: for previews alone, libxcb's are let go. (The slow
    // unwinder, which would name the toolkit, makes a preview's start on Debian 12's GL take
    // longer than the tests wait.)
    void toleratePreviewExitLeaks()
    {
        QProcessEnvironment env = environment();
        QString lsan = env.value("LSAN_OPTIONS");
        const QRegularExpressionMatch file = QRegularExpression("suppressions=([^:]+)").match(lsan);
        if (!file.hasMatch())
            return;
        const QString rules = m_dir.filePath("lsan-preview.supp");
        if (!writeIniFile(rules, readWholeFile(file.captured(1)) + "leak:libxcb.so\n"))
            return;
        lsan.replace(file.capturedStart(1), file.capturedLength(1), rules);
        env.insert("LSAN_OPTIONS", lsan);
        m_process.setProcessEnvironment(env);
    }

    // What the program will start with: the test's own, unless the test gave it one.
    QProcessEnvironment environment() const
    {
        const QProcessEnvironment env = m_process.processEnvironment();
        return env.isEmpty() ? QProcessEnvironment::systemEnvironment() : env;
    }

    // The sanitizers print the aborted thread's stack (and end the process with exit code 1).
    void stackOnAbort()
    {
        QProcessEnvironment env = environment();
        if (!env.contains("ASAN_OPTIONS"))
            return;
        env.insert("ASAN_OPTIONS", env.value("ASAN_OPTIONS") + ":handle_abort=1");
        m_process.setProcessEnvironment(env);
        m_stackOnAbort = true;
    }

    QTemporaryDir m_dir;
    QString m_exe;
    bool m_ready = false;
    bool m_stackOnAbort = false;
    QProcess m_process;
    QByteArray m_said; // what the process printed, once ended
};

// The mapped top-level windows of the process, once there are at least count of them; whatever
// there are when it ends, or when the wait runs out. With fewer, waited() says how the process
// ended, or that it still runs and where its threads wait.
inline QVector<xcb_window_t> waitForWindows(X11Probe &x, QProcess &process, int count)
{
    const qint64 pid = process.processId();
    QVector<xcb_window_t> windows;
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < Ceilings::window.milliseconds) {
        windows = x.windowsOf(pid);
        if (windows.size() >= count) {
            Waits::settle(Ceilings::window, timer.elapsed(), true);
            return windows;
        }
        if (process.state() == QProcess::NotRunning)
            break;
        QTest::qWait(50);
    }
    const QByteArray seen
        = QByteArray::number(windows.size()) + " of " + QByteArray::number(count) + " windows";
    if (process.state() == QProcess::NotRunning)
        Waits::fail(Ceilings::window, timer.elapsed(),
            seen + ": the process ended after " + QByteArray::number(timer.elapsed()) + " ms, "
                + (process.exitStatus() == QProcess::NormalExit ? "exit code " : "crashed, signal ")
                + QByteArray::number(process.exitCode()) + ", having printed: "
                + (process.readAllStandardOutput() + process.readAllStandardError()).left(2000));
    else
        Waits::settle(Ceilings::window, timer.elapsed(), false,
            seen + "; the process still runs, its threads waiting in: " + threadsWaiting(pid));
    qWarning("%s", waited());
    return windows;
}

inline QVector<xcb_window_t> waitForWindows(X11Probe &x, Plumbo &plumbo, int count)
{
    return waitForWindows(x, plumbo.process(), count);
}
