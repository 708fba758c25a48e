/*
 * Runs the built program as a separate process on a real X server and judges it from outside: by
 * its windows and their pixels, its settings file, its output and how it ends. Each test makes its
 * own Plumbo, prepares the settings file and environment before start(), since the program is to
 * find them as it starts, then waits for windows, sends input through xdotool and waits for the
 * end. The tests share one X11Probe, which finds windows, reads their geometry, properties and
 * pixels, and plays the host or calling window. Waits are bounded by the Ceilings values, so a
 * missing window or picture fails the test instead of hanging it.
 */
#include "plumboprocess.h"
#include "testmain.h"
#include "unprivileged.h"
#include "x11probe.h"

#include <QApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QUuid>
#include <QWidget>
#include <QtTest>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// What the settings dialog is expected to write when it found no file and nothing was changed.
// Compared byte for byte, so key order and line ends count.
const QByteArray defaultIni = "[General]\nNode=true\nPipe=4\nRotateModel=true\nSectionR=false\n";

// Gives for example "700,250 500x400". The two-screen test uses the strings as set members;
// elsewhere they explain a failure.
QString text(const QRect &r)
{
    return QString("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// Lit pixels of a window of another process, as the X server shows it.
int litPixelsOf(X11Probe &x, xcb_window_t window)
{
    // The rectangle starts at 0,0 because the grab is relative to the window. The size is asked of
    // the server on each call, so a poll follows a window that is still being resized.
    return litPixels(x.grab(window, QRect(QPoint(), x.geometry(window).size())));
}

} // namespace

// Qt Test runs every private slot as a test, except that a slot ending in _data supplies the rows
// for the test of the same name. A new test with rows therefore needs both slots, and its QFETCH
// names and types must match the addColumn calls.
class TestEndToEnd : public QObject
{
    Q_OBJECT

private slots:
    void saverEnds_data();
    void saverEnds();
    void saverDraws_data();
    void saverDraws();
    void saverOnTwoScreens();
    void hostileSettingsFile_data();
    void hostileSettingsFile();
    void settingsMode_data();
    void settingsMode();
    void settingsOwnedByCaller_data();
    void settingsOwnedByCaller();
    void preview();
    void previewFollowsHostSize();
    void previewWithoutHost_data();
    void previewWithoutHost();
    void handleOfEndedHost_data();
    void handleOfEndedHost();
    void previewUnderScaling_data();
    void previewUnderScaling();
    void saverUnderScaling();
    void waylandDisplayGone_data();
    void waylandDisplayGone();
    void noDisplay_data();
    void noDisplay();
    void noBusLeftBehind();

private:
    // Lives as long as the test object, so all tests and rows use the same probe. Host windows
    // made through it stay until a test destroys them.
    X11Probe m_x;
};

// Each row pairs input the saver must survive with the one command that must end it.
void TestEndToEnd::saverEnds_data()
{
    QTest::addColumn<QList<QStringList>>("harmless"); // xdotool commands that must not end it
    QTest::addColumn<QStringList>("ending");
    // Eleven moves in steps of 7 pixels, from x = 100 to x = 170 at a fixed y. Each position
    // differs from the one before, so each command really moves the pointer.
    const QList<QStringList> moves = [] {
        QList<QStringList> m;
        for (int i = 0; i < 11; ++i)
            m << QStringList { "mousemove", QString::number(100 + 7 * i), "100" };
        return m;
    }();
    // Not an empty list: it holds a single move, so these rows also show that one move alone does
    // not end the saver.
    const QList<QStringList> none { { "mousemove", "100", "100" } };
    QTest::newRow("letter") << none << QStringList { "key", "a" };
    QTest::newRow("Shift alone") << none << QStringList { "key", "shift" };
    QTest::newRow("Escape") << none << QStringList { "key", "Escape" };
    QTest::newRow("left button") << none << QStringList { "click", "1" };
    QTest::newRow("right button") << none << QStringList { "click", "3" };
    // Buttons 4 and 5 are the wheel in X. The "keyup" sends a release with no press before it, so
    // the row tells a release, which is harmless, from a press, which ends the saver.
    QTest::newRow("wheel, key release, then middle button")
        << (none + QList<QStringList> { { "click", "4" }, { "click", "5" }, { "keyup", "b" } })
        << QStringList { "click", "2" };
    // The boundary of the move count: eleven are tolerated, and the twelfth, from 170,100 to
    // 300,300, ends the program.
    QTest::newRow("eleven moves, then the twelfth")
        << moves << QStringList { "mousemove", "300", "300" };
}

// Sends the harmless commands one by one, proves the program is still up, then sends the ending
// one and waits for a clean exit.
void TestEndToEnd::saverEnds()
{
    QFETCH(QList<QStringList>, harmless);
    QFETCH(QStringList, ending);
    Plumbo plumbo;
    // One pipe keeps frames short, so that no two moves wait in the queue together: the toolkit
    // would fold them into one event.
    QVERIFY(plumbo.writeIni("[General]\nNode=true\nPipe=1\nRotateModel=true\nSectionR=false\n"));
    QVERIFY(plumbo.start({ "/s" }));
    const QVector<xcb_window_t> windows = waitForWindows(m_x, plumbo, 1);
    VERIFY_WAITED(windows.size() == 1);
    // The window must cover the primary screen exactly, position included.
    QCOMPARE(m_x.geometry(windows[0]), QGuiApplication::primaryScreen()->geometry());
    // Running: the first frames are drawn.
    VERIFY_WAITED(within(Ceilings::picture, [&] { return litPixelsOf(m_x, windows[0]) > 0; }));

    for (const QStringList &command : harmless) {
        xdotool(command);
        // Input at a human pace: moves that arrive together are one event to the toolkit.
        QTest::qWait(150);
    }
    // Checked while the saver is still up and after the harmless moves, so moving the pointer must
    // not bring the cursor back.
    QVERIFY(m_x.cursorIsBlank());
    // Without this check a program that had already ended on a harmless command would pass the
    // wait for its end below.
    QVERIFY2(plumbo.running(), "ended before the input that should end it");
    xdotool(ending);
    VERIFY_WAITED(plumbo.endsCleanly());
    QVERIFY(m_x.windowsOf(plumbo.pid()).isEmpty());
}

void TestEndToEnd::saverDraws_data()
{
    // Empty means that no file is written at all, not that an empty file is written.
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<bool>("pipes");
    QTest::newRow("no settings file") << QByteArray() << true;
    QTest::newRow("rectangular, 10 pipes")
        << QByteArray("[General]\nNode=false\nPipe=10\nRotateModel=false\nSectionR=true\n") << true;
    // Counts outside the sensible range on either side: a large one must still give pipes, a
    // negative one must give a black screen and not a crash or a default picture.
    QTest::newRow("Pipe=99") << QByteArray(
        "[General]\nNode=true\nPipe=99\nRotateModel=true\nSectionR=false\n")
                             << true;
    QTest::newRow("Pipe=-4") << QByteArray(
        "[General]\nNode=true\nPipe=-4\nRotateModel=true\nSectionR=false\n")
                             << false;
}

// Checks the window's state and the picture on the whole screen, with pipes or without, then that
// a key ends the saver and the settings file is unchanged.
void TestEndToEnd::saverDraws()
{
    QFETCH(QByteArray, ini);
    QFETCH(bool, pipes);
    Plumbo plumbo;
    if (!ini.isEmpty())
        QVERIFY(plumbo.writeIni(ini));
    QVERIFY(plumbo.start({ "/s" }));
    const QVector<xcb_window_t> windows = waitForWindows(m_x, plumbo, 1);
    VERIFY_WAITED(windows.size() == 1);
    // Full screen, in the window manager's layer above other programs' windows kept on top.
    const QVector<quint32> state = m_x.property(windows[0], "_NET_WM_STATE");
    // _NET_WM_STATE is a list of atoms, so each state is looked for in it; the order and further
    // states do not matter.
    QVERIFY(state.contains(m_x.atom("_NET_WM_STATE_FULLSCREEN")));
    QVERIFY(state.contains(m_x.atom("_NET_WM_STATE_ABOVE")));
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // The grabs below are of the root window, not the saver's own, so they show what a user would
    // see: a saver covered by another window would fail.
    if (pipes) {
        VERIFY_WAITED(within(
            Ceilings::picture, [&] { return litPixels(m_x.grab(m_x.root(), screen)) > 5000; }));
        // The reference for the growth check. It is taken once the picture is already well lit, so
        // the change waited for is not just the first frame appearing.
        const QImage first = m_x.grab(m_x.root(), screen);
        // The pipes grow.
        VERIFY_WAITED(
            within(Ceilings::change, [&] { return m_x.grab(m_x.root(), screen) != first; }));
    } else {
        // An empty lattice: black for two seconds, some forty frames.
        QElapsedTimer watched;
        watched.start();
        // About twenty samples, one every 100 ms. Each must have no lit pixel at all, so a single
        // stray one fails the row.
        while (watched.elapsed() < 2000) {
            QCOMPARE(litPixels(m_x.grab(m_x.root(), screen)), 0);
            QTest::qWait(100);
        }
    }
    QVERIFY(plumbo.running());
    xdotool({ "key", "a" });
    VERIFY_WAITED(plumbo.endsCleanly());
    // The saver never writes the settings file.
    QCOMPARE(plumbo.ini(), ini);
}

// Expects one window for each screen, a picture on both, and one click to end the whole program.
void TestEndToEnd::saverOnTwoScreens()
{
    // Registered a second time on a two-screen display, which sets PLUMBO_TWO_SCREENS.
    if (!qEnvironmentVariableIsSet("PLUMBO_TWO_SCREENS"))
        QSKIP("runs on the two-screen display");
    const QList<QScreen *> screens = QGuiApplication::screens();
    QCOMPARE(screens.size(), 2);
    Plumbo plumbo;
    QVERIFY(plumbo.start({ "/s" }));
    const QVector<xcb_window_t> windows = waitForWindows(m_x, plumbo, 2);
    VERIFY_WAITED(windows.size() == 2);
    // The windows come in no known order, so the geometries are compared as sets. Two windows on
    // the same screen would merge into one member and fail against the two expected.
    QSet<QString> expected, shown;
    for (QScreen *screen : screens)
        expected << text(screen->geometry());
    for (xcb_window_t w : windows)
        shown << text(m_x.geometry(w));
    QCOMPARE(shown, expected);
    for (xcb_window_t w : windows)
        VERIFY_WAITED(within(Ceilings::picture, [&] { return litPixelsOf(m_x, w) > 1000; }));
    // One move is below the limit that ends the saver, so the cursor can be checked after it.
    xdotool({ "mousemove", "20", "20" });
    QVERIFY(m_x.cursorIsBlank());
    xdotool({ "click", "1" });
    VERIFY_WAITED(plumbo.endsCleanly());
}

// Rows of settings files that are damaged, oversized or not files at all. The saver must start,
// show its window and end cleanly with each of them.
void TestEndToEnd::hostileSettingsFile_data()
{
    QTest::addColumn<QString>("kind"); // what Plumbo.ini is
    QTest::addColumn<QByteArray>("ini");
    // Only true is checked: those rows wait for a lit picture. A row with false asks for a window
    // and a clean end, and does not verify that the screen stays black.
    QTest::addColumn<bool>("pipes"); // whether the saver draws pipes with it

    // Wraps a stream in a settings file: variant("X") gives a Pipe line of "@Variant(X)" between
    // the section header and "Node=true". The doubled backslashes in the rows put escape
    // sequences, not raw bytes, into the file; the toolkit's settings reader turns them into
    // bytes.
    auto variant = [](const QByteArray &stream) {
        return "[General]\nPipe=@Variant(" + stream + ")\nNode=true\n";
    };
    // Serialised values: a type number, then what that type reads; Pipe reads as 0 whatever they
    // say.
    QTest::newRow("list of two billion strings")
        << "file" << variant("\\0\\0\\0\\v\\x7f\\xff\\xff\\xff") << false;
    // The last four bytes, 0x7fffffff, claim a length of 2147483647 with no data behind it. A
    // reader that believed the claim would try to allocate that much.
    QTest::newRow("two gigabytes of bytes")
        << "file" << variant("\\0\\0\\0\\f\\x7f\\xff\\xff\\xff") << false;
    QTest::newRow("map of two billion entries")
        << "file" << variant("\\0\\0\\0\\b\\x7f\\xff\\xff\\xff") << false;
    QTest::newRow("unknown type name")
        << "file" << variant("\\0\\0\\0\\x7f\\0\\0\\0\\x5Junk\\0\\0") << false;
    // Here the serialised value sits in Node while Pipe is a plain 3, so pipes are still expected:
    // one bad value must not cost the others.
    QTest::newRow("date and time")
        << "file" << QByteArray("[General]\nPipe=3\nNode=@DateTime(\\0\\0\\0\\x10\\xff\\xff)\n")
        << true;
    // The comma makes the value a list, whose first item looks like a good count. It must not be
    // taken as 2 pipes.
    QTest::newRow("serialised item of a list")
        << "file" << QByteArray("[General]\nPipe=2, @Variant(\\0\\0\\0\\v\\x7f\\xff\\xff\\xff)\n")
        << false;
    QByteArray junk;
    // A fixed seed gives the same junk on every run, so a failure can be repeated. The arithmetic
    // is unsigned and wraps at 32 bits, which is well defined.
    quint32 seed = 12345;
    for (int i = 0; i < 8192; ++i) {
        seed = seed * 1103515245u + 12345u;
        // Takes bits 16 to 23, because the low bits of such a generator repeat after short
        // periods.
        junk += char(seed >> 16);
        // True 16 times in 8192 rounds, at 0, 512 and so on up to 7680. Each time a readable
        // section header and a cut-off serialised value follow, so a parser that skips the junk
        // still meets something it recognises.
        if (i % 512 == 0)
            junk += "\n[General]\nPipe=@Variant(\\0\\0\\0\\v\\x7f\\xff";
    }
    QTest::newRow("binary junk") << "file" << junk << false;
    // 1 << 20 is 1048576 digits, far beyond any integer type. The + binds tighter than <<, so
    // header and digits are joined before they go into the row. Pipes are expected in spite of the
    // overflow.
    QTest::newRow("a line of a megabyte") << "file"
                                          << "[General]\nPipe=" + QByteArray(1 << 20, '9') << true;
    // This row and the next ignore the ini column: kind alone decides what is put at the settings
    // path.
    QTest::newRow("directory") << "directory" << QByteArray() << true;
    QTest::newRow("named pipe") << "named pipe" << QByteArray() << true;
}

void TestEndToEnd::hostileSettingsFile()
{
    QFETCH(QString, kind);
    QFETCH(QByteArray, ini);
    QFETCH(bool, pipes);
    Plumbo plumbo;
    // A directory can't be read as a file, and opening a named pipe for reading blocks until a
    // writer comes, which never happens here. A saver that opened it blindly would hang and show
    // no window.
    if (kind == "directory")
        QVERIFY(QDir().mkdir(plumbo.iniPath()));
    else if (kind == "named pipe")
        QCOMPARE(mkfifo(QFile::encodeName(plumbo.iniPath()).constData(), 0644), 0);
    else
        QVERIFY(plumbo.writeIni(ini));
    QVERIFY(plumbo.start({ "/s" }));
    const QVector<xcb_window_t> windows = waitForWindows(m_x, plumbo, 1);
    // The window is the main proof for rows without pipes: the program got past reading its
    // settings.
    VERIFY_WAITED(windows.size() == 1);
    if (pipes)
        VERIFY_WAITED(
            within(Ceilings::picture, [&] { return litPixelsOf(m_x, windows[0]) > 5000; }));
    xdotool({ "key", "a" });
    VERIFY_WAITED(plumbo.endsCleanly());
}

// Rows of a command line, the file found at the start and the exact file expected after the dialog
// is closed.
void TestEndToEnd::settingsMode_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<QByteArray>("written");
    QTest::newRow("no argument") << QStringList() << QByteArray() << defaultIni;
    // With a file present, missing keys come out as false: RotateModel is absent here and is
    // written as false, while the rows without a file expect true. The keys are also put into a
    // fixed order, Node before Pipe.
    QTest::newRow("/c") << QStringList { "/c" } << QByteArray("[General]\nPipe=7\nNode=true\n")
                        << QByteArray(
                               "[General]\nNode=true\nPipe=7\nRotateModel=false\nSectionR=false\n");
    QTest::newRow("/c:1234") << QStringList { "/c:1234" } << QByteArray() << defaultIni;
    // An argument the program does not know opens the settings, just as no argument does.
    QTest::newRow("unknown /x") << QStringList { "/x", "junk" } << QByteArray() << defaultIni;
    // A file the toolkit cannot read safely is replaced by a clean one.
    QTest::newRow("serialised values")
        << QStringList { "/c" }
        << QByteArray("[General]\nPipe=@Variant(\\0\\0\\0\\v\\x7f\\xff\\xff\\xff)\nNode="
                      "true\nRotateModel=1\n")
        << QByteArray("[General]\nNode=true\nPipe=0\nRotateModel=true\nSectionR=false\n");
}

