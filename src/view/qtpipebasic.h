#pragma once

#include "view/pipeview.h"

#include <QImage>
#include <QOpenGLFunctions>
#include <QWindow>

#include <memory>

class QBackingStore;
class QOpenGLContext;

// The pipe view where the driver cannot run the full one: a window drawn straight into by a
// context of its own, one sample per pixel, its meshes in memory, so that OpenGL 1.1 suffices (no
// buffer or framebuffer objects, no shaders). Where the system has no OpenGL at all it is a plain
// black window, with a line saying why where it was given one. Inside a dialog it sits in a
// window container.
class QtPipeBasic : public QWindow, public PipeView
{
    Q_OBJECT
    Q_DISABLE_COPY(QtPipeBasic)

public:
    explicit QtPipeBasic(QWindow *parent = nullptr);
    ~QtPipeBasic() override;

    // Whether pipes are drawn here: false where the system has no OpenGL.
    bool draws() const { return surfaceType() == QSurface::OpenGLSurface; }
    // Shown in the middle of the black window where nothing can be drawn.
    void setUnavailableText(const QString &text);
    // Draws a frame and returns it as the window then shows it; null where nothing is drawn.
    QImage grabFramebuffer();

    QSize sizeHint() const;
    QSize minimumSizeHint() const;

protected:
    void exposeEvent(QExposeEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void timerEvent(QTimerEvent *event) override;
    void withContext(const std::function<void()> &work) override;
    void requestFrame() override;

private:
    // The context current, the scene initialised and sized: false while there is none to be had.
    bool makeCurrent();
    bool drawFrame();
    void render();
    void paintBlack();

    std::unique_ptr<QOpenGLContext> m_context;
    QOpenGLFunctions m_gl;
    bool m_initialized;
    bool m_failed; // no context could be made: never asked again
    QSize m_deviceSize;
    std::unique_ptr<QBackingStore> m_store; // without OpenGL
    QString m_unavailable;
};
