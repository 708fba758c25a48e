#include "view/qtpipebasic.h"

#include "view/glsupport.h"

#include <QBackingStore>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QPainter>
#include <QScreen>

namespace {

// A picture is drawn as the full view draws where the driver runs that.
bool drawnAsFull(QtPipeBasic::Presentation presentation)
{
    return presentation == QtPipeBasic::Presentation::Picture
        && GlSupport::path() == GlSupport::Full;
}

QSurfaceFormat withDepth()
{
    QSurfaceFormat surfaceFormat;
    surfaceFormat.setDepthBufferSize(24);
    return surfaceFormat;
}

} // namespace

QtPipeBasic::QtPipeBasic(QWindow *parent, Presentation presentation)
    : QWindow(parent)
    , PipeView(this, drawnAsFull(presentation) ? MeshStorage::Buffers : MeshStorage::Memory)
    , m_presentation(presentation)
    , m_draws(GlSupport::path() != GlSupport::None)
    , m_initialized(false)
    , m_failed(false)
{
    if (!m_draws || m_presentation == Presentation::Picture) {
        setSurfaceType(QSurface::RasterSurface);
        return;
    }
    setSurfaceType(QSurface::OpenGLSurface);
    // Drawn straight into the window, which needs a depth buffer of its own.
    setFormat(withDepth());
}

QtPipeBasic::~QtPipeBasic()
{
    releaseScene();
    // The framebuffer's names belong to the context; a picture's context is on a surface of ours.
    if (m_framebuffer && m_context && m_context->makeCurrent(m_offscreen.get())) {
        m_framebuffer.reset();
        m_context->doneCurrent();
    }
}

void QtPipeBasic::setUnavailableText(const QString &text)
{
    m_unavailable = text;
    paintBlack();
}

bool QtPipeBasic::makeCurrent()
{
    // Nothing to draw on before the window is made, nor with a driver that gave no context.
    if (!draws() || m_failed || endIfHostGone() || !handle())
        return false;
    const bool picture = m_presentation == Presentation::Picture;
    if (picture && !m_offscreen) {
        m_offscreen.reset(new QWindow);
        m_offscreen->setSurfaceType(QSurface::OpenGLSurface);
        m_offscreen->setFormat(withDepth());
        m_offscreen->resize(size());
        m_offscreen->create();
    }
    if (!m_context) {
        m_context.reset(new QOpenGLContext);
        m_context->setFormat(picture ? m_offscreen->requestedFormat() : requestedFormat());
        if (!m_context->create()) {
            m_failed = true;
            m_context.reset();
            return false;
        }
    }
    if (!m_context->makeCurrent(picture ? static_cast<QWindow *>(m_offscreen.get()) : this))
        return false;
    if (!m_initialized) {
        initializeScene(m_gl, size());
        m_initialized = true;
    }
    const QSize device = size() * devicePixelRatio();
    if (picture && !prepareOffscreen(device))
        return false;
    if (device != m_deviceSize) {
        resizeScene(m_gl, device.width(), device.height(), size());
        m_deviceSize = device;
    }
    return true;
}

bool QtPipeBasic::prepareOffscreen(const QSize &device)
{
    if (!QOpenGLFramebufferObject::hasOpenGLFramebufferObjects()) {
        // The never shown window's own buffers, at the size of the picture.
        if (m_offscreen->size() * m_offscreen->devicePixelRatio() != device)
            m_offscreen->resize(size());
        return true;
    }
    if (!m_framebuffer || m_framebuffer->size() != device) {
        QOpenGLFramebufferObjectFormat framebufferFormat;
        framebufferFormat.setAttachment(QOpenGLFramebufferObject::CombinedDepthStencil);
        if (drawnAsFull(m_presentation))
            framebufferFormat.setSamples(4);
        m_framebuffer.reset();
        m_framebuffer.reset(new QOpenGLFramebufferObject(device, framebufferFormat));
        if (!m_framebuffer->isValid()) {
            m_failed = true;
            m_framebuffer.reset();
            return false;
        }
    }
    return m_framebuffer->bind();
}

void QtPipeBasic::withContext(const std::function<void()> &work)
{
    // Before the first frame there is no context; the first frame builds the lattice then.
    if (!m_initialized || !makeCurrent())
        return;
    work();
    m_context->doneCurrent();
}

