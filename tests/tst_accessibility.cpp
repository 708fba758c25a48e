#include "plumboprocess.h"
#include "testmain.h"
#include "x11probe.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

namespace {

// An accessible object as the accessibility bus gives it.
struct Accessible
{
    QString role, name, description;
    QStringList states, labelledBy;
    double value = 0;
};

void flatten(const QJsonObject &node, QList<Accessible> &into)
{
    Accessible a { node["role"].toString(), node["name"].toString(), node["description"].toString(),
        {}, {}, node["value"].toDouble() };
    for (const QJsonValue &s : node["states"].toArray())
        a.states << s.toString();
    for (const QJsonValue &l : node["labelledBy"].toArray())
        a.labelledBy << l.toString();
    into << a;
    for (const QJsonValue &child : node["children"].toArray())
        flatten(child.toObject(), into);
}

} // namespace

// The settings as a screen reader reads them, through the desktop's accessibility bus
// (at-spi2-core), and worked with the keyboard alone, as their users do.
class TestAccessibility : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void readAndWorked_data();
    void readAndWorked();

private:
    // The program's accessible objects, flattened.
    QList<Accessible> read(qint64 pid);
    static const Accessible *find(
        const QList<Accessible> &all, const QString &role, const QString &name);

    QProcess m_bus; // the session's D-Bus, which starts the accessibility bus when asked
    QString m_address;
    QScopedPointer<QTemporaryDir> m_runtime;
    QProcessEnvironment m_env; // the session's
};

