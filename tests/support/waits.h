#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QtTest>

#include <functional>

#if QT_CONFIG(process)
#include <QProcess>
#endif

// Every wait of the tests has a ceiling, named here and nowhere else: how long what it waits for
// may take on a machine busy with the other tests the run prices beside it. The sanitizers make
// every program slower. A wait that is met costs only its own time, so the ceilings are generous.
struct Ceiling
{
    const char *what; // what is waited for, as a wait that ran out says it
    int milliseconds;
};

namespace Ceilings {
#ifdef PLUMBO_SANITIZED
inline constexpr int factor = 2;
#else
inline constexpr int factor = 1;
#endif
// A started program to its first window: the toolkit, the probe of the GL driver, the display.
inline constexpr Ceiling window { "a window", 30000 * factor };
// A started saver to cover every output with a window of the output's size, each with pipes.
inline constexpr Ceiling covered { "the saver on every output, drawn", 40000 * factor };
// A shown view to its first picture, whose first frames a software renderer draws slowly.
inline constexpr Ceiling picture { "a picture", 30000 * factor };
// A drawn picture to change (the pipes grow), or to stay as it is for a moment.
inline constexpr Ceiling change { "the picture to change", 15000 * factor };
// A window to follow what it follows: its host's size, a screen, a compositor's outputs.
inline constexpr Ceiling follow { "a window to follow", 10000 * factor };
// A program to end after what ends it: a key, its host gone, the dialog closed.
inline constexpr Ceiling end { "the program's end", 15000 * factor };
// A helper program to do its one job and end: xdotool, xrandr, swaymsg, grim.
inline constexpr Ceiling tool { "a helper program's end", 15000 * factor };
// A display server or bus to answer once started.
inline constexpr Ceiling server { "a server to answer", 30000 * factor };
// A Wayland compositor to come up with its outputs, its session and the test's input client.
inline constexpr Ceiling compositor { "a compositor to come up", 60000 * factor };
// A reading of the dialog through the accessibility bus, one frame of the preview per depth.
inline constexpr Ceiling reading { "a reading of the accessibility bus", 30000 * factor };
// A desktop's screen saver or locker to show the saver, or to let it go.
inline constexpr Ceiling session { "a screen saver's session", 40000 * factor };
// A script of the project's (the per-user install) to do its work.
inline constexpr Ceiling script { "a script of the project's", 120000 * factor };
// A program to be started at all (the system's fork and exec).
inline constexpr Ceiling exec { "a program to start", 10000 * factor };
// The toolkit inside the test itself: its windows exposed, its timers, its frames.
inline constexpr Ceiling inProcess { "the test's own window", 10000 * factor };
} // namespace Ceilings

namespace Waits {

// The words of a wait that ran out; the test runner reruns a case whose failure says them, and
// only such a case.
inline constexpr char ranOut[] = "wait ran out:";

inline QByteArray &account()
{
    static QByteArray text;
    return text;
}

inline QByteArray firstLine(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readLine().trimmed() : QByteArray();
}

// The machine at this moment: the load average, and the share of the last ten seconds in which
// some task waited for a processor, the disk or memory.
inline QByteArray load()
{
    QByteArray text = "load " + firstLine("/proc/loadavg").split(' ').mid(0, 3).join(' ');
    QByteArrayList pressure;
    for (const char *kind : { "cpu", "io", "memory" }) {
        const QByteArray line = firstLine(QString("/proc/pressure/") + kind);
        const int at = line.indexOf("avg10=");
        if (at >= 0)
            pressure << kind + QByteArray(" ") + line.mid(at + 6).split(' ').value(0) + " %";
    }
    if (!pressure.isEmpty())
        text += "; pressure over 10 s: " + pressure.join(", ");
    return text;
}

// One line per wait, when the runner asks for them (PLUMBO_TEST_RESULTS): the case, what was
// waited for, how long, its ceiling, whether it was met. The history and the rerun's account
// read them.
inline void record(const Ceiling &ceiling, qint64 elapsed, bool met)
{
    const QByteArray dir = qgetenv("PLUMBO_TEST_RESULTS");
    const QByteArray test = qgetenv("PLUMBO_TEST_NAME");
    if (dir.isEmpty() || test.isEmpty())
        return;
    QFile file(QString::fromLocal8Bit(dir + "/" + test + ".waits"));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    const char *tag = QTest::currentDataTag();
    const char *function = QTest::currentTestFunction();
    file.write(QByteArray(function ? function : "") + '\t' + (tag ? tag : "") + '\t' + ceiling.what
        + '\t' + QByteArray::number(elapsed) + '\t' + QByteArray::number(ceiling.milliseconds)
        + '\t' + (met ? "met" : "ran out") + '\n');
}

// Says how a wait ended, for the check that follows it (waited()): nothing when it was met.
inline bool settle(const Ceiling &ceiling, qint64 elapsed, bool met, const QByteArray &detail = {})
{
    record(ceiling, elapsed, met);
    if (met)
        account().clear();
    else
        account() = QByteArray(ranOut) + " waited " + QByteArray::number(elapsed / 1000.0, 'f', 1)
            + " of " + QByteArray::number(ceiling.milliseconds / 1000.0, 'g', 3) + " s for "
            + ceiling.what + " (" + load() + ")" + (detail.isEmpty() ? "" : ": " + detail);
    return met;
}

// A wait that ended for another reason than its ceiling (the program it waited on ended, say):
// what happened, which no rerun should hide.
inline bool fail(const Ceiling &ceiling, qint64 elapsed, const QByteArray &what)
{
    record(ceiling, elapsed, false);
    account() = what;
    return false;
}

} // namespace Waits

