#include "plumboprocess.h"
#include "sway.h"
#include "testmain.h"
#include "unprivileged.h"

#include <QtTest>

namespace {

// evdev codes of the virtual devices.
const int keyA = 30;
const int keyEscape = 1;
const int leftButton = 272;

} // namespace

// Plumbo on a Wayland desktop, sway's.
class TestWayland : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { m_sway.reset(); }
    void saverOnEveryOutput_data();
    void saverOnEveryOutput();
    void outputsComeAndGo();
    void startedWhenIdle();
    void settingsSaveOnEscape();
    void noTitleBarWhereNotFullScreen();
    void restsWhileOutputsAreOff();

private:
    bool startSway(Sway::Backend backend = Sway::Headless);
    // Plumbo copied where the session's user may run it and write its settings.
    bool prepare(Plumbo &plumbo);
    bool start(Plumbo &plumbo, const QStringList &arguments, const QProcessEnvironment &session);
    // Whether every active output shows one Plumbo window of exactly its geometry, full screen and
    // with pipes, and Plumbo has no other window; what was seen goes to the message.
    bool covered(qint64 pid, QString *seen);

    QScopedPointer<Sway> m_sway;
};

bool TestWayland::startSway(Sway::Backend backend)
{
    m_sway.reset(new Sway(backend));
    QString log;
    const bool up = m_sway->start(&log);
    if (!up)
        qWarning("sway did not start: %s", qPrintable(log));
    return up;
}

bool TestWayland::prepare(Plumbo &plumbo)
{
    return QFile::setPermissions(plumbo.dir(),
               QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther
                   | QFile::ExeOther)
        && Unprivileged::give(plumbo.dir());
}

bool TestWayland::start(
    Plumbo &plumbo, const QStringList &arguments, const QProcessEnvironment &session)
{
    QProcessEnvironment env = session;
    Unprivileged::carrySanitizerSettings(env, plumbo.dir());
    plumbo.process().setProcessEnvironment(env);
    const QStringList line = Unprivileged::command("env");
    return plumbo.start(arguments, line.first(), line.mid(1));
}

bool TestWayland::covered(qint64 pid, QString *seen)
{
    const QMap<QString, QRect> outputs = m_sway->outputs();
    const QMultiMap<QString, Sway::View> views = m_sway->views();
    *seen = QString();
    int ours = 0;
    for (const Sway::View &v : views)
        ours += v.pid == pid;
    bool ok = ours == outputs.size();
    for (auto o = outputs.cbegin(); o != outputs.cend(); ++o) {
        QStringList shown;
        int fitting = 0;
        for (const Sway::View &v : views.values(o.key())) {
            shown << QString("%1%2").arg(geometryText(v.rect), v.fullscreen ? " full screen" : "");
            fitting += v.pid == pid && v.fullscreen && v.rect == o.value();
        }
        const QImage picture = m_sway->grab(o.key());
        const int lit = litPixels(picture);
        *seen += QString("%1 %2: %3, %4; ")
                     .arg(o.key(), geometryText(o.value()), shown.join(", "),
                         picture.isNull() ? QString("no picture") : QString("%1 lit").arg(lit));
        ok = ok && fitting == 1 && lit > 2000;
    }
    *seen += QString("%1 windows of Plumbo in all").arg(ours);
    return ok;
}

void TestWayland::saverOnEveryOutput_data()
{
    QTest::addColumn<QString>("sessionType"); // XDG_SESSION_TYPE; empty: unset
    QTest::addColumn<QString>("ending");
    QTest::newRow("a Wayland session, a key") << "wayland"
                                              << "key";
    QTest::newRow("no session type, a click") << ""
                                              << "click";
    QTest::newRow("a text console's session, the twelfth move") << "tty"
                                                                << "moves";
}

