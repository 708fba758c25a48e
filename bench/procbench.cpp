// Times whole processes on the display: start to first painted frame, key press to exit, and peak
// resident memory. The program under test gets libswapspy preloaded, which reports its swaps.
//   plumbo_procbench start  <reps> <swapspy.so> <program> [arguments...]
//   plumbo_procbench exit   <reps> <swapspy.so> <program> [arguments...]
//   plumbo_procbench memory <reps> <swapspy.so> <program> [arguments...]
// Prints "<what> <median> <min> <max>" in milliseconds (start, exit) or KiB (memory).
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

namespace {

// Reads CLOCK_MONOTONIC, the clock swapspy.cpp stamps its swaps with, so a time taken here can be
// subtracted from one written by the measured process.
double monotonicSeconds()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// Made anew for each repetition: the spy appends to its file, so a fresh directory keeps an
// earlier run's swaps out, and QTemporaryDir removes it when the repetition ends.
struct Spy
{
    QTemporaryDir dir;
    QString out() const { return dir.path() + "/swaps"; }

    // The swap lines written so far: number, time, peak KiB.
    QList<QList<double>> swaps() const
    {
        QList<QList<double>> result;
        QFile file(out());
        // No file yet means no swap yet; the exit mode polls on this empty result.
        if (!file.open(QIODevice::ReadOnly))
            return result;
        for (const QByteArray &line : file.readAll().split('\n')) {
            const QList<QByteArray> parts = line.split(' ');
            // "swap 1 12.5 40000" gives four parts and is stored as {1, 12.5, 40000}, so callers
            // find the time at index 1 and the peak at index 2. The empty piece after the last
            // newline has one part and is dropped.
            if (parts.size() == 4)
                result << QList<double> { parts[1].toDouble(), parts[2].toDouble(),
                    parts[3].toDouble() };
        }
        return result;
    }
};

void configure(QProcess &process, const QString &swapspy, const Spy &spy, int exitAfter)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("LD_PRELOAD", swapspy);
    env.insert("SWAPSPY_OUT", spy.out());
    // With 0 no limit is set here, leaving the program to run until it ends by itself.
    if (exitAfter > 0)
        env.insert("SWAPSPY_EXIT_AFTER", QString::number(exitAfter));
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::ForwardedChannels);
}

void pressKey(xcb_connection_t *c)
{
    const xcb_keycode_t key = 38; // 'a' on the usual server keymap
    xcb_test_fake_input(c, XCB_KEY_PRESS, key, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_test_fake_input(c, XCB_KEY_RELEASE, key, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    // xcb queues requests, so without the flush the key could sit unsent while the caller waits
    // for the exit.
    xcb_flush(c);
}

void print(const char *what, QList<double> values)
{
    if (values.isEmpty()) {
        std::printf("%s nan nan nan\n", what);
        return;
    }
    // Sorting puts the median at size / 2; for an even count that is the upper middle, the third
    // of four values.
    std::sort(values.begin(), values.end());
    std::printf(
        "%s %.1f %.1f %.1f\n", what, values[values.size() / 2], values.first(), values.last());
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 5)
        return 2;
    const QString mode = args[1];
    const int reps = args[2].toInt();
    const QString swapspy = args[3];
    const QString program = args[4];
    const QStringList programArgs = args.mid(5);
    xcb_connection_t *x = xcb_connect(nullptr, nullptr);

    QList<double> values;
    for (int r = 0; r < reps; ++r) {
        Spy spy;
        QProcess process;
        if (mode == "start") {
            // A limit of 1 makes the spy end the program at its first swap, right after logging
            // it.
            configure(process, swapspy, spy, 1);
            const double t0 = monotonicSeconds();
            process.start(program, programArgs);
            process.waitForFinished(60000);
            const auto swaps = spy.swaps();
            // A run that logged no swap adds no value, so the median can rest on fewer than reps
            // runs.
            if (!swaps.isEmpty())
                values << (swaps.first()[1] - t0) * 1000.0;
        } else if (mode == "exit") {
            configure(process, swapspy, spy, 0);
            process.start(program, programArgs);
            QElapsedTimer wait;
            wait.start();
            while (spy.swaps().isEmpty() && wait.elapsed() < 30000)
                QThread::msleep(10);
            // This pause falls before t0 and so stays out of the measured time.
            QThread::msleep(700);
            const double t0 = monotonicSeconds();
            pressKey(x);
            process.waitForFinished(30000);
            values << (monotonicSeconds() - t0) * 1000.0;
        } else if (mode == "memory") {
            // The spy logs swap 1 and swap 100, so the last line holds the peak after 100 frames
            // once the run gets that far.
            configure(process, swapspy, spy, 100);
            process.start(program, programArgs);
            process.waitForFinished(120000);
            const auto swaps = spy.swaps();
            if (!swaps.isEmpty())
                values << swaps.last()[2];
        }
        // Ends a program that outlived its wait, so it is gone before the next repetition starts.
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished();
        }
        QThread::msleep(200);
    }
    print(qPrintable(mode), values);
    xcb_disconnect(x);
    return 0;
}
