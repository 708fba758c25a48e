/*
 * Holds a pipe view's settings, lattice and frame timers, and sets up the fixed-function GL state
 * they are drawn under. The surface calls initializeScene() first, which builds the lattice, then
 * resizeScene() and paintScene(). Each paint also steps the simulation, so the timers set the pace
 * at which pipes grow. Changing a setting that shapes the lattice replaces it whole, which starts
 * the pipes afresh.
 */
#include "view/pipeview.h"

#include "settings/pipesettings.h"
#include "sim/qvgrid.h"
#include "view/toolkit.h"

#include <QCoreApplication>
#include <QObject>
#include <QOpenGLFunctions>

#include <utility>

static_assert(PipeSettings::maxPipes == QvGrid::sideCells,
    "every pipe starts on the same edge row of the lattice");

PipeView::PipeView(QObject *gridOwner, MeshStorage storage)
    : m_gridOwner(gridOwner)
    , m_storage(storage)
    , m_iniPath(QCoreApplication::applicationDirPath() + QStringLiteral("/Plumbo.ini"))
    , m_rotationRate(0.004)
    , m_node(PipeSettings().node)
    , m_rotateModel(PipeSettings().rotateModel)
    , m_sectionR(PipeSettings().sectionR)
    , m_pipe(PipeSettings().pipe)
    , m_frameTime(0.0)
{
    m_clock.start();
    loadSettings();
}

PipeView::~PipeView() = default;

// The value is stored first because the rebuild reads it. Where the surface has no context yet,
// the rebuild does nothing and initializeScene() picks the value up later.
void PipeView::setNode(bool node)
{
    m_node = node;
    rebuildGridOutsidePaint();
}

void PipeView::setSectionR(bool sectionR)
{
    m_sectionR = sectionR;
    rebuildGridOutsidePaint();
}

void PipeView::setPipe(int pipe)
{
    m_pipe = pipe;
    rebuildGridOutsidePaint();
}

void PipeView::loadSettings()
{
    const PipeSettings settings = PipeSettings::load(m_iniPath);
    m_node = settings.node;
    m_rotateModel = settings.rotateModel;
    m_sectionR = settings.sectionR;
    m_pipe = settings.pipe;
}

bool PipeView::saveSettings(QString *reason, QString *path)
{
    PipeSettings settings;
    settings.node = m_node;
    settings.rotateModel = m_rotateModel;
    settings.sectionR = m_sectionR;
    settings.pipe = m_pipe;
    const QString failure = settings.save(m_iniPath, path);
    if (reason)
        *reason = failure;
    return failure.isEmpty();
}

bool PipeView::endIfHostGone()
{
    // Once the host is gone the check is not called again; with no check set, the answer stays
    // false.
    if (!m_hostGone && m_hostCheck && m_hostCheck())
        m_hostGone = true;
    return m_hostGone;
}

void PipeView::addFrameTimer()
{
    // Counted even while resting, so that waking knows how many timers to start.
    ++m_frameTimers;
    if (!resting())
        m_runningTimers << m_gridOwner->startTimer(50);
}

void PipeView::setExposed(bool exposed)
{
    m_exposed = exposed;
    restOrWake();
}

void PipeView::setDisplaysOn(bool on)
{
    m_displaysOn = on;
    restOrWake();
}

void PipeView::restOrWake()
{
    if (resting()) {
        for (int timer : std::as_const(m_runningTimers))
            m_gridOwner->killTimer(timer);
        m_runningTimers.clear();
        return;
    }
    // Already awake with all its timers: repeated expose events must not ask for extra frames.
    if (m_runningTimers.size() == m_frameTimers)
        return;
    while (m_runningTimers.size() < m_frameTimers)
        m_runningTimers << m_gridOwner->startTimer(50);
    requestFrame();
}

