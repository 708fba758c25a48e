#include "dummyxorg.h"
#include "inifile.h"
#include "installed.h"
#include "plumboprocess.h"
#include "testmain.h"
#include "x11probe.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <signal.h>
#include <unistd.h>

namespace {

// The box around the lit pixels of an image.
QRect litBounds(const QImage &image)
{
    QRect bounds;
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2)
            if ((image.pixel(x, y) & 0xffffff) != 0)
                bounds |= QRect(x, y, 1, 1);
    return bounds;
}

} // namespace

// Plumbo as the saver of a real screen locker, installed as a user would install it.
class TestLocker : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void installAndUninstall();
    void moduleRefusesBadWindow_data();
    void moduleRefusesBadWindow();
    void moduleFollowsItsWindow_data();
    void moduleFollowsItsWindow();
    void lockOneScreen();
    void lockTwoMonitors();

private:
    bool install(const QString &home, QString *output = nullptr);
    // Locks the display with the installed module until SIGTERM; checks each monitor's Plumbo.
    void lock(X11Probe &x, const QProcessEnvironment &display, const QList<QRect> &monitors);

    QTemporaryDir m_home;
    QString m_dir; // where Plumbo is installed
    QString m_saver; // the module, as the locker is told it
};

bool TestLocker::install(const QString &home, QString *output)
{
    QProcess script;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", home);
    script.setProcessEnvironment(env);
    script.setProcessChannelMode(QProcess::MergedChannels);
    script.start(
        "bash", { PLUMBO_SOURCE_DIR "/scripts/install.sh", "--build-dir", PLUMBO_BINARY_DIR });
    const bool done = finishes(script, Ceilings::script);
    if (output)
        *output = QString::fromUtf8(script.readAll());
    if (!done)
        qWarning("install.sh: %s", script.readAll().constData());
    return done;
}

void TestLocker::initTestCase()
{
    QVERIFY(m_home.isValid());
    // The package's tests run the locking tests on the package: Plumbo where it put it, and the
    // module by the bare name the locker finds in its own folder.
    m_dir = qEnvironmentVariable("PLUMBO_INSTALLED");
    if (m_dir.isEmpty()) {
        QVERIFY(install(m_home.path()));
        m_dir = m_home.path() + "/.local/lib/plumbo";
    }
    m_saver = qEnvironmentVariable("PLUMBO_LOCKER_SAVER", m_dir + "/saver_plumbo");
    QVERIFY(QFileInfo(m_dir + "/saver_plumbo").isExecutable());
}

void TestLocker::cleanup()
{
    // A failed test may leave a Plumbo behind; the next one starts without.
    for (qint64 pid : processesOf(m_dir + "/Plumbo.scr"))
        kill(pid_t(pid), SIGKILL);
}

void TestLocker::installAndUninstall()
{
    QTemporaryDir home;
    QVERIFY(QDir(home.path()).mkpath(".local/share/applications")); // a folder that was there
    QVERIFY(writeIniFile(
        home.path() + "/.local/share/applications/other.desktop", "[Desktop Entry]\n"));
    const QStringList before = tree(home.path());
    QString output;
    QVERIFY(install(home.path(), &output));

    const QString local = home.path() + "/.local";
    for (const char *file : { "lib/plumbo/Plumbo.scr", "lib/plumbo/saver_plumbo",
             "share/applications/plumbo.desktop", "share/icons/hicolor/256x256/apps/plumbo.png",
             "share/icons/hicolor/scalable/apps/plumbo.svg" })
        QVERIFY2(QFileInfo::exists(local + "/" + file), file);
    QVERIFY(QFileInfo(local + "/lib/plumbo/Plumbo.scr").isExecutable());
    const QString entry = local + "/share/applications/plumbo.desktop";
    QProcess validate;
    validate.start(PLUMBO_DESKTOP_FILE_VALIDATE, { entry });
    VERIFY_WAITED(finishes(validate));
    QVERIFY2(validate.readAll().isEmpty(), "the desktop entry validates");
    const QString text = QString::fromUtf8(readWholeFile(entry));
    QVERIFY(text.contains("\nCategories=Settings;DesktopSettings;\n"));
    QVERIFY(text.contains("\nIcon=plumbo\n"));

    // The menu entry opens the settings, which are saved beside the installed program.
    const QStringList exec = execOf(entry);
    QCOMPARE(exec, (QStringList { local + "/lib/plumbo/Plumbo.scr", "/c" }));
    X11Probe x;
    QProcess settings;
    settings.start(exec.first(), exec.mid(1));
    VERIFY_WAITED(starts(settings));
    const QVector<xcb_window_t> windows = waitForWindows(x, settings, 1);
    VERIFY_WAITED(windows.size() == 1);
    xdotool({ "windowfocus", "--sync", QString::number(windows[0]) });
    xdotool({ "key", "Escape" });
    VERIFY_WAITED(finishes(settings, Ceilings::end));
    QCOMPARE(iniKeys(local + "/lib/plumbo/Plumbo.ini").value("Pipe"), QString("4"));

    // Uninstalling takes everything away but the user's settings.
    QProcess uninstall;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", home.path());
    uninstall.setProcessEnvironment(env);
    uninstall.start("bash", { PLUMBO_SOURCE_DIR "/scripts/install.sh", "--uninstall" });
    VERIFY_WAITED(finishes(uninstall, Ceilings::script));
    QVERIFY(uninstall.readAll().contains(".local/lib/plumbo/Plumbo.ini"));
    QStringList kept = before
        + QStringList { ".local/lib", ".local/lib/plumbo", ".local/lib/plumbo/Plumbo.ini" };
    kept.sort();
    QCOMPARE(tree(home.path()), kept);
}

