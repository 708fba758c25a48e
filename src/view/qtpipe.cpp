/*
 * Ties the PipeView scene to the life of a QOpenGLWidget. The toolkit makes the context current
 * before initializeGL, resizeGL and paintGL, which hand over to the scene; work from elsewhere
 * gets it through withContext. Timer events ask for updates, which lead back to paintGL.
 */
#include "view/qtpipe.h"

#include "view/toolkit.h"

#include <QOpenGLContext>
#include <QSurfaceFormat>
#include <QWindow>

QtPipe::QtPipe(QWidget *parent)
    : QOpenGLWidget(parent)
    , PipeView(this, MeshStorage::Buffers)
{
    QSurfaceFormat surfaceFormat = format();
    surfaceFormat.setSamples(4);
    setFormat(surfaceFormat);
}

QtPipe::~QtPipe()
{
    // Done here because withContext no longer reaches this class's override once the base
    // destructors run.
    releaseScene();
}

void QtPipe::withContext(const std::function<void()> &work)
{
    // Before the first initializeGL there is no context; initializeGL builds the lattice then.
    if (!isValid())
        return;
    // A nested call leaves the context current, as doneCurrent would take it from the code still
    // drawing.
    if (QOpenGLContext::currentContext() == context()) {
        work();
        return;
    }
    makeCurrent();
    work();
    doneCurrent();
}

void QtPipe::initializeGL()
{
    initializeScene(*this, size());
}

void QtPipe::resizeGL(int w, int h)
{
    resizeScene(*this, w, h, size());
}

void QtPipe::paintGL()
{
    if constexpr (Toolkit::keepsWidgetFrames)
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    paintScene();
}

void QtPipe::showEvent(QShowEvent *event)
{
    QOpenGLWidget::showEvent(event);
    addFrameTimer();
    // The toolkit says whether the window can be seen to the window, not to its widgets.
    if (QWindow *shown = window()->windowHandle())
        shown->installEventFilter(this);
}

bool QtPipe::eventFilter(QObject *watched, QEvent *event)
{
    // The cast relies on showEvent installing the filter on a QWindow; showing again adds no
    // second call.
    if (event->type() == QEvent::Expose)
        setExposed(static_cast<QWindow *>(watched)->isExposed());
    return QOpenGLWidget::eventFilter(watched, event);
}

void QtPipe::timerEvent(QTimerEvent *event)
{
    QOpenGLWidget::timerEvent(event);
    update();
}

QSize QtPipe::minimumSizeHint() const
{
    return minimumSizeAt(logicalDpiX(), logicalDpiY());
}

QSize QtPipe::sizeHint() const
{
    return sizeAt(logicalDpiX(), logicalDpiY());
}
