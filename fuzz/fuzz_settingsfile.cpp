#include "settings/pipesettings.h"
#include "settings/settingsfile.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QSettings>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

static QCoreApplication *application = nullptr;

// Plumbo prints nothing, whatever the file holds: any message of the toolkit's is a finding.
static void failOnMessage(QtMsgType, const QMessageLogContext &, const QString &message)
{
    std::fprintf(stderr, "printed: %s\n", qPrintable(message));
    std::abort();
}

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    application = new QCoreApplication(*argc, *argv);
    qInstallMessageHandler(failOnMessage);
    return 0;
}

// The input is the settings file beside the program, read as every pipe view reads it. Its settings
// must be ones the lattice can run, and wherever the file holds no serialised value (which the
// toolkit would deserialise), exactly what the toolkit's own reader makes of it.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static qint64 generation = 0;
    const QString path = QCoreApplication::applicationDirPath() + QStringLiteral("/Plumbo.ini");
    const QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
            || file.write(bytes) != bytes.size())
            std::abort();
        file.flush();
        // The toolkit keeps a file by path, size and time: a time of its own per input.
        file.setFileTime(QDateTime::fromSecsSinceEpoch(1000000 + ++generation),
            QFileDevice::FileModificationTime);
    }
    // As every pipe view reads it.
    const PipeSettings view = PipeSettings::load(path);
    if (view.pipe < PipeSettings::minPipes || view.pipe > PipeSettings::maxPipes)
        std::abort();
    if (SettingsFile::parse(bytes).holdsSerialised())
        return 0;
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    // The file is read as Qt 5 reads it; Qt 6's reader differs on what follows a byte-order mark
    // and on vertical tabs and form feeds at a key's ends, which it trims (see tst_settingsfile),
    // and reads bytes beyond ASCII as UTF-8 where Qt 5 reads Latin-1, so there it is no judge.
    for (const char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80 || c == '\v' || c == '\f')
            return 0;
#endif
    QSettings toolkit(path, QSettings::IniFormat);
    const int pipe = qBound(PipeSettings::minPipes, toolkit.value(QStringLiteral("Pipe")).toInt(),
        PipeSettings::maxPipes);
    if (view.node != toolkit.value(QStringLiteral("Node")).toBool()
        || view.rotateModel != toolkit.value(QStringLiteral("RotateModel")).toBool()
        || view.sectionR != toolkit.value(QStringLiteral("SectionR")).toBool()
        || view.pipe != pipe) {
        std::fprintf(stderr, "read %d %d %d %d, the toolkit %d %d %d %d\n", view.node,
            view.rotateModel, view.sectionR, view.pipe,
            toolkit.value(QStringLiteral("Node")).toBool(),
            toolkit.value(QStringLiteral("RotateModel")).toBool(),
            toolkit.value(QStringLiteral("SectionR")).toBool(), pipe);
        std::abort();
    }
    return 0;
}
