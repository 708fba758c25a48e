/*
 * Checks the decisions made at start-up: which mode the arguments ask for, which window handle
 * they carry, which display platform to use and which random seed to start from. Each decision is
 * a function of plain values, so the tests hand in arguments, display answers and clock times as
 * table rows and compare what comes back. They share no state, need no window or display and can
 * run in any order.
 */
#include "testmain.h"

#include "app/mode.h"
#include "app/platformchoice.h"
#include "app/processseed.h"
#include "app/qtpreview.h"

#include <QtTest>

// The enums travel through the test table as typed columns, which Qt allows only for types known
// to its meta-type system. The declarations have to stand at global scope, ahead of the first
// addColumn() or QFETCH that uses them.
Q_DECLARE_METATYPE(Mode)
Q_DECLARE_METATYPE(PlatformChoice::Outcome)

class TestMode : public QObject
{
    Q_OBJECT

private slots:
    void mode_data();
    void mode();
    void handle_data();
    void handle();
    void platform_data();
    void platform();
    void seed_data();
    void seed();
};

// The first entry of each list is the program name, so the option is the second entry and a
// separate handle the third. The letter after the option's first character picks the mode, in
// either case, and anything unknown means the settings.
void TestMode::mode_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<Mode>("expected");
    QTest::addColumn<QString>("handle");
    QTest::addColumn<QString>("owner"); // the window asking for the settings

    const QString exe = QStringLiteral("Plumbo.scr");
    QTest::newRow("no argument") << QStringList { exe } << Mode::Settings << QString() << QString();
    QTest::newRow("/s") << QStringList { exe, "/s" } << Mode::Saver << QString() << QString();
    QTest::newRow("/S") << QStringList { exe, "/S" } << Mode::Saver << QString() << QString();
    QTest::newRow("-s") << QStringList { exe, "-s" } << Mode::Saver << QString() << QString();
    // What follows the letter does not matter for the mode, so a whole word starting with s works
    // like /s.
    QTest::newRow("/screen") << QStringList { exe, "/screen" } << Mode::Saver << QString()
                             << QString();
    QTest::newRow("/p 1234") << QStringList { exe, "/p", "1234" } << Mode::Preview << "1234"
                             << QString();
    QTest::newRow("/P 1234") << QStringList { exe, "/P", "1234" } << Mode::Preview << "1234"
                             << QString();
    QTest::newRow("/p alone") << QStringList { exe, "/p" } << Mode::Preview << QString()
                              << QString();
    QTest::newRow("/c") << QStringList { exe, "/c" } << Mode::Settings << QString() << QString();
    // A number joined by a colon names the owner and leaves the handle empty. In the row with a
    // space, "/c 1234", it is the other way round.
    QTest::newRow("/c:1234") << QStringList { exe, "/c:1234" } << Mode::Settings << QString()
                             << "1234";
    QTest::newRow("-C:77") << QStringList { exe, "-C:77" } << Mode::Settings << QString() << "77";
    QTest::newRow("/c: nothing after")
        << QStringList { exe, "/c:" } << Mode::Settings << QString() << QString();
    QTest::newRow("/c 1234") << QStringList { exe, "/c", "1234" } << Mode::Settings << "1234"
                             << QString();
    // The colon form counts only after c; with another letter the number is dropped.
    QTest::newRow("/a:1234") << QStringList { exe, "/a:1234" } << Mode::Settings << QString()
                             << QString();
    QTest::newRow("/a") << QStringList { exe, "/a" } << Mode::Settings << QString() << QString();
    QTest::newRow("/x") << QStringList { exe, "/x" } << Mode::Settings << QString() << QString();
    // An option of fewer than two characters has no letter to look at. This row and the next two
    // must give the settings without reading past the end.
    QTest::newRow("empty") << QStringList { exe, "" } << Mode::Settings << QString() << QString();
    QTest::newRow("/") << QStringList { exe, "/" } << Mode::Settings << QString() << QString();
    QTest::newRow("s alone") << QStringList { exe, "s" } << Mode::Settings << QString()
                             << QString();
    QTest::newRow("first character ignored")
        << QStringList { exe, "ps" } << Mode::Saver << QString() << QString();
    // Capital sigma lowers to U+03C3, above Latin-1; long s lowers to itself, also above it.
    QTest::newRow("non-Latin-1") << QStringList { exe, QStringLiteral("/\u03a3") } << Mode::Settings
                                 << QString() << QString();
    // The upper case of long s is a plain S, so a comparison made in upper case would wrongly
    // start the saver here.
    QTest::newRow("long s") << QStringList { exe, QStringLiteral("/\u017f") } << Mode::Settings
                            << QString() << QString();
    // The handle text is the third entry as it stands, whatever the mode, so here it is "/p".
    // Turning it into a number is left to handleFromText().
    QTest::newRow("extra arguments, saver")
        << QStringList { exe, "/s", "/p", "99" } << Mode::Saver << "/p" << QString();
    QTest::newRow("extra arguments, preview")
        << QStringList { exe, "/p", "42", "/s" } << Mode::Preview << "42" << QString();
    // Not even the program name is present, so nothing may be read from the list without checking
    // its length.
    QTest::newRow("argument list empty")
        << QStringList {} << Mode::Settings << QString() << QString();
}

