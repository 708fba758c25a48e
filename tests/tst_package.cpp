#include "dummyxorg.h"
#include "inifile.h"
#include "installed.h"
#include "testmain.h"
#include "unprivileged.h"
#include "waits.h"
#include "x11probe.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <signal.h>

// Plumbo as the Debian package installs it, used by an ordinary user: the menu entry's settings,
// and the screen savers of MATE and XFCE. tests/package/run-package-tests.sh installs the package
// first.
namespace {

const QString program = "/usr/lib/plumbo/Plumbo.scr";

// The processes running the installed Plumbo.
QList<qint64> plumbos()
{
    return processesOf(program);
}

// The window of a desktop's screen saver preferences, once it shows; empty when none did.
QString preferencesWindow()
{
    QString window;
    within(Ceilings::session, [&] {
        QProcess search;
        search.start(
            PLUMBO_XDOTOOL, { "search", "--onlyvisible", "--name", "Screensaver Preferences" });
        search.waitForFinished(Ceilings::tool.milliseconds);
        window = QString::fromLatin1(search.readAllStandardOutput()).section('\n', 0, 0).trimmed();
        return !window.isEmpty();
    });
    return window;
}

} // namespace

class TestPackage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void settingsInUsersOwnFolder();
    void mateListsAndPreviews();
    void mateActivates();
    void xfceListsAndPreviews();
    void xfceActivatesOnEveryMonitor();
    void locksAndPauses_data();
    void locksAndPauses();

private:
    // A process of the ordinary user, in their home, with the session's display or the one given.
    void asUser(QProcess &process, const QString &command, const QStringList &arguments,
        const QString &display = QString());
    // A shell command line run by the user in a D-Bus session of its own.
    void inSession(QProcess &process, const QString &script, const QString &display = QString());

    QTemporaryDir m_home;
};

