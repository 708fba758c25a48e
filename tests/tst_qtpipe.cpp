#include "glfixture.h"
#include "seeds.h"
#include "testmain.h"
#include "waits.h"

#include "geometry/qvgeometrycube.h"
#include "geometry/qvgeometrycylinder.h"
#include "geometry/qvgeometrycylinderr.h"
#include "geometry/qvgeometrysphere.h"
#include "sim/qvgrid.h"
#include "sim/qvpipe.h"
#include "view/glsupport.h"
#include "view/qtpipe.h"
#include "view/qtpipebasic.h"

#include <QApplication>
#include <QScreen>

namespace {

void showAndWait(QtPipe &view, const QSize &size)
{
    view.resize(size);
    view.show();
    VERIFY_WAITED(exposed(&view));
    VERIFY_WAITED(within(Ceilings::inProcess, [&] { return view.grid(); }));
}

std::vector<GLuint> bufferNames(const QvGrid &grid)
{
    std::vector<GLuint> names;
    auto add = [&](auto *mesh) {
        for (QOpenGLBuffer *b : { mesh->indexBuffer.data(), mesh->normalBuffer.data(),
                 mesh->texCoordBuffer.data(), mesh->vertexBuffer.data() })
            names.push_back(b->bufferId());
    };
    add(grid.cubeMeshObject());
    add(grid.sphereMeshObject());
    add(grid.cylinderMeshObject());
    add(grid.cylinderRMeshObject());
    return names;
}

} // namespace

class TestQtPipe : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup() { QFile::remove(QCoreApplication::applicationDirPath() + "/Plumbo.ini"); }
    void projection_data();
    void projection();
    void lightAndState();
    void rotation();
    void sizeHints();
    void timersPerShow();
    void eachFrameFromBlack();
    void rebuildReleasesOldBuffers();
    void rebuildBeforeFirstPaint();
    void destructionFreesLatticeBuffers();
    void restsWhileUnseen();
    void drawingPath_data();
    void drawingPath();
    void basicViewKeepsMeshesInMemory();
};

void TestQtPipe::initTestCase()
{
    QFile::remove(QCoreApplication::applicationDirPath() + "/Plumbo.ini");
    QCOMPARE(QtPipe().format().samples(), 4);
}

void TestQtPipe::projection_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<double>("t");
    QTest::newRow("16:9") << QSize(640, 360) << 0.05625;
    QTest::newRow("square") << QSize(300, 300) << 0.1;
}

void TestQtPipe::projection()
{
    QFETCH(QSize, size);
    QFETCH(double, t);
    QtPipe view;
    showAndWait(view, size);
    view.makeCurrent();
    GLdouble p[16];
    glGetDoublev(GL_PROJECTION_MATRIX, p);
    const double n = 0.2, f = 1000000.0;
    // The GL keeps the matrix in single precision.
    auto near = [](double a, double b) { return qAbs(a - b) <= 1e-6 * qAbs(b); };
    QVERIFY(near(p[0], 2 * n / 0.2));
    QVERIFY(near(p[5], 2 * n / (2 * t)));
    QVERIFY(near(p[10], -(f + n) / (f - n)));
    QVERIFY(near(p[14], -2 * f * n / (f - n)));
    QCOMPARE(p[11], -1.0);
    QCOMPARE(p[8], 0.0);
    QCOMPARE(p[9], 0.0);

    GLdouble m[16];
    glGetDoublev(GL_MODELVIEW_MATRIX, m);
    QCOMPARE((QVector<double> { m[12], m[13], m[14], m[0], m[5], m[10] }),
        (QVector<double> { 0, 0, -20, 1, 1, 1 }));
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    QCOMPARE(viewport[2], int(size.width() * view.devicePixelRatioF()));
    QCOMPARE(viewport[3], int(size.height() * view.devicePixelRatioF()));
    view.doneCurrent();
}

// Reads what the toolkit leaves enabled when a frame is drawn: Qt 6 composes its windows through
// the same GL and may leave its own state behind between frames.
class BlendProbe : public QtPipe
{
public:
    int paints = 0;
    int blendedPaints = 0;

protected:
    void paintGL() override
    {
        QtPipe::paintGL();
        // The frame's drawing leaves it as it found it.
        ++paints;
        blendedPaints += glIsEnabled(GL_BLEND);
    }
};