// A session bus of its own for each program, as a desktop session has: its accessibility bus
// starts when the program asks for it.
void TestAccessibility::init()
{
    // A runtime folder of its own too, where the accessibility bus puts its socket: without one
    // it takes a fixed place in the home folder, which every session would share.
    m_runtime.reset(new QTemporaryDir);
    QVERIFY(m_runtime->isValid());
    QVERIFY(QFile::setPermissions(
        m_runtime->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    m_env = QProcessEnvironment::systemEnvironment();
    m_env.insert("XDG_RUNTIME_DIR", m_runtime->path());
    // The accessibility bus is started by the first reader, after the program, as the toolkit
    // connects to one that appears after it: one that is there when it starts, the toolkit (5.15)
    // does not always reach.
    QProcessEnvironment busEnv = m_env;
    busEnv.remove("DISPLAY");
    m_bus.setProcessEnvironment(busEnv);
    m_bus.start(PLUMBO_DBUS_DAEMON, { "--session", "--nofork", "--print-address=1" });
    VERIFY_WAITED(starts(m_bus));
    VERIFY_WAITED(within(Ceilings::server, [&] { return m_bus.canReadLine(); }));
    m_address = QString::fromLatin1(m_bus.readLine()).trimmed();
    QVERIFY(!m_address.isEmpty());
    m_env.insert("DBUS_SESSION_BUS_ADDRESS", m_address);
}

void TestAccessibility::cleanup()
{
    m_bus.terminate();
    m_bus.waitForFinished(5000);
}

QList<Accessible> TestAccessibility::read(qint64 pid)
{
    // A reader learns of the programs on the bus as it starts: one that comes later is read by
    // the next.
    QJsonObject tree;
    for (int attempt = 0; attempt < 5; ++attempt) {
        QProcess reader;
        reader.setProcessEnvironment(m_env);
        reader.start(PLUMBO_PYTHON,
            QStringList {
                PLUMBO_SOURCE_DIR "/tests/accessibility/read_tree.py", QString::number(pid) });
        // A reader that asked a program still starting up may wait on it for long: ask anew.
        if (!ends(reader, Ceilings::reading)) {
            reader.kill();
            reader.waitForFinished(5000);
            tree = QJsonObject { { "error", QString::fromLocal8Bit(waited()) } };
            continue;
        }
        tree = QJsonDocument::fromJson(reader.readAllStandardOutput()).object();
        if (!tree.isEmpty() && !tree.contains("error"))
            break;
        if (tree.isEmpty())
            tree = QJsonObject { { "error",
                "the reader printed no tree: "
                    + QString::fromLocal8Bit(reader.readAllStandardError()) } };
    }
    if (tree.contains("error"))
        qWarning("%s", qPrintable(tree["error"].toString()));
    QList<Accessible> all;
    flatten(tree, all);
    return all;
}

const Accessible *TestAccessibility::find(
    const QList<Accessible> &all, const QString &role, const QString &name)
{
    // at-spi2-core 2.56 (Debian 13) says "button" where 2.46 (Debian 12) says "push button".
    for (const Accessible &a : all)
        if ((a.role == role || (role == "push button" && a.role == "button")) && a.name == name)
            return &a;
    return nullptr;
}

void TestAccessibility::readAndWorked_data()
{
    QTest::addColumn<QString>("language"); // LANGUAGE
    QTest::addColumn<QStringList>("names"); // the spin box's label, the three check boxes, About
    QTest::addColumn<QString>("preview"); // the preview's name
    QTest::addColumn<QString>("aboutTitle");
    QTest::newRow("English") << "en"
                             << QStringList { "Pipe:", "Show nodes", "Rotate model",
                                    "Rectangular pipes", "About..." }
                             << "Preview"
                             << "About";
    QTest::newRow("German") << "de"
                            << QStringList { "Rohre:", "Knoten zeigen", "Modell drehen",
                                   "Rechteckige Rohre", "Info..." }
                            << "Vorschau"
                            << "Info";
}

void TestAccessibility::readAndWorked()
{
    QFETCH(QString, language);
    QFETCH(QStringList, names);
    QFETCH(QString, preview);
    QFETCH(QString, aboutTitle);
    Plumbo plumbo;
    QProcessEnvironment env = m_env;
    env.insert("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
    env.insert("QT_ACCESSIBILITY", "1");
    env.insert("LANGUAGE", language);
    env.insert("LC_ALL", language == "de" ? "de_DE.UTF-8" : "C.UTF-8");
    plumbo.process().setProcessEnvironment(env);
    QVERIFY(plumbo.start({ "/c" }));
    X11Probe x;
    const QVector<xcb_window_t> windows = waitForWindows(x, plumbo, 1);
    VERIFY_WAITED(windows.size() == 1);

    // Every control named by its visible label, the mnemonic's marker left out; the spin box by
    // the label beside it, which it is also said to be labelled by.
    // A reading taken while the dialog is still being put on the bus may lack its controls, as a
    // screen reader's would: it reads again.
    QList<Accessible> all;
    const Accessible *spin = nullptr;
    auto spinRead = [&] {
        all = read(plumbo.pid());
        spin = nullptr;
        for (const Accessible &a : all)
            if (a.role == "spin button")
                spin = &a;
        return spin != nullptr;
    };
    VERIFY2_WAITED(within(Ceilings::reading, spinRead), "no spin box on the bus");
    QCOMPARE(spin->name, names[0]);
    QVERIFY2(spin->labelledBy.contains(names[0]), qPrintable(spin->labelledBy.join(", ")));
    QCOMPARE(spin->value, 4.0);
    for (int i = 1; i <= 3; ++i)
        QVERIFY2(find(all, "check box", names[i]), qPrintable(names[i]));
    QVERIFY(find(all, "check box", names[1])->states.contains("checked"));
    QVERIFY(!find(all, "check box", names[3])->states.contains("checked"));
    QVERIFY(find(all, "push button", names[4]));
    QVERIFY(find(all, "push button", "OK"));
    // The preview says what it is and what it shows.
    const Accessible *view = nullptr;
    for (const Accessible &a : all)
        if (a.name == preview)
            view = &a;
    QVERIFY2(view, qPrintable(preview));
    QVERIFY(!view->description.isEmpty());
    // The link can be reached.
    bool link = false;
    for (const Accessible &a : all)
        link |= a.name.contains(QString::fromUtf8("♩ ♪")) && a.states.contains("focusable");
    QVERIFY(link);

    // By keyboard alone: Alt and a control's letter, arrows on the spin box, Escape to close.
    xdotool({ "windowfocus", "--sync", QString::number(windows[0]) });
    const QString nodes = language == "de" ? "k" : "n";
    xdotool({ "key", "alt+" + nodes });
    // Each condition is judged on the reading that found it: the program answers a reading
    // between frames of its preview, which a software renderer draws slowly.
    VERIFY_WAITED(within(Ceilings::reading, [&] {
        const Accessible *box = find(all = read(plumbo.pid()), "check box", names[1]);
        return box && !box->states.contains("checked");
    }));
    xdotool({ "key", language == "de" ? "alt+r" : "alt+p", "Up", "Up" });
    VERIFY_WAITED(within(Ceilings::reading, [&] {
        all = read(plumbo.pid());
        for (const Accessible &a : all)
            if (a.role == "spin button")
                return a.value == 6.0 && a.states.contains("focused");
        return false;
    }));

    // The About box by its button's letter; its links can be reached too.
    xdotool({ "key", language == "de" ? "alt+i" : "alt+a" });
    int links = 0;
    VERIFY_WAITED(within(Ceilings::reading, [&] {
        all = read(plumbo.pid());
        links = 0;
        for (const Accessible &a : all)
            links += a.role == "label" && a.states.contains("focusable");
        return find(all, "dialog", aboutTitle) != nullptr;
    }));
    QCOMPARE(links, 3); // the About box's two links and the tune
    xdotool({ "key", "Escape" });
    xdotool({ "windowfocus", "--sync", QString::number(windows[0]) });
    xdotool({ "key", "Escape" });
    VERIFY_WAITED(plumbo.endsCleanly());
    QVERIFY(plumbo.ini().contains("Pipe=6") && plumbo.ini().contains("Node=false"));
}

PLUMBO_TEST(QTEST_GUILESS_MAIN, TestAccessibility)
#include "tst_accessibility.moc"
