// The toolkit's floor for ending on input: a bare full-screen GL widget that quits on a key.
#include <QApplication>
#include <QOpenGLWidget>
#include <QSurfaceFormat>

class Bare : public QOpenGLWidget
{
public:
    Bare()
    {
        QSurfaceFormat f = format();
        f.setSamples(4);
        setFormat(f);
    }

protected:
    void keyPressEvent(QKeyEvent *) override { QCoreApplication::quit(); }
};

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    Bare window;
    window.showFullScreen();
    return app.exec();
}
