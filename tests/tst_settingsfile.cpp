#include "view/qtpipe.h"

#include <QtTest>

class TestSettingsFile : public QObject
{
    Q_OBJECT

private slots:
    void init() { QFile::remove(iniPath()); }
    void cleanup() { QFile::remove(iniPath()); }
    void read_data();
    void read();
    void writtenFile();
    void roundTrip();

private:
    static QString iniPath() { return QCoreApplication::applicationDirPath() + "/Plumbo.ini"; }
};

void TestSettingsFile::read_data()
{
    QTest::addColumn<QByteArray>("file");  // empty: no file at all
    QTest::addColumn<bool>("node");
    QTest::addColumn<bool>("rotateModel");
    QTest::addColumn<bool>("sectionR");
    QTest::addColumn<int>("pipe");

    QTest::newRow("no file") << QByteArray() << true << true << false << 4;
    QTest::newRow("only Pipe=6") << QByteArray("[General]\nPipe=6\n") << false << false << false << 6;
    QTest::newRow("empty file") << QByteArray("\n") << false << false << false << 0;
    QTest::newRow("all set") << QByteArray("[General]\nNode=false\nRotateModel=true\nSectionR=true\nPipe=9\n")
                             << false << true << true << 9;
    QTest::newRow("Node=FALSE") << QByteArray("[General]\nNode=FALSE\nRotateModel=true\nPipe=4\n")
                                << false << true << false << 4;
    QTest::newRow("Node=0") << QByteArray("[General]\nNode=0\nRotateModel=1\nPipe=4\n")
                            << false << true << false << 4;
    QTest::newRow("Node=yes") << QByteArray("[General]\nNode=yes\nSectionR=no\nPipe=4\n")
                              << true << false << true << 4;
    QTest::newRow("Node empty") << QByteArray("[General]\nNode=\nPipe=4\n") << false << false << false << 4;
    QTest::newRow("Pipe=abc") << QByteArray("[General]\nPipe=abc\n") << false << false << false << 0;
    QTest::newRow("Pipe=11") << QByteArray("[General]\nPipe=11\n") << false << false << false << 11;
    QTest::newRow("Pipe=12 clamped") << QByteArray("[General]\nPipe=12\n") << false << false << false << 11;
    QTest::newRow("Pipe=99 clamped") << QByteArray("[General]\nPipe=99\n") << false << false << false << 11;
    QTest::newRow("Pipe=-4 clamped") << QByteArray("[General]\nPipe=-4\n") << false << false << false << 0;
    // The toolkit's conversion wraps a count beyond int; whatever it gives is clamped.
    QTest::newRow("Pipe beyond int") << QByteArray("[General]\nPipe=99999999999\n") << false << false << false << 11;
    QTest::newRow("not INI at all") << QByteArray("\x01\x02garbage\xff[[[=\n") << false << false << false << 0;
}

void TestSettingsFile::read()
{
    QFETCH(QByteArray, file);
    if (!file.isEmpty()) {
        QFile out(iniPath());
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(file);
        out.flush();
        // QSettings caches a file by path, size and time: give every row a time of its own.
        static int row = 0;
        out.setFileTime(QDateTime::currentDateTime().addSecs(++row), QFileDevice::FileModificationTime);
    }
    QtPipe view;
    QCOMPARE(view.iniPath(), iniPath());
    QTEST(view.node(), "node");
    QTEST(view.rotateModel(), "rotateModel");
    QTEST(view.sectionR(), "sectionR");
    QTEST(view.pipe(), "pipe");
    // Reading never creates the file.
    QCOMPARE(QFile::exists(iniPath()), !file.isEmpty());
}

void TestSettingsFile::writtenFile()
{
    QtPipe view;
    view.saveSettings();
    QFile in(iniPath());
    QVERIFY(in.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(in.readAll()).remove('\r'),
             QString("[General]\nNode=true\nPipe=4\nRotateModel=true\nSectionR=false\n"));
}

void TestSettingsFile::roundTrip()
{
    {
        QtPipe view;
        // Setters on a view that was never shown store the value and build nothing yet.
        view.setNode(false);
        view.setRotateModel(false);
        view.setSectionR(true);
        view.setPipe(7);
        QVERIFY(!view.grid());
        view.saveSettings();
    }
    QtPipe view;
    QCOMPARE(view.node(), false);
    QCOMPARE(view.rotateModel(), false);
    QCOMPARE(view.sectionR(), true);
    QCOMPARE(view.pipe(), 7);
}

QTEST_MAIN(TestSettingsFile)
#include "tst_settingsfile.moc"
