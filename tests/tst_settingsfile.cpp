/*
 * Checks how four pipe settings are loaded from and saved to an INI file, and how the place of
 * that file is chosen. The loading and saving tests share one path beside the test executable, so
 * they depend on its being emptied around each data row. They put a file, directory or named pipe
 * there, then go through PipeSettings, or compare SettingsFile key by key with QSettings as the
 * reference. The location test works in a temporary folder instead, where it changes permissions
 * and, when run as root, the effective user around a single call.
 */
#include "inifile.h"
#include "testmain.h"

#include "settings/pipesettings.h"
#include "settings/settingsfile.h"
#include "settings/settingslocation.h"

#include <QDir>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

class TestSettingsFile : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls init() before and cleanup() after each data row, not just each test function.
    // Clearing beforehand also removes what an aborted earlier run left, which would otherwise
    // spoil the "no file" row.
    void init() { removeIni(); }
    void cleanup() { removeIni(); }
    void read_data();
    void read();
    void readsAsToolkit_data();
    void readsAsToolkit();
    void unusualFiles_data();
    void unusualFiles();
    void writtenFile();
    void roundTrip();
    void writeKeepsOtherKeys();
    void writeReplacesUnreadable_data();
    void writeReplacesUnreadable();
    void writeRefusesNonRegular_data();
    void writeRefusesNonRegular();
    void location_data();
    void location();

private:
    // applicationDirPath() needs a living QCoreApplication, so this can't be used to initialise a
    // static object.
    static QString iniPath() { return QCoreApplication::applicationDirPath() + "/Plumbo.ini"; }
    static void removeIni()
    {
        // Two steps because the path can hold different kinds of object: the first deletes a
        // regular file or a named pipe but fails on a directory, which the second removes with its
        // contents. Both results are ignored, since having nothing to delete is the usual case.
        QFile::remove(iniPath());
        QDir(iniPath()).removeRecursively();
    }
    // Makes the settings file a directory, a named pipe or a file of the given text.
    static void makeIni(const QString &kind, const QByteArray &text = QByteArray())
    {
        // The directory gets a child, so it isn't empty and can't be removed by a plain rmdir.
        // Kinds other than the two named ones fall through to the last branch, the sole user of
        // the text. A failing check returns from this helper alone: the test is marked as failed,
        // but its caller carries on.
        if (kind == "directory")
            QVERIFY(QDir().mkpath(iniPath() + "/inside"));
        else if (kind == "named pipe")
            QCOMPARE(mkfifo(QFile::encodeName(iniPath()).constData(), 0644), 0);
        else
            QVERIFY(writeIniFile(iniPath(), text));
    }
};

// A value in the toolkit's serialised form: a string list claiming two billion items.
static const QByteArray hugeList = "@Variant(\\0\\0\\0\\v\\x7f\\xff\\xff\\xff)";