// Opens the dialog, changes nothing, closes it with Escape and compares the file it leaves.
void TestEndToEnd::settingsMode()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, ini);
    QFETCH(QByteArray, written);
    Plumbo plumbo;
    if (!ini.isEmpty())
        QVERIFY(plumbo.writeIni(ini));
    QVERIFY(plumbo.start(arguments));
    const QVector<xcb_window_t> windows = waitForWindows(m_x, plumbo, 1);
    VERIFY_WAITED(windows.size() == 1);
    const QRect g = m_x.geometry(windows[0]);
    QVERIFY2(g.width() > 300 && g.height() > 250, "the dialog with its preview");
    // The live preview draws (no pipes with a count of 0).
    if (!written.contains("Pipe=0"))
        VERIFY_WAITED(
            within(Ceilings::picture, [&] { return litPixelsOf(m_x, windows[0]) > 1000; }));
    // Keys go to the window that has the focus, so the dialog is given it first; --sync waits
    // until the focus has really moved. Without this, Escape could reach nothing and the wait
    // below would run out.
    xdotool({ "windowfocus", "--sync", QString::number(windows[0]) });
    xdotool({ "key", "Escape" });
    // A successful save shows nothing: the program ends by itself.
    VERIFY_WAITED(plumbo.endsCleanly());
    // Escape saves too: the file is expected complete although no button was pressed.
    QCOMPARE(plumbo.ini(), written);
}

