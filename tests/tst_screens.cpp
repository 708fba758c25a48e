#include "dummyxorg.h"
#include "plumboprocess.h"
#include "testmain.h"
#include "x11probe.h"

#include <QtTest>

namespace {

// The desktop's colour: no material of the palette lights a pixel to pure green.
const QRgb desktop = qRgb(0, 255, 0);

struct Input
{
    QString kind; // "key", "click" or "moves"
    QRect monitor; // where it happens
};

int pixelsOf(const QImage &image, QRgb colour)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += (image.pixel(x, y) & 0xffffff) == (colour & 0xffffff);
    return n;
}

} // namespace

Q_DECLARE_METATYPE(Input)

// The saver while monitors are plugged in, unplugged and given other modes under it, on a real X
// server with RandR outputs.
class TestScreens : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void followsMonitors_data();
    void followsMonitors();

private:
    void layOut(const QStringList &monitors);
    // Whether every monitor shows a Plumbo window of exactly its geometry with pipes on it and no
    // desktop, and Plumbo has no other window; what was seen goes to the message.
    bool covered(qint64 pid, const QList<QRect> &monitors, QString *seen);

    DummyXorg m_server;
    QScopedPointer<X11Probe> m_x;
};

void TestScreens::initTestCase()
{
    QString log;
    VERIFY2_WAITED(m_server.start(&log), qPrintable(log));
    QVERIFY(m_server.addMode("DUMMY0", "1280x1024",
        { "109.00", "1280", "1368", "1496", "1712", "1024", "1027", "1034", "1063", "-hsync",
            "+vsync" }));
    QVERIFY(m_server.addMode("DUMMY1", "800x600", {}));
    // xdotool and Plumbo find the server here.
    qputenv("DISPLAY", m_server.display().toLatin1());
    m_x.reset(new X11Probe(qPrintable(m_server.display())));
    QVERIFY(m_x->connected());
    m_x->paintRoot(desktop);
}

// The monitors before the saver starts: "0" DUMMY0 alone at 1024x768, "01" with DUMMY1 at 800x600
// to its right.
void TestScreens::layOut(const QStringList &monitors)
{
    QVERIFY(m_server.xrandr({ "--output", "DUMMY1", "--off" }));
    QVERIFY(m_server.xrandr(
        { "--output", "DUMMY0", "--mode", "1024x768", "--pos", "0x0", "--primary" }));
    if (monitors.contains("1"))
        QVERIFY(
            m_server.xrandr({ "--output", "DUMMY1", "--mode", "800x600", "--right-of", "DUMMY0" }));
    // The pointer waits in a corner of DUMMY0, away from where the input of the test goes.
    xdotool({ "mousemove", "5", "5" });
}

bool TestScreens::covered(qint64 pid, const QList<QRect> &monitors, QString *seen)
{
    QStringList windows, expected;
    for (xcb_window_t w : m_x->windowsOf(pid))
        windows << geometryText(m_x->rootGeometry(w));
    for (const QRect &m : monitors)
        expected << geometryText(m);
    windows.sort();
    expected.sort();
    *seen = QString("windows %1 on monitors %2").arg(windows.join(' '), expected.join(' '));
    if (windows != expected)
        return false;
    for (const QRect &m : monitors) {
        const QImage shown = m_x->grab(m_x->root(), m);
        const int green = pixelsOf(shown, desktop);
        *seen += QString("; %1: %2 desktop pixels").arg(geometryText(m)).arg(green);
        if (green > 0)
            return false;
        // Pipes drawn on it.
        const int lit = litPixels(shown);
        *seen += QString(", %1 lit").arg(lit);
        if (lit < 2000)
            return false;
    }
    return true;
}