// The rows separate two cases: without a file the defaults apply (true, true, false, 4), while a
// key missing from an existing file reads as false or 0. The count is limited to 0 to 11. In the
// row beyond int, 99999999999 less 23 times 2^32 leaves 1215752191, which is still above 11 and so
// gives 11.
void TestSettingsFile::read_data()
{
    QTest::addColumn<QByteArray>("file"); // empty: no file at all
    QTest::addColumn<bool>("node");
    QTest::addColumn<bool>("rotateModel");
    QTest::addColumn<bool>("sectionR");
    QTest::addColumn<int>("pipe");

    QTest::newRow("no file") << QByteArray() << true << true << false << 4;
    // The file exists, so the missing Node and RotateModel are false here, although both default
    // to true.
    QTest::newRow("only Pipe=6") << QByteArray("[General]\nPipe=6\n") << false << false << false
                                 << 6;
    // A lone line end stands for the empty file, because read() takes an empty byte array to mean
    // that no file is made.
    QTest::newRow("empty file") << QByteArray("\n") << false << false << false << 0;
    QTest::newRow("all set") << QByteArray(
        "[General]\nNode=false\nRotateModel=true\nSectionR=true\nPipe=9\n")
                             << false << true << true << 9;
    QTest::newRow("Node=FALSE") << QByteArray("[General]\nNode=FALSE\nRotateModel=true\nPipe=4\n")
                                << false << true << false << 4;
    QTest::newRow("Node=0") << QByteArray("[General]\nNode=0\nRotateModel=1\nPipe=4\n") << false
                            << true << false << 4;
    // Text counts as true unless it is empty, "0" or "false" in whatever case. So "no" turns
    // SectionR on, just as "yes" turns Node on.
    QTest::newRow("Node=yes") << QByteArray("[General]\nNode=yes\nSectionR=no\nPipe=4\n") << true
                              << false << true << 4;
    QTest::newRow("Node empty") << QByteArray("[General]\nNode=\nPipe=4\n") << false << false
                                << false << 4;
    QTest::newRow("Pipe=abc") << QByteArray("[General]\nPipe=abc\n") << false << false << false
                              << 0;
    QTest::newRow("Pipe=11") << QByteArray("[General]\nPipe=11\n") << false << false << false << 11;
    QTest::newRow("Pipe=12 clamped")
        << QByteArray("[General]\nPipe=12\n") << false << false << false << 11;
    QTest::newRow("Pipe=99 clamped")
        << QByteArray("[General]\nPipe=99\n") << false << false << false << 11;
    // The lower bound: a negative count becomes 0, not the default 4.
    QTest::newRow("Pipe=-4 clamped")
        << QByteArray("[General]\nPipe=-4\n") << false << false << false << 0;
    // The toolkit's conversion wraps a count beyond int; whatever it gives is clamped.
    QTest::newRow("Pipe beyond int")
        << QByteArray("[General]\nPipe=99999999999\n") << false << false << false << 11;
    // Unusable contents still count as an existing file, so the result is false and 0 rather than
    // the defaults.
    QTest::newRow("not INI at all")
        << QByteArray("\x01\x02garbage\xff[[[=\n") << false << false << false << 0;
    // Node and Pipe stand under [Other] and must not leak into the result; SectionR shows that the
    // section after it is still read.
    QTest::newRow("keys of another section")
        << QByteArray("[Other]\nNode=true\nPipe=6\n[General]\nSectionR=true\n") << false << false
        << true << 0;
    // Serialised values read as invalid ones; the rest of the file reads as usual.
    QTest::newRow("Pipe serialised") << QByteArray("[General]\nNode=true\nPipe=" + hugeList + "\n")
                                     << true << false << false << 0;
    QTest::newRow("Node serialised")
        << QByteArray("[General]\nNode=" + hugeList + "\nPipe=5\n") << false << false << false << 5;
    // One serialised item spoils the whole list: RotateModel is false despite the "true" in front
    // of it. Pipe on the next line still gives 5.
    QTest::newRow("serialised item of a list")
        << QByteArray("[General]\nRotateModel=true, " + hugeList + "\nPipe=5\n") << false << false
        << false << 5;
    QTest::newRow("serialised date")
        << QByteArray("[General]\nSectionR=@DateTime(\\0\\0\\0\\x10)\nPipe=3\n") << false << false
        << false << 3;
    QTest::newRow("serialised, elsewhere")
        << QByteArray("[Other]\nX=" + hugeList + "\n[General]\nPipe=2\n") << false << false << false
        << 2;
    // The byte array form isn't treated as serialised: its contents are unwrapped. Pipe proves it,
    // as an invalid value would give 0 instead of 7.
    QTest::newRow("byte array forms")
        << QByteArray("[General]\nNode=@ByteArray(false)\nPipe=@ByteArray(7)\n") << false << false
        << false << 7;
}

void TestSettingsFile::read()
{
    QFETCH(QByteArray, file);
    if (!file.isEmpty())
        makeIni("file", file);
    const PipeSettings view = PipeSettings::load(iniPath());
    // QTEST compares the value with the column of that name in the current row, so these strings
    // must match the names in read_data().
    QTEST(view.node, "node");
    QTEST(view.rotateModel, "rotateModel");
    QTEST(view.sectionR, "sectionR");
    QTEST(view.pipe, "pipe");
    // Reading never creates the file.
    QCOMPARE(QFile::exists(iniPath()), !file.isEmpty());
}