void TestWayland::saverOnEveryOutput()
{
    QFETCH(QString, sessionType);
    QFETCH(QString, ending);
    VERIFY_WAITED(startSway());
    // The pointer starts on the first output, so that reaching the second is an entry: where it
    // starts by itself differs between sway's versions (sway 1.10: on the second output, so that
    // the move there is a move).
    QVERIFY(m_sway->moveTo(m_sway->outputs().value(m_sway->output(1)).center()));
    QProcessEnvironment env = m_sway->session();
    env.remove("XDG_SESSION_TYPE");
    if (!sessionType.isEmpty())
        env.insert("XDG_SESSION_TYPE", sessionType);
    Plumbo plumbo;
    QVERIFY(prepare(plumbo));
    QVERIFY(start(plumbo, { "/s" }, env));
    QString seen;
    VERIFY2_WAITED(
        within(Ceilings::covered, [&] { return covered(plumbo.pid(), &seen); }), qPrintable(seen));

    // Input on the second output, whose window does not have the keyboard.
    const QRect second = m_sway->outputs().value(m_sway->output(2));
    if (ending == "key") {
        QVERIFY(m_sway->key(keyA));
    } else if (ending == "click") {
        QVERIFY(m_sway->moveTo(second.center()));
        QTest::qWait(300);
        QVERIFY2(plumbo.running(), "ended by the pointer coming in");
        QVERIFY(m_sway->click(leftButton));
    } else {
        // Coming in is no move; then eleven moves, a human pace apart, leave it running.
        QVERIFY(m_sway->moveTo(second.center()));
        for (int i = 1; i <= 11; ++i) {
            QTest::qWait(300);
            QVERIFY(m_sway->moveTo(second.center() + QPoint(8 * i, 0)));
        }
        QTest::qWait(500);
        QVERIFY2(plumbo.running(), "ended by the eleventh move");
        QVERIFY(m_sway->moveTo(second.center() + QPoint(0, 40)));
    }
    VERIFY_WAITED(plumbo.endsCleanly());
}

void TestWayland::outputsComeAndGo()
{
    VERIFY_WAITED(startSway());
    if (!m_sway->unplugs())
        VERIFY_WAITED(startSway(Sway::Nested));
    Plumbo plumbo;
    QVERIFY(prepare(plumbo));
    QVERIFY(start(plumbo, { "/s" }, m_sway->session()));
    QString seen;
    VERIFY2_WAITED(
        within(Ceilings::covered, [&] { return covered(plumbo.pid(), &seen); }), qPrintable(seen));

    // A third output, to the right of the others.
    const QRect third(1824, 0, 640, 480);
    const QString name = m_sway->plugIn(third);
    QVERIFY(!name.isEmpty());
    VERIFY_WAITED(within(Ceilings::follow, [&] { return m_sway->outputs().value(name) == third; }));
    VERIFY2_WAITED(
        within(Ceilings::covered, [&] { return covered(plumbo.pid(), &seen); }), qPrintable(seen));

    // The second one unplugged.
    const QString second = m_sway->output(2);
    QVERIFY(m_sway->unplug(second));
    VERIFY_WAITED(within(Ceilings::follow, [&] { return !m_sway->outputs().contains(second); }));
    VERIFY2_WAITED(
        within(Ceilings::covered, [&] { return covered(plumbo.pid(), &seen); }), qPrintable(seen));

    // While a window is put back to full screen sway may give the keyboard to the workspace, not
    // to any window: a key then reaches no one (the pointer still would). The key once it is ours.
    VERIFY_WAITED(within(Ceilings::follow, [&] {
        for (const Sway::View &v : m_sway->views())
            if (v.focused)
                return v.pid == plumbo.pid();
        return false;
    }));
    QVERIFY(m_sway->key(keyA));
    VERIFY_WAITED(plumbo.endsCleanly());
}

