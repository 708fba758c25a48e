#include "testmain.h"
#include "waits.h"

#include "app/processseed.h"
#include "glfixture.h"
#include "seeds.h"
#include "simhelpers.h"

#include "sim/qvmaterial.h"
#include "view/qtpipe.h"
#include "view/qtpipebasic.h"

#include <QApplication>
#include <QColor>

#include <algorithm>
#include <cstdlib>

namespace {

struct Piece
{
    QVector3D start;
    QVector3D direction; // zero for a node
};

// Whether a polygon from feedback belongs to the node at `centre` (within its half extent,
// measured round or square) or to the segment running one unit from `start` along `direction`.
bool onNode(const QVector3D &v, const QVector3D &centre, bool square)
{
    const QVector3D d = v - centre;
    const float half = 0.125f + 1e-3f; // node scale 0.25, mesh extent 1
    return square ? qAbs(d.x()) <= half && qAbs(d.y()) <= half && qAbs(d.z()) <= half
                  : d.length() <= half;
}

bool onSegment(const QVector3D &v, const Piece &segment, bool square)
{
    const float along = QVector3D::dotProduct(v - segment.start, segment.direction);
    const QVector3D across = (v - segment.start) - along * segment.direction;
    const float radius = across.length();
    return along > -1e-3f && along < 1.001f && radius > 0.099f
        && radius < (square ? 0.1415f : 0.1001f);
}

} // namespace

class TestFrame : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup() { QFile::remove(QCoreApplication::applicationDirPath() + "/Plumbo.ini"); }
    void material_data();
    void material();
    void paletteRules();
    void examplePath_data();
    void examplePath();
    void firstFrameAndEmptyLattice();
    void renderedFrame_data();
    void renderedFrame();
    void basicFrameEqualsFull_data();
    void basicFrameEqualsFull();
    void pinnedSeedRepeatsTheRun();

private:
    GlFixture m_gl;
};

void TestFrame::initTestCase()
{
    QVERIFY(m_gl.create());
}

namespace {

// A palette row as OpenGL holds it: ambient, diffuse and specular RGBA, then the shininess.
QVector<float> appliedRow(int colour)
{
    QvMaterial().apply(colour);
    QVector<float> row;
    GLfloat v[4];
    for (GLenum what : { GL_AMBIENT, GL_DIFFUSE, GL_SPECULAR }) {
        glGetMaterialfv(GL_FRONT, what, v);
        row << v[0] << v[1] << v[2] << v[3];
    }
    glGetMaterialfv(GL_FRONT, GL_SHININESS, v);
    return row << v[0];
}

} // namespace

void TestFrame::material_data()
{
    QTest::addColumn<int>("colour");
    QTest::addColumn<QVector<float>>("row"); // ambient, diffuse, specular RGBA, shininess
    // Rows as the palette documents them, a few of each kind.
    const QVector<float> brass { 0.329412f, 0.223529f, 0.027451f, 1, 0.780392f, 0.568627f,
        0.113725f, 1, 0.992157f, 0.941176f, 0.807843f, 1, 27.8974f };
    const QVector<float> sapphire { 0.01175f, 0.01175f, 0.1745f, 0.55f, 0.04136f, 0.04136f,
        0.61424f, 0.55f, 0.626959f, 0.626959f, 0.727811f, 0.55f, 76.8f };
    QTest::newRow("0 brass") << 0 << brass;
    QTest::newRow("10 polished silver")
        << 10
        << QVector<float> { 0.23125f, 0.23125f, 0.23125f, 1, 0.2775f, 0.2775f, 0.2775f, 1,
               0.773911f, 0.773911f, 0.773911f, 1, 89.6f };
    QTest::newRow("14 pearl") << 14
                              << QVector<float> { 0.25f, 0.20725f, 0.20725f, 0.922f, 1, 0.829f,
                                     0.829f, 0.922f, 0.296648f, 0.296648f, 0.296648f, 0.922f,
                                     11.264f };
    QTest::newRow("18 cyan plastic") << 18
                                     << QVector<float> { 0, 0.1f, 0.06f, 1, 0, 0.5098039f,
                                            0.5098039f, 1, 0.5f, 0.5f, 0.5f, 1, 32 };
    QTest::newRow("23 black rubber") << 23
                                     << QVector<float> { 0.02f, 0.02f, 0.02f, 1, 0.01f, 0.01f,
                                            0.01f, 1, 0.4f, 0.4f, 0.4f, 1, 10 };
    QTest::newRow("28 yellow rubber")
        << 28
        << QVector<float> { 0.05f, 0.05f, 0, 1, 0.5f, 0.5f, 0.4f, 1, 0.7f, 0.7f, 0.04f, 1, 10 };
    QTest::newRow("29 sapphire") << 29 << sapphire;
    for (int c : { 30, 1000, -1, std::numeric_limits<int>::min() })
        QTest::addRow("%d is sapphire", c) << c << sapphire;
}

