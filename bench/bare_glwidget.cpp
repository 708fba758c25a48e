// The toolkit's floor for a saver: one full-screen GL widget per screen, 4 samples, repainted every
// 50 ms, drawing nothing but its clear.
#include <QApplication>
#include <QOpenGLWidget>
#include <QScreen>
#include <QSurfaceFormat>

#include <memory>
#include <vector>

class Bare : public QOpenGLWidget
{
public:
    Bare()
    {
        QSurfaceFormat f = format();
        f.setSamples(4);
        setFormat(f);
        startTimer(50);
    }

protected:
    void timerEvent(QTimerEvent *) override { update(); }
};

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    std::vector<std::unique_ptr<Bare>> windows;
    for (QScreen *screen : QGuiApplication::screens()) {
        windows.push_back(std::make_unique<Bare>());
        windows.back()->setGeometry(screen->geometry());
        windows.back()->showFullScreen();
    }
    return app.exec();
}
