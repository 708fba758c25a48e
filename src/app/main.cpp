#include "app/mode.h"
#include "app/qtmain.h"
#include "app/qtpreview.h"
#include "dialogs/qtsettings.h"

#include <QApplication>
#include <QIcon>
#include <QList>
#include <QScreen>
#include <QSharedPointer>
#include <QTime>

#include <cstdlib>

int main(int argc, char *argv[])
{
    // The icon lives in the static library, whose resources are not registered on their own.
    Q_INIT_RESOURCE(plumbo);
    QApplication app(argc, argv);
    app.setWindowIcon(QIcon(QStringLiteral(":/plumbo/icon.png")));

    const QTime now = QTime::currentTime();
    std::srand(now.isValid() ? unsigned(now.msecsSinceStartOfDay()) : 0u);

    const QStringList arguments = QCoreApplication::arguments();
    switch (modeFromArguments(arguments)) {
    case Mode::Preview: {
        const QString handle = previewHandleText(arguments);
        // A handle that names no window would leave nothing to end the loop.
        if (!QtPreview::hostExists(handle))
            return 0;
        QtPreview *preview = new QtPreview(handle, nullptr);
        preview->show();
        const int result = app.exec();
        delete preview;
        return result;
    }
    case Mode::Saver: {
        const QList<QScreen *> screens = QGuiApplication::screens();
        if (screens.isEmpty())
            return 0;
        QList<QSharedPointer<QtMain>> windows;
        for (QScreen *screen : screens) {
            QSharedPointer<QtMain> window(new QtMain(nullptr));
            windows.append(window);
            window->setGeometry(screen->geometry());
            window->showFullScreen();
        }
        return app.exec();
    }
    case Mode::Settings:
        break;
    }
    QtSettings *settings = new QtSettings(nullptr);
    settings->show();
    const int result = app.exec();
    delete settings;
    return result;
}
