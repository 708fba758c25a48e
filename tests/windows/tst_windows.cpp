#include "dialogs/qtsettings.h"
#include "seeds.h"

#include <QtTest>

#include <windows.h>

// What the settings say of the system, on Windows itself (under Wine, as whichever version it
// reports itself to be).
class TestWindows : public QObject
{
    Q_OBJECT

private slots:
    void systemLine();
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

// The Wine tests' seeds, on the generator of Windows' C library.
void TestWindows::pinnedSeedsRunLong()
{
    QFETCH(int, pipes);
    verifyPinnedSeed(pipes);
}

QTEST_APPLESS_MAIN(TestWindows)
#include "tst_windows.moc"