// An empty map means that the running toolkit's own reading is the reference for each key. An
// entry holding QVariant() means that the key must not be found at all. None of the rows may
// contain a value that SettingsFile counts as serialised, since readsAsToolkit() requires
// holdsSerialised() to be false.
void TestSettingsFile::readsAsToolkit_data()
{
    QTest::addColumn<QByteArray>("file");
    // The file is read as Qt 5's reader reads it, whatever the toolkit: where Qt 6's reads a key
    // otherwise, the row gives Qt 5's reading of it.
    QTest::addColumn<QVariantMap>("asQt5");
    QTest::newRow("as written") << QByteArray(
        "[General]\nNode=true\nPipe=4\nRotateModel=true\nSectionR=false\n")
                                << QVariantMap();
    QTest::newRow("Windows line ends")
        << QByteArray("[General]\r\nNode=false\r\nPipe=7\r\n") << QVariantMap();
    QTest::newRow("no header, no last line end")
        << QByteArray("Node=false\nPipe=3") << QVariantMap();
    QTest::newRow("blank space") << QByteArray(
        "  [ General ]  \n\t Node \t=  false \t\nPipe =\t 6  \n")
                                 << QVariantMap();
    QTest::newRow("header in lower case") << QByteArray("[general]\nPipe=6\n") << QVariantMap();
    QTest::newRow("a section named General") << QByteArray("[%General]\nPipe=6\n") << QVariantMap();
    QTest::newRow("comments") << QByteArray(
        "; a comment\n[General]\nNode=false ; not true\n;Pipe=9\nPipe=2;x\n")
                              << QVariantMap();
    QTest::newRow("quotes") << QByteArray(
        "[General]\nNode=\"false\"\nPipe=\" 5 \"\nSectionR=\"a;b=c\"\n")
                            << QVariantMap();
    QTest::newRow("quote over a line end")
        << QByteArray("[General]\nNode=\"fal\nse\"\nPipe=4\n") << QVariantMap();
    QTest::newRow("unterminated quote")
        << QByteArray("[General]\nPipe=5\nNode=\"false\nSectionR=true\n") << QVariantMap();
    QTest::newRow("escapes") << QByteArray(
        "[General]\nNode=f\\x61lse\nPipe=\\x35\nSectionR=\\060\nRotateModel=a\\tb\n")
                             << QVariantMap();
    QTest::newRow("long escapes") << QByteArray(
        "[General]\nNode=\\x0000000066alse\nPipe=\\06\\x\\q7\n")
                                  << QVariantMap();
    QTest::newRow("continued line")
        << QByteArray("[General]\nNode=fa\\\nlse\nPipe=1\\\r\n2\n") << QVariantMap();
    QTest::newRow("backslash at the end")
        << QByteArray("[General]\nPipe=5\nNode=false  \\") << QVariantMap();
    QTest::newRow("lists") << QByteArray("[General]\nNode=false, true\nPipe=\"1,2\"\nSectionR=a,\n")
                           << QVariantMap();
    QTest::newRow("later key wins") << QByteArray(
        "[General]\nPipe=1\nNode=true\nPipe=2\n[Other]\nPipe=3\n[General]\nNode=false\n")
                                    << QVariantMap();
    QTest::newRow("escaped keys") << QByteArray(
        "[General]\n%4Eode=false\n%U0050ipe=8\nSection%52=1\n")
                                  << QVariantMap();
    QTest::newRow("keys in other case")
        << QByteArray("[General]\nnode=false\nPIPE=8\n") << QVariantMap();
    QTest::newRow("byte-order mark")
        << QByteArray("\xef\xbb\xbf[General]\nNode=\xc3\xa9\nPipe=5\n") << QVariantMap();
    // Without a header, the mark stands directly before the first key. Pipe is therefore expected
    // to have no value, while Node on the next line follows the toolkit.
    QTest::newRow("byte-order mark, no header")
        << QByteArray("\xef\xbb\xbfPipe=5\nNode=false\n") << QVariantMap { { "Pipe", QVariant() } };
    // These forms start with @ like the serialised ones, but must not set holdsSerialised(). A
    // doubled @ stands for a literal one, so RotateModel is the text "@false".
    QTest::newRow("typed forms") << QByteArray("[General]\nNode=@Rect(1)2 3 4)\nPipe=@Size(1 2)\n"
                                               "SectionR=@Invalid()\nRotateModel=@@false\n")
                                 << QVariantMap();
    QTest::newRow("typed list") << QByteArray(
        "[General]\nNode=@String(false), @ByteArray(x)\nPipe=@@1, 2\n")
                                << QVariantMap();
    QTest::newRow("junk") << QByteArray("\x01=\x02\n[\nNode\n=false\n]]=[\n\"=\"Pipe=3\n")
                          << QVariantMap();
    // Qt 6 trims every kind of blank space from a key's ends, Qt 5 only spaces and tabs after it.
    QTest::newRow("a vertical tab and a form feed by a key")
        << QByteArray("[General]\n\vRotateModel=false\nPipe\f=3\nNode = false\n")
        << QVariantMap { { "RotateModel", QVariant() }, { "Pipe", QVariant() } };
}