// The four kinds of handle a caller can pass after "/c:". Only a live window may become the
// dialog's owner; the others must leave a dialog that works on its own.
void TestEndToEnd::settingsOwnedByCaller_data()
{
    QTest::addColumn<QString>("caller");
    QTest::newRow("live window") << "live";
    QTest::newRow("stale handle") << "stale";
    QTest::newRow("handle 0") << "0";
    QTest::newRow("malformed handle") << "12ab";
}

void TestEndToEnd::settingsOwnedByCaller()
{
    QFETCH(QString, caller);
    // The arguments are width, height, x and y, as the rectangle used for the centring check below
    // shows.
    const xcb_window_t host = m_x.createWindow(500, 400, 700, 250);
    // The number stays in host after the window is gone, which is what makes the handle stale.
    if (caller == "stale")
        m_x.destroyWindow(host);
    Plumbo plumbo;
    // The live and stale rows need a number known only at run time; the other two pass the row's
    // own text, "0" or "12ab".
    const QString handle = caller == "live" || caller == "stale" ? QString::number(host) : caller;
    QVERIFY(plumbo.start({ "/c:" + handle }));
    const QVector<xcb_window_t> windows = waitForWindows(m_x, plumbo, 1);
    VERIFY_WAITED(windows.size() == 1);
    const QVector<quint32> transientFor = m_x.property(windows[0], "WM_TRANSIENT_FOR");
    // The owner shows in two places: WM_TRANSIENT_FOR names the caller and nothing else, and the
    // window state marks the dialog as modal.
    if (caller == "live") {
        QCOMPARE(transientFor, QVector<quint32> { host });
        QVERIFY(
            m_x.property(windows[0], "_NET_WM_STATE").contains(m_x.atom("_NET_WM_STATE_MODAL")));
        // Centred on the caller, to a pixel of rounding.
        const QPoint offset
            = m_x.geometry(windows[0]).center() - QRect(700, 250, 500, 400).center();
        // One pixel off in both directions gives a Manhattan length of 2, the most allowed.
        QVERIFY2(offset.manhattanLength() <= 2, qPrintable(text(m_x.geometry(windows[0]))));
    } else {
        // Asks only that the caller is not named; the property may be absent or hold another
        // window.
        QVERIFY(!transientFor.contains(host));
    }
    VERIFY_WAITED(within(Ceilings::picture, [&] { return litPixelsOf(m_x, windows[0]) > 1000; }));
    xdotool({ "windowfocus", "--sync", QString::number(windows[0]) });
    xdotool({ "key", "Escape" });
    VERIFY_WAITED(plumbo.endsCleanly());
    QCOMPARE(plumbo.ini(), defaultIni);
    // The stale row has destroyed its window already.
    if (caller != "stale")
        m_x.destroyWindow(host);
}