QSize PipeView::minimumSizeAt(int dpiX, int dpiY)
{
    // At 96 dpi this is 144 by 96 pixels, and sizeAt() gives 288 by 192.
    return QSize(3 * dpiX / 2, dpiY);
}

QSize PipeView::sizeAt(int dpiX, int dpiY)
{
    return minimumSizeAt(dpiX, dpiY) * 2.0;
}

void PipeView::rebuildGrid()
{
    // The new lattice is complete before the old one is let go. The caller must have the context
    // current, since the old meshes are released and the new ones set up here.
    std::unique_ptr<QvGrid> grid(new QvGrid(m_pipe, m_node, m_sectionR, m_gridOwner));
    m_grid.swap(grid);
    grid.reset();
    m_grid->initialize(m_storage);
}

void PipeView::rebuildGridOutsidePaint()
{
    withContext([this] { rebuildGrid(); });
}

void PipeView::releaseScene()
{
    if (m_grid)
        withContext([this] { m_grid.reset(); });
    // withContext() skips its work where there is no context, and the lattice must go even then.
    // After a release above, this does nothing.
    m_grid.reset();
}

void PipeView::setupProjection(const QSize &size)
{
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // The width of the view is fixed and the height follows the shape: a 300 by 200 view gives t =
    // 0.067 against 0.1 sideways.
    const double t = 0.1 * double(size.height()) / double(size.width());
    glFrustum(-0.1, 0.1, -t, t, 0.2, 1000000.0);

    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslated(0.0, 0.0, -20.0);

    // Set under the view translation, so the light stays put while the model turns.
    const GLfloat position[] = { 0.0f, 100.0f, 100.0f, 1.0f };
    // From (0, 100, 100) this points straight at the lattice's centre.
    const GLfloat direction[] = { 0.0f, -1.0f, -1.0f };
    glLightfv(GL_LIGHT0, GL_POSITION, position);
    glLightfv(GL_LIGHT0, GL_SPOT_DIRECTION, direction);
    glLightf(GL_LIGHT0, GL_SPOT_CUTOFF, 45.0f);
}

void PipeView::initializeScene(QOpenGLFunctions &gl, const QSize &size)
{
    // Must come first: the calls through gl below rely on functions resolved for the current
    // context.
    gl.initializeOpenGLFunctions();
    gl.glEnable(GL_CULL_FACE);
    gl.glEnable(GL_DEPTH_TEST);
    // Rescales normals to unit length, so that scaled shapes are still lit correctly.
    gl.glEnable(GL_NORMALIZE);
    gl.glEnable(GL_LIGHTING);
    gl.glEnable(GL_LIGHT0);
    gl.glEnable(GL_MULTISAMPLE);
    gl.glEnable(GL_POLYGON_SMOOTH);
    gl.glHint(GL_POLYGON_SMOOTH_HINT, GL_NICEST);
    const GLfloat ambient[] = { 0.5f, 0.5f, 0.5f, 1.0f };
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
    // Black as ever, and opaque: a compositor that honours alpha would show what lies beneath.
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    rebuildGrid();
    setupProjection(size);
}

void PipeView::resizeScene(QOpenGLFunctions &gl, int width, int height, const QSize &size)
{
    gl.glViewport(0, 0, width, height);
    setupProjection(size);
}

void PipeView::paintScene()
{
    if constexpr (Toolkit::leavesBlendingOn)
        glDisable(GL_BLEND);
    // The clock runs on while the view rests. At 0.004 degrees per millisecond, 10 seconds turn
    // the model 40 degrees and a full turn takes 90 seconds.
    m_frameTime = double(m_clock.elapsed());
    if (m_rotateModel) {
        // The angle is absolute, so the matrix is restored after drawing; otherwise each frame's
        // turn would add to the last, as only setupProjection() resets it.
        glPushMatrix();
        glRotated(rotationAngle(m_frameTime), 0.0, 1.0, 0.0);
        m_grid->draw();
        glPopMatrix();
    } else {
        m_grid->draw();
    }
}