void TestPackage::initTestCase()
{
    QVERIFY2(QFileInfo(program).isExecutable(), "the package is installed");
    QVERIFY(m_home.isValid());
    QVERIFY(QFile::setPermissions(
        m_home.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    QVERIFY(Unprivileged::give(m_home.path()));
}

void TestPackage::cleanup()
{
    // A failed test may leave a Plumbo or a screen saver of the user's behind.
    for (qint64 pid : plumbos())
        kill(pid_t(pid), SIGKILL);
    QProcess::execute("pkill", { "-KILL", "-f", "mate-screensaver" });
    QProcess::execute("pkill", { "-KILL", "-f", "xfce4-screensaver" });
}

void TestPackage::asUser(
    QProcess &process, const QString &command, const QStringList &arguments, const QString &display)
{
    QProcessEnvironment env;
    env.insert("HOME", m_home.path());
    env.insert("DISPLAY", display.isEmpty() ? qEnvironmentVariable("DISPLAY") : display);
    env.insert("PATH", "/usr/local/bin:/usr/bin:/bin");
    env.insert("LANG", "C.UTF-8");
    env.insert("XDG_RUNTIME_DIR", m_home.path());
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::MergedChannels);
    Unprivileged::start(process, command, arguments);
}

void TestPackage::inSession(QProcess &process, const QString &script, const QString &display)
{
    asUser(process, "dbus-run-session", { "--", "sh", "-c", script }, display);
}

void TestPackage::settingsInUsersOwnFolder()
{
    const QStringList exec = execOf("/usr/share/applications/plumbo.desktop");
    QCOMPARE(exec, (QStringList { program, "/c" }));
    const QStringList installed = tree("/usr/lib/plumbo");
    const QString own = m_home.path() + "/.config/Plumbo/Plumbo.ini";
    X11Probe x;

    // The first run saves the defaults in the user's own folder; the next reads what is there.
    const QByteArray defaults("[General]\nNode=true\nPipe=4\nRotateModel=true\nSectionR=false\n");
    const QByteArray changed("[General]\nNode=false\nPipe=9\nRotateModel=false\nSectionR=true\n");
    for (const QByteArray &expected : { defaults, changed }) {
        QProcess settings;
        asUser(settings, exec[0], exec.mid(1));
        VERIFY_WAITED(starts(settings));
        qint64 pid = 0;
        VERIFY_WAITED(within(
            Ceilings::exec, [&] { return (pid = plumbos().value(0)) != 0; }, 50));
        QVector<xcb_window_t> windows;
        VERIFY_WAITED(
            within(Ceilings::window, [&] { return !(windows = x.windowsOf(pid)).isEmpty(); }));
        xdotool({ "windowfocus", "--sync", QString::number(windows[0]) });
        xdotool({ "key", "Escape" });
        VERIFY_WAITED(finishes(settings, Ceilings::end));
        QCOMPARE(settings.readAll(), QByteArray());
        QCOMPARE(readWholeFile(own), expected);
        QCOMPARE(tree("/usr/lib/plumbo"), installed);
        if (expected == defaults)
            QVERIFY(writeIniFile(own, changed));
    }
}

void TestPackage::mateListsAndPreviews()
{
    // The preferences start on another theme; typing the name picks Plumbo from the list, and the
    // preview pane runs it.
    QProcess session;
    inSession(session,
        "gsettings set org.mate.screensaver mode single"
        " && gsettings set org.mate.screensaver themes \"['screensavers-popsquares']\""
        " && exec mate-screensaver-preferences");
    VERIFY_WAITED(starts(session));
    const QString window = preferencesWindow();
    VERIFY2_WAITED(!window.isEmpty(), session.readAll().right(2000).constData());
    QVERIFY(plumbos().isEmpty());
    xdotool({ "windowfocus", "--sync", window });
    xdotool({ "type", "--delay", "150", "Plumbo" });
    xdotool({ "key", "Return" });

    X11Probe x;
    xcb_window_t pane = 0;
    VERIFY_WAITED(within(Ceilings::session, [&] {
        return plumbos().size() == 1 && (pane = hostOf(plumbos().first())) != 0
            && x.rootGeometry(pane).width() > 100;
    }));
    // The pane is the preferences dialog's, and pipes grow in it.
    QRect inDialog = x.rootGeometry(pane);
    QVERIFY(x.rootGeometry(xcb_window_t(window.toUInt())).contains(inDialog));
    VERIFY_WAITED(
        within(Ceilings::picture, [&] { return litPixels(x.grab(x.root(), inDialog)) > 2000; }));
    // The picture of it that the Linux guide shows, when asked for (scripts/screenshots.sh).
    const QString pictures = qEnvironmentVariable("PLUMBO_SCREENSHOTS");
    if (!pictures.isEmpty()) {
        QTest::qWait(3000);
        QVERIFY(x.grab(x.root(), x.rootGeometry(xcb_window_t(window.toUInt())))
                    .save(pictures + "/mate-preferences.png"));
    }

    // Closing the preferences ends the preview.
    xdotool({ "windowfocus", "--sync", window });
    xdotool({ "key", "Escape" });
    VERIFY_WAITED(ends(session, Ceilings::session));
    VERIFY_WAITED(within(Ceilings::end, [&] { return plumbos().isEmpty(); }));
}

void TestPackage::mateActivates()
{
    QProcess session;
    inSession(session,
        "gsettings set org.mate.screensaver mode single"
        " && gsettings set org.mate.screensaver themes \"['screensavers-plumbo']\""
        " && gsettings set org.mate.screensaver lock-enabled false"
        " && { mate-screensaver --no-daemon & }"
        " && sleep 2 && mate-screensaver-command --activate"
        " && while [ ! -e \"$HOME/deactivate\" ]; do sleep 0.2; done"
        " && mate-screensaver-command --deactivate && sleep 3");
    VERIFY_WAITED(starts(session));
    VERIFY2_WAITED(within(Ceilings::session, [&] { return plumbos().size() == 1; }),
        session.readAll().right(2000).constData());

    // Pipes across the whole screen, not in a corner.
    X11Probe x;
    const QRect screen(QPoint(), x.geometry(x.root()).size());
    QRect bounds;
    auto spread = [&] {
        const QImage shown = x.grab(x.root(), screen);
        bounds = QRect();
        for (int y = 0; y < shown.height(); y += 4)
            for (int xx = 0; xx < shown.width(); xx += 4)
                if ((shown.pixel(xx, y) & 0xffffff) != 0)
                    bounds |= QRect(xx, y, 1, 1);
        return bounds.width() > screen.width() / 3 && bounds.height() > screen.height() / 3;
    };
    VERIFY_WAITED(within(Ceilings::picture, spread));

    QVERIFY(writeIniFile(m_home.path() + "/deactivate", ""));
    VERIFY_WAITED(within(Ceilings::end, [&] { return plumbos().isEmpty(); }));
    VERIFY_WAITED(ends(session, Ceilings::session));
}

// The state letter of a process: R running, S sleeping, T stopped.
static char stateOf(qint64 pid)
{
    const QByteArray stat = readWholeFile(QString("/proc/%1/stat").arg(pid));
    const int end = stat.lastIndexOf(')');
    return end > 0 && end + 2 < stat.size() ? stat.at(end + 2) : '?';
}

// The processor time a process has used, in the kernel's ticks: user and system.
static qint64 cpuTicks(qint64 pid)
{
    const QByteArray stat = readWholeFile(QString("/proc/%1/stat").arg(pid));
    const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    return fields.size() > 12 ? fields[11].toLongLong() + fields[12].toLongLong() : -1;
}

// XFCE's screen saver, as its preferences leave it: one theme, and locking on or off. Its
// settings live in xfconf, whose daemon the session's D-Bus starts.
static QString xfceChoice(const QString &theme, bool lock)
{
    return QString(
        "xfconf-query -c xfce4-screensaver -p /saver/mode -n -t int -s 2"
        " && xfconf-query -c xfce4-screensaver -p /saver/themes/list -n -a -t string -s %1"
        " && xfconf-query -c xfce4-screensaver -p /lock/enabled -n -t bool -s %2")
        .arg(theme, lock ? "true" : "false");
}

void TestPackage::xfceListsAndPreviews()
{
    // The preferences start on another theme; Plumbo is picked from the list by its name. XFCE's
    // preferences list MATE's entries too, each desktop's Plumbo among them, MATE's first; only
    // XFCE's runs there, so the search goes on to the next "Plumbo" where there is one.
    QProcess session;
    inSession(session,
        xfceChoice("screensavers-xfce-popsquares", false)
            + " && XDG_CURRENT_DESKTOP=XFCE exec xfce4-screensaver-preferences");
    VERIFY_WAITED(starts(session));
    const QString window = preferencesWindow();
    VERIFY2_WAITED(!window.isEmpty(), session.readAll().right(2000).constData());
    QVERIFY(plumbos().isEmpty());
    // The theme list is the second stop of the keyboard, after the switch above it.
    xdotool({ "windowfocus", "--sync", window });
    xdotool({ "key", "Tab", "Tab" });
    xdotool({ "type", "--delay", "150", "Plumbo" });
    if (QFileInfo::exists("/usr/share/applications/screensavers/plumbo.desktop"))
        xdotool({ "key", "Down" });
    xdotool({ "key", "Return" });

    X11Probe x;
    xcb_window_t pane = 0;
    VERIFY_WAITED(within(Ceilings::session, [&] {
        return plumbos().size() == 1 && (pane = hostOf(plumbos().first())) != 0
            && x.rootGeometry(pane).width() > 100;
    }));
    const QRect inDialog = x.rootGeometry(pane);
    QVERIFY(x.rootGeometry(xcb_window_t(window.toUInt())).contains(inDialog));
    VERIFY_WAITED(
        within(Ceilings::picture, [&] { return litPixels(x.grab(x.root(), inDialog)) > 2000; }));

    // Its Close button, by its mnemonic, ends the preview; Escape first leaves the list's search
    // box, which would take the key otherwise. The search box may open late and take the first
    // try: the keys go again while the window stays.
    // The window is looked up anew each time: the preferences may have put up another by then.
    // Escape alone closes them where the search box has already gone.
    auto ended = [&session](int ms) {
        return session.state() == QProcess::NotRunning || session.waitForFinished(ms);
    };
    // A key goes to the window under the pointer where that lies in the focused one: the pointer
    // is taken off the dialog, whose preview pane would otherwise be given the keys.
    const QRect screen = x.geometry(x.root());
    xdotool({ "mousemove", QString::number(screen.right()), QString::number(screen.bottom()) });
    bool closed = false;
    for (int attempt = 0; attempt < 5 && !closed; ++attempt) {
        QProcess search;
        search.start(
            PLUMBO_XDOTOOL, { "search", "--onlyvisible", "--name", "Screensaver Preferences" });
        search.waitForFinished(Ceilings::tool.milliseconds);
        const QStringList shown
            = QString::fromLatin1(search.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
        for (const QString &id : shown) {
            xdotool({ "windowfocus", "--sync", id.trimmed() });
            xdotool({ "key", "Escape" });
            QTest::qWait(500);
            if (ended(0))
                break;
            xdotool({ "key", "alt+c" });
        }
        closed = ended(5000);
    }
    QVERIFY2(closed, session.readAll().right(2000).constData());
    VERIFY_WAITED(within(Ceilings::end, [&] { return plumbos().isEmpty(); }));
}

void TestPackage::xfceActivatesOnEveryMonitor()
{
    // Two monitors side by side, on a server whose outputs RandR can set up.
    DummyXorg server;
    QString log;
    VERIFY2_WAITED(server.start(&log), qPrintable(log));
    QVERIFY(server.addMode("DUMMY1", "800x600", {}));
    QVERIFY(server.xrandr({ "--output", "DUMMY1", "--mode", "800x600", "--right-of", "DUMMY0" }));
    X11Probe x(qPrintable(server.display()));
    QVERIFY(x.connected());
    const QList<QRect> monitors { QRect(0, 0, 1024, 768), QRect(1024, 0, 800, 600) };

    QProcess session;
    inSession(session,
        xfceChoice("screensavers-xfce-plumbo", false) + " && { xfce4-screensaver & }"
            + " && sleep 2 && xfce4-screensaver-command --activate"
            + " && while [ ! -e \"$HOME/xfce-deactivate\" ]; do sleep 0.2; done"
            + " && xfce4-screensaver-command --deactivate && sleep 3"
            + " && xfce4-screensaver-command --exit",
        server.display());
    VERIFY_WAITED(starts(session));
    // One Plumbo per monitor, each in a window that covers its monitor, and pipes across each.
    QString seen;
    auto covered = [&] {
        QStringList panes;
        QList<QRect> left = monitors;
        for (qint64 pid : plumbos()) {
            const QRect pane = x.rootGeometry(hostOf(pid));
            panes << geometryText(pane);
            left.removeAll(pane);
        }
        QStringList lit;
        bool drawn = true;
        for (const QRect &m : monitors) {
            const int n = litPixels(x.grab(x.root(), m));
            lit << QString::number(n);
            drawn = drawn && n > 5000;
        }
        seen = QString("panes %1; lit %2").arg(panes.join(", "), lit.join(", "));
        return plumbos().size() == monitors.size() && left.isEmpty() && drawn;
    };
    VERIFY2_WAITED(within(Ceilings::covered, covered),
        qPrintable(seen + "; " + session.readAll().right(2000)));

    QVERIFY(writeIniFile(m_home.path() + "/xfce-deactivate", ""));
    VERIFY_WAITED(within(Ceilings::end, [&] { return plumbos().isEmpty(); }));
    VERIFY_WAITED(ends(session, Ceilings::session));
}

void TestPackage::locksAndPauses_data()
{
    QTest::addColumn<QString>("session"); // chooses Plumbo, starts the screen saver, locks
    // ms the screen saver may keep its password prompt up after Escape: MATE's and XFCE's take it
    // away at once, but XFCE 4.20's prompt, a program of its own, takes keys only a moment after it
    // has stopped the theme, and one that came before is lost: the prompt then waits a minute for
    // a password before it goes.
    QTest::addColumn<int>("resumes");
    QTest::newRow("MATE") << QString("gsettings set org.mate.screensaver mode single"
                                     " && gsettings set org.mate.screensaver themes"
                                     " \"['screensavers-plumbo']\""
                                     " && { mate-screensaver --no-daemon & }"
                                     " && sleep 2 && mate-screensaver-command --lock")
                          << 15000;
    QTest::newRow("XFCE") << xfceChoice("screensavers-xfce-plumbo", true)
            + " && { xfce4-screensaver & } && sleep 2 && xfce4-screensaver-command --lock"
                          << 90000;
}

// Locking is refused for root, and the unlock prompt asks for the user's password, which the test
// does not know: the screen stays locked until the test ends the session.
void TestPackage::locksAndPauses()
{
    QFETCH(QString, session);
    QFETCH(int, resumes);
    // The mark that ends the session, which the row before left.
    QFile::remove(m_home.path() + "/done");
    QProcess locked;
    inSession(locked, session + " && while [ ! -e \"$HOME/done\" ]; do sleep 0.2; done");
    VERIFY_WAITED(starts(locked));
    VERIFY2_WAITED(within(Ceilings::session, [&] { return plumbos().size() == 1; }),
        locked.readAll().right(2000).constData());
    const qint64 pid = plumbos().first();
    X11Probe x;
    VERIFY_WAITED(within(Ceilings::picture,
        [&] { return litPixels(x.grab(x.root(), QRect(0, 0, 1280, 720))) > 5000; }));
    QVERIFY(stateOf(pid) != 'T');

    // Under the password prompt the screen saver stops Plumbo, which then costs nothing however
    // long the prompt stays; when the prompt goes, whenever the screen saver takes it away, the
    // pipes grow on.
    xdotool({ "mousemove", "100", "100" });
    xdotool({ "mousemove", "300", "300" });
    xdotool({ "key", "shift" });
    VERIFY_WAITED(within(Ceilings::session, [&] { return stateOf(pid) == 'T'; }));
    const qint64 ticks = cpuTicks(pid);
    QTest::qWait(1000);
    QCOMPARE(stateOf(pid), 'T');
    QCOMPARE(cpuTicks(pid), ticks);
    QElapsedTimer prompt;
    prompt.start();
    xdotool({ "key", "Escape" });
    const Ceiling resumed { "the screen saver to take its prompt away",
        resumes * Ceilings::factor };
    VERIFY_WAITED(within(resumed, [&] { return stateOf(pid) != 'T'; }));
    qInfo("Plumbo stopped under the prompt, and let go on %lld ms after Escape", prompt.elapsed());
    QCOMPARE(plumbos(), QList<qint64> { pid });
    const QImage before = x.grab(x.root(), QRect(0, 0, 1280, 720));
    VERIFY_WAITED(within(
        Ceilings::change, [&] { return x.grab(x.root(), QRect(0, 0, 1280, 720)) != before; }));

    QVERIFY(writeIniFile(m_home.path() + "/done", ""));
    VERIFY_WAITED(ends(locked, Ceilings::session));
}

PLUMBO_TEST(QTEST_MAIN, TestPackage)
#include "tst_package.moc"