// Follows a preview through its whole life in a toolkit window: it fills the host, draws, ignores
// input, and ends when the host does.
void TestEndToEnd::preview()
{
    // Held by pointer so that the host can be destroyed in the middle of the test.
    std::unique_ptr<QWidget> host(new QWidget);
    host->resize(320, 240);
    host->show();
    QVERIFY(QTest::qWaitForWindowExposed(host.get()));
    const xcb_window_t hostId = xcb_window_t(host->winId());

    Plumbo plumbo;
    QVERIFY(plumbo.writeIni("[General]\nNode=true\nPipe=10\nRotateModel=true\nSectionR=false\n"));
    QVERIFY(plumbo.start({ "/p", QString::number(hostId) }));
    QVector<xcb_window_t> children;
    // Each poll reads the children anew and keeps them for the checks after it. The emptiness test
    // comes first, so children[0] is not touched before a child exists.
    VERIFY_WAITED(within(Ceilings::window,
        [&] { return !(children = m_x.children(hostId)).isEmpty() && m_x.viewable(children[0]); }));
    QCOMPARE(children.size(), 1);
    QCOMPARE(m_x.geometry(children[0]), QRect(0, 0, 320, 240));
    // Plumbo's own window is read; the message says what the server showed, should it stay dark.
    const xcb_window_t preview = children[0];
    VERIFY2_WAITED(within(Ceilings::picture,
                       [&] { return litPixels(m_x.grab(preview, QRect(0, 0, 320, 240))) > 1000; }),
        qPrintable(QString("depths: host %1, preview %2, lit %3")
                       .arg(m_x.depth(hostId))
                       .arg(m_x.depth(preview))
                       .arg(litPixels(m_x.grab(preview, QRect(0, 0, 320, 240))))));

    // Clicks and keys do nothing to the preview.
    const QPoint centre = host->mapToGlobal(QPoint(160, 120));
    xdotool({ "mousemove", QString::number(centre.x()), QString::number(centre.y()) });
    // Fifteen moves are more than the twelve that end a full-screen saver. They add up to 45
    // pixels, from x = 160 to 205 in a pane 320 wide, so the pointer stays over the preview.
    for (int i = 0; i < 15; ++i)
        xdotool({ "mousemove_relative", "3", "0" });
    xdotool({ "click", "1" });
    xdotool({ "key", "a" });
    // Still drawing after the input has been handled.
    const QImage before = m_x.grab(preview, QRect(0, 0, 320, 240));
    VERIFY_WAITED(within(
        Ceilings::change, [&] { return m_x.grab(preview, QRect(0, 0, 320, 240)) != before; }));
    // Drawing could have gone on for a moment before an exit, so the process itself is checked as
    // well.
    QVERIFY(plumbo.running());

    // The host going away ends the program.
    host.reset();
    QCoreApplication::processEvents(); // sends the destruction to the server
    // The time is only logged; the limit is the one inside the wait.
    QElapsedTimer timer;
    timer.start();
    VERIFY_WAITED(plumbo.endsCleanly());
    qInfo("preview ended %lld ms after its host", timer.elapsed());
}