// How the last wait ended, for the check after it: empty when it was met.
inline const char *waited()
{
    return Waits::account().constData();
}

// Waits for the condition, by the clock: looking takes time of its own. Unlike the toolkit's
// QTRY_ macros, which look once more after the condition held, the condition is judged on the look
// that met it: a second look at a picture may come just after a run ended and cleared the screen.
template<typename Condition>
bool within(const Ceiling &ceiling, Condition condition, int step = 100)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > ceiling.milliseconds)
            return Waits::settle(ceiling, timer.elapsed(), false);
        QTest::qWait(step);
    }
    return Waits::settle(ceiling, timer.elapsed(), true);
}

#if QT_CONFIG(process)
// A helper program to end by itself with exit code 0; one that does not end in time is killed.
inline bool finishes(QProcess &process, const Ceiling &ceiling = Ceilings::tool)
{
    QElapsedTimer timer;
    timer.start();
    if (process.state() != QProcess::NotRunning && !process.waitForFinished(ceiling.milliseconds)) {
        const QByteArray program = QFileInfo(process.program()).fileName().toLocal8Bit();
        process.kill();
        process.waitForFinished(3000);
        return Waits::settle(ceiling, timer.elapsed(), false, program + " still ran");
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return Waits::fail(ceiling, timer.elapsed(),
            QFileInfo(process.program()).fileName().toLocal8Bit()
                + (process.exitStatus() == QProcess::NormalExit ? " ended with exit code "
                                                                : " crashed, signal ")
                + QByteArray::number(process.exitCode()));
    return Waits::settle(ceiling, timer.elapsed(), true);
}

// A program to end at all, by itself or killed, whatever its exit code.
inline bool ends(QProcess &process, const Ceiling &ceiling = Ceilings::end)
{
    QElapsedTimer timer;
    timer.start();
    const bool ended
        = process.state() == QProcess::NotRunning || process.waitForFinished(ceiling.milliseconds);
    return Waits::settle(ceiling, timer.elapsed(), ended,
        ended ? QByteArray()
              : QFileInfo(process.program()).fileName().toLocal8Bit() + " still runs");
}

// A program to be started: its executable found and run.
inline bool starts(QProcess &process)
{
    QElapsedTimer timer;
    timer.start();
    if (process.waitForStarted(Ceilings::exec.milliseconds))
        return Waits::settle(Ceilings::exec, timer.elapsed(), true);
    if (process.error() == QProcess::Timedout)
        return Waits::settle(
            Ceilings::exec, timer.elapsed(), false, process.program().toLocal8Bit());
    return Waits::fail(Ceilings::exec, timer.elapsed(),
        process.program().toLocal8Bit() + " did not start: " + process.errorString().toLocal8Bit());
}

#endif

// A window of the test's own (a QWidget or QWindow) shown on the display, or made active: the
// toolkit's own waits, given the in-process ceiling and recorded as every other wait.
inline bool inProcess(const std::function<bool(int milliseconds)> &wait)
{
    QElapsedTimer timer;
    timer.start();
    const bool met = wait(Ceilings::inProcess.milliseconds);
    return Waits::settle(Ceilings::inProcess, timer.elapsed(), met);
}

template<typename Window>
bool exposed(Window *window)
{
    return inProcess([window](int ms) { return QTest::qWaitForWindowExposed(window, ms); });
}

template<typename Window>
bool active(Window *window)
{
    return inProcess([window](int ms) { return QTest::qWaitForWindowActive(window, ms); });
}

// A check that follows a wait says, when it fails, how the wait ended.
#define VERIFY_WAITED(statement) QVERIFY2(statement, waited())
#define VERIFY2_WAITED(statement, detail)                                                          \
    QVERIFY2(statement, (QByteArray(waited()) + "; " + QByteArray(detail)).constData())