// The three functions get the same list and are checked separately, so a row also pins down what
// the other two say when only one of them has something to report.
void TestMode::mode()
{
    QFETCH(QStringList, arguments);
    QFETCH(Mode, expected);
    QFETCH(QString, handle);
    QFETCH(QString, owner);
    QCOMPARE(modeFromArguments(arguments), expected);
    QCOMPARE(previewHandleText(arguments), handle);
    QCOMPARE(settingsOwnerText(arguments), owner);
}

void TestMode::handle_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<quint64>("expected");
    QTest::newRow("1234") << "1234" << quint64(1234);
    // 2^32 - 1 is the largest handle accepted. One more, like text that is not a decimal number,
    // gives 0, which stands for no handle.
    QTest::newRow("largest") << "4294967295" << quint64(4294967295u);
    QTest::newRow("one above") << "4294967296" << quint64(0);
    QTest::newRow("abc") << "abc" << quint64(0);
    QTest::newRow("empty") << "" << quint64(0);
    QTest::newRow("-1") << "-1" << quint64(0);
    QTest::newRow("leading space") << " 12" << quint64(12);
    // The text is read in base 10, so the prefix makes it invalid instead of giving 16.
    QTest::newRow("hexadecimal") << "0x10" << quint64(0);
}

void TestMode::handle()
{
    QFETCH(QString, text);
    QFETCH(quint64, expected);
    QCOMPARE(quint64(QtPreview::handleFromText(text)), expected);
}

void TestMode::platform_data()
{
    QTest::addColumn<Mode>("mode");
    QTest::addColumn<QByteArray>("user"); // QT_QPA_PLATFORM
    QTest::addColumn<bool>("wayland"); // a Wayland compositor answers
    QTest::addColumn<bool>("x11"); // an X11 server answers
    QTest::addColumn<bool>("plugin"); // the toolkit's Wayland plugin installed
    QTest::addColumn<QByteArray>("platform"); // what the toolkit is told; empty: nothing
    QTest::addColumn<PlatformChoice::Outcome>("outcome");

    // An empty value has two uses in these rows: in the user column no platform was asked for, and
    // in the platform column the toolkit is told nothing.
    const QByteArray none;
    const auto runs = PlatformChoice::Runs;
    // Qt tries the names in such a list from left to right, so X11 is the fallback if Wayland
    // fails to start.
    QTest::newRow("saver, Wayland with X11 beside")
        << Mode::Saver << none << true << true << true << QByteArray("wayland;xcb") << runs;
    QTest::newRow("settings, Wayland alone")
        << Mode::Settings << none << true << false << true << QByteArray("wayland") << runs;
    QTest::newRow("saver, no Wayland plugin")
        << Mode::Saver << none << true << true << false << QByteArray("xcb") << runs;
    // A display that does not answer and one that does not exist look alike to choose(), so this
    // row and the next have the same inputs.
    QTest::newRow("saver, a Wayland display that does not answer")
        << Mode::Saver << none << false << true << true << QByteArray("xcb") << runs;
    QTest::newRow("saver, X11 alone")
        << Mode::Saver << none << false << true << true << QByteArray("xcb") << runs;
    QTest::newRow("saver, no display")
        << Mode::Saver << none << false << false << true << none << PlatformChoice::NoDisplay;
    QTest::newRow("settings, no display")
        << Mode::Settings << none << false << false << false << none << PlatformChoice::NoDisplay;
    // A platform set by the user is left alone: nothing is passed on, and the program runs even
    // when no display answered, as in the next row.
    QTest::newRow("saver, the user's choice")
        << Mode::Saver << QByteArray("xcb") << true << true << true << none << runs;
    QTest::newRow("settings, the user's choice and no display")
        << Mode::Settings << QByteArray("offscreen") << false << false << false << none << runs;
    // The preview takes X11 even where Wayland answers. Without an X11 display it ends as
    // NothingToDo, not as the NoDisplay outcome of the other modes, unless the user chose a
    // platform.
    QTest::newRow("preview on a Wayland session")
        << Mode::Preview << none << true << true << true << QByteArray("xcb") << runs;
    QTest::newRow("preview on X11")
        << Mode::Preview << none << false << true << true << QByteArray("xcb") << runs;
    QTest::newRow("preview with no X11 display")
        << Mode::Preview << none << true << false << true << none << PlatformChoice::NothingToDo;
    QTest::newRow("preview, the user's choice")
        << Mode::Preview << QByteArray("wayland") << true << false << true << none << runs;
}

