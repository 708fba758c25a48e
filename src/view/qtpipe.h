#pragma once

#include "view/pipeview.h"

#include <QOpenGLFunctions>
#include <QOpenGLWidget>

// The pipe view on a full OpenGL driver: a multisampled OpenGL widget, its meshes in buffer
// objects. GL resources wait for initializeGL: the constructor only reads the settings and starts
// the rotation clock.
class QtPipe : public QOpenGLWidget, protected QOpenGLFunctions, public PipeView
{
    Q_OBJECT
    Q_DISABLE_COPY(QtPipe)

public:
    explicit QtPipe(QWidget *parent = nullptr);
    ~QtPipe() override;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void timerEvent(QTimerEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void initializeGL() override;
    void resizeGL(int w, int h) override;
    void paintGL() override;

private:
    void withContext(const std::function<void()> &work) override;
    void requestFrame() override { update(); }
};