void TestSettingsFile::readsAsToolkit()
{
    QFETCH(QByteArray, file);
    QFETCH(QVariantMap, asQt5);
    makeIni("file", file);
    const SettingsFile ours = SettingsFile::read(iniPath());
    // Opened after makeIni(), so that it parses the same bytes as SettingsFile.
    QSettings toolkit(iniPath(), QSettings::IniFormat);
    QVERIFY(ours.exists());
    QVERIFY(!ours.holdsSerialised());
    for (const QString key : { "Node", "RotateModel", "SectionR", "Pipe" }) {
        // The map counts only when built with Qt 6; with Qt 5 the toolkit itself gives the wanted
        // reading. contains() is asked first because an invalid QVariant in the map is an
        // expectation, not a missing entry.
        const QVariant expected = QT_VERSION >= QT_VERSION_CHECK(6, 0, 0) && asQt5.contains(key)
            ? asQt5.value(key)
            : toolkit.value(key);
        // The variants are compared before any conversion to bool or int, so a difference between
        // a string, a list and an invalid value shows up even where the converted settings would
        // agree.
        QCOMPARE(ours.value(key), expected);
    }
}

// The pipe column also tells whether the file was used: 4 means it was passed over for the
// defaults, and no file here sets Pipe to 4.
void TestSettingsFile::unusualFiles_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("pipe"); // 4 with the defaults
    // The text ends in a semicolon, so the filler after it is one long comment that changes no
    // setting. It takes 29 bytes, hence fill is maxSize - 29 and the second row comes to exactly
    // maxSize bytes.
    const QByteArray start = "[General]\nNode=false\nPipe=6\n;";
    const int fill = int(SettingsFile::maxSize) - start.size();
    QTest::newRow("directory") << "directory" << QByteArray() << 4;
    QTest::newRow("named pipe") << "named pipe" << QByteArray() << 4;
    QTest::newRow("at the size limit") << "file" << start + QByteArray(fill, 'x') << 6;
    QTest::newRow("one byte too large") << "file" << start + QByteArray(fill + 1, 'x') << 4;
    // Here the length lies within a value: 26 bytes, then fill spaces and the digit make maxSize -
    // 2 bytes. The result 7 shows that the line isn't cut short and that the leading blanks are
    // dropped.
    QTest::newRow("one long line")
        << "file"
        << "[General]\nNode=false\nPipe=" + QByteArray(fill, ' ') + '7' << 7;
}

void TestSettingsFile::unusualFiles()
{
    QFETCH(QString, kind);
    QFETCH(QByteArray, file);
    QFETCH(int, pipe);
    makeIni(kind, file);
    // A named pipe would block a reader that opened it.
    const PipeSettings view = PipeSettings::load(iniPath());
    QCOMPARE(view.pipe, pipe);
    // Node defaults to true and is false in the texts, so this catches a mix of defaults and file
    // values.
    QCOMPARE(view.node, pipe == 4); // false in every file
}

void TestSettingsFile::writtenFile()
{
    // save() returns the reason for a failure, so an empty string means success. A
    // default-constructed PipeSettings holds the defaults.
    QCOMPARE(PipeSettings().save(iniPath()), QString());
    // Carriage returns are removed so that either style of line end passes; the order of the keys
    // and the spelling of the values must match exactly.
    QCOMPARE(QString::fromUtf8(readWholeFile(iniPath())).remove('\r'),
        QString("[General]\nNode=true\nPipe=4\nRotateModel=true\nSectionR=false\n"));
}

