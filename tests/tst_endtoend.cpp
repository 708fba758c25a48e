#include "plumboprocess.h"
#include "x11probe.h"

#include <QApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QtTest>
#include <QWidget>


namespace {

const QByteArray defaultIni = "[General]\nNode=true\nPipe=4\nRotateModel=true\nSectionR=false\n";

} // namespace

class TestEndToEnd : public QObject
{
    Q_OBJECT

private slots:
    void saverEnds_data();
    void saverEnds();
    void saverDraws_data();
    void saverDraws();
    void saverOnTwoScreens();
    void settingsMode_data();
    void settingsMode();
    void preview();
    void previewWithoutHost_data();
    void previewWithoutHost();

private:
    X11Probe m_x;
};

void TestEndToEnd::saverEnds_data()
{
    QTest::addColumn<QList<QStringList>>("harmless");  // xdotool commands that must not end it
    QTest::addColumn<QStringList>("ending");
    const QList<QStringList> moves = [] {
        QList<QStringList> m;
        for (int i = 0; i < 11; ++i)
            m << QStringList{"mousemove", QString::number(100 + 7 * i), "100"};
        return m;
    }();
    const QList<QStringList> none{{"mousemove", "100", "100"}};
    QTest::newRow("letter") << none << QStringList{"key", "a"};
    QTest::newRow("Shift alone") << none << QStringList{"key", "shift"};
    QTest::newRow("Escape") << none << QStringList{"key", "Escape"};
    QTest::newRow("left button") << none << QStringList{"click", "1"};
    QTest::newRow("right button") << none << QStringList{"click", "3"};
    QTest::newRow("wheel, key release, then middle button")
        << (none + QList<QStringList>{{"click", "4"}, {"click", "5"}, {"keyup", "b"}})
        << QStringList{"click", "2"};
    QTest::newRow("eleven moves, then the twelfth") << moves << QStringList{"mousemove", "300", "300"};
}

void TestEndToEnd::saverEnds()
{
    QFETCH(QList<QStringList>, harmless);
    QFETCH(QStringList, ending);
    Plumbo plumbo;
    // One pipe keeps frames short, so that no two moves wait in the queue together: the toolkit
    // would fold them into one event.
    plumbo.writeIni("[General]\nNode=true\nPipe=1\nRotateModel=true\nSectionR=false\n");
    plumbo.start({"/s"});
    const QVector<xcb_window_t> windows = waitForWindows(m_x, plumbo.pid(), 1);
    QCOMPARE(windows.size(), 1);
    QCOMPARE(m_x.geometry(windows[0]), QGuiApplication::primaryScreen()->geometry());
    QTest::qWait(500);

    for (const QStringList &command : harmless) {
        xdotool(command);
        // Apart, so the toolkit cannot fold two moves into one event.
        QTest::qWait(150);
    }
    QVERIFY(m_x.cursorIsBlank());
    QTest::qWait(500);
    QVERIFY2(plumbo.running(), "ended before the input that should end it");
    xdotool(ending);
    QVERIFY(plumbo.endsCleanly(5000));
    QVERIFY(m_x.windowsOf(plumbo.pid()).isEmpty());
}

void TestEndToEnd::saverDraws_data()
{
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<bool>("pipes");
    QTest::newRow("no settings file") << QByteArray() << true;
    QTest::newRow("rectangular, 10 pipes") << QByteArray("[General]\nNode=false\nPipe=10\nRotateModel=false\nSectionR=true\n") << true;
    QTest::newRow("Pipe=99") << QByteArray("[General]\nNode=true\nPipe=99\nRotateModel=true\nSectionR=false\n") << true;
    QTest::newRow("Pipe=-4") << QByteArray("[General]\nNode=true\nPipe=-4\nRotateModel=true\nSectionR=false\n") << false;
}

void TestEndToEnd::saverDraws()
{
    QFETCH(QByteArray, ini);
    QFETCH(bool, pipes);
    Plumbo plumbo;
    if (!ini.isEmpty())
        plumbo.writeIni(ini);
    plumbo.start({"/s"});
    QCOMPARE(waitForWindows(m_x, plumbo.pid(), 1).size(), 1);
    QTest::qWait(2000);
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const QImage first = m_x.grab(m_x.root(), screen);
    QTest::qWait(1000);
    const QImage second = m_x.grab(m_x.root(), screen);
    QVERIFY(plumbo.running());
    if (pipes) {
        QVERIFY2(litPixels(second) > 5000, qPrintable(QString::number(litPixels(second))));
        QVERIFY(first != second);
    } else {
        QCOMPARE(litPixels(second), 0);
    }
    xdotool({"key", "a"});
    QVERIFY(plumbo.endsCleanly(5000));
    // The saver never writes the settings file.
    QCOMPARE(plumbo.ini(), ini);
}

