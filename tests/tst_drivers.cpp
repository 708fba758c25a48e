#include "plumboprocess.h"
#include "testmain.h"
#include "x11probe.h"

#include "view/glsupport.h"

#include <QApplication>
#include <QColor>
#include <QScreen>
#include <QtTest>

// The real Plumbo on the OpenGL of a full driver, of basic ones (Mesa told to offer only what
// old or built-in drivers offer) and, on a display without any OpenGL, on none: it draws its pipes
// wherever the driver can, never crashes, hangs or speaks, and ends as always.
namespace {

struct Look
{
    int lit = 0;
    int coloured = 0;
    int dark = 0;
    int all = 0;
};

Look look(const QImage &image)
{
    Look l;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            ++l.all;
            if (c.value() < 20) {
                ++l.dark;
                continue;
            }
            ++l.lit;
            l.coloured += c.hsvSaturation() > 60;
        }
    }
    return l;
}

// Pipes on a black view: many pixels lit, in any of the palette's colours (greys and whites among
// them), on mostly black. A window left undrawn shows no black; one drawn black shows nothing lit.
bool pipes(const Look &l, int lit)
{
    return l.lit > lit && l.dark > l.all / 2;
}

QString text(const Look &l)
{
    return QString("%1 lit, %2 coloured, %3 dark of %4")
        .arg(l.lit)
        .arg(l.coloured)
        .arg(l.dark)
        .arg(l.all);
}

// The pipe view within a dialog: the one large black block (its texts are thin dark lines).
QRect blackBlock(const QImage &image)
{
    QRect block;
    for (int y = 0; y < image.height(); ++y) {
        int dark = 0, left = image.width(), right = -1;
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixelColor(x, y).value() < 20) {
                ++dark;
                left = qMin(left, x);
                right = x;
            }
        }
        if (dark > image.width() / 4)
            block |= QRect(left, y, right - left + 1, 1);
    }
    return block;
}

// What the dialog's view shows; nothing where it has no black block.
Look viewOf(const QImage &dialog)
{
    const QRect block = blackBlock(dialog);
    return block.height() > 90 ? look(dialog.copy(block)) : Look();
}

enum Expect { Pipes, Black };

} // namespace

Q_DECLARE_METATYPE(Expect)

class TestDrivers : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void saver_data() { rows(); }
    void saver();
    void preview_data() { rows(); }
    void preview();
    void settings_data() { rows(); }
    void settings();

private:
    void rows();
    void start(Plumbo &plumbo, const QStringList &arguments);
    void previewOnce();

    X11Probe m_x;
    bool m_crashedInsideMesa = false;
    GlSupport::Path m_display = GlSupport::Full;
};

void TestDrivers::initTestCase()
{
    // The test is registered twice: on a display with OpenGL, where Mesa plays each driver, and on
    // one without any, where only that row applies.
    m_display = GlSupport::probe();
}

void TestDrivers::rows()
{
    QTest::addColumn<QStringList>("environment");
    QTest::addColumn<Expect>("expect");
    QTest::addColumn<QString>("ending"); // the input that ends the saver
    if (m_display == GlSupport::None) {
        QTest::newRow("no OpenGL at all") << QStringList() << Black << "click";
        return;
    }
    auto mesa = [](const char *version, const char *year) {
        return QStringList { QString("MESA_GL_VERSION_OVERRIDE=") + version,
            QString("MESA_EXTENSION_MAX_YEAR=") + year };
    };
    QTest::newRow("full driver") << QStringList() << Pipes << "key";
    QTest::newRow("OpenGL 1.1, extensions of 1997")
        << mesa("1.1", "1997") << Pipes << "twelfth move";
    QTest::newRow("OpenGL 1.4, extensions of 2003") << mesa("1.4", "2003") << Pipes << "click";
    QTest::newRow("OpenGL 2.1 without framebuffer objects")
        << mesa("2.1", "1999") << Pipes << "key";
    QTest::newRow("OpenGL 2.1 without multisampling")
        << mesa("2.1", "2004") << Pipes << "twelfth move";
}

void TestDrivers::start(Plumbo &plumbo, const QStringList &arguments)
{
    QFETCH(QStringList, environment);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString &assignment : environment)
        env.insert(assignment.section('=', 0, 0), assignment.section('=', 1));
    plumbo.process().setProcessEnvironment(env);
    QVERIFY(plumbo.writeIni("[General]\nNode=true\nPipe=6\nRotateModel=true\nSectionR=false\n"));
    QVERIFY(plumbo.start(arguments));
}