void TestLocker::moduleRefusesBadWindow_data()
{
    QTest::addColumn<QString>("window"); // "unset": no variable at all
    for (const char *bad : { "unset", "", "abc", "0", "0x", "0x12g", "12abc", " 12", "-5",
             "4294967296", "99999999999999999999" })
        QTest::newRow(*bad ? bad : "empty") << bad;
}

void TestLocker::moduleRefusesBadWindow()
{
    QFETCH(QString, window);
    QProcess module;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("XSCREENSAVER_WINDOW");
    if (window != "unset")
        env.insert("XSCREENSAVER_WINDOW", window);
    module.setProcessEnvironment(env);
    module.start(m_dir + "/saver_plumbo", QStringList());
    VERIFY_WAITED(ends(module));
    QCOMPARE(module.exitStatus(), QProcess::NormalExit);
    QVERIFY(module.exitCode() != 0);
    QCOMPARE(module.readAllStandardOutput(), QByteArray());
    const QByteArray error = module.readAllStandardError();
    QCOMPARE(error.count('\n'), 1);
    QVERIFY2(error.startsWith("saver_plumbo: XSCREENSAVER_WINDOW "), error.constData());
}

void TestLocker::moduleFollowsItsWindow_data()
{
    // The locker's environment: its own runtime folder, or none (a cut-down environment), perhaps
    // with the folder the module would make already taken by someone else.
    QTest::addColumn<QString>("runtime");
    QTest::newRow("the locker's runtime folder") << "given";
    QTest::newRow("no runtime folder") << "none";
    QTest::newRow("no runtime folder, the usual one taken") << "taken";
}

void TestLocker::moduleFollowsItsWindow()
{
    QFETCH(QString, runtime);
    X11Probe x;
    const xcb_window_t window = x.createWindow(320, 240, 40, 30);
    QTemporaryDir tmp;
    const QString usual = tmp.filePath(QString("plumbo-runtime-%1").arg(geteuid()));
    if (runtime == "taken") {
        QVERIFY(QDir().mkdir(usual));
        QVERIFY(QFile::setPermissions(usual, QFileDevice::Permissions(0x7777)));
    }
    QProcess module;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XSCREENSAVER_WINDOW", QString("0x%1").arg(window, 0, 16)); // the hexadecimal form
    env.insert("TMPDIR", tmp.path());
    if (runtime != "given")
        env.remove("XDG_RUNTIME_DIR");
    module.setProcessEnvironment(env);
    module.start(m_dir + "/saver_plumbo", QStringList());
    VERIFY_WAITED(starts(module));
    // exec: the module's process is Plumbo itself, so the locker's signals reach it.
    VERIFY_WAITED(within(Ceilings::exec, [&] {
        return QFile::symLinkTarget(QString("/proc/%1/exe").arg(module.processId()))
            == m_dir + "/Plumbo.scr";
    }));
    // A runtime folder of the user's own, that no one else may enter.
    // The kernel gives the new program's environment a moment after its name: read until it is
    // there.
    QString used;
    VERIFY_WAITED(within(Ceilings::exec, [&] {
        for (const QByteArray &entry :
            readWholeFile(QString("/proc/%1/environ").arg(module.processId())).split('\0'))
            if (entry.startsWith("XDG_RUNTIME_DIR="))
                used = QString::fromLocal8Bit(entry.mid(16));
        return !used.isEmpty();
    }));
    const QFileInfo folder(used);
    QVERIFY2(folder.isDir() && !folder.isSymLink() && folder.ownerId() == geteuid()
            && folder.permissions()
                == (QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadUser
                    | QFile::WriteUser | QFile::ExeUser),
        qPrintable(used));
    if (runtime == "given")
        QCOMPARE(used, env.value("XDG_RUNTIME_DIR", qEnvironmentVariable("XDG_RUNTIME_DIR")));
    else if (runtime == "none")
        QCOMPARE(used, usual);
    else
        QVERIFY(used != usual);

    QVector<xcb_window_t> children;
    VERIFY_WAITED(within(Ceilings::window,
        [&] { return !(children = x.children(window)).isEmpty() && x.viewable(children[0]); }));
    for (const QSize size : { QSize(1000, 600), QSize(160, 120), QSize(700, 500) }) {
        x.resizeWindow(window, size.width(), size.height());
        VERIFY_WAITED(within(Ceilings::follow,
            [&] { return x.geometry(children[0]) == QRect(QPoint(0, 0), size); }));
        // Not cut off: the picture reaches into the far half of the window.
        const QRect farHalf(
            size.width() / 2, size.height() / 2, size.width() / 2, size.height() / 2);
        VERIFY_WAITED(
            within(Ceilings::picture, [&] { return litPixels(x.grab(window, farHalf)) > 20; }));
    }
    module.terminate(); // SIGTERM, as the locker sends it
    VERIFY_WAITED(ends(module));
    QCOMPARE(module.exitStatus(), QProcess::CrashExit); // ended by the signal, nothing to clean up
    QCOMPARE(module.readAll(), QByteArray()); // silent, whatever the environment
    // Nothing left in the temporary folder but the runtime folder, kept for the next start.
    if (runtime == "given")
        QCOMPARE(tree(tmp.path()), QStringList());
    else if (runtime == "none")
        QCOMPARE(tree(tmp.path()), QStringList { QFileInfo(usual).fileName() });
    QVERIFY(processesOf(m_dir + "/Plumbo.scr").isEmpty());
    x.destroyWindow(window);
}