void TestScreens::followsMonitors_data()
{
    QTest::addColumn<QStringList>("before"); // outputs on at the start: "0", "1"
    QTest::addColumn<QList<QStringList>>("changes"); // xrandr commands while it runs
    QTest::addColumn<int>("repeat"); // how often the changes are made, one right after the other
    QTest::addColumn<QList<QRect>>("after");
    QTest::addColumn<Input>("ending");
    QTest::addColumn<bool>("basic"); // on a driver that offers only OpenGL 1.1 (Mesa told so)

    const QRect first(0, 0, 1024, 768), second(1024, 0, 800, 600);
    const QStringList off1 { "--output", "DUMMY1", "--off" };
    const QStringList on1 { "--output", "DUMMY1", "--mode", "800x600", "--right-of", "DUMMY0" };
    QTest::newRow("monitor added, click on it")
        << QStringList { "0" } << QList<QStringList> { on1 } << 1 << QList<QRect> { first, second }
        << Input { "click", second } << false;
    QTest::newRow("monitor removed") << QStringList { "0", "1" } << QList<QStringList> { off1 } << 1
                                     << QList<QRect> { first } << Input { "key", first } << false;
    QTest::newRow("primary removed")
        << QStringList { "0", "1" } << QList<QStringList> { { "--output", "DUMMY0", "--off" } } << 1
        << QList<QRect> { QRect(0, 0, 800, 600) } << Input { "key", QRect(0, 0, 800, 600) }
        << false;
    QTest::newRow("resolution larger")
        << QStringList { "0" }
        << QList<QStringList> { { "--output", "DUMMY0", "--mode", "1280x1024" } } << 1
        << QList<QRect> { QRect(0, 0, 1280, 1024) } << Input { "key", QRect(0, 0, 1280, 1024) }
        << false;
    QTest::newRow("resolution smaller")
        << QStringList { "0" }
        << QList<QStringList> { { "--output", "DUMMY0", "--mode", "800x600" } } << 1
        << QList<QRect> { QRect(0, 0, 800, 600) } << Input { "key", QRect(0, 0, 800, 600) }
        << false;
    // Quick changes make the X server refuse the toolkit's late questions about outputs that are
    // gone (which three of four runs of thirty cycles showed in print before it was kept quiet).
    QTest::newRow("thirty quick off/on cycles, twelfth move there")
        << QStringList { "0", "1" } << QList<QStringList> { off1, on1 } << 30
        << QList<QRect> { first, second } << Input { "moves", second } << false;
    // The basic way to draw: the same windows, made and placed the same way.
    QTest::newRow("OpenGL 1.1: monitor added, click on it")
        << QStringList { "0" } << QList<QStringList> { on1 } << 1 << QList<QRect> { first, second }
        << Input { "click", second } << true;
    QTest::newRow("OpenGL 1.1: primary removed")
        << QStringList { "0", "1" } << QList<QStringList> { { "--output", "DUMMY0", "--off" } } << 1
        << QList<QRect> { QRect(0, 0, 800, 600) } << Input { "key", QRect(0, 0, 800, 600) } << true;
}

void TestScreens::followsMonitors()
{
    QFETCH(QStringList, before);
    QFETCH(QList<QStringList>, changes);
    QFETCH(int, repeat);
    QFETCH(QList<QRect>, after);
    QFETCH(Input, ending);
    QFETCH(bool, basic);

    layOut(before);
    QList<QRect> start { QRect(0, 0, 1024, 768) };
    if (before.contains("1"))
        start << QRect(1024, 0, 800, 600);

    Plumbo plumbo;
    QVERIFY(plumbo.writeIni("[General]\nNode=true\nPipe=4\nRotateModel=true\nSectionR=false\n"));
    if (basic) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("MESA_GL_VERSION_OVERRIDE", "1.1");
        env.insert("MESA_EXTENSION_MAX_YEAR", "1997");
        plumbo.process().setProcessEnvironment(env);
    }
    QVERIFY(plumbo.start({ "/s" }));
    QString seen;
    VERIFY2_WAITED(within(Ceilings::covered, [&] { return covered(plumbo.pid(), start, &seen); }),
        qPrintable(seen));

    for (int i = 0; i < repeat; ++i)
        for (const QStringList &change : changes)
            QVERIFY(m_server.xrandr(change, false));
    QVERIFY(m_server.xrandr({ "--query" }));
    VERIFY2_WAITED(within(Ceilings::covered, [&] { return covered(plumbo.pid(), after, &seen); }),
        qPrintable(seen));
    QVERIFY(plumbo.running());

    const QPoint centre = ending.monitor.center();
    auto moveTo = [](const QPoint &p) {
        xdotool({ "mousemove", QString::number(p.x()), QString::number(p.y()) });
        // A human pace: moves that wait in the queue together, behind a frame being drawn, are
        // one event to the toolkit.
        QTest::qWait(600);
    };
    if (ending.kind == "moves") {
        for (int i = 0; i < 11; ++i)
            moveTo(centre + QPoint(9 * i, 0));
        QVERIFY(m_x->cursorIsBlank());
        QVERIFY2(plumbo.running(), "ended by the eleventh move");
        moveTo(centre + QPoint(0, 40));
    } else if (ending.kind == "click") {
        moveTo(centre);
        QVERIFY(m_x->cursorIsBlank());
        QVERIFY2(plumbo.running(), "ended by a single move");
        xdotool({ "click", "1" });
    } else {
        xdotool({ "key", "a" });
    }
    VERIFY_WAITED(plumbo.endsCleanly());
}

PLUMBO_TEST(QTEST_GUILESS_MAIN, TestScreens)
#include "tst_screens.moc"