void TestFrame::material()
{
    QFETCH(int, colour);
    QFETCH(QVector<float>, row);
    // Something else on the back faces first: apply sets the front alone.
    const GLfloat back[] = { 0.9f, 0.8f, 0.7f, 0.6f };
    glMaterialfv(GL_BACK, GL_AMBIENT, back);
    QCOMPARE(appliedRow(colour), row);
    GLfloat v[4];
    glGetMaterialfv(GL_BACK, GL_AMBIENT, v);
    QCOMPARE(
        (QVector<float> { v[0], v[1], v[2], v[3] }), (QVector<float> { 0.9f, 0.8f, 0.7f, 0.6f }));
}

void TestFrame::paletteRules()
{
    QVector<QVector<float>> rows;
    for (int c = 0; c < 30; ++c)
        rows << appliedRow(c);
    // Alphas by kind: metals, plastics and rubbers opaque; each stone its own; sapphire 0.55.
    const float stones[] = { 0.55f, 0.95f, 0.82f, 0.922f, 0.55f, 0.8f };
    for (int c = 0; c < 30; ++c) {
        const QVector<float> &row = rows[c];
        const float alpha = c >= 11 && c <= 16 ? stones[c - 11] : c == 29 ? 0.55f : 1.0f;
        QCOMPARE(row[3], alpha);
        QCOMPARE(row[7], alpha);
        QCOMPARE(row[11], alpha);
        for (int i = 0; i < 12; ++i)
            QVERIFY2(row[i] >= 0 && row[i] <= 1, qPrintable(QString("row %1").arg(c)));
        QVERIFY(row[12] > 0 && row[12] <= 128);
        if (c >= 17 && c <= 22)
            QCOMPARE(row[12], 32.0f); // plastics
        if (c >= 23 && c <= 28)
            QCOMPARE(row[12], 10.0f); // rubbers
        for (int other = 0; other < c; ++other)
            QVERIFY2(rows[other] != row,
                qPrintable(QString("rows %1 and %2 are the same").arg(other).arg(c)));
    }
    // Sapphire is ruby with red and blue exchanged in every colour.
    for (int colour = 0; colour < 3; ++colour) {
        QCOMPARE(rows[29][4 * colour], rows[15][4 * colour + 2]);
        QCOMPARE(rows[29][4 * colour + 1], rows[15][4 * colour + 1]);
        QCOMPARE(rows[29][4 * colour + 2], rows[15][4 * colour]);
    }
    QCOMPARE(rows[29][12], rows[15][12]);
}

void TestFrame::examplePath_data()
{
    QTest::addColumn<bool>("square");
    QTest::newRow("round") << false;
    QTest::newRow("rectangular") << true;
}

