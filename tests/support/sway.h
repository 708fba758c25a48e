#pragma once

#include "inifile.h"
#include "unprivileged.h"
#include "waits.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QTemporaryDir>
#include <QtTest>

// A Wayland desktop: sway, run as an ordinary user in a runtime folder of its own, with software
// rendering and two outputs side by side, 1024x768 and 800x600; and a client that holds a virtual
// keyboard and pointer for the tests' input. On its headless back end the outputs are
// HEADLESS-1 and HEADLESS-2. Where sway cannot unplug those (1.7 has no such command, and cannot
// turn them off either), a second sway runs inside the first on its Wayland back end for outputs
// that go: there the outputs WL-1 and WL-2 are windows of the first, and closing one unplugs it.
// (Where sway can unplug, its Wayland back end draws only the newest of its outputs: 1.10.)
class Sway
{
public:
    enum Backend { Headless, Nested };

    struct View
    {
        qint64 pid;
        QRect rect;
        bool fullscreen;
        bool focused; // the keyboard's
    };

    explicit Sway(Backend backend = Headless)
        : m_backend(backend)
    {
    }

    ~Sway()
    {
        m_input.closeWriteChannel();
        for (QProcess *p : { &m_input, &m_sway, &m_host }) {
            if (p->state() == QProcess::NotRunning)
                continue;
            p->terminate();
            if (!p->waitForFinished(10000))
                p->kill();
        }
    }

    // The name of the first or second output.
    QString output(int number) const
    {
        return QString(m_backend == Headless ? "HEADLESS-%1" : "WL-%1").arg(number);
    }