void TestDrivers::saver()
{
    QFETCH(Expect, expect);
    QFETCH(QString, ending);
    Plumbo plumbo;
    start(plumbo, { "/s" });
    const QVector<xcb_window_t> windows = waitForWindows(m_x, plumbo, 1);
    VERIFY_WAITED(windows.size() == 1);
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    QCOMPARE(m_x.geometry(windows[0]), screen);
    if (expect == Pipes) {
        VERIFY2_WAITED(within(Ceilings::picture,
                           [&] { return pipes(look(m_x.grab(m_x.root(), screen)), 2000); }),
            qPrintable(text(look(m_x.grab(m_x.root(), screen)))));
        // Growing and turning.
        const QImage first = m_x.grab(m_x.root(), screen);
        VERIFY_WAITED(
            within(Ceilings::change, [&] { return m_x.grab(m_x.root(), screen) != first; }));
    } else {
        QTest::qWait(1000);
        QCOMPARE(litPixels(m_x.grab(m_x.root(), screen)), 0);
    }
    xdotool({ "mousemove", "100", "100" });
    QTest::qWait(300);
    QVERIFY(m_x.cursorIsBlank());
    if (ending == "twelfth move") {
        // The first move onto the window above counts as one.
        // Moves that queue up while a frame is drawn reach the saver as one, and frames on these
        // drivers are slow on a busy machine: each move is given time to be seen on its own.
        for (int i = 0; i < 10; ++i) {
            xdotool({ "mousemove", QString::number(110 + 9 * i), "100" });
            QTest::qWait(500);
        }
        QVERIFY2(plumbo.running(), "ended on the eleventh move");
        xdotool({ "mousemove", "300", "300" });
    } else if (ending == "click") {
        xdotool({ "click", "1" });
    } else {
        xdotool({ "key", "a" });
    }
    VERIFY_WAITED(plumbo.endsCleanly());
}

// A crash inside Mesa's own threads, seen once in hundreds of these previews under the sanitizers
// and never reproduced (docs/robustness.md), is Mesa's: the row is run once more then. Any other
// crash, or a second one, fails it.
void TestDrivers::preview()
{
    for (int attempt = 1; attempt <= 2; ++attempt) {
        m_crashedInsideMesa = false;
        previewOnce();
        if (!m_crashedInsideMesa)
            return;
        qWarning("attempt %d: the preview crashed inside Mesa", attempt);
    }
    QFAIL("the preview crashed inside Mesa twice in a row");
}

void TestDrivers::previewOnce()
{
    QFETCH(Expect, expect);
    const xcb_window_t host = m_x.createWindow(320, 240, 40, 40);
    Plumbo plumbo;
    start(plumbo, { "/p", QString::number(host) });
    QVector<xcb_window_t> children;
    VERIFY_WAITED(within(Ceilings::window,
        [&] { return !(children = m_x.children(host)).isEmpty() && m_x.viewable(children[0]); }));
    VERIFY_WAITED(children.size() == 1);
    // Fills its host, and follows it.
    for (const QSize size : { QSize(320, 240), QSize(400, 300) }) {
        m_x.resizeWindow(host, size.width(), size.height());
        VERIFY_WAITED(within(Ceilings::follow,
            [&] { return m_x.geometry(children[0]) == QRect(QPoint(0, 0), size); }));
        const QRect all(QPoint(0, 0), size);
        if (expect == Pipes)
            VERIFY2_WAITED(
                within(Ceilings::picture,
                    [&] { return pipes(look(m_x.grab(m_x.root(), all.translated(40, 40))), 200); }),
                qPrintable(text(look(m_x.grab(m_x.root(), all.translated(40, 40))))));
    }
    if (expect == Black) {
        QTest::qWait(1000);
        QCOMPARE(litPixels(m_x.grab(m_x.root(), QRect(40, 40, 400, 300))), 0);
    }
    m_x.destroyWindow(host);
    // Its end, once it has seen its host go, takes well under a second; a wait that runs out says
    // where each thread stood.
    const bool clean = plumbo.endsCleanly();
    m_crashedInsideMesa = !clean && plumbo.crashedInsideMesa();
    VERIFY_WAITED(clean || m_crashedInsideMesa);
}

void TestDrivers::settings()
{
    QFETCH(Expect, expect);
    Plumbo plumbo;
    start(plumbo, { "/c" });
    const QVector<xcb_window_t> windows = waitForWindows(m_x, plumbo, 1);
    VERIFY_WAITED(windows.size() == 1);
    const QRect dialog = m_x.rootGeometry(windows[0]);
    if (expect == Pipes) {
        VERIFY2_WAITED(within(Ceilings::picture,
                           [&] { return pipes(viewOf(m_x.grab(m_x.root(), dialog)), 200); }),
            qPrintable(text(viewOf(m_x.grab(m_x.root(), dialog)))));
    } else {
        // In place of the pipes, one line of light letters on black, and not a coloured pixel.
        QTest::qWait(1000);
        const QImage shown = m_x.grab(m_x.root(), dialog);
        QVERIFY2(blackBlock(shown).height() > 90, "no black view where the pipes would be");
        const Look view = viewOf(shown);
        QVERIFY2(view.lit > 100 && view.coloured == 0, qPrintable(text(view)));
    }
    // A setting changed: Alt+C, rectangular pipes, a new lattice where there are pipes.
    xdotool({ "windowfocus", "--sync", QString::number(windows[0]) });
    xdotool({ "key", "alt+c" });
    // A mnemonic clicks its box as the mouse would, holding it down for a moment in which Escape
    // would let it go rather than close the dialog.
    QTest::qWait(500);
    if (expect == Pipes)
        VERIFY_WAITED(within(
            Ceilings::picture, [&] { return pipes(viewOf(m_x.grab(m_x.root(), dialog)), 200); }));
    xdotool({ "windowfocus", "--sync", QString::number(windows[0]) });
    xdotool({ "key", "Escape" });
    VERIFY_WAITED(plumbo.endsCleanly());
    // The settings are kept as ever, whatever the driver.
    QCOMPARE(plumbo.ini(),
        QByteArray("[General]\nNode=true\nPipe=6\nRotateModel=true\nSectionR=true\n"));
}

PLUMBO_TEST(QTEST_MAIN, TestDrivers)
#include "tst_drivers.moc"
