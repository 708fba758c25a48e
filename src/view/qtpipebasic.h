#pragma once

#include "view/pipeview.h"

#include <QImage>
#include <QOpenGLFunctions>
#include <QWindow>

#include <memory>

class QBackingStore;
class QOpenGLContext;
class QOpenGLFramebufferObject;
class QPainter;

// The pipe view where the driver cannot run the full one: a window drawn straight into by a
// context of its own, one sample per pixel, its meshes in memory, so that OpenGL 1.1 suffices (no
// buffer or framebuffer objects, no shaders). Where the system has no OpenGL at all it is a plain
// black window, with a line saying why where it was given one. Inside a dialog it sits in a
// window container.
//
// Fed pictures (a preview's pane on X11, which may go at any moment), it draws each frame into a
// surface of its own and puts it on its window as a picture: GL never touches the window. There it
// draws as the full view does where the driver runs that (four samples, meshes in buffer
// objects), into a framebuffer object where the driver has them, else into a window of its own
// that is never shown.
class QtPipeBasic : public QWindow, public PipeView
{
    Q_OBJECT
    Q_DISABLE_COPY(QtPipeBasic)

public:
    enum class Presentation {
        Window, // drawn into by the context
        Picture // fed pictures drawn elsewhere
    };

    explicit QtPipeBasic(
        QWindow *parent = nullptr, Presentation presentation = Presentation::Window);
    ~QtPipeBasic() override;

    // Whether pipes are drawn here: false where the system has no OpenGL.
    bool draws() const { return m_draws; }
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
    // The context current on what is drawn into, the scene initialised and sized: false while there
    // is none to be had.
    bool makeCurrent();
    // Where a picture is drawn, at the window's size in device pixels.
    bool prepareOffscreen(const QSize &device);
    bool drawFrame();
    // The frame just drawn, as the window shows it.
    QImage frame();
    void render();
    // Paints the whole window through the toolkit's backing store, never with GL.
    void paintOnStore(const std::function<void(QPainter &, const QRect &)> &paint);
    void paintBlack();
    void paintPicture(QImage picture);

    Presentation m_presentation;
    bool m_draws;
    std::unique_ptr<QWindow> m_offscreen; // what a picture's context is made current on
    std::unique_ptr<QOpenGLFramebufferObject> m_framebuffer; // where a picture is drawn, if any
    std::unique_ptr<QOpenGLContext> m_context;
    QOpenGLFunctions m_gl;
    bool m_initialized;
    bool m_failed; // no context could be made: never asked again
    QSize m_deviceSize;
    std::unique_ptr<QBackingStore> m_store; // without OpenGL, or fed pictures
    QString m_unavailable;
};
