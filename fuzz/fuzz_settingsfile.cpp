#include "view/qtpipe.h"

#include <QApplication>
#include <QDateTime>
#include <QFile>

#include <cstdint>
#include <cstdlib>

static QApplication *application = nullptr;

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    application = new QApplication(*argc, *argv);
    return 0;
}

// The input is the settings file beside the program; a view built on it must hold settings that
// the lattice can run.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static qint64 generation = 0;
    const QString path = QCoreApplication::applicationDirPath() + QStringLiteral("/Plumbo.ini");
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            std::abort();
        file.write(reinterpret_cast<const char *>(data), qint64(size));
        file.flush();
        // QSettings keeps a file by path, size and time: a time of its own per input.
        file.setFileTime(QDateTime::fromSecsSinceEpoch(1000000 + ++generation),
                         QFileDevice::FileModificationTime);
    }
    QtPipe view;
    if (view.pipe() < QtPipe::minPipes || view.pipe() > QtPipe::maxPipes)
        std::abort();
    return 0;
}