void TestQtPipe::lightAndState()
{
    BlendProbe view;
    showAndWait(view, QSize(320, 240));
    VERIFY_WAITED(within(Ceilings::inProcess, [&] { return view.paints >= 3; }));
    QCOMPARE(view.blendedPaints, 0);
    view.makeCurrent();
    GLfloat v[4];
    glGetLightfv(GL_LIGHT0, GL_POSITION, v);
    QCOMPARE((QVector<float> { v[0], v[1], v[2], v[3] }), (QVector<float> { 0, 100, 80, 1 }));
    glGetLightfv(GL_LIGHT0, GL_SPOT_DIRECTION, v);
    QCOMPARE((QVector<float> { v[0], v[1], v[2] }), (QVector<float> { 0, -1, -1 }));
    glGetLightfv(GL_LIGHT0, GL_SPOT_CUTOFF, v);
    QCOMPARE(v[0], 45.0f);
    glGetFloatv(GL_LIGHT_MODEL_AMBIENT, v);
    QCOMPARE((QVector<float> { v[0], v[1], v[2], v[3] }), (QVector<float> { 0.5f, 0.5f, 0.5f, 1 }));
    for (GLenum cap : { GL_CULL_FACE, GL_DEPTH_TEST, GL_NORMALIZE, GL_LIGHTING, GL_LIGHT0,
             GL_MULTISAMPLE, GL_POLYGON_SMOOTH })
        QVERIFY2(glIsEnabled(cap), qPrintable(QString::number(cap, 16)));
    GLint hint = 0;
    glGetIntegerv(GL_POLYGON_SMOOTH_HINT, &hint);
    QCOMPARE(hint, GL_NICEST);
    view.doneCurrent();
}

void TestQtPipe::rotation()
{
    QElapsedTimer sinceBefore;
    sinceBefore.start();
    QtPipe view;
    QCOMPARE(view.rotationAngle(90000.0), 360.0);
    QCOMPARE(view.rotationAngle(1000.0), 4.0);

    showAndWait(view, QSize(200, 150));
    // A paint takes its time from the clock started at construction, never restarted by rebuilds:
    // after a rebuild, frames go on from where they were.
    VERIFY_WAITED(within(Ceilings::inProcess, [&] { return view.frameTime() >= 300; }));
    view.setPipe(2);
    const double before = view.frameTime();
    VERIFY_WAITED(within(Ceilings::inProcess, [&] { return view.frameTime() > before; }));
    QVERIFY(view.frameTime() <= double(sinceBefore.elapsed()));
}

void TestQtPipe::sizeHints()
{
    QtPipe view;
    const int dpiX = view.logicalDpiX(), dpiY = view.logicalDpiY();
    const QMap<int, QPair<QSize, QSize>> expected { { 96, { QSize(144, 96), QSize(288, 192) } },
        { 144, { QSize(216, 144), QSize(432, 288) } } };
    QVERIFY2(dpiX == dpiY && expected.contains(dpiX),
        qPrintable(QString("display at %1 x %2 dpi").arg(dpiX).arg(dpiY)));
    QCOMPARE(view.minimumSizeHint(), expected[dpiX].first);
    QCOMPARE(view.sizeHint(), expected[dpiX].second);
}

// Counts the timer events that reach a view: each one requests a repaint.
struct TimerCounter : QObject
{
    QSet<int> timers;
    int events = 0;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Timer) {
            timers.insert(static_cast<QTimerEvent *>(event)->timerId());
            ++events;
        }
        return false;
    }
};

void TestQtPipe::timersPerShow()
{
    TimerCounter counter;
    QtPipe view;
    view.installEventFilter(&counter);
    showAndWait(view, QSize(100, 100));
    // One timer, firing again and again.
    VERIFY_WAITED(within(Ceilings::inProcess, [&] { return counter.events >= 5; }));
    QCOMPARE(counter.timers.size(), 1);
    // Another show starts another, and the first one keeps firing. Hidden, the view rests, so
    // both may be new timers by the time it is shown again: what counts is how many fire then.
    view.hide();
    view.show();
    VERIFY_WAITED(exposed(&view));
    QTest::qWait(200);
    counter.timers.clear();
    QTest::qWait(500);
    QCOMPARE(counter.timers.size(), 2);
}