// Resizes the host while the preview runs and expects the same child window to follow and fill it.
void TestEndToEnd::previewFollowsHostSize()
{
    const xcb_window_t host = m_x.createWindow(320, 240, 10, 10);
    Plumbo plumbo;
    QVERIFY(plumbo.writeIni("[General]\nNode=true\nPipe=10\nRotateModel=false\nSectionR=false\n"));
    QVERIFY(plumbo.start({ "/p", QString::number(host) }));
    QVector<xcb_window_t> children;
    VERIFY_WAITED(within(Ceilings::window,
        [&] { return !(children = m_x.children(host)).isEmpty() && m_x.viewable(children[0]); }));
    // One larger size, one smaller, then one much wider and of another shape, all on the same
    // running process.
    for (const QSize size : { QSize(900, 600), QSize(200, 150), QSize(1000, 300) }) {
        m_x.resizeWindow(host, size.width(), size.height());
        // The child is not looked up again, so it has to be resized in place; a replacement window
        // with a new number would fail.
        VERIFY2_WAITED(within(Ceilings::follow,
                           [&] { return m_x.geometry(children[0]) == QRect(QPoint(0, 0), size); }),
            qPrintable(text(m_x.geometry(children[0]))));
        // The picture fills the new size: pipes on both halves, not only in the old corner.
        const QRect left(0, 0, size.width() / 2, size.height());
        // Growing from 320 to 900 wide puts this half at x = 450 and beyond, and from 200 to 1000
        // at x = 500, both outside the old picture. Taking the rest of the width instead of half
        // again loses no column if a width is odd.
        const QRect right(size.width() / 2, 0, size.width() - size.width() / 2, size.height());
        VERIFY_WAITED(within(Ceilings::picture, [&] {
            return litPixels(m_x.grab(host, left)) > 200 && litPixels(m_x.grab(host, right)) > 200;
        }));
    }
    m_x.destroyWindow(host);
    VERIFY_WAITED(plumbo.endsCleanly());
}

// Handles that name no window. The program must end cleanly without showing anything, not fall
// back to a window of its own.
void TestEndToEnd::previewWithoutHost_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("no handle") << QStringList { "/p" };
    QTest::newRow("handle 0") << QStringList { "/p", "0" };
    QTest::newRow("handle abc") << QStringList { "/p", "abc" };
    // 2 to the power of 32, one more than a 32-bit window number can hold. Cut to 32 bits it would
    // turn into 0.
    QTest::newRow("out of range") << QStringList { "/p", "4294967296" };
    // The word is a placeholder: the test replaces it with the number of a window just destroyed.
    QTest::newRow("stale handle") << QStringList { "/p", "stale" };
}

void TestEndToEnd::previewWithoutHost()
{
    QFETCH(QStringList, arguments);
    if (arguments.last() == "stale") {
        const xcb_window_t gone = m_x.createWindow(100, 100);
        m_x.destroyWindow(gone);
        arguments.last() = QString::number(gone);
    }
    // Must come before the start, or a window shown briefly and taken down again could be missed.
    m_x.watchTopLevels();
    Plumbo plumbo;
    QVERIFY(plumbo.start(arguments));
    VERIFY_WAITED(plumbo.endsCleanly());
    // Not even for a moment.
    QCOMPARE(m_x.topLevelsMapped(), 0);
}

void TestEndToEnd::handleOfEndedHost_data()
{
    QTest::addColumn<QString>("mode");
    QTest::newRow("preview") << "/p";
    QTest::newRow("settings") << "/c:";
}