void TestMode::platform()
{
    QFETCH(Mode, mode);
    QFETCH(QByteArray, user);
    QFETCH(bool, wayland);
    QFETCH(bool, x11);
    QFETCH(bool, plugin);
    QFETCH(QByteArray, platform);
    QFETCH(PlatformChoice::Outcome, outcome);
    const PlatformChoice choice = PlatformChoice::choose(mode, user, wayland, x11, plugin);
    QCOMPARE(choice.platform, platform);
    QCOMPARE(choice.outcome, outcome);
}

void TestMode::seed_data()
{
    QTest::addColumn<QByteArray>("pinned"); // PLUMBO_SEED
    QTest::addColumn<QTime>("now");
    QTest::addColumn<uint>("expected");
    const QTime now(13, 5, 7, 250);
    // Milliseconds since midnight: 13 h 5 min 7 s is 47107 seconds, times 1000 plus 250.
    const uint ofNow = 47107250u;
    QTest::newRow("not set: the time of day") << QByteArray() << now << ofNow;
    QTest::newRow("pinned") << QByteArray("42") << now << 42u;
    // Zero is a valid pinned seed, so a failed conversion cannot be told from the value alone.
    QTest::newRow("pinned to 0") << QByteArray("0") << now << 0u;
    QTest::newRow("largest") << QByteArray("4294967295") << now << 4294967295u;
    // A value that does not fit or is not made of digits alone falls back to the time of day. That
    // includes a leading space, which handleFromText() accepts.
    QTest::newRow("one above the largest") << QByteArray("4294967296") << now << ofNow;
    QTest::newRow("not a number") << QByteArray("abc") << now << ofNow;
    QTest::newRow("signed") << QByteArray("-1") << now << ofNow;
    QTest::newRow("hexadecimal") << QByteArray("0x10") << now << ofNow;
    QTest::newRow("space around") << QByteArray(" 42") << now << ofNow;
    QTest::newRow("midnight") << QByteArray() << QTime(0, 0) << 0u;
    // A default QTime is invalid and has no time of day to offer; the seed must then be 0.
    QTest::newRow("no clock") << QByteArray() << QTime() << 0u;
}

void TestMode::seed()
{
    QFETCH(QByteArray, pinned);
    QFETCH(QTime, now);
    QFETCH(uint, expected);
    QCOMPARE(ProcessSeed::choose(pinned, now), expected);
}

// No application object is created, as the code under test works on values alone. The moc output
// is included below because the class with Q_OBJECT is defined in this source file.
PLUMBO_TEST(QTEST_APPLESS_MAIN, TestMode)
#include "tst_mode.moc"
