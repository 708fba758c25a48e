#include "testmain.h"
#include "waits.h"

#include "platform/displays.h"
#include "platform/hostwindow.h"

#include <QLoggingCategory>
#include <QWidget>
#include <QtTest>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include "x11probe.h"
#endif

#include <memory>

namespace {

// A window of another program, or of another connection to the display, which counts the same.
class OtherWindow
{
public:
    OtherWindow()
    {
#ifdef Q_OS_WIN
        // The desktop belongs to the system's own process.
        m_window = quintptr(GetDesktopWindow());
#else
        m_window = m_x.createWindow(200, 100);
#endif
    }
    quintptr handle() const
    {
        return m_window;
    }

private:
#ifndef Q_OS_WIN
    X11Probe m_x;
#endif
    quintptr m_window = 0;
};

#ifndef Q_OS_WIN
QStringList messages;

void keepMessage(QtMsgType, const QMessageLogContext &context, const QString &text)
{
    messages << QString("%1: %2").arg(context.category, text);
}
#endif

} // namespace

// The platform's view of the windows of other programs: a host is never a window of our own.
class TestHostWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void ownWindowIsNoHost_data();
    void ownWindowIsNoHost();
    void otherWindowIsHost();
#ifndef Q_OS_WIN
    void platformWarningsQuiet();
#endif

private:
    std::unique_ptr<HostWindow> m_platform;
};

void TestHostWindow::initTestCase()
{
    m_platform = HostWindow::create();
    QVERIFY(m_platform);
}

void TestHostWindow::ownWindowIsNoHost_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("top-level, shown") << "shown";
    QTest::newRow("top-level, never shown") << "hidden";
    QTest::newRow("native child") << "child";
}

void TestHostWindow::ownWindowIsNoHost()
{
    QFETCH(QString, kind);
    QWidget top;
    top.resize(300, 200);
    QWidget *child = new QWidget(&top);
    child->setGeometry(10, 10, 100, 50);
    child->setAttribute(Qt::WA_NativeWindow);
    top.winId();
    if (kind == "shown") {
        top.show();
        VERIFY_WAITED(exposed(&top));
    }
    const quintptr own = quintptr(kind == "child" ? child->winId() : top.winId());
    QVERIFY(own != 0);
    QVERIFY(!m_platform->exists(own));
    QVERIFY(!m_platform->clientSize(own).isValid());
    QVERIFY(!m_platform->frameGeometry(own).isValid());
}

void TestHostWindow::otherWindowIsHost()
{
    // Our own windows exist too, so that the rule has something to tell apart.
    QWidget top;
    top.show();
    VERIFY_WAITED(exposed(&top));
    OtherWindow other;
    QVERIFY(m_platform->exists(other.handle()));
    QVERIFY(m_platform->clientSize(other.handle()).isValid());
    QVERIFY(!m_platform->exists(0));
}

#ifndef Q_OS_WIN
void TestHostWindow::platformWarningsQuiet()
{
    // A filter the application had stays in force beside ours.
    QLoggingCategory::setFilterRules("plumbo.test.debug=false");
    const QtMessageHandler previous = qInstallMessageHandler(keepMessage);
    Displays::create()->quietWarnings();
    QLoggingCategory xcb("qt.qpa.xcb");
    QLoggingCategory screen("qt.qpa.screen");
    QLoggingCategory test("plumbo.test");
    qCWarning(xcb, "XCB error: 148");
    qCWarning(screen, "a screen warning");
    qCDebug(test, "filtered by the application's rules");
    qInstallMessageHandler(previous);
    QCOMPARE(messages, QStringList { "qt.qpa.screen: a screen warning" });
}
#endif

PLUMBO_TEST(QTEST_MAIN, TestHostWindow)
#include "tst_hostwindow.moc"