// A host whose process has ended leaves its window numbers to the next program that connects to
// the X server. The host here is a Plumbo of the same mode: the next Plumbo then makes its window
// with the very number the host's window had.
void TestEndToEnd::handleOfEndedHost()
{
    QFETCH(QString, mode);
    const xcb_window_t pane = m_x.createWindow(320, 240);
    // Starts and kills a new host each time, so the reuse of the number is tried five times; the
    // attempt is named in the failure message.
    for (int attempt = 0; attempt < 5; ++attempt) {
        xcb_window_t host = 0;
        {
            // The inner block ends this Plumbo's life before the next one is made. Only the number
            // of its window is kept.
            Plumbo ended;
            if (mode == "/p") {
                QVERIFY(ended.start({ "/p", QString::number(pane) }));
                VERIFY_WAITED(
                    within(Ceilings::window, [&] { return !m_x.children(pane).isEmpty(); }));
                host = m_x.children(pane).first();
            } else {
                QVERIFY(ended.start({ "/c" }));
                const QVector<xcb_window_t> windows = waitForWindows(m_x, ended, 1);
                VERIFY_WAITED(windows.size() == 1);
                host = windows[0];
            }
            // Killed, so it gets no chance to take down its own window; the server does that when
            // the connection closes. A killed process cannot exit cleanly, which is why only its
            // end is awaited.
            ended.process().kill();
            VERIFY_WAITED(ends(ended.process()));
        }
        // The server may notice the closed connection a little after the process is gone. Until it
        // has dropped the window, the number would still be a live handle and the test would show
        // nothing.
        VERIFY_WAITED(within(Ceilings::end, [&] { return m_x.geometry(host).isNull(); }));
        const QString seen = QString("attempt %1, window %2").arg(attempt).arg(host);
        m_x.watchTopLevels();
        Plumbo plumbo;
        if (mode == "/p") {
            QVERIFY(plumbo.start({ "/p", QString::number(host) }));
            VERIFY2_WAITED(plumbo.endsCleanly(), qPrintable(seen));
            QCOMPARE(m_x.topLevelsMapped(), 0);
            continue;
        }
        // The settings stand alone, not as a dialog of their own window, modal to itself.
        QVERIFY(plumbo.start({ "/c:" + QString::number(host) }));
        const QVector<xcb_window_t> windows = waitForWindows(m_x, plumbo, 1);
        VERIFY_WAITED(windows.size() == 1);
        // If the dialog took the number for a foreign caller, it could name itself here.
        QVERIFY2(!m_x.property(windows[0], "WM_TRANSIENT_FOR").contains(host), qPrintable(seen));
        QVERIFY2(
            !m_x.property(windows[0], "_NET_WM_STATE").contains(m_x.atom("_NET_WM_STATE_MODAL")),
            qPrintable(seen));
        xdotool({ "windowfocus", "--sync", QString::number(windows[0]) });
        xdotool({ "key", "Escape" });
        VERIFY2_WAITED(plumbo.endsCleanly(), qPrintable(seen));
        QCOMPARE(plumbo.ini(), defaultIni);
    }
    m_x.destroyWindow(pane);
}

void TestEndToEnd::previewUnderScaling_data()
{
    QTest::addColumn<QStringList>("scaling"); // the toolkit's variables, as desktops set them
    QTest::newRow("QT_SCALE_FACTOR=2") << QStringList { "QT_SCALE_FACTOR=2" };
    QTest::newRow("QT_SCREEN_SCALE_FACTORS=1.5") << QStringList { "QT_SCREEN_SCALE_FACTORS=1.5" };
    // Several variables at once, to catch a program that overrides one and is still scaled by
    // another.
    QTest::newRow("scaling on, by screen, factor 3") << QStringList { "QT_ENABLE_HIGHDPI_SCALING=1",
        "QT_AUTO_SCREEN_SCALE_FACTOR=1", "QT_SCALE_FACTOR=3" };
}

// A pane fills with the picture in its own pixels, whatever scaling the desktop asks of the
// toolkit: a locker's window is filled through the preview.
void TestEndToEnd::previewUnderScaling()
{
    QFETCH(QStringList, scaling);
    const xcb_window_t host = m_x.createWindow(320, 200, 10, 10);
    Plumbo plumbo;
    QVERIFY(plumbo.writeIni("[General]\nNode=true\nPipe=10\nRotateModel=false\nSectionR=false\n"));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Splits at the first "=": "QT_SCALE_FACTOR=2" becomes the name "QT_SCALE_FACTOR" and the
    // value "2".
    for (const QString &setting : scaling)
        env.insert(setting.section('=', 0, 0), setting.section('=', 1));
    plumbo.process().setProcessEnvironment(env);
    QVERIFY(plumbo.start({ "/p", QString::number(host) }));
    QVector<xcb_window_t> children;
    VERIFY_WAITED(within(Ceilings::window,
        [&] { return !(children = m_x.children(host)).isEmpty() && m_x.viewable(children[0]); }));
    // Measured in the server's pixels. A child sized in scaled units would differ from 320x200 by
    // the scale factor.
    VERIFY2_WAITED(within(Ceilings::follow,
                       [&] { return m_x.geometry(children[0]) == QRect(0, 0, 320, 200); }),
        qPrintable(text(m_x.geometry(children[0]))));
    // Pipes in every quarter of the pane, not only in the corner a larger picture would show.
    auto quartersLit = [&] {
        for (const QRect &quarter : { QRect(0, 0, 160, 100), QRect(160, 0, 160, 100),
                 QRect(0, 100, 160, 100), QRect(160, 100, 160, 100) })
            if (litPixels(m_x.grab(host, quarter)) < 50)
                return false;
        return true;
    };
    VERIFY_WAITED(within(Ceilings::picture, quartersLit));
    m_x.destroyWindow(host);
    VERIFY_WAITED(plumbo.endsCleanly());
}