// Each frame starts from black: nothing of the frame before stays, whatever the toolkit does with
// the widget's framebuffer between frames.
void TestQtPipe::eachFrameFromBlack()
{
    QtPipe view;
    showAndWait(view, QSize(200, 150));
    // A lattice grown thirty frames of a first run that lasts far longer: pipes to be seen.
    std::srand(pinnedSeed(5).seed);
    view.setPipe(5);
    for (int f = 0; f < 30; ++f)
        view.grid()->stepFrame();
    QVERIFY(litPixels(view.grabFramebuffer()) > 500);
    // The frame shown, then a lattice without pipes: the next frame has nothing to draw.
    QTest::qWait(200);
    view.setPipe(0);
    QCOMPARE(litPixels(view.grabFramebuffer()), 0);
}

void TestQtPipe::rebuildReleasesOldBuffers()
{
    QtPipe view;
    showAndWait(view, QSize(200, 150));
    for (int round = 0; round < 30; ++round) {
        QvGrid *old = view.grid();
        view.makeCurrent();
        const std::vector<GLuint> names = bufferNames(*old);
        view.doneCurrent();

        switch (round % 3) {
        case 0:
            view.setPipe(1 + round % 10);
            break;
        case 1:
            view.setNode(round % 2);
            break;
        default:
            view.setSectionR(round % 2);
            break;
        }
        // The setter releases the context it made current.
        QCOMPARE(QOpenGLContext::currentContext(), nullptr);
        QVERIFY(view.grid() != old);

        view.makeCurrent();
        for (GLuint name : bufferNames(*view.grid()))
            QVERIFY2(name != 0 && isBuffer(name), "the new lattice was prepared without a context");
        for (GLuint name : names) {
            bool reused = false;
            for (GLuint current : bufferNames(*view.grid()))
                reused |= current == name;
            QVERIFY2(reused || !isBuffer(name), "an old lattice's buffer leaked");
        }
        view.doneCurrent();
    }
    QCOMPARE(view.grid()->pipes().size(), view.pipe());
}

void TestQtPipe::rebuildBeforeFirstPaint()
{
    QtPipe view;
    view.setPipe(9);
    view.setSectionR(true);
    QVERIFY(!view.grid());
    showAndWait(view, QSize(200, 150));
    QCOMPARE(view.grid()->pipes().size(), 9);
    QVERIFY(view.grid()->sectionR());
    // A count the lattice cannot run never reaches it.
    view.setPipe(40);
    QCOMPARE(view.grid()->pipes().size(), 11);
    view.setPipe(-3);
    QCOMPARE(view.grid()->pipes().size(), 0);
}

void TestQtPipe::destructionFreesLatticeBuffers()
{
    // Every context shares with the global one here, so names can be checked after the view's
    // own context is gone.
    QWidget window;
    window.resize(300, 200);
    QtPipe *view = new QtPipe(&window);
    view->resize(300, 200);
    window.show();
    VERIFY_WAITED(exposed(&window));
    VERIFY_WAITED(within(Ceilings::inProcess, [&] { return view->grid(); }));
    view->makeCurrent();
    const std::vector<GLuint> names = bufferNames(*view->grid());
    view->doneCurrent();
    delete view;

    QOffscreenSurface surface;
    surface.setFormat(QOpenGLContext::globalShareContext()->format());
    surface.create();
    QOpenGLContext probe;
    probe.setShareContext(QOpenGLContext::globalShareContext());
    QVERIFY(probe.create());
    QVERIFY(probe.makeCurrent(&surface));
    for (GLuint name : names)
        QVERIFY2(!isBuffer(name), "the lattice's buffers outlived the view");
    probe.doneCurrent();
}

