#include "app/platformchoice.h"
#include "plumboprocess.h"
#include "testmain.h"
#include "unprivileged.h"

#include <QApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QTemporaryFile>
#include <QWindow>
#include <QtTest>

#include <cstdio>
#include <unistd.h>

namespace {

// The test's environment for a process of the unprivileged user, at home in the given directory.
QProcessEnvironment readableEnvironment(const QString &dir)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_RUNTIME_DIR", dir);
    env.insert("HOME", dir);
    Unprivileged::carrySanitizerSettings(env, dir);
    return env;
}

} // namespace

// What no user action or failure around Plumbo may do: lose the settings file, hang, or spin.
class TestFaults : public QObject
{
    Q_OBJECT

private slots:
    void readOnlyProgramFolder_data();
    void readOnlyProgramFolder();
    void twoDialogsClosedTogether();
    void previewHostGoesDuringStart_data();
    void previewHostGoesDuringStart();
    void glQuietWhenWindowGoes();
    void displayGoesAway_data();
    void displayGoesAway();

private:
    X11Probe m_x;
};

void TestFaults::readOnlyProgramFolder_data()
{
    QTest::addColumn<QByteArray>(
        "beside"); // the file beside the program: an administrator's defaults
    QTest::addColumn<QByteArray>("own"); // the user's own file, if any
    QTest::addColumn<bool>("ownWritable"); // whether the user's configuration folder can be written
    QTest::addColumn<QByteArray>(
        "saved"); // the user's own file afterwards, empty when there is none

    const QByteArray defaults("[General]\nNode=false\nPipe=7\nRotateModel=true\nSectionR=true\n");
    const QByteArray mine("[General]\nNode=true\nPipe=2\nRotateModel=false\nSectionR=false\n");
    QTest::newRow("first run: the defaults beside, saved as the user's own")
        << defaults << QByteArray() << true << defaults;
    QTest::newRow("the user's own file read and saved") << defaults << mine << true << mine;
    QTest::newRow("no file anywhere")
        << QByteArray() << QByteArray() << true
        << QByteArray("[General]\nNode=true\nPipe=4\nRotateModel=true\nSectionR=false\n");
    QTest::newRow("neither folder can be written")
        << defaults << QByteArray() << false << QByteArray();
}