void TestLocker::lock(X11Probe &x, const QProcessEnvironment &display, const QList<QRect> &monitors)
{
    const QString plumbo = m_dir + "/Plumbo.scr";
    QVERIFY(processesOf(plumbo).isEmpty());
    QProcess locker;
    locker.setProcessChannelMode(QProcess::MergedChannels);
    QProcessEnvironment env = display;
    env.insert("HOME", m_home.path());
    env.insert("XSECURELOCK_SAVER", m_saver);
    locker.setProcessEnvironment(env);
    locker.start(PLUMBO_XSECURELOCK, QStringList());
    VERIFY_WAITED(starts(locker));

    // One Plumbo per monitor, each filling the locker's window on that monitor. Looked at afresh on
    // every try, since a locker may start a saver again; the message says what was last seen.
    QString seen;
    auto placed = [&] {
        const QList<qint64> pids = processesOf(plumbo);
        seen = QString("%1 Plumbo for %2 monitors").arg(pids.size()).arg(monitors.size());
        if (pids.size() != monitors.size())
            return false;
        QList<QRect> hosts;
        for (qint64 pid : pids) {
            const xcb_window_t host = hostOf(pid);
            const QRect screen = x.rootGeometry(host);
            const QVector<xcb_window_t> children = x.children(host);
            seen += QString("; host %1 at %2,%3 %4x%5 with %6 children")
                        .arg(host)
                        .arg(screen.x())
                        .arg(screen.y())
                        .arg(screen.width())
                        .arg(screen.height())
                        .arg(children.size());
            if (children.isEmpty() || !x.viewable(children.last())
                || x.geometry(children.last()) != QRect(QPoint(0, 0), screen.size()))
                return false;
            hosts << screen;
        }
        std::sort(hosts.begin(), hosts.end(),
            [](const QRect &a, const QRect &b) { return a.x() < b.x(); });
        return hosts == monitors;
    };
    // Placed for good: while the locker sets its windows up, a look can catch a moment that the
    // next look does not see again.
    VERIFY2_WAITED(
        within(Ceilings::covered, [&] { return placed() && (QTest::qWait(300), placed()); }),
        qPrintable(seen));

    // Pipes across each monitor, not in a preview-sized corner of it.
    for (const QRect &monitor : monitors) {
        QRect bounds;
        const bool across = within(Ceilings::picture, [&] {
            bounds = litBounds(x.grab(x.root(), monitor));
            return bounds.width() > monitor.width() / 2 && bounds.height() > monitor.height() / 2;
        });
        VERIFY2_WAITED(across,
            qPrintable(QString("pipes lit over %1x%2 of a %3x%4 monitor at the last look")
                           .arg(bounds.width())
                           .arg(bounds.height())
                           .arg(monitor.width())
                           .arg(monitor.height())));
    }

    // Unlocking: the locker ends its savers with SIGTERM.
    QElapsedTimer timer;
    timer.start();
    locker.terminate();
    VERIFY_WAITED(within(Ceilings::end, [&] { return processesOf(plumbo).isEmpty(); }));
    qInfo("no Plumbo left %lld ms after the locker was told to end", timer.elapsed());
    VERIFY2_WAITED(ends(locker), locker.readAll().right(3000).constData());
}

void TestLocker::lockOneScreen()
{
    X11Probe x;
    lock(x, QProcessEnvironment::systemEnvironment(), { QRect(0, 0, 1280, 720) });
}

void TestLocker::lockTwoMonitors()
{
    // Xvfb shows the locker one monitor only; the dummy driver's outputs side by side are two.
    DummyXorg server;
    QString log;
    VERIFY2_WAITED(server.start(&log), qPrintable(log));
    QVERIFY(server.addMode("DUMMY1", "800x600", {}));
    QVERIFY(server.xrandr({ "--output", "DUMMY1", "--mode", "800x600", "--right-of", "DUMMY0" }));
    X11Probe x(qPrintable(server.display()));
    QVERIFY(x.connected());
    lock(x, server.environment(), { QRect(0, 0, 1024, 768), QRect(1024, 0, 800, 600) });
}

PLUMBO_TEST(QTEST_MAIN, TestLocker)
#include "tst_locker.moc"