void TestSettingsFile::roundTrip()
{
    // Each value is the opposite of its default, or differs from it in the case of Pipe, so a load
    // that fell back to the defaults would fail. SectionR and Pipe also differ from what missing
    // keys give.
    PipeSettings saved;
    saved.node = false;
    saved.rotateModel = false;
    saved.sectionR = true;
    saved.pipe = 7;
    QCOMPARE(saved.save(iniPath()), QString());
    const PipeSettings view = PipeSettings::load(iniPath());
    QCOMPARE(view.node, false);
    QCOMPARE(view.rotateModel, false);
    QCOMPARE(view.sectionR, true);
    QCOMPARE(view.pipe, 7);
}

void TestSettingsFile::writeKeepsOtherKeys()
{
    // Colour and the section [Other] mean nothing to PipeSettings. Node is left out on purpose for
    // the check further down.
    makeIni("file", "[General]\nPipe=2\nColour=blue\n[Other]\nX=1\n");
    PipeSettings view = PipeSettings::load(iniPath());
    view.pipe = 5;
    QCOMPARE(view.save(iniPath()), QString());
    QSettings file(iniPath(), QSettings::IniFormat);
    QCOMPARE(file.value("Pipe").toInt(), 5);
    // Loading gave false for the missing Node, and saving writes the settings in full, so the key
    // now appears as false and not as the default true.
    QCOMPARE(file.value("Node").toString(), QString("false"));
    QCOMPARE(file.value("Colour").toString(), QString("blue"));
    QCOMPARE(file.value("Other/X").toInt(), 1);
}

// Unlike an ordinary file, whose foreign keys survive a save, these are replaced as a whole: Kept
// and the section [Other] must be gone afterwards. The last row is 18 bytes over the limit, the
// length of the text before the filler.
void TestSettingsFile::writeReplacesUnreadable_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::newRow("serialised value") << QByteArray("[General]\nPipe=" + hugeList + "\nKept=no\n");
    QTest::newRow("serialised, elsewhere") << QByteArray("[Other]\nX=" + hugeList + "\n");
    QTest::newRow("too large") << QByteArray(
        "[General]\nPipe=3\n;" + QByteArray(int(SettingsFile::maxSize), 'x'));
}

void TestSettingsFile::writeReplacesUnreadable()
{
    QFETCH(QByteArray, file);
    // What the toolkit writes into a new file, for comparison.
    QTemporaryDir dir;
    {
        // The inner block matters: QSettings writes its pending values when it is destroyed, at
        // the closing brace. Without it, fresh.ini might not be on disk when it is compared.
        QSettings fresh(dir.filePath("fresh.ini"), QSettings::IniFormat);
        for (const auto &value : std::initializer_list<QPair<QString, QVariant>> {
                 { "Node", false }, { "RotateModel", true }, { "SectionR", true }, { "Pipe", 9 } })
            fresh.setValue(value.first, value.second);
    }
    makeIni("file", file);
    PipeSettings view;
    view.node = false;
    view.rotateModel = true;
    view.sectionR = true;
    view.pipe = 9;
    const QString reason = view.save(iniPath());
    QVERIFY2(reason.isEmpty(), qPrintable(reason));
    // Comparing whole files byte for byte proves that nothing of the old contents is left, which
    // looking up single keys would not. The values set above must stay the same as those given to
    // the fresh file.
    QCOMPARE(readWholeFile(iniPath()), readWholeFile(dir.filePath("fresh.ini")));
}

void TestSettingsFile::writeRefusesNonRegular_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("directory") << "directory";
    QTest::newRow("named pipe") << "named pipe";
}

void TestSettingsFile::writeRefusesNonRegular()
{
    QFETCH(QString, kind);
    makeIni(kind);
    // The toolkit would block on opening a named pipe.
    QCOMPARE(PipeSettings().save(iniPath()), QString("it is not a regular file"));
    const QFileInfo info(iniPath());
    // Queried after save(), to show that the refusal left the object in place: still a directory,
    // or still something that exists without being a regular file.
    QVERIFY(kind == "directory" ? info.isDir() : !info.isFile() && info.exists());
}

