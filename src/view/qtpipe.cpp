#include "view/qtpipe.h"

#include "sim/qvgrid.h"
#include "view/settingsfile.h"
#include "view/settingslocation.h"

#include <QCoreApplication>
#include <QOpenGLContext>
#include <QSurfaceFormat>

QtPipe::QtPipe(QWidget *parent)
    : QOpenGLWidget(parent)
    , m_iniPath(QCoreApplication::applicationDirPath() + QStringLiteral("/Plumbo.ini"))
    , m_rotationRate(0.004)
    , m_node(true)
    , m_rotateModel(true)
    , m_sectionR(false)
    , m_pipe(4)
    , m_frameTime(0.0)
{
    m_clock.start();
    QSurfaceFormat surfaceFormat = format();
    surfaceFormat.setSamples(4);
    setFormat(surfaceFormat);
    loadSettings();
}

QtPipe::~QtPipe()
{
    // The lattice's buffers belong to our context: without it current they would leak.
    if (m_grid && isValid()) {
        makeCurrent();
        m_grid.reset();
        doneCurrent();
    }
    m_grid.reset();
}

void QtPipe::setNode(bool node)
{
    m_node = node;
    rebuildGridOutsidePaint();
}

void QtPipe::setSectionR(bool sectionR)
{
    m_sectionR = sectionR;
    rebuildGridOutsidePaint();
}

void QtPipe::setPipe(int pipe)
{
    m_pipe = pipe;
    rebuildGridOutsidePaint();
}

void QtPipe::loadSettings()
{
    const SettingsFile settings
        = SettingsFile::read(SettingsLocation::choose(m_iniPath, SettingsLocation::userPath()).read);
    if (!settings.exists())
        return;
    m_node = settings.value(QStringLiteral("Node")).toBool();
    m_rotateModel = settings.value(QStringLiteral("RotateModel")).toBool();
    m_sectionR = settings.value(QStringLiteral("SectionR")).toBool();
    // A hand-edited count the lattice cannot run is clamped rather than passed on.
    m_pipe = qBound(minPipes, settings.value(QStringLiteral("Pipe")).toInt(), maxPipes);
}

bool QtPipe::saveSettings(QString *reason, QString *path)
{
    const QString file = SettingsLocation::choose(m_iniPath, SettingsLocation::userPath()).write;
    if (path)
        *path = file;
    const QString failure = SettingsFile::write(
        file, {{QStringLiteral("Node"), m_node},
                    {QStringLiteral("RotateModel"), m_rotateModel},
                    {QStringLiteral("SectionR"), m_sectionR},
                    {QStringLiteral("Pipe"), m_pipe}});
    if (reason)
        *reason = failure;
    return failure.isEmpty();
}

void QtPipe::rebuildGrid()
{
    std::unique_ptr<QvGrid> grid(new QvGrid(m_pipe, m_node, m_sectionR, this));
    m_grid.swap(grid);
    grid.reset();
    m_grid->initialize();
}

void QtPipe::rebuildGridOutsidePaint()
{
    // Before the first initializeGL there is no context; initializeGL builds the lattice then.
    if (!isValid())
        return;
    if (QOpenGLContext::currentContext() == context()) {
        rebuildGrid();
        return;
    }
    makeCurrent();
    rebuildGrid();
    doneCurrent();
}

void QtPipe::setupProjection()
{
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    const double t = 0.1 * double(height()) / double(width());
    glFrustum(-0.1, 0.1, -t, t, 0.2, 1000000.0);

    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslated(0.0, 0.0, -20.0);

    // Set under the view translation, so the light stays put while the model turns.
    const GLfloat position[] = {0.0f, 100.0f, 100.0f, 1.0f};
    const GLfloat direction[] = {0.0f, -1.0f, -1.0f};
    glLightfv(GL_LIGHT0, GL_POSITION, position);
    glLightfv(GL_LIGHT0, GL_SPOT_DIRECTION, direction);
    glLightf(GL_LIGHT0, GL_SPOT_CUTOFF, 45.0f);
}

void QtPipe::initializeGL()
{
    initializeOpenGLFunctions();
    glEnable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_NORMALIZE);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    glEnable(GL_MULTISAMPLE);
    glEnable(GL_POLYGON_SMOOTH);
    glHint(GL_POLYGON_SMOOTH_HINT, GL_NICEST);
    const GLfloat ambient[] = {0.5f, 0.5f, 0.5f, 1.0f};
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
    rebuildGrid();
    setupProjection();
}

void QtPipe::resizeGL(int w, int h)
{
    glViewport(0, 0, w, h);
    setupProjection();
}

void QtPipe::paintGL()
{
#if QT_VERSION_MAJOR >= 6
    // Qt 6 composes the window through GL too and may leave blending on between our frames.
    glDisable(GL_BLEND);
#endif
    m_frameTime = double(m_clock.elapsed());
    if (m_rotateModel) {
        glPushMatrix();
        glRotated(rotationAngle(m_frameTime), 0.0, 1.0, 0.0);
        m_grid->draw();
        glPopMatrix();
    } else {
        m_grid->draw();
    }
}

void QtPipe::showEvent(QShowEvent *event)
{
    QOpenGLWidget::showEvent(event);
    startTimer(50);
}

void QtPipe::timerEvent(QTimerEvent *event)
{
    QOpenGLWidget::timerEvent(event);
    update();
}

QSize QtPipe::minimumSizeHint() const
{
    return QSize(3 * logicalDpiX() / 2, logicalDpiY());
}

QSize QtPipe::sizeHint() const
{
    return minimumSizeHint() * 2.0;
}