void TestEndToEnd::saverOnTwoScreens()
{
    // Registered a second time on a two-screen display, which sets PLUMBO_TWO_SCREENS.
    if (!qEnvironmentVariableIsSet("PLUMBO_TWO_SCREENS"))
        QSKIP("runs on the two-screen display");
    const QList<QScreen *> screens = QGuiApplication::screens();
    QCOMPARE(screens.size(), 2);
    Plumbo plumbo;
    plumbo.start({"/s"});
    const QVector<xcb_window_t> windows = waitForWindows(m_x, plumbo.pid(), 2);
    QCOMPARE(windows.size(), 2);
    QSet<QString> expected, shown;
    for (QScreen *screen : screens)
        expected << QString("%1,%2 %3x%4").arg(screen->geometry().x()).arg(screen->geometry().y())
                        .arg(screen->geometry().width()).arg(screen->geometry().height());
    for (xcb_window_t w : windows) {
        const QRect g = m_x.geometry(w);
        shown << QString("%1,%2 %3x%4").arg(g.x()).arg(g.y()).arg(g.width()).arg(g.height());
    }
    QCOMPARE(shown, expected);
    QTest::qWait(1000);
    xdotool({"mousemove", "20", "20"});
    QTest::qWait(200);
    QVERIFY(m_x.cursorIsBlank());
    xdotool({"click", "1"});
    QVERIFY(plumbo.endsCleanly(5000));
}

void TestEndToEnd::settingsMode_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<QByteArray>("written");
    QTest::newRow("no argument") << QStringList() << QByteArray() << defaultIni;
    QTest::newRow("/c") << QStringList{"/c"} << QByteArray("[General]\nPipe=7\nNode=true\n")
                        << QByteArray("[General]\nNode=true\nPipe=7\nRotateModel=false\nSectionR=false\n");
    QTest::newRow("/c:1234") << QStringList{"/c:1234"} << QByteArray() << defaultIni;
    QTest::newRow("unknown /x") << QStringList{"/x", "junk"} << QByteArray() << defaultIni;
}

void TestEndToEnd::settingsMode()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, ini);
    QFETCH(QByteArray, written);
    Plumbo plumbo;
    if (!ini.isEmpty())
        plumbo.writeIni(ini);
    plumbo.start(arguments);
    const QVector<xcb_window_t> windows = waitForWindows(m_x, plumbo.pid(), 1);
    QCOMPARE(windows.size(), 1);
    const QRect g = m_x.geometry(windows[0]);
    QVERIFY2(g.width() > 300 && g.height() > 250, "the dialog with its preview");
    QTest::qWait(1500);
    // The live preview draws.
    QVERIFY(litPixels(m_x.grab(windows[0], QRect(QPoint(), g.size()))) > 1000);
    xdotool({"mousemove", QString::number(g.center().x()), QString::number(g.center().y())});
    xdotool({"windowfocus", "--sync", QString::number(windows[0])});
    xdotool({"key", "Escape"});
    QVERIFY(plumbo.endsCleanly(5000));
    QCOMPARE(plumbo.ini(), written);
}

void TestEndToEnd::preview()
{
    std::unique_ptr<QWidget> host(new QWidget);
    host->resize(320, 240);
    host->show();
    QVERIFY(QTest::qWaitForWindowExposed(host.get()));
    const xcb_window_t hostId = xcb_window_t(host->winId());

    Plumbo plumbo;
    plumbo.writeIni("[General]\nNode=true\nPipe=10\nRotateModel=true\nSectionR=false\n");
    plumbo.start({"/p", QString::number(hostId)});
    QVector<xcb_window_t> children;
    QTRY_VERIFY_WITH_TIMEOUT(!(children = m_x.children(hostId)).isEmpty() && m_x.viewable(children[0]), 15000);
    QCOMPARE(children.size(), 1);
    QCOMPARE(m_x.geometry(children[0]), QRect(0, 0, 320, 240));
    QTest::qWait(1500);
    QVERIFY(litPixels(m_x.grab(hostId, QRect(0, 0, 320, 240))) > 1000);

    // Clicks and keys do nothing to the preview.
    const QPoint centre = host->mapToGlobal(QPoint(160, 120));
    xdotool({"mousemove", QString::number(centre.x()), QString::number(centre.y())});
    for (int i = 0; i < 15; ++i)
        xdotool({"mousemove_relative", "3", "0"});
    xdotool({"click", "1"});
    xdotool({"key", "a"});
    QTest::qWait(1000);
    QVERIFY(plumbo.running());

    // The host going away ends the program at the next timer tick.
    host.reset();
    QCoreApplication::processEvents();  // sends the destruction to the server
    QElapsedTimer timer;
    timer.start();
    QVERIFY(plumbo.endsCleanly(3000));
    qInfo("preview ended %lld ms after its host", timer.elapsed());
    QVERIFY(timer.elapsed() < 1000);
}

void TestEndToEnd::previewWithoutHost_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("no handle") << QStringList{"/p"};
    QTest::newRow("handle 0") << QStringList{"/p", "0"};
    QTest::newRow("handle abc") << QStringList{"/p", "abc"};
    QTest::newRow("out of range") << QStringList{"/p", "4294967296"};
    QTest::newRow("stale handle") << QStringList{"/p", "stale"};
}

void TestEndToEnd::previewWithoutHost()
{
    QFETCH(QStringList, arguments);
    if (arguments.last() == "stale") {
        std::unique_ptr<QWidget> gone(new QWidget);
        gone->show();
        QVERIFY(QTest::qWaitForWindowExposed(gone.get()));
        arguments.last() = QString::number(gone->winId());
        gone.reset();
        QCoreApplication::processEvents();  // sends the destruction to the server
    }
    Plumbo plumbo;
    QElapsedTimer timer;
    timer.start();
    plumbo.start(arguments);
    QVERIFY(plumbo.endsCleanly(5000));
    qInfo("ended after %lld ms", timer.elapsed());
}

QTEST_MAIN(TestEndToEnd)
#include "tst_endtoend.moc"