// With a writable folder, both reading and writing stay beside the program, even if the user has a
// file. With a read-only folder, writing goes to the user's path, and reading does too once a file
// exists there; until then it stays beside the program, whether or not a file is there.
void TestSettingsFile::location_data()
{
    QTest::addColumn<bool>("folderWritable"); // the program's folder
    QTest::addColumn<bool>("besideFile");
    QTest::addColumn<bool>("userFile");
    QTest::addColumn<QString>("read"); // "beside" or "user"
    QTest::addColumn<QString>("write");
    QTest::newRow("writable folder") << true << false << false << "beside"
                                     << "beside";
    QTest::newRow("writable folder, a user's file as well") << true << true << true << "beside"
                                                            << "beside";
    QTest::newRow("read-only folder, no file yet") << false << false << false << "beside"
                                                   << "user";
    QTest::newRow("read-only folder, defaults beside") << false << true << false << "beside"
                                                       << "user";
    QTest::newRow("read-only folder, the user's own file") << false << true << true << "user"
                                                           << "user";
    QTest::newRow("read-only folder, only the user's own file") << false << false << true << "user"
                                                                << "user";
}

void TestSettingsFile::location()
{
    QFETCH(bool, folderWritable);
    QFETCH(bool, besideFile);
    QFETCH(bool, userFile);
    QFETCH(QString, read);
    QFETCH(QString, write);
    QTemporaryDir dir;
    // Both parent folders are made up front, as writing a file doesn't create them.
    QVERIFY(QDir(dir.path()).mkpath("program") && QDir(dir.path()).mkpath("config/Plumbo"));
    const QMap<QString, QString> paths { { "beside", dir.filePath("program/Plumbo.ini") },
        { "user", dir.filePath("config/Plumbo/Plumbo.ini") } };
    if (besideFile)
        QVERIFY(writeIniFile(paths["beside"], "[General]\nPipe=3\n"));
    if (userFile)
        QVERIFY(writeIniFile(paths["user"], "[General]\nPipe=5\n"));
    // Read and search permission for everyone without write permission, 0555 in octal; write3 adds
    // 0222.
    const QFile::Permissions all = QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup
        | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
    const QFile::Permissions write3 = QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther;
    // QTemporaryDir makes its folder accessible to the owner alone. Opening it to others lets the
    // unprivileged user below reach the paths inside; otherwise the answer would depend on this
    // folder and not on "program".
    QVERIFY(QFile::setPermissions(dir.path(), all | QFile::WriteOwner));
    // Writable means writable for everyone, because under root the question is asked by a user who
    // owns none of these folders. This has to come after the files are written, or a read-only
    // folder would refuse them.
    QVERIFY(QFile::setPermissions(dir.filePath("program"), folderWritable ? all | write3 : all));

    // Permission bits do not stop root: asked as nobody.
    const bool root = geteuid() == 0;
    // Only the effective user changes, so the process keeps the right to switch back. A run that
    // isn't root skips both switches.
    QVERIFY(!root || seteuid(65534) == 0);
    const SettingsLocation chosen = SettingsLocation::choose(paths["beside"], paths["user"]);
    // Root is restored before the results are compared: a failing comparison leaves the function
    // at once, and later tests would then run as the other user.
    QVERIFY(!root || seteuid(0) == 0);
    // The owner needs write permission again, since deleting a file takes write access to its
    // folder and QTemporaryDir clears everything at the end.
    QVERIFY(QFile::setPermissions(dir.filePath("program"), all | QFile::WriteOwner));

    // The columns hold the keys "beside" and "user", which the map turns into the paths of this
    // run's temporary folder.
    QCOMPARE(chosen.read, paths[read]);
    QCOMPARE(chosen.write, paths[write]);
    // Finding out leaves nothing behind.
    QCOMPARE(QDir(dir.filePath("program"))
                 .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
        besideFile ? QStringList { "Plumbo.ini" } : QStringList());
}

// The guiless main creates a QCoreApplication, which iniPath() relies on, and needs no display.
PLUMBO_TEST(QTEST_GUILESS_MAIN, TestSettingsFile)
#include "tst_settingsfile.moc"