// A program where its user may not write, as a system-wide install puts it: the settings go to the
// user's own folder, and only when that cannot be written either does Plumbo say so.
void TestFaults::readOnlyProgramFolder()
{
    QFETCH(QByteArray, beside);
    QFETCH(QByteArray, own);
    QFETCH(bool, ownWritable);
    QFETCH(QByteArray, saved);
    Plumbo plumbo;
    if (!beside.isEmpty())
        QVERIFY(plumbo.writeIni(beside));
    QTemporaryDir home;
    const QString config = ownWritable ? home.path() + "/config" : plumbo.dir() + "/config";
    const QString ownFile = config + "/Plumbo/Plumbo.ini";
    if (!own.isEmpty())
        QVERIFY(QDir().mkpath(config + "/Plumbo") && writeIniFile(ownFile, own));
    // Permission bits do not stop root: the user is an ordinary one, at home in a folder of its
    // own.
    QVERIFY(Unprivileged::give(home.path()));
    QVERIFY(
        QFile::setPermissions(home.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    QProcessEnvironment env = readableEnvironment(home.path());
    env.insert("XDG_CONFIG_HOME", config);
    plumbo.process().setProcessEnvironment(env);
    QVERIFY(QFile::setPermissions(plumbo.dir(),
        QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther | QFile::ReadGroup
            | QFile::ExeGroup));
    const QStringList launcher = Unprivileged::command("env");
    QVERIFY(plumbo.start({ "/c" }, launcher.first(), launcher.mid(1)));
    const QVector<xcb_window_t> windows = waitForWindows(m_x, plumbo, 1);
    VERIFY_WAITED(windows.size() == 1);
    QCOMPARE(m_x.title(windows[0]), QString("Settings"));
    xdotool({ "windowfocus", "--sync", QString::number(windows[0]) });
    xdotool({ "key", "Escape" });

    if (!saved.isEmpty()) {
        // Saved without a word.
        VERIFY_WAITED(plumbo.endsCleanly());
    } else {
        // The dialog goes, and one message takes its place (its text is checked in tst_dialogs,
        // and under Wine, where the toolkit copies a message box's text).
        QVector<xcb_window_t> box;
        VERIFY_WAITED(within(Ceilings::window, [&] {
            return (box = m_x.windowsOf(plumbo.pid())).size() == 1 && box[0] != windows[0];
        }));
        QCOMPARE(m_x.title(box[0]), QString("Plumbo"));
        QVERIFY(plumbo.running());
        xdotool({ "windowfocus", "--sync", QString::number(box[0]) });
        xdotool({ "key", "Return" });
        VERIFY_WAITED(plumbo.endsCleanly());
    }
    QVERIFY(QFile::setPermissions(
        plumbo.dir(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    QCOMPARE(plumbo.ini(), beside);
    QCOMPARE(QDir(plumbo.dir()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
        beside.isEmpty() ? QStringList { "Plumbo.scr" }
                         : (QStringList { "Plumbo.ini", "Plumbo.scr" }));
    QCOMPARE(readWholeFile(ownFile), saved);
}

void TestFaults::twoDialogsClosedTogether()
{
    const QByteArray first("[General]\nNode=true\nPipe=3\nRotateModel=false\nSectionR=true\n");
    const QByteArray second("[General]\nNode=false\nPipe=9\nRotateModel=true\nSectionR=false\n");
    for (int round = 0; round < 5; ++round) {
        Plumbo a;
        QVERIFY(a.writeIni(first));
        QVERIFY(a.start({ "/c" }));
        const QVector<xcb_window_t> aw = waitForWindows(m_x, a, 1);
        VERIFY_WAITED(aw.size() == 1);

        // A second dialog beside the same executable, started on the other settings.
        QProcess other;
        QVERIFY(QFile::remove(a.iniPath()));
        QVERIFY(a.writeIni(second));
        other.start(a.dir() + "/Plumbo.scr", { "/c" });
        VERIFY_WAITED(starts(other));
        const QVector<xcb_window_t> bw = waitForWindows(m_x, other, 1);
        VERIFY_WAITED(bw.size() == 1);
        // Both running, side by side: their previews draw.
        xdotool({ "windowmove", QString::number(aw[0]), "0", "0" });
        xdotool({ "windowmove", QString::number(bw[0]), "640", "0" });
        VERIFY_WAITED(within(
            Ceilings::follow, [&] { return m_x.geometry(bw[0]).topLeft() == QPoint(640, 0); }));
        for (xcb_window_t w : { aw[0], bw[0] })
            VERIFY_WAITED(within(Ceilings::picture, [&] {
                return litPixels(m_x.grab(w, QRect(QPoint(), m_x.geometry(w).size()))) > 1000;
            }));

        // Both closed at the same moment.
        QProcess::startDetached(
            PLUMBO_XDOTOOL, { "key", "--window", QString::number(aw[0]), "Escape" });
        QProcess::startDetached(
            PLUMBO_XDOTOOL, { "key", "--window", QString::number(bw[0]), "Escape" });
        VERIFY_WAITED(a.endsCleanly());
        VERIFY_WAITED(finishes(other, Ceilings::end));
        const QByteArray written = a.ini();
        QVERIFY2(written == first || written == second, written.constData());
        QCOMPARE(QDir(a.dir()).entryList(QDir::Files | QDir::Hidden).size(), 2);
    }
}

void TestFaults::previewHostGoesDuringStart_data()
{
    QTest::addColumn<int>("afterMs");
    for (int ms : { 0, 10, 30, 60, 100, 200, 400 })
        QTest::addRow("after %d ms", ms) << ms;
}

void TestFaults::previewHostGoesDuringStart()
{
    QFETCH(int, afterMs);
    const xcb_window_t host = m_x.createWindow(200, 150);
    Plumbo plumbo;
    QVERIFY(plumbo.start({ "/p", QString::number(host) }));
    // The moment is the point of this test: the preview is at some stage of its start.
    QTest::qWait(afterMs);
    m_x.destroyWindow(host);
    QElapsedTimer timer;
    timer.start();
    VERIFY_WAITED(plumbo.endsCleanly());
    qInfo("ended %lld ms after its host", timer.elapsed());
}

// The frame a preview draws as its host is destroyed, made certain: a context turned to a window
// that the X server no longer has, then drawn with. The system's GL says nothing of it on stderr.
void TestFaults::glQuietWhenWindowGoes()
{
    // In a process of its own, without the leak check: the toolkit's X event queue keeps the X
    // server's errors for the window the GL could not draw to, which is no leak of ours.
    if (!qEnvironmentVariableIsSet("PLUMBO_GL_WINDOW_GOES")) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("PLUMBO_GL_WINDOW_GOES", "1");
        env.insert("ASAN_OPTIONS", env.value("ASAN_OPTIONS") + ":detect_leaks=0");
        QProcess self;
        self.setProcessEnvironment(env);
        self.start(QCoreApplication::applicationFilePath(), { "glQuietWhenWindowGoes" });
        VERIFY_WAITED(ends(self, Ceilings::window));
        const QByteArray said = self.readAllStandardOutput() + self.readAllStandardError();
        QVERIFY2(
            self.exitStatus() == QProcess::NormalExit && self.exitCode() == 0, said.constData());
        const int at = said.indexOf("made current");
        qInfo("%s", said.mid(at, said.indexOf('\n', at) - at).constData());
        return;
    }
    qunsetenv("LIBGL_DEBUG");
    qunsetenv("MESA_DEBUG");
    PlatformChoice::quietenGl();

    QWindow window;
    window.setSurfaceType(QSurface::OpenGLSurface);
    window.resize(64, 64);
    window.create();
    QOffscreenSurface offscreen;
    offscreen.create();
    QOpenGLContext context;
    QVERIFY(context.create());
    QVERIFY(context.makeCurrent(&offscreen));
    context.functions()->glClear(GL_COLOR_BUFFER_BIT);

    QTemporaryFile said;
    QVERIFY(said.open());
    std::fflush(stderr);
    const int stderrCopy = dup(STDERR_FILENO);
    dup2(said.handle(), STDERR_FILENO);
    // As the host takes its child windows with it: behind the toolkit's back.
    m_x.destroyWindow(xcb_window_t(window.winId()));
    const bool current = context.makeCurrent(&window);
    QOpenGLFunctions *gl = context.functions();
    gl->glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    gl->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    gl->glEnable(GL_DEPTH_TEST);
    gl->glFlush();
    std::fflush(stderr);
    dup2(stderrCopy, STDERR_FILENO);
    close(stderrCopy);

    qInfo("made current on the destroyed window: %s", current ? "yes" : "no");
    // Read afresh: the writes through the shared descriptor moved this one's position too.
    QFile written(said.fileName());
    QVERIFY(written.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromLocal8Bit(written.readAll()), QString());
}

void TestFaults::displayGoesAway_data()
{
    QTest::addColumn<bool>("preview");
    QTest::newRow("saver") << false;
    QTest::newRow("preview") << true;
}

void TestFaults::displayGoesAway()
{
    QFETCH(bool, preview);
    // A display of its own: the server picks a free number and says which.
    QProcess server;
    server.start(PLUMBO_XVFB,
        { "-displayfd", "1", "-screen", "0", "640x480x24", "-ac", "-nolisten", "tcp" });
    VERIFY_WAITED(starts(server));
    VERIFY_WAITED(within(Ceilings::server, [&] { return server.canReadLine(); }));
    const QString display = ":" + QString::fromLatin1(server.readLine()).trimmed();

    Plumbo plumbo;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", display);
    plumbo.process().setProcessEnvironment(env);
    {
        X11Probe x(display.toLatin1().constData());
        QVERIFY(x.connected());
        const xcb_window_t drawn = preview ? x.createWindow(200, 150) : x.root();
        QVERIFY(plumbo.start(
            preview ? QStringList { "/p", QString::number(drawn) } : QStringList { "/s" }));
        // Drawing: the server holds the picture.
        VERIFY_WAITED(within(Ceilings::picture, [&] {
            return litPixels(x.grab(drawn, QRect(QPoint(), x.geometry(drawn).size()))) > 0;
        }));
    }
    QVERIFY(plumbo.running());

    // The server goes: it cleans up after itself on SIGTERM, and its clients lose the connection.
    server.terminate();
    VERIFY_WAITED(ends(server, Ceilings::server));
    QElapsedTimer timer;
    timer.start();
    // It ends; what the toolkit says about the lost connection is its own business.
    VERIFY_WAITED(ends(plumbo.process()));
    qInfo("ended %lld ms after its display, exit code %d", timer.elapsed(),
        plumbo.process().exitCode());
}

PLUMBO_TEST(QTEST_MAIN, TestFaults)
#include "tst_faults.moc"