void TestFrame::examplePath()
{
    QFETCH(bool, square);
    QvGrid grid(1, true, square);
    grid.initialize();
    QvPipe &pipe = *grid.pipes().front();
    // (0,0,0) -> (1,0,0) -> (1,1,0) -> (1,1,1), then boxed in so the frame adds nothing.
    forcePath(grid, pipe,
        { cellNumber(0, 0, 0), cellNumber(1, 0, 0), cellNumber(1, 1, 0), cellNumber(1, 1, 1) });
    if (QTest::currentTestFailed())
        return;
    for (int n : QvPipe::candidates(grid, 1, 1, 1))
        grid.cells()[size_t(n)].occupied = true;

    const std::vector<QVector3D> vertices = m_gl.feedback([&] { grid.draw(); });
    // The frame drew the stuck pipe, then reset the run because nothing moved.
    QVERIFY(pipe.path().empty());

    const QVector3D nodes[] = { { -5, -5, -5 }, { -4, -5, -5 }, { -4, -4, -5 }, { -4, -4, -4 } };
    const Piece segments[] = { { { -5, -5, -5 }, { 1, 0, 0 } }, // 90 about y
        { { -4, -5, -5 }, { 0, 1, 0 } }, // -90 about x
        { { -4, -4, -5 }, { 0, 0, 1 } } }; // unrotated
    QVERIFY(!vertices.empty());
    for (const QVector3D &v : vertices) {
        bool explained = false;
        for (const QVector3D &n : nodes)
            explained |= onNode(v, n, square);
        for (const Piece &s : segments)
            explained |= onSegment(v, s, square);
        QVERIFY2(explained,
            qPrintable(QString("stray vertex %1 %2 %3").arg(v.x()).arg(v.y()).arg(v.z())));
    }
    // Every node and both ends of every segment were drawn.
    for (const QVector3D &n : nodes) {
        const bool found = std::any_of(vertices.begin(), vertices.end(),
            [&](const QVector3D &v) { return onNode(v, n, square) && (v - n).length() > 0.11f; });
        QVERIFY2(found, "a node is missing");
    }
    for (const Piece &s : segments) {
        for (float end : { 0.0f, 1.0f }) {
            const bool found
                = std::any_of(vertices.begin(), vertices.end(), [&](const QVector3D &v) {
                      return onSegment(v, s, square)
                          && qAbs(QVector3D::dotProduct(v - s.start, s.direction) - end) < 1e-3f;
                  });
            QVERIFY2(found, "a segment is missing or turned the wrong way");
        }
    }
}

void TestFrame::firstFrameAndEmptyLattice()
{
    QvGrid empty(0, true, false);
    empty.initialize();
    empty.cells()[3].occupied = true;
    std::srand(5);
    const int next = std::rand();
    std::srand(5);
    QVERIFY(m_gl.feedback([&] { empty.draw(); }).empty());
    QVERIFY(!empty.cells()[3].occupied);
    QCOMPARE(std::rand(), next);

    QvGrid grid(4, false, false);
    grid.initialize();
    const std::vector<QVector3D> vertices = m_gl.feedback([&] { grid.draw(); });
    std::set<int> starts;
    for (const QSharedPointer<QvPipe> &pipe : grid.pipes()) {
        QCOMPARE(int(pipe->path().size()), 1);
        starts.insert(int(pipe->path().front() - grid.cells().data()));
    }
    QCOMPARE(int(starts.size()), 4);
    QVERIFY(*starts.rbegin() <= 10);
    // Only four nodes, each 0.2 across, and no segment.
    for (const QVector3D &v : vertices) {
        bool near = false;
        for (int n : starts)
            near |= (v - QVector3D(-5 + n, -5, -5)).length() < 0.1001f;
        QVERIFY(near);
    }
}

void TestFrame::renderedFrame_data()
{
    QTest::addColumn<bool>("sectionR");
    QTest::newRow("round") << false;
    QTest::newRow("rectangular") << true;
}

void TestFrame::renderedFrame()
{
    QFETCH(bool, sectionR);
    QtPipe view;
    view.resize(480, 270);
    view.show();
    VERIFY_WAITED(within(Ceilings::inProcess, [&] { return view.grid() != nullptr; }));
    // Ten pipes grown sixty frames from a seed whose first run is far longer, then one frame
    // drawn: what it must show is certain, so it is looked at once.
    std::srand(pinnedSeed(10).seed);
    view.setSectionR(sectionR);
    view.setPipe(10);
    for (int f = 0; f < 60; ++f)
        view.grid()->stepFrame();
    const QImage image = view.grabFramebuffer();
    // Grown pipes: many lit pixels, in colours, shaded in many levels of brightness.
    int lit = 0, coloured = 0;
    QSet<int> levels;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            levels.insert(c.value());
            if (c.value() < 20)
                continue;
            ++lit;
            coloured += c.hsvSaturation() > 60;
        }
    }
    image.save(QString("%1/frame-%2.png")
                   .arg(QCoreApplication::applicationDirPath(), sectionR ? "rect" : "round"));
    QVERIFY2(lit > 3000 && coloured > 500 && levels.size() > 40,
        qPrintable(
            QString("%1 lit, %2 coloured, %3 levels").arg(lit).arg(coloured).arg(levels.size())));
}