void TestWayland::startedWhenIdle()
{
    // As a user sets it up: swayidle starts the saver once the session has been idle.
    VERIFY_WAITED(startSway());
    Plumbo plumbo;
    QVERIFY(prepare(plumbo));
    const QString printed = plumbo.dir() + "/printed";
    QProcess idle;
    QProcessEnvironment env = m_sway->session();
    Unprivileged::carrySanitizerSettings(env, plumbo.dir());
    // What the sanitizer build preloads is Plumbo's: swayidle, with Mesa and the toolkit loaded
    // for nothing, would not end when told to (Debian 13).
    const QString preload = env.value("LD_PRELOAD");
    env.remove("LD_PRELOAD");
    idle.setProcessEnvironment(env);
    // The saver once: the session is idle again two seconds after the key that ends it, and a
    // second saver then would outlive the test.
    const QString once = plumbo.dir() + "/started";
    const QString saver
        = QString("[ -e %1 ] || { touch %1; %2exec %3/Plumbo.scr /s >%4 2>&1; }")
              .arg(once, preload.isEmpty() ? QString() : QString("LD_PRELOAD='%1' ").arg(preload),
                  plumbo.dir(), printed);
    Unprivileged::start(idle, PLUMBO_SWAYIDLE, { "-w", "timeout", "2", saver });
    VERIFY_WAITED(starts(idle));
    auto saverPid = [&] {
        for (const Sway::View &v : m_sway->views())
            if (v.fullscreen)
                return v.pid;
        return qint64(0);
    };
    VERIFY_WAITED(within(Ceilings::session, [&] { return saverPid() != 0; }));
    QString seen;
    VERIFY2_WAITED(
        within(Ceilings::covered, [&] { return covered(saverPid(), &seen); }), qPrintable(seen));

    // The saver ends on a key; swayidle runs on, until it is told to stop.
    const qint64 pid = saverPid();
    QVERIFY(m_sway->key(keyA));
    VERIFY_WAITED(within(Ceilings::end, [&] { return m_sway->views().isEmpty(); }));
    VERIFY_WAITED(
        within(Ceilings::end, [&] { return !QFileInfo::exists(QString("/proc/%1").arg(pid)); }));
    QVERIFY(idle.state() == QProcess::Running);
    idle.terminate();
    VERIFY_WAITED(ends(idle, Ceilings::tool));
    QCOMPARE(readWholeFile(printed), QByteArray());
}

void TestWayland::settingsSaveOnEscape()
{
    VERIFY_WAITED(startSway());
    Plumbo plumbo;
    QVERIFY(prepare(plumbo));
    QVERIFY(start(plumbo, { "/c" }, m_sway->session()));
    VERIFY_WAITED(within(Ceilings::window, [&] {
        const QList<Sway::View> views = m_sway->views().values();
        return views.size() == 1 && views[0].pid == plumbo.pid() && views[0].rect.width() > 300;
    }));
    QVERIFY(m_sway->key(keyEscape));
    VERIFY_WAITED(plumbo.endsCleanly());
    QCOMPARE(plumbo.ini(),
        QByteArray("[General]\nNode=true\nPipe=4\nRotateModel=true\nSectionR=false\n"));
}