// Under a scale factor of 2 the saver still covers the whole screen and draws in its own pixels:
// the picture is no half-size one enlarged, whose every 2x2 block of pixels would be of one colour.
void TestEndToEnd::saverUnderScaling()
{
    Plumbo plumbo;
    QVERIFY(plumbo.writeIni("[General]\nNode=true\nPipe=10\nRotateModel=false\nSectionR=false\n"));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_SCALE_FACTOR", "2");
    plumbo.process().setProcessEnvironment(env);
    QVERIFY(plumbo.start({ "/s" }));
    const QVector<xcb_window_t> windows = waitForWindows(m_x, plumbo, 1);
    VERIFY_WAITED(windows.size() == 1);
    // Taken from the X server, so it is in real pixels and independent of the toolkit's idea of
    // the screen.
    const QRect screen = m_x.geometry(m_x.root());
    VERIFY2_WAITED(within(Ceilings::follow, [&] { return m_x.geometry(windows[0]) == screen; }),
        qPrintable(text(m_x.geometry(windows[0]))));
    // A high threshold, so that the count of blocks below rests on a good sample.
    VERIFY_WAITED(within(Ceilings::picture, [&] { return litPixelsOf(m_x, windows[0]) > 20000; }));
    // One frame is grabbed and all blocks are read from it; pixels from different frames could
    // differ just because the pipes grew.
    const QImage shown = m_x.grab(windows[0], QRect(QPoint(), screen.size()));
    int blocks = 0, mixed = 0;
    // Stopping at y + 1 and x + 1 keeps the reads inside the image when a side is odd.
    for (int y = 0; y + 1 < shown.height(); y += 2)
        for (int x = 0; x + 1 < shown.width(); x += 2) {
            const QRgb p = shown.pixel(x, y);
            // The mask drops the alpha byte, so black counts as black whatever its alpha. Blocks
            // that start black are left out, or the background would hide the result.
            if ((p & 0xffffff) == 0)
                continue;
            ++blocks;
            // The comparison adds 1 if any of the other three pixels differs from the first, else
            // 0.
            mixed += shown.pixel(x + 1, y) != p || shown.pixel(x, y + 1) != p
                || shown.pixel(x + 1, y + 1) != p;
        }
    qInfo("%d of %d lit 2x2 blocks hold more than one colour", mixed, blocks);
    // An enlarged picture would give 0 mixed blocks and fail. With 400 lit blocks at least 101
    // must be mixed. The strict comparison also fails when there are no blocks at all.
    QVERIFY(mixed > blocks / 4);
    // A picture drawn to the scaled size fills the lower left quarter and leaves the rest black;
    // the pipes, wherever they start, soon light the rest.
    const QRect quarter(
        0, screen.height() / 2, screen.width() / 2, screen.height() - screen.height() / 2);
    // Grabs a new frame on each poll and looks at every second pixel both ways, a quarter of them
    // all. More than 2000 hits therefore stand for roughly 8000 lit pixels outside the quarter.
    auto litOutsideQuarter = [&] {
        const QImage now = m_x.grab(windows[0], QRect(QPoint(), screen.size()));
        int lit = 0;
        for (int y = 0; y < now.height(); y += 2)
            for (int x = 0; x < now.width(); x += 2)
                lit += !quarter.contains(x, y) && (now.pixel(x, y) & 0xffffff) != 0;
        return lit;
    };
    VERIFY_WAITED(within(Ceilings::picture, [&] { return litOutsideQuarter() > 2000; }));
    xdotool({ "key", "a" });
    VERIFY_WAITED(plumbo.endsCleanly());
}

// The socket may be missing or present with no listener: the two ways in which a connection to the
// named display fails.
void TestEndToEnd::waylandDisplayGone_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<bool>("socketLeft"); // the compositor's socket file still there
    QTest::newRow("saver, no socket") << "/s" << false;
    QTest::newRow("saver, the socket left behind") << "/s" << true;
    QTest::newRow("settings, the socket left behind") << "/c" << true;
}

// A Wayland display left in an X11 session's environment, as a user service manager can leave it:
// the program runs on X11, as if it were not there, without a word.
void TestEndToEnd::waylandDisplayGone()
{
    QFETCH(QString, mode);
    QFETCH(bool, socketLeft);
    // Stands in for the session's runtime directory and is removed with its contents at the end of
    // the test.
    QTemporaryDir runtime;
    QVERIFY(runtime.isValid());
    if (socketLeft) {
        // A socket file nobody listens on any more.
        const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        const QByteArray path = QFile::encodeName(runtime.filePath("wayland-0"));
        // The path field has a fixed size; qstrncpy cuts a longer path and always ends it with a
        // zero.
        qstrncpy(address.sun_path, path.constData(), sizeof(address.sun_path));
        QVERIFY(fd >= 0 && bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof(address)) == 0);
        // bind() has created the file, and closing the descriptor does not remove it. Connecting
        // to it is then refused.
        close(fd);
        QVERIFY(QFileInfo::exists(runtime.filePath("wayland-0")));
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_RUNTIME_DIR", runtime.path());
    env.insert("WAYLAND_DISPLAY", "wayland-0");
    env.insert("XDG_SESSION_TYPE", "wayland");
    // A platform forced by the test run's environment would decide the matter; without it the
    // program has to choose by itself.
    env.remove("QT_QPA_PLATFORM");
    Plumbo plumbo;
    plumbo.process().setProcessEnvironment(env);
    QVERIFY(plumbo.start({ mode }));
    const QVector<xcb_window_t> windows = waitForWindows(m_x, plumbo, 1);
    VERIFY_WAITED(windows.size() == 1);
    VERIFY_WAITED(within(Ceilings::picture, [&] { return litPixelsOf(m_x, windows[0]) > 1000; }));
    // The dialog needs the focus for Escape; the saver is expected to receive the key without
    // help.
    if (mode == "/c")
        xdotool({ "windowfocus", "--sync", QString::number(windows[0]) });
    xdotool({ "key", "Escape" });
    VERIFY_WAITED(plumbo.endsCleanly());
}