void TestFrame::basicFrameEqualsFull_data()
{
    QTest::addColumn<bool>("sectionR");
    QTest::newRow("round") << false;
    QTest::newRow("rectangular") << true;
}

// The same lattice drawn by the basic view, straight into its window from memory, and by the full
// view with one sample per pixel: the same frame.
void TestFrame::basicFrameEqualsFull()
{
    QFETCH(bool, sectionR);
    const QSize size(480, 270);
    // Each view builds its lattice from the same seed and grows it as far, then draws one frame,
    // all before the event loop could paint another.
    auto frameOf = [&](auto &view) {
        view.setRotateModel(false);
        view.resize(size);
        view.show();
        if (!within(Ceilings::inProcess, [&] { return view.grid() != nullptr; }))
            return QImage();
        std::srand(77);
        view.setSectionR(sectionR);
        view.setPipe(10);
        for (int f = 0; f < 60; ++f)
            view.grid()->stepFrame();
        return view.grabFramebuffer();
    };
    QtPipe full;
    QSurfaceFormat oneSample = full.format();
    oneSample.setSamples(0);
    full.setFormat(oneSample);
    const QImage expected = frameOf(full).convertToFormat(QImage::Format_RGB32);
    QtPipeBasic basic;
    const QImage drawn = frameOf(basic);
    QCOMPARE(drawn.size(), expected.size());
    QVERIFY2(litPixels(expected) > 5000, "the full view drew no pipes");
    // The two hand the driver the same doubles by different roads (a buffer filled once, an array
    // read at each draw), and its rounding of a vertex may differ in the last bit: a lit colour
    // one level apart, or a pixel on a triangle's very edge falling to the other side of it.
    int apart = 0, edges = 0;
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            const QRgb a = drawn.pixel(x, y), b = expected.pixel(x, y);
            const int most = std::max({ std::abs(qRed(a) - qRed(b)),
                std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b)) });
            apart += most == 1;
            edges += most > 1;
        }
    }
    const QString seen = QString("%1 pixels one level apart, %2 further").arg(apart).arg(edges);
    qInfo("%s", qPrintable(seen));
    if (apart + edges) {
        drawn.save(QCoreApplication::applicationDirPath() + "/basic.png");
        expected.save(QCoreApplication::applicationDirPath() + "/full.png");
    }
    // At most one pixel in two thousand on an edge, and a few in a thousand a level apart.
    QVERIFY2(
        edges <= size.width() * size.height() / 2000 && apart <= size.width() * size.height() / 200,
        qPrintable(seen));
}

// PLUMBO_SEED pins the process's one seed: a run drawn from it repeats call for call, and another
// seed draws another run.
void TestFrame::pinnedSeedRepeatsTheRun()
{
    QVERIFY(m_gl.makeCurrent());
    auto run = [&](const QByteArray &seed) {
        qputenv("PLUMBO_SEED", seed);
        ProcessSeed::apply();
        // Square pipes: a few triangles per cell keep forty frames' vertices small.
        QvGrid grid(4, true, true);
        grid.initialize();
        std::vector<QVector3D> frames;
        for (int f = 0; f < 40; ++f) {
            const std::vector<QVector3D> frame = m_gl.feedback([&] { grid.draw(); });
            frames.insert(frames.end(), frame.begin(), frame.end());
        }
        return frames;
    };
    const std::vector<QVector3D> first = run("1234");
    qunsetenv("PLUMBO_SEED");
    QVERIFY(first.size() > 1000);
    QVERIFY2(run("1234") == first, "the same seed drew another run");
    QVERIFY2(run("1235") != first, "another seed drew the same run");
    qunsetenv("PLUMBO_SEED");
}

PLUMBO_TEST(QTEST_MAIN, TestFrame)
#include "tst_frame.moc"
