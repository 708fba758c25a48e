#include "kwin.h"
#include "plumboprocess.h"
#include "testmain.h"
#include "unprivileged.h"

#include <QColor>
#include <QtTest>

namespace {

// evdev codes of the fake devices.
const int keyA = 30;
const int leftButton = 272;

int colouredPixels(const QImage &image)
{
    int n = 0;
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2)
            n += QColor(image.pixel(x, y)).hsvSaturation() > 60 && qGray(image.pixel(x, y)) > 20;
    return n;
}

// Pixels lit in the earlier picture and black in at least one of the later ones. Where the
// compositor shows earlier frames through pixels of a frame that are not opaque, or the view keeps
// its last frame, a pixel once lit stays lit; in a clean picture the turning model leaves most of
// its pixels within a few seconds.
QPair<int, int> darkened(const QImage &earlier, const QList<QImage> &later)
{
    int lit = 0, dark = 0;
    for (int y = 0; y < earlier.height(); y += 2) {
        for (int x = 0; x < earlier.width(); x += 2) {
            if (qGray(earlier.pixel(x, y)) <= 40)
                continue;
            ++lit;
            for (const QImage &l : later) {
                if (qGray(l.pixel(x, y)) < 5) {
                    ++dark;
                    break;
                }
            }
        }
    }
    return { lit, dark };
}

} // namespace

// Plumbo on KDE Plasma's compositor, KWin, started as an idle daemon starts it: only the
// session's Wayland display set, as an ordinary user.
class TestKWin : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { m_kwin.reset(); }
    void saverOnEveryOutput_data();
    void saverOnEveryOutput();
    void startedWhenIdle();

private:
    bool startKWin();
    bool prepare(Plumbo &plumbo);
    QProcessEnvironment idleEnvironment(Plumbo &plumbo);
    bool start(Plumbo &plumbo, const QStringList &arguments);
    // Whether each output has one Plumbo window of exactly its size, full screen, with pipes on
    // it, and Plumbo no other window; what was seen goes to the message.
    bool covered(qint64 pid, QString *seen);

    QScopedPointer<KWin> m_kwin;
};

bool TestKWin::startKWin()
{
    m_kwin.reset(new KWin);
    QString log;
    const bool up = m_kwin->start(&log);
    if (!up)
        qWarning("KWin did not start: %s", qPrintable(log));
    return up;
}

bool TestKWin::prepare(Plumbo &plumbo)
{
    return QFile::setPermissions(plumbo.dir(),
               QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther
                   | QFile::ExeOther)
        && plumbo.writeIni("[General]\nNode=true\nPipe=8\nRotateModel=true\nSectionR=false\n")
        && Unprivileged::give(plumbo.dir());
}

QProcessEnvironment TestKWin::idleEnvironment(Plumbo &plumbo)
{
    // What an idle daemon passes on: the display and the runtime folder, not the session's bus.
    const QProcessEnvironment session = m_kwin->session();
    QProcessEnvironment env;
    for (const char *name : { "WAYLAND_DISPLAY", "XDG_RUNTIME_DIR", "HOME", "PATH" })
        env.insert(name, session.value(name));
    Unprivileged::carrySanitizerSettings(env, plumbo.dir());
    return env;
}

bool TestKWin::start(Plumbo &plumbo, const QStringList &arguments)
{
    if (!prepare(plumbo))
        return false;
    plumbo.process().setProcessEnvironment(idleEnvironment(plumbo));
    const QStringList line = Unprivileged::command("env");
    return plumbo.start(arguments, line.first(), line.mid(1));
}

bool TestKWin::covered(qint64 pid, QString *seen)
{
    const QList<KWin::Window> windows = m_kwin->windows();
    QStringList shown;
    int ours = 0;
    for (const KWin::Window &w : windows) {
        if (w.pid != pid)
            continue;
        ++ours;
        shown << QString("%1,%2 %3x%4%5")
                     .arg(w.rect.x())
                     .arg(w.rect.y())
                     .arg(w.rect.width())
                     .arg(w.rect.height())
                     .arg(w.fullscreen ? " full screen" : "");
    }
    bool ok = ours == 2;
    QStringList pictures;
    for (int o = 0; o < 2; ++o) {
        int fitting = 0;
        for (const KWin::Window &w : windows)
            fitting += w.pid == pid && w.rect == KWin::output(o) && w.fullscreen;
        const QImage picture = m_kwin->grab(o);
        const int coloured = colouredPixels(picture);
        // Drawn over the whole output, not in a window of the toolkit's default size in its
        // corner. Where the lattice's pipes happen to lie is the run's: not where they centre.
        const QRect corner(0, 0, 640, 480);
        int beyond = 0;
        for (int y = 0; y < picture.height(); y += 4)
            for (int x = 0; x < picture.width(); x += 4)
                beyond += qGray(picture.pixel(x, y)) > 20 && !corner.contains(x, y);
        ok = ok && fitting == 1 && coloured > 500 && beyond > 50;
        pictures << QString("output %1: %2 fitting, %3 coloured, %4 lit beyond a 640x480 corner")
                        .arg(o)
                        .arg(fitting)
                        .arg(coloured)
                        .arg(beyond);
    }
    *seen = "Plumbo's windows: " + shown.join(", ") + "; " + pictures.join("; ");
    return ok;
}

