#include "dialogs/qtsettings.h"
#include "seeds.h"
#include "toolkittexts.h"

#include <QDir>
#include <QtTest>

#include <windows.h>

// What the settings say of the system, on Windows itself (under Wine, as whichever version it
// reports itself to be).
class TestWindows : public QObject
{
    Q_OBJECT

private slots:
    void systemLine();
    void toolkitTexts_data();
    void toolkitTexts();
    void pinnedSeedsRunLong_data() { addPinnedSeedRows(); }
    void pinnedSeedsRunLong();
};

void TestWindows::systemLine()
{
    // The build number as the kernel gives it, asked without the toolkit: Windows 11 from 22000 on.
    using RtlGetVersion = LONG(WINAPI *)(OSVERSIONINFOW *);
    const auto get = reinterpret_cast<RtlGetVersion>(
        reinterpret_cast<void *>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "RtlGetVersion")));
    QVERIFY(get);
    OSVERSIONINFOW version = {};
    version.dwOSVersionInfoSize = sizeof version;
    QCOMPARE(get(&version), 0L);
    const QString line = QtSettings::systemLine();
    qInfo("Windows %lu.%lu build %lu: %s", version.dwMajorVersion, version.dwMinorVersion,
        version.dwBuildNumber, qPrintable(line));
    const QString expected = version.dwMajorVersion == 10 && version.dwBuildNumber >= 22000
        ? "Windows 11"
        : "Windows 10";
    QVERIFY2(line.startsWith("Running on " + expected), qPrintable(line));
}

// Every language the program carries, its toolkit texts against the toolkit's whole catalogues,
// which the test is given in a folder of their own (PLUMBO_QT_TRANSLATIONS).
void TestWindows::toolkitTexts_data()
{
    QTest::addColumn<QString>("language");
    UiLanguage::install(QStringList { "C" });
    for (QString file : QDir(":/translations").entryList({ "plumbo_*.qm" }))
        QTest::newRow(qPrintable(file.remove("plumbo_").remove(".qm"))) << file;
}

void TestWindows::toolkitTexts()
{
    QFETCH(QString, language);
    const QString differ
        = toolkitTextsDiffer(language, qEnvironmentVariable("PLUMBO_QT_TRANSLATIONS"));
    QVERIFY2(differ.isEmpty(), qPrintable(differ));
    UiLanguage::install(QStringList { "C" });
}

// The Wine tests' seeds, on the generator of Windows' C library.
void TestWindows::pinnedSeedsRunLong()
{
    QFETCH(int, pipes);
    verifyPinnedSeed(pipes);
}

QTEST_MAIN(TestWindows)
#include "tst_windows.moc"