    // False, with what sway said, when the desktop did not come up; waited() says whether it ran
    // out of time or failed.
    bool start(QString *log)
    {
        QElapsedTimer timer;
        timer.start();
        if (!m_dir.isValid() || !QDir(m_dir.path()).mkpath("run")
            || !QDir(m_dir.path()).mkpath("home")
            || !QFile::copy(PLUMBO_WLINPUT, m_dir.filePath("wlinput"))
            || !QFile::setPermissions(m_dir.path(),
                QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther
                    | QFile::ExeOther)
            || !QFile::setPermissions(
                m_dir.filePath("run"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)
            || !Unprivileged::give(m_dir.path()))
            return Waits::fail(Ceilings::compositor, 0, "the session's files could not be made");
        QProcessEnvironment env;
        env.insert("HOME", m_dir.filePath("home"));
        env.insert("PATH", "/usr/local/bin:/usr/bin:/bin");
        env.insert("XDG_RUNTIME_DIR", m_dir.filePath("run"));
        env.insert("WLR_RENDERER", "pixman");
        env.insert("WLR_LIBINPUT_NO_DEVICES", "1");
        // What the session starts (swayidle's command) runs on the test's seed.
        env.insert("PLUMBO_SEED", qEnvironmentVariable("PLUMBO_SEED"));
        const QByteArray outputs = "output " + output(1).toLatin1()
            + " resolution 1024x768 position 0 0\n"
              "output "
            + output(2).toLatin1() + " resolution 800x600 position 1024 0\n";
        bool up = true;
        if (m_backend == Headless) {
            env.insert("WLR_BACKENDS", "headless");
            env.insert("WLR_HEADLESS_OUTPUTS", "2");
            up = launch(m_sway, "session", outputs, env, &m_session);
        } else {
            // The host: one output large enough for both windows, which float where they like.
            QProcessEnvironment host = env;
            host.insert("WLR_BACKENDS", "headless");
            host.insert("WLR_HEADLESS_OUTPUTS", "1");
            up = launch(m_host, "host",
                "output HEADLESS-1 resolution 2600x1000\nxwayland disable\n"
                "for_window [title=\".*\"] floating enable\n",
                host, &m_hostSession);
            env.insert("WLR_BACKENDS", "wayland");
            env.insert("WLR_WL_OUTPUTS", "2");
            env.insert("WAYLAND_DISPLAY", m_hostSession.value("WAYLAND_DISPLAY"));
            up = up && launch(m_sway, "session", outputs, env, &m_session);
        }
        up = up && this->outputs().size() == 2;
        if (up) {
            m_input.setProcessEnvironment(m_session);
            Unprivileged::start(m_input, m_dir.filePath("wlinput"));
            up = starts(m_input) && reply() == "ready";
        }
        const QByteArray said = m_host.readAll().right(2000) + m_sway.readAll().right(3000)
            + m_input.readAllStandardError();
        if (!up && log)
            *log = QString::fromLocal8Bit(said);
        if (up)
            return Waits::settle(Ceilings::compositor, timer.elapsed(), true);
        if (m_ranOut)
            return Waits::settle(
                Ceilings::compositor, timer.elapsed(), false, "sway said: " + said);
        return Waits::fail(Ceilings::compositor, timer.elapsed(), "sway did not come up: " + said);
    }

    // Unplugs an output: a headless one by sway's command, one of the nested desktop by closing
    // its window in the host.
    bool unplug(const QString &name)
    {
        if (m_backend == Headless)
            return swaymsgSucceeds({ "output", name, "unplug" });
        QProcess p;
        p.setProcessEnvironment(m_hostSession);
        Unprivileged::start(
            p, PLUMBO_SWAYMSG, { QString("[title=\"wlroots - %1\"] kill").arg(name) });
        return finishes(p);
    }

    // Plugs in an output of the given size and place; its name, or empty when none came.
    QString plugIn(const QRect &rect)
    {
        const QStringList before = outputs().keys();
        swaymsg({ "create_output" });
        QString made;
        QElapsedTimer timer;
        timer.start();
        while (made.isEmpty() && timer.elapsed() < Ceilings::follow.milliseconds) {
            for (const QString &name : outputs().keys())
                if (!before.contains(name))
                    made = name;
            if (made.isEmpty())
                QTest::qWait(100);
        }
        if (!made.isEmpty())
            swaymsg({ "output", made, "resolution",
                QString("%1x%2").arg(rect.width()).arg(rect.height()), "position",
                QString::number(rect.x()), QString::number(rect.y()) });
        return made;
    }

    // Whether this sway unplugs its outputs: one is plugged in and unplugged again.
    bool unplugs()
    {
        const QString scratch = plugIn(QRect(0, 768, 640, 480));
        if (scratch.isEmpty() || !unplug(scratch))
            return false;
        QElapsedTimer timer;
        timer.start();
        while (outputs().contains(scratch) && timer.elapsed() < Ceilings::follow.milliseconds)
            QTest::qWait(100);
        return !outputs().contains(scratch);
    }

    // The environment of a program started in the session, as sway gives it.
    QProcessEnvironment session() const { return m_session; }
    // A folder the session's user may write.
    QString home() const { return m_dir.filePath("home"); }

    QByteArray swaymsg(const QStringList &arguments)
    {
        QProcess p;
        p.setProcessEnvironment(m_session);
        Unprivileged::start(p, PLUMBO_SWAYMSG, arguments);
        p.waitForFinished(Ceilings::tool.milliseconds);
        return p.readAllStandardOutput();
    }

    bool swaymsgSucceeds(const QStringList &arguments)
    {
        const QJsonArray replies = QJsonDocument::fromJson(swaymsg(arguments)).array();
        return !replies.isEmpty() && replies.first()["success"].toBool();
    }

    // Active outputs by name, in the layout's coordinates.
    QMap<QString, QRect> outputs()
    {
        QMap<QString, QRect> found;
        const QJsonArray list = QJsonDocument::fromJson(swaymsg({ "-t", "get_outputs" })).array();
        for (const QJsonValue &o : list)
            if (o["active"].toBool())
                found.insert(o["name"].toString(), rectOf(o["rect"].toObject()));
        return found;
    }

    // The windows on every output, by output.
    QMultiMap<QString, View> views()
    {
        QMultiMap<QString, View> found;
        const QJsonObject tree = QJsonDocument::fromJson(swaymsg({ "-t", "get_tree" })).object();
        for (const QJsonValue &output : tree["nodes"].toArray())
            collect(output.toObject(), output["name"].toString(), found);
        return found;
    }

    // A null image when there is no picture: grim waits for the output's next frame, which an
    // output that draws nothing never has.
    QImage grab(const QString &output)
    {
        const QString file = m_dir.filePath("home/" + output + ".png");
        QProcess p;
        p.setProcessEnvironment(m_session);
        Unprivileged::start(p, PLUMBO_GRIM, { "-o", output, file });
        if (!p.waitForFinished(Ceilings::tool.milliseconds)) {
            p.kill();
            p.waitForFinished(3000);
        }
        QImage image(file);
        QFile::remove(file);
        return image;
    }

    // Input from the virtual devices; true once the compositor has taken it.
    bool key(int code) { return send(QString("key %1").arg(code)); }
    bool click(int button) { return send(QString("click %1").arg(button)); }
    bool moveTo(const QPoint &p)
    {
        QRect layout;
        for (const QRect &r : outputs())
            layout |= r;
        return send(QString("move %1 %2 %3 %4")
                        .arg(p.x())
                        .arg(p.y())
                        .arg(layout.right() + 1)
                        .arg(layout.bottom() + 1));
    }

private:
    // Starts a sway with the configuration, and reads the environment it gives the programs it
    // starts: the session's.
    bool launch(QProcess &sway, const QString &name, const QByteArray &config,
        const QProcessEnvironment &env, QProcessEnvironment *session)
    {
        const QString envFile = m_dir.filePath(name + ".env");
        if (!writeIniFile(m_dir.filePath(name + ".conf"),
                config + "default_border none\nexec env > " + envFile.toUtf8() + "\n"))
            return false;
        sway.setProcessEnvironment(env);
        sway.setProcessChannelMode(QProcess::MergedChannels);
        Unprivileged::start(sway, PLUMBO_SWAY, { "-c", m_dir.filePath(name + ".conf") });
        QElapsedTimer timer;
        timer.start();
        while (sway.state() != QProcess::NotRunning) {
            if (timer.elapsed() > Ceilings::compositor.milliseconds) {
                m_ranOut = true;
                break;
            }
            QTest::qWait(100);
            QProcessEnvironment found;
            for (const QByteArray &line : readWholeFile(envFile).split('\n')) {
                const int eq = line.indexOf('=');
                if (eq > 0)
                    found.insert(QString::fromLocal8Bit(line.left(eq)),
                        QString::fromLocal8Bit(line.mid(eq + 1)));
            }
            if (found.contains("SWAYSOCK") && found.contains("WAYLAND_DISPLAY")) {
                *session = found;
                return true;
            }
        }
        return false;
    }

    static QRect rectOf(const QJsonObject &r)
    {
        return QRect(r["x"].toInt(), r["y"].toInt(), r["width"].toInt(), r["height"].toInt());
    }

    static void collect(
        const QJsonObject &node, const QString &output, QMultiMap<QString, View> &found)
    {
        if (node.contains("pid") && node["pid"].toDouble() > 0)
            found.insert(output,
                View { qint64(node["pid"].toDouble()), rectOf(node["rect"].toObject()),
                    node["fullscreen_mode"].toInt() == 1, node["focused"].toBool() });
        for (const char *kind : { "nodes", "floating_nodes" })
            for (const QJsonValue &child : node[kind].toArray())
                collect(child.toObject(), output, found);
    }

    bool send(const QString &command)
    {
        m_input.write(command.toLatin1() + '\n');
        if (reply() == "ok")
            return true;
        qWarning("the input client did not take \"%s\" (%s): %s", qPrintable(command),
            m_input.state() == QProcess::Running ? "running" : "ended",
            m_input.readAllStandardError().constData());
        return false;
    }

    QByteArray reply()
    {
        QElapsedTimer timer;
        timer.start();
        while (!m_input.canReadLine() && timer.elapsed() < Ceilings::tool.milliseconds)
            m_input.waitForReadyRead(100);
        return m_input.readLine().trimmed();
    }

    Backend m_backend;
    bool m_ranOut = false; // a sway that ran out of time to say its session
    QTemporaryDir m_dir;
    QProcess m_host; // the nested desktop's host
    QProcess m_sway;
    QProcess m_input;
    QProcessEnvironment m_hostSession;
    QProcessEnvironment m_session;
};
