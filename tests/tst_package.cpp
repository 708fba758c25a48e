#include "inifile.h"
#include "installed.h"
#include "unprivileged.h"
#include "x11probe.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <signal.h>

// Plumbo as the Debian package installs it, used by an ordinary user: the menu entry's settings,
// and MATE's screen saver. tests/package/run-package-tests.sh installs the package first.
namespace {

const QString program = "/usr/lib/plumbo/Plumbo.scr";

// The processes running the installed Plumbo.
QList<qint64> plumbos()
{
    return processesOf(program);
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
    void mateLocksAndPauses();

private:
    // A process of the ordinary user, in their home, with the session's display.
    void asUser(QProcess &process, const QString &command, const QStringList &arguments);
    // A shell command line run by the user in a D-Bus session of its own.
    void inSession(QProcess &process, const QString &script);

    QTemporaryDir m_home;
};

void TestPackage::initTestCase()
{
    QVERIFY2(QFileInfo(program).isExecutable(), "the package is installed");
    QVERIFY(m_home.isValid());
    QVERIFY(QFile::setPermissions(m_home.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    QVERIFY(Unprivileged::give(m_home.path()));
}

void TestPackage::cleanup()
{
    // A failed test may leave a Plumbo or a screen saver of the user's behind.
    for (qint64 pid : plumbos())
        kill(pid_t(pid), SIGKILL);
    QProcess::execute("pkill", {"-KILL", "-f", "mate-screensaver"});
}

void TestPackage::asUser(QProcess &process, const QString &command, const QStringList &arguments)
{
    QProcessEnvironment env;
    env.insert("HOME", m_home.path());
    env.insert("DISPLAY", qEnvironmentVariable("DISPLAY"));
    env.insert("PATH", "/usr/local/bin:/usr/bin:/bin");
    env.insert("LANG", "C.UTF-8");
    env.insert("XDG_RUNTIME_DIR", m_home.path());
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::MergedChannels);
    Unprivileged::start(process, command, arguments);
}

void TestPackage::inSession(QProcess &process, const QString &script)
{
    asUser(process, "dbus-run-session", {"--", "sh", "-c", script});
}

void TestPackage::settingsInUsersOwnFolder()
{
    const QStringList exec = execOf("/usr/share/applications/plumbo.desktop");
    QCOMPARE(exec, (QStringList{program, "/c"}));
    const QStringList installed = tree("/usr/lib/plumbo");
    const QString own = m_home.path() + "/.config/Plumbo/Plumbo.ini";
    X11Probe x;

    // The first run saves the defaults in the user's own folder; the next reads what is there.
    const QByteArray defaults("[General]\nNode=true\nPipe=4\nRotateModel=true\nSectionR=false\n");
    const QByteArray changed("[General]\nNode=false\nPipe=9\nRotateModel=false\nSectionR=true\n");
    for (const QByteArray &expected : {defaults, changed}) {
        QProcess settings;
        asUser(settings, exec[0], exec.mid(1));
        QVERIFY(settings.waitForStarted(10000));
        const qint64 pid = [&] {
            QElapsedTimer t;
            t.start();
            while (t.elapsed() < 15000 && plumbos().isEmpty())
                QTest::qWait(50);
            return plumbos().isEmpty() ? 0 : plumbos().first();
        }();
        QVector<xcb_window_t> windows;
        QTRY_VERIFY_WITH_TIMEOUT(pid && !(windows = x.windowsOf(pid)).isEmpty(), 15000);
        xdotool({"windowfocus", "--sync", QString::number(windows[0])});
        xdotool({"key", "Escape"});
        QVERIFY(settings.waitForFinished(10000));
        QCOMPARE(settings.exitCode(), 0);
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
    inSession(session, "gsettings set org.mate.screensaver mode single"
                       " && gsettings set org.mate.screensaver themes \"['screensavers-popsquares']\""
                       " && exec mate-screensaver-preferences");
    QVERIFY(session.waitForStarted(10000));
    QString window;
    QTRY_VERIFY2_WITH_TIMEOUT(!(window = [] {
        QProcess search;
        search.start(PLUMBO_XDOTOOL, {"search", "--onlyvisible", "--name", "Screensaver Preferences"});
        search.waitForFinished(10000);
        return QString::fromLatin1(search.readAllStandardOutput()).section('\n', 0, 0).trimmed();
    }()).isEmpty(), session.readAll().right(2000).constData(), 30000);
    QVERIFY(plumbos().isEmpty());
    xdotool({"windowfocus", "--sync", window});
    xdotool({"type", "--delay", "150", "Plumbo"});
    xdotool({"key", "Return"});

    X11Probe x;
    xcb_window_t pane = 0;
    QTRY_VERIFY_WITH_TIMEOUT(plumbos().size() == 1
                                 && (pane = hostOf(plumbos().first())) != 0
                                 && x.rootGeometry(pane).width() > 100,
                             30000);
    // The pane is the preferences dialog's, and pipes grow in it.
    QRect inDialog = x.rootGeometry(pane);
    QVERIFY(x.rootGeometry(xcb_window_t(window.toUInt())).contains(inDialog));
    QTRY_VERIFY_WITH_TIMEOUT(litPixels(x.grab(x.root(), inDialog)) > 2000, 30000);

    // Closing the preferences ends the preview.
    xdotool({"windowfocus", "--sync", window});
    xdotool({"key", "Escape"});
    QVERIFY(session.waitForFinished(10000));
    QTRY_VERIFY_WITH_TIMEOUT(plumbos().isEmpty(), 10000);
}

void TestPackage::mateActivates()
{
    QProcess session;
    inSession(session, "gsettings set org.mate.screensaver mode single"
                       " && gsettings set org.mate.screensaver themes \"['screensavers-plumbo']\""
                       " && gsettings set org.mate.screensaver lock-enabled false"
                       " && { mate-screensaver --no-daemon & }"
                       " && sleep 2 && mate-screensaver-command --activate"
                       " && while [ ! -e \"$HOME/deactivate\" ]; do sleep 0.2; done"
                       " && mate-screensaver-command --deactivate && sleep 3");
    QVERIFY(session.waitForStarted(10000));
    QTRY_VERIFY2_WITH_TIMEOUT(plumbos().size() == 1, session.readAll().right(2000).constData(), 30000);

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
    QTRY_VERIFY_WITH_TIMEOUT(spread(), 30000);

    QVERIFY(writeIniFile(m_home.path() + "/deactivate", ""));
    QTRY_VERIFY_WITH_TIMEOUT(plumbos().isEmpty(), 10000);
    QVERIFY(session.waitForFinished(15000));
}

// The state letter of a process: R running, S sleeping, T stopped.
static char stateOf(qint64 pid)
{
    const QByteArray stat = readWholeFile(QString("/proc/%1/stat").arg(pid));
    const int end = stat.lastIndexOf(')');
    return end > 0 && end + 2 < stat.size() ? stat.at(end + 2) : '?';
}

void TestPackage::mateLocksAndPauses()
{
    // Locking is refused for root, and the unlock prompt asks for the user's password: the screen
    // stays locked until the test ends the screen saver.
    QProcess session;
    inSession(session, "gsettings set org.mate.screensaver mode single"
                       " && gsettings set org.mate.screensaver themes \"['screensavers-plumbo']\""
                       " && { mate-screensaver --no-daemon & }"
                       " && sleep 2 && mate-screensaver-command --lock"
                       " && while [ ! -e \"$HOME/done\" ]; do sleep 0.2; done");
    QVERIFY(session.waitForStarted(10000));
    QTRY_VERIFY2_WITH_TIMEOUT(plumbos().size() == 1, session.readAll().right(2000).constData(), 30000);
    const qint64 pid = plumbos().first();
    X11Probe x;
    QTRY_VERIFY_WITH_TIMEOUT(litPixels(x.grab(x.root(), QRect(0, 0, 1280, 720))) > 5000, 30000);
    QVERIFY(stateOf(pid) != 'T');

    // Under the password prompt Plumbo is stopped; when the prompt goes, it draws again.
    xdotool({"mousemove", "100", "100"});
    xdotool({"mousemove", "300", "300"});
    xdotool({"key", "shift"});
    QTRY_COMPARE_WITH_TIMEOUT(stateOf(pid), 'T', 15000);
    xdotool({"key", "Escape"});
    QTRY_VERIFY_WITH_TIMEOUT(stateOf(pid) != 'T', 15000);
    QCOMPARE(plumbos(), QList<qint64>{pid});

    QVERIFY(writeIniFile(m_home.path() + "/done", ""));
    QVERIFY(session.waitForFinished(15000));
}

QTEST_MAIN(TestPackage)
#include "tst_package.moc"