bool QtPipeBasic::drawFrame()
{
    // Mesa's GL crashes on a frame begun on a window the X server no longer has.
    if (!isExposed() || size().isEmpty() || endIfHostGone() || !makeCurrent())
        return false;
    // Binding the context asks the window's size, which Mesa cannot read of a window that went
    // meanwhile: then nothing is drawn into what it allocated, now or ever.
    if (endIfHostGone())
        return false;
    // What the full view's widget does before each of its frames.
    m_gl.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    paintScene();
    return true;
}

QImage QtPipeBasic::frame()
{
    if (m_framebuffer) {
        // Resolved from its samples where it has them, the right way up.
        const QImage image = m_framebuffer->toImage();
        return image.convertToFormat(QImage::Format_RGB32);
    }
    QImage image(m_deviceSize, QImage::Format_RGBA8888);
    m_gl.glPixelStorei(GL_PACK_ALIGNMENT, 4);
    m_gl.glReadPixels(0, 0, image.width(), image.height(), GL_RGBA, GL_UNSIGNED_BYTE, image.bits());
    // The GL's rows run bottom up; the window shows the picture opaque.
    return image.mirrored().convertToFormat(QImage::Format_RGB32);
}

void QtPipeBasic::render()
{
    if (!drawFrame())
        return;
    if (m_presentation == Presentation::Picture)
        paintPicture(frame());
    else
        m_context->swapBuffers(this);
}

QImage QtPipeBasic::grabFramebuffer()
{
    if (!drawFrame())
        return QImage();
    const QImage image = frame();
    if (m_presentation == Presentation::Picture)
        paintPicture(image);
    else
        m_context->swapBuffers(this);
    return image;
}

void QtPipeBasic::paintOnStore(const std::function<void(QPainter &, const QRect &)> &paint)
{
    if (!m_store)
        m_store.reset(new QBackingStore(this));
    const QRect rect(QPoint(0, 0), size());
    m_store->resize(size());
    m_store->beginPaint(rect);
    QPainter painter(m_store->paintDevice());
    paint(painter, rect);
    painter.end();
    m_store->endPaint();
    // On a window that went with its host, an X error and nothing else.
    m_store->flush(rect);
}

void QtPipeBasic::paintPicture(QImage picture)
{
    picture.setDevicePixelRatio(devicePixelRatio());
    paintOnStore(
        [&picture](QPainter &painter, const QRect &rect) { painter.drawImage(rect, picture); });
}

void QtPipeBasic::paintBlack()
{
    if (draws() || !isExposed())
        return;
    paintOnStore([this](QPainter &painter, const QRect &rect) {
        painter.fillRect(rect, Qt::black);
        if (m_unavailable.isEmpty())
            return;
        painter.setPen(Qt::white);
        painter.setFont(QGuiApplication::font());
        const int margin = painter.fontMetrics().height() / 2;
        painter.drawText(rect.adjusted(margin, margin, -margin, -margin),
            Qt::AlignCenter | Qt::TextWordWrap, m_unavailable);
    });
}

void QtPipeBasic::exposeEvent(QExposeEvent *)
{
    setExposed(isExposed());
    if (!isExposed())
        return;
    if (draws())
        render();
    else
        paintBlack();
}

void QtPipeBasic::resizeEvent(QResizeEvent *)
{
    paintBlack();
}

bool QtPipeBasic::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::UpdateRequest:
        render();
        return true;
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        // Inside a dialog the keys are the dialog's, whichever window the system gave them to.
        if (parent())
            return QCoreApplication::sendEvent(parent(), event);
        break;
    default:
        break;
    }
    return QWindow::event(event);
}

void QtPipeBasic::showEvent(QShowEvent *event)
{
    QWindow::showEvent(event);
    addFrameTimer();
}

void QtPipeBasic::timerEvent(QTimerEvent *event)
{
    QWindow::timerEvent(event);
    requestFrame();
}

void QtPipeBasic::requestFrame()
{
    if (draws())
        requestUpdate();
}

QSize QtPipeBasic::minimumSizeHint() const
{
    const QScreen *on = screen() ? screen() : QGuiApplication::primaryScreen();
    return on ? minimumSizeAt(qRound(on->logicalDotsPerInchX()), qRound(on->logicalDotsPerInchY()))
              : QSize();
}

QSize QtPipeBasic::sizeHint() const
{
    return minimumSizeHint() * 2.0;
}