void TestKWin::saverOnEveryOutput_data()
{
    QTest::addColumn<QString>("ending");
    QTest::newRow("a key") << "key";
    QTest::newRow("a click") << "click";
    QTest::newRow("the twelfth move") << "twelfth move";
}

void TestKWin::saverOnEveryOutput()
{
    QFETCH(QString, ending);
    VERIFY_WAITED(startKWin());
    Plumbo plumbo;
    QVERIFY(m_kwin->moveTo(QPoint(1600, 500)));
    QVERIFY(start(plumbo, { "/s" }));
    QString seen;
    VERIFY2_WAITED(
        within(Ceilings::covered, [&] { return covered(plumbo.pid(), &seen); }), qPrintable(seen));
    // A clean picture: as the model turns, pixels it leaves go dark again. Judged from a picture
    // with pipes in it, not one taken as a new run begins on a cleared lattice.
    QImage earlier;
    VERIFY_WAITED(
        within(Ceilings::picture, [&] { return colouredPixels(earlier = m_kwin->grab(1)) > 500; }));
    QList<QImage> later;
    for (int s = 0; s < 6; ++s) {
        QTest::qWait(1000);
        later << m_kwin->grab(1);
    }
    const QPair<int, int> lit = darkened(earlier, later);
    const QString went
        = QString("of %1 lit pixels, %2 went dark within 6 s").arg(lit.first).arg(lit.second);
    qInfo("%s", qPrintable(went));
    QVERIFY2(lit.second * 2 > lit.first, qPrintable(went));
    QVERIFY(plumbo.running());
    if (ending == "key") {
        QVERIFY(m_kwin->key(keyA));
    } else if (ending == "click") {
        QVERIFY(m_kwin->click(leftButton));
    } else {
        // Each move a separate event: a human pace, and frames are long on this rasteriser.
        for (int i = 0; i < 11; ++i) {
            QVERIFY(m_kwin->moveTo(QPoint(1400 + 20 * i, 400)));
            QTest::qWait(200);
        }
        QVERIFY2(plumbo.running(), "ended on the eleventh move");
        QVERIFY(m_kwin->moveTo(QPoint(1800, 600)));
    }
    VERIFY_WAITED(plumbo.endsCleanly());
}

// swayidle, which runs a command once the session has been idle, works with KWin's idle protocol.
void TestKWin::startedWhenIdle()
{
    VERIFY_WAITED(startKWin());
    Plumbo plumbo;
    QVERIFY(prepare(plumbo));
    const QString printed = plumbo.dir() + "/printed";
    // The saver once: the session is idle again two seconds after the key that ends it.
    const QString once = plumbo.dir() + "/started";
    const QString saver = QString("[ -e %1 ] || { touch %1; exec %2/Plumbo.scr /s >%3 2>&1; }")
                              .arg(once, plumbo.dir(), printed);
    QProcess idle;
    idle.setProcessEnvironment(idleEnvironment(plumbo));
    Unprivileged::start(idle, PLUMBO_SWAYIDLE, { "-w", "timeout", "2", saver });
    VERIFY_WAITED(starts(idle));
    qint64 pid = 0;
    QString seen;
    VERIFY2_WAITED(within(Ceilings::session,
                       [&] {
                           for (const KWin::Window &w : m_kwin->windows())
                               pid = w.pid;
                           return pid && covered(pid, &seen);
                       }),
        qPrintable(seen));
    QVERIFY(m_kwin->key(keyA));
    VERIFY_WAITED(within(Ceilings::end, [&] { return m_kwin->windows().isEmpty(); }));
    QCOMPARE(readWholeFile(printed), QByteArray());
    idle.terminate();
    VERIFY_WAITED(ends(idle, Ceilings::tool));
}

PLUMBO_TEST(QTEST_GUILESS_MAIN, TestKWin)
#include "tst_kwin.moc"