void TestEndToEnd::noDisplay_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("display"); // DISPLAY; empty: unset
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<bool>("says");
    QTest::newRow("saver, no display") << "/s"
                                       << "" << 1 << true;
    QTest::newRow("settings, no display") << "/c"
                                          << "" << 1 << true;
    QTest::newRow("saver, a display no server answers") << "/s"
                                                        << ":77" << 1 << true;
    // The preview differs from the other modes: exit code 0 and no output.
    QTest::newRow("preview, no display") << "/p"
                                         << "" << 0 << false;
}

// Nowhere to show a window: one line that says so, not the toolkit's abort.
void TestEndToEnd::noDisplay()
{
    QFETCH(QString, mode);
    QFETCH(QString, display);
    QFETCH(int, exitCode);
    QFETCH(bool, says);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // All three are ways to a platform. A leftover QT_QPA_PLATFORM could let the toolkit start
    // without any display and spoil the test.
    for (const char *name : { "DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM" })
        env.remove(name);
    if (!display.isEmpty())
        env.insert("DISPLAY", display);
    Plumbo plumbo;
    plumbo.process().setProcessEnvironment(env);
    // Preview needs a handle to get past its argument check; any number will do, as there is no
    // server to look it up on.
    QVERIFY(plumbo.start(mode == "/p" ? QStringList { "/p", "1234" } : QStringList { mode }));
    VERIFY_WAITED(ends(plumbo.process()));
    // An abort in the toolkit would show as a crash here, before the exit code is looked at.
    QCOMPARE(plumbo.process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(plumbo.process().exitCode(), exitCode);
    QCOMPARE(plumbo.process().readAllStandardOutput(), QByteArray());
    const QByteArray said = plumbo.process().readAllStandardError();
    if (says) {
        // Exactly one newline, and below it the last character: together they mean one complete
        // line.
        QCOMPARE(said.count('\n'), 1);
        QVERIFY2(said.endsWith('\n') && said.contains("no display was found"), said.constData());
    } else {
        QCOMPARE(said, QByteArray());
    }
    // Holds for the settings mode too: without a dialog shown, nothing may be saved.
    QVERIFY(!QFileInfo::exists(plumbo.iniPath()));
}

// A session without a bus (a bare X session, a locker's trimmed environment): D-Bus's library would
// start a bus of its own for the X display, through its launcher, which outlives the saver.
void TestEndToEnd::noBusLeftBehind()
{
    Plumbo plumbo;
    // Every process started with this environment carries the mark, however it was started.
    const QByteArray mark
        = "PLUMBO_TEST_MARK=" + QUuid::createUuid().toByteArray(QUuid::WithoutBraces);
    // Starts empty instead of from the system environment, so the address of a bus running in the
    // test's own session is not passed on.
    QProcessEnvironment env;
    env.insert("DISPLAY", qEnvironmentVariable("DISPLAY"));
    env.insert("HOME", plumbo.dir());
    // The standard directories, so that a bus launcher installed there could be found and started.
    env.insert("PATH", "/usr/bin:/bin");
    // Splits the mark at its "=" into name and value, which the kernel shows joined again in the
    // process's environment.
    env.insert(QString::fromLatin1(mark.left(mark.indexOf('='))),
        QString::fromLatin1(mark.mid(mark.indexOf('=') + 1)));
    Unprivileged::carrySanitizerSettings(env, plumbo.dir());
    plumbo.process().setProcessEnvironment(env);
    QVERIFY(plumbo.start({ "/s" }));
    VERIFY_WAITED(waitForWindows(m_x, plumbo, 1).size() == 1);
    // Time for a bus to be started while the saver runs, before the key ends it.
    QTest::qWait(1000);
    xdotool({ "key", "a" });
    VERIFY_WAITED(plumbo.endsCleanly());
    // Lists the processes that carry the mark as "pid command line". Must run after the saver has
    // ended, or it would find the saver itself.
    auto marked = [&mark] {
        QStringList found;
        for (const QString &pid : QDir("/proc").entryList({ "[0-9]*" }, QDir::Dirs)) {
            QFile environ("/proc/" + pid + "/environ");
            // Entries in environ are separated by zero bytes, and the mark must equal a whole
            // entry. Processes that belong to others or have just ended cannot be opened and are
            // skipped.
            if (environ.open(QIODevice::ReadOnly) && environ.readAll().split('\0').contains(mark)) {
                QFile command("/proc/" + pid + "/cmdline");
                command.open(QIODevice::ReadOnly);
                found << pid + " " + QString::fromLocal8Bit(command.readAll().replace('\0', ' '));
            }
        }
        return found;
    };
    // A bus started for it would be there by now, and stay.
    QTest::qWait(500);
    const QStringList left = marked();
    // Before the check, because a failing QVERIFY2 returns at once and would leave the stray
    // processes running. The first word of each entry is the pid.
    for (const QString &process : left)
        QProcess::execute("kill", { process.section(' ', 0, 0) });
    QVERIFY2(left.isEmpty(), qPrintable(left.join("; ")));
}

PLUMBO_TEST(QTEST_MAIN, TestEndToEnd)
#include "tst_endtoend.moc"