// A compositor that keeps windows from full screen: cage, a kiosk's, maximises every window and
// asks for no decorations, so the toolkit would draw a title bar of its own.
void TestWayland::noTitleBarWhereNotFullScreen()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid() && QDir(dir.path()).mkpath("run"));
    // cage lasts as long as its program, and that as long as the test's folder says it may.
    QVERIFY(writeIniFile(dir.filePath("alive"), ""));
    QVERIFY(writeIniFile(dir.filePath("session.sh"),
        "#!/bin/sh\nenv > '" + dir.filePath("session.env").toUtf8() + "'\nwhile [ -e '"
            + dir.filePath("alive").toUtf8() + "' ]; do sleep 0.2; done\n"));
    QVERIFY(QFile::setPermissions(dir.filePath("session.sh"),
        QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther));
    QVERIFY(QFile::setPermissions(dir.path(),
        QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther
            | QFile::ExeOther));
    QVERIFY(QFile::setPermissions(
        dir.filePath("run"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    QVERIFY(Unprivileged::give(dir.path()));
    QProcessEnvironment env;
    env.insert("HOME", dir.path());
    env.insert("PATH", "/usr/local/bin:/usr/bin:/bin");
    env.insert("XDG_RUNTIME_DIR", dir.filePath("run"));
    env.insert("WLR_BACKENDS", "headless");
    env.insert("WLR_LIBINPUT_NO_DEVICES", "1");
    QProcess cage;
    cage.setProcessEnvironment(env);
    cage.setProcessChannelMode(QProcess::MergedChannels);
    Unprivileged::start(cage, PLUMBO_CAGE, { "--", dir.filePath("session.sh") });
    QString display;
    VERIFY_WAITED(within(Ceilings::compositor, [&] {
        const QRegularExpressionMatch m
            = QRegularExpression("WAYLAND_DISPLAY=(.*)")
                  .match(QString::fromLocal8Bit(readWholeFile(dir.filePath("session.env"))));
        display = m.captured(1);
        return !display.isEmpty();
    }));
    env.insert("WAYLAND_DISPLAY", display);

    Plumbo plumbo;
    QVERIFY(prepare(plumbo));
    QVERIFY(start(plumbo, { "/s" }, env));
    // The window fills the output: pipes in the middle of it, and no band of light at its top.
    QImage picture;
    auto shown = [&] {
        QProcess grim;
        grim.setProcessEnvironment(env);
        Unprivileged::start(grim, PLUMBO_GRIM, { dir.filePath("output.png") });
        grim.waitForFinished(Ceilings::tool.milliseconds);
        picture = QImage(dir.filePath("output.png"));
        return !picture.isNull()
            && litPixels(picture.copy(picture.width() / 4, picture.height() / 4,
                   picture.width() / 2, picture.height() / 2))
            > 2000;
    };
    VERIFY2_WAITED(within(Ceilings::picture, shown), "no pipes in the middle of the output");
    int lightRows = 0;
    for (int y = 0; y < 40; ++y) {
        int light = 0;
        for (int x = 0; x < picture.width(); ++x)
            light += qGray(picture.pixel(x, y)) > 150;
        lightRows += light > picture.width() * 9 / 10;
    }
    if (lightRows)
        picture.save(plumbo.dir() + "/../cage.png");
    QCOMPARE(lightRows, 0);
    QVERIFY(plumbo.running());
    QCOMPARE(plumbo.process().readAllStandardError() + plumbo.process().readAllStandardOutput(),
        QByteArray());
    QFile::remove(dir.filePath("alive"));
    if (!cage.waitForFinished(Ceilings::end.milliseconds)) {
        cage.kill();
        cage.waitForFinished(5000);
    }
}

// With every output off (swayidle's "output * dpms off"), nothing is drawn: the surfaces are not
// committed, as the Wayland client library's own record of the requests shows. With them on
// again, frames come at once; and a key ends the saver as ever. Where sway cannot turn its outputs
// off (1.7 fails to commit them on these back ends, and says they are on), they are seen, and
// Plumbo draws on.
void TestWayland::restsWhileOutputsAreOff()
{
    VERIFY_WAITED(startSway());
    Plumbo plumbo;
    QVERIFY(prepare(plumbo));
    QProcessEnvironment env = m_sway->session();
    env.insert("WAYLAND_DEBUG", "client");
    QVERIFY(start(plumbo, { "/s" }, env));
    QString seen;
    VERIFY2_WAITED(
        within(Ceilings::covered, [&] { return covered(plumbo.pid(), &seen); }), qPrintable(seen));
    QByteArray said;
    auto commits = [&](int milliseconds) {
        said += plumbo.process().readAllStandardError();
        QTest::qWait(milliseconds);
        const QByteArray recent = plumbo.process().readAllStandardError();
        said += recent;
        return int(recent.count(".commit()"));
    };
    const int on = commits(2000);
    QVERIFY(m_sway->swaymsgSucceeds({ "output", "*", "dpms", "off" }));
    commits(500); // the frame in flight
    bool powered = false;
    for (const QJsonValue &o :
        QJsonDocument::fromJson(m_sway->swaymsg({ "-t", "get_outputs" })).array())
        powered |= o.toObject().contains("power") ? o["power"].toBool() : o["dpms"].toBool();
    const int off = commits(3000);
    QVERIFY(m_sway->swaymsgSucceeds({ "output", "*", "dpms", "on" }));
    QElapsedTimer woken;
    woken.start();
    int again = 0;
    const bool woke = within(
        Ceilings::change, [&] { return (again = commits(50)) > 0; }, 0);
    qInfo("outputs %s after dpms off; commits: %d in 2 s on, %d in 3 s off, the first %lld ms "
          "after on",
        powered ? "still on" : "off", on, off, woken.elapsed());
    QVERIFY(on > 10);
    if (powered)
        QVERIFY(off > 0);
    else
        QCOMPARE(off, 0);
    VERIFY_WAITED(woke);
    QVERIFY(m_sway->key(keyA));
    VERIFY_WAITED(ends(plumbo.process()));
    QCOMPARE(plumbo.process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(plumbo.process().exitCode(), 0);
    // Nothing of its own besides the client library's record.
    said += plumbo.process().readAllStandardError();
    for (const QByteArray &line : said.split('\n'))
        QVERIFY2(line.isEmpty() || line.startsWith('['), line.constData());
    QCOMPARE(plumbo.process().readAllStandardOutput(), QByteArray());
}

PLUMBO_TEST(QTEST_GUILESS_MAIN, TestWayland)
#include "tst_wayland.moc"