// Unseen, a view draws nothing and runs no timer, so its lattice stands still; seen again, it
// draws at once, with its one timer again.
void TestQtPipe::restsWhileUnseen()
{
    TimerCounter counter;
    BlendProbe view;
    view.installEventFilter(&counter);
    showAndWait(view, QSize(200, 150));
    VERIFY_WAITED(within(Ceilings::inProcess, [&] { return view.paints >= 3; }));
    view.setDisplaysOn(false);
    QVERIFY(view.resting());
    QTest::qWait(100);
    const int paints = view.paints, events = counter.events;
    QTest::qWait(500);
    QCOMPARE(view.paints, paints);
    QCOMPARE(counter.events, events);

    QElapsedTimer woken;
    woken.start();
    view.setDisplaysOn(true);
    QTRY_VERIFY_WITH_TIMEOUT(view.paints > paints, 1000);
    qInfo("drawn again %lld ms after the displays came on", woken.elapsed());
    counter.timers.clear();
    counter.events = 0;
    VERIFY_WAITED(within(Ceilings::inProcess, [&] { return counter.events >= 5; }));
    QCOMPARE(counter.timers.size(), 1);
}

void TestQtPipe::drawingPath_data()
{
    QTest::addColumn<QByteArray>("version");
    QTest::addColumn<QByteArray>("extensions");
    QTest::addColumn<int>("path");
    const QByteArray old = "GL_EXT_bgra GL_EXT_texture_object GL_EXT_vertex_array";
    QTest::newRow("Windows' own renderer, 1.1")
        << QByteArray("1.1.0") << old << int(GlSupport::Basic);
    QTest::newRow("1.4 with buffer and framebuffer objects, no shaders")
        << QByteArray("1.4 Mesa 22.3.6")
        << old + " GL_ARB_vertex_buffer_object GL_EXT_framebuffer_object" << int(GlSupport::Basic);
    QTest::newRow("2.1 without framebuffer objects")
        << QByteArray("2.1 Mesa 25.0.7") << old << int(GlSupport::Basic);
    QTest::newRow("2.1 with the EXT framebuffer objects")
        << QByteArray("2.1 Mesa 25.0.7") << old + " GL_EXT_framebuffer_object"
        << int(GlSupport::Full);
    QTest::newRow("2.1 with the ARB framebuffer objects")
        << QByteArray("2.1.2 NVIDIA 340.108") << "GL_ARB_framebuffer_object " + old
        << int(GlSupport::Full);
    QTest::newRow("a name that only begins like one")
        << QByteArray("2.0") << QByteArray("GL_EXT_framebuffer_object_extra")
        << int(GlSupport::Basic);
    QTest::newRow("3.0, framebuffer objects in the core")
        << QByteArray("3.0 Mesa") << QByteArray() << int(GlSupport::Full);
    QTest::newRow("4.5 compatibility profile")
        << QByteArray("4.5 (Compatibility Profile) Mesa 25.0.7") << QByteArray()
        << int(GlSupport::Full);
    QTest::newRow("no version") << QByteArray() << QByteArray() << int(GlSupport::Basic);
}

void TestQtPipe::drawingPath()
{
    QFETCH(QByteArray, version);
    QFETCH(QByteArray, extensions);
    QFETCH(int, path);
    QCOMPARE(int(GlSupport::pathFor(version, extensions)), path);
}

// The basic view's lattice draws from memory, and a rebuild makes its own context current for it
// and lets it go again.
void TestQtPipe::basicViewKeepsMeshesInMemory()
{
    QtPipeBasic view;
    QVERIFY(view.draws());
    view.resize(200, 150);
    view.show();
    VERIFY_WAITED(exposed(&view));
    VERIFY_WAITED(within(Ceilings::inProcess, [&] { return view.grid(); }));
    for (int round = 0; round < 3; ++round) {
        QvGrid *old = view.grid();
        view.setPipe(round + 2);
        QCOMPARE(QOpenGLContext::currentContext(), nullptr);
        QVERIFY(view.grid() != old);
        QCOMPARE(view.grid()->pipes().size(), round + 2);
        for (GLuint name : bufferNames(*view.grid()))
            QCOMPARE(name, GLuint(0));
        QCOMPARE(view.grid()->sphereMeshObject()->memory.indices.size(), size_t(3456));
    }
}

static int qtMain(int argc, char *argv[])
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    TestQtPipe test;
    return QTest::qExec(&test, argc, argv);
}

int main(int argc, char *argv[])
{
    return runTests(argc, argv, qtMain);
}

#include "tst_qtpipe.moc"
