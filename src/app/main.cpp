#include "app/mode.h"
#include "app/platformchoice.h"
#include "app/processseed.h"
#include "app/qtpreview.h"
#include "app/saverwindows.h"
#include "app/uilanguage.h"
#include "dialogs/qtsettings.h"
#include "platform/hostwindow.h"
#include "view/glsupport.h"

#include <QApplication>
#include <QIcon>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

// A screen saver has no one to tell what the toolkit notices on its way: Qt 6 switching a locale
// that is not UTF-8 to one that is, its Wayland client fixing sway's early configure events (a
// full screen state of size 0 before the output is known), or a preview's host destroying the
// window under a frame, which the preview notices and ends.
void dropMessage(QtMsgType, const QMessageLogContext &, const QString &)
{
}

int runPreview(QApplication &app, const QString &handle)
{
    std::unique_ptr<QtPreview> preview(new QtPreview(handle, nullptr));
    // A preview in no pane would show as a stray window with nothing to end it.
    if (!preview->embedded())
        return 0;
    preview->show();
    return app.exec();
}

int runSaver(QApplication &app)
{
    // Nothing could end a saver without a window.
    if (QGuiApplication::screens().isEmpty())
        return 0;
    SaverWindows windows;
    windows.showOnAllScreens();
    return app.exec();
}

int runSettings(QApplication &app, const QString &ownerText)
{
    QtSettings *settings = new QtSettings(nullptr);
    // Windows names the window that asks as /c:<handle>: the dialog is then that window's modal
    // dialog, centred on it. A handle that names no window gives a free-standing dialog.
    const quintptr owner = QtPreview::handleFromText(ownerText);
    std::unique_ptr<HostWindow> platform = owner ? HostWindow::create() : nullptr;
    // Our own native window first: a stale handle may name it, which must not count as a caller.
    settings->winId();
    if (platform && platform->exists(owner)) {
        // Placed before showing, and again once the window's frame is known where it is.
        platform->centreOn(settings, owner);
        // The caller's window, known to the toolkit as a window of its own, would keep it from
        // seeing the dialog as the last window to close (Qt 6): the end is said here.
        QObject::connect(settings, &QDialog::finished, settings, [&platform, owner] {
            platform->releaseOwned(owner);
            QCoreApplication::quit();
        });
        platform->showOwned(settings, owner);
        platform->centreOn(settings, owner);
    } else {
        settings->show();
    }
    const int result = app.exec();
    // Writes the settings file, and says so when it cannot.
    delete settings;
    return result;
}

} // namespace

int main(int argc, char *argv[])
{
    // The toolkit's platform depends on the mode, and is chosen before the toolkit starts.
    QStringList rawArguments;
    for (int i = 0; i < argc; ++i)
        rawArguments << QString::fromLocal8Bit(argv[i]);
    switch (PlatformChoice::apply(modeFromArguments(rawArguments))) {
    case PlatformChoice::Runs:
        break;
    case PlatformChoice::NothingToDo:
        return 0;
    case PlatformChoice::NoDisplay:
        // The toolkit would abort with a page of advice; one line says what is wrong.
        std::fputs("Plumbo: no display was found (neither an X11 nor a Wayland display answers).\n",
            stderr);
        return 1;
    }

    // The icon lives in the static library, whose resources are not registered on their own.
    Q_INIT_RESOURCE(plumbo);
    qInstallMessageHandler(dropMessage);
    QApplication app(argc, argv);
    app.setWindowIcon(QIcon(QStringLiteral(":/plumbo/icon.png")));
    UiLanguage::install();

    // The toolkit's OpenGL widget calls what a basic driver lacks: it must not exist there.
    GlSupport::probe();

    ProcessSeed::apply();

    const QStringList arguments = QCoreApplication::arguments();
    switch (modeFromArguments(arguments)) {
    case Mode::Preview:
        return runPreview(app, previewHandleText(arguments));
    case Mode::Saver:
        return runSaver(app);
    case Mode::Settings:
        break;
    }
    return runSettings(app, settingsOwnerText(arguments));
}
