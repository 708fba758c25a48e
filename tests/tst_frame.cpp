#include "glfixture.h"
#include "simhelpers.h"

#include "sim/qvmaterial.h"
#include "view/qtpipe.h"

#include <QApplication>
#include <QColor>

namespace {

struct Piece
{
    QVector3D start;
    QVector3D direction;  // zero for a node
};

// Whether a polygon from feedback belongs to the node at `centre` (within its half extent,
// measured round or square) or to the segment running one unit from `start` along `direction`.
bool onNode(const QVector3D &v, const QVector3D &centre, bool square)
{
    const QVector3D d = v - centre;
    const float half = 0.125f + 1e-3f;  // node scale 0.25, mesh extent 1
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
    void examplePath_data();
    void examplePath();
    void firstFrameAndEmptyLattice();
    void renderedFrame_data();
    void renderedFrame();

private:
    GlFixture m_gl;
};

void TestFrame::initTestCase()
{
    QVERIFY(m_gl.create());
}

void TestFrame::material_data()
{
    QTest::addColumn<int>("colour");
    QTest::addColumn<QVector<float>>("row");  // ambient, diffuse, specular RGBA, shininess
    const QVector<QVector<float>> table{
        {0.329412f, 0.223529f, 0.027451f, 1, 0.780392f, 0.568627f, 0.113725f, 1, 0.992157f, 0.941176f, 0.807843f, 1, 27.8974f},
        {0.2125f, 0.1275f, 0.054f, 1, 0.714f, 0.4284f, 0.18144f, 1, 0.393548f, 0.271906f, 0.166721f, 1, 25.6f},
        {0.25f, 0.148f, 0.06475f, 1, 0.4f, 0.2368f, 0.1036f, 1, 0.774597f, 0.458561f, 0.200621f, 1, 76.8f},
        {0.25f, 0.25f, 0.25f, 1, 0.4f, 0.4f, 0.4f, 1, 0.774597f, 0.774597f, 0.774597f, 1, 76.8f},
        {0.19125f, 0.0735f, 0.0225f, 1, 0.7038f, 0.27048f, 0.0828f, 1, 0.256777f, 0.137622f, 0.086014f, 1, 12.8f},
        {0.2295f, 0.08825f, 0.0275f, 1, 0.5508f, 0.2118f, 0.066f, 1, 0.580594f, 0.223257f, 0.0695701f, 1, 51.2f},
        {0.24725f, 0.1995f, 0.0745f, 1, 0.75164f, 0.60648f, 0.22648f, 1, 0.628281f, 0.555802f, 0.366065f, 1, 51.2f},
        {0.24725f, 0.2245f, 0.0645f, 1, 0.34615f, 0.3143f, 0.0903f, 1, 0.797357f, 0.723991f, 0.208006f, 1, 83.2f},
        {0.105882f, 0.058824f, 0.113725f, 1, 0.427451f, 0.470588f, 0.541176f, 1, 0.333333f, 0.333333f, 0.521569f, 1, 9.84615f},
        {0.19225f, 0.19225f, 0.19225f, 1, 0.50754f, 0.50754f, 0.50754f, 1, 0.508273f, 0.508273f, 0.508273f, 1, 51.2f},
        {0.23125f, 0.23125f, 0.23125f, 1, 0.2775f, 0.2775f, 0.2775f, 1, 0.773911f, 0.773911f, 0.773911f, 1, 89.6f},
        {0.0215f, 0.1745f, 0.0215f, 0.55f, 0.07568f, 0.61424f, 0.07568f, 0.55f, 0.633f, 0.727811f, 0.633f, 0.55f, 76.8f},
        {0.135f, 0.2225f, 0.1575f, 0.95f, 0.54f, 0.89f, 0.63f, 0.95f, 0.316228f, 0.316228f, 0.316228f, 0.95f, 12.8f},
        {0.05375f, 0.05f, 0.06625f, 0.82f, 0.18275f, 0.17f, 0.22525f, 0.82f, 0.332741f, 0.328634f, 0.346435f, 0.82f, 38.4f},
        {0.25f, 0.20725f, 0.20725f, 0.922f, 1, 0.829f, 0.829f, 0.922f, 0.296648f, 0.296648f, 0.296648f, 0.922f, 11.264f},
        {0.1745f, 0.01175f, 0.01175f, 0.55f, 0.61424f, 0.04136f, 0.04136f, 0.55f, 0.727811f, 0.626959f, 0.626959f, 0.55f, 76.8f},
        {0.1f, 0.18725f, 0.1745f, 0.8f, 0.396f, 0.74151f, 0.69102f, 0.8f, 0.297254f, 0.30829f, 0.306678f, 0.8f, 12.8f},
        {0, 0, 0, 1, 0.01f, 0.01f, 0.01f, 1, 0.5f, 0.5f, 0.5f, 1, 32},
        {0, 0.1f, 0.06f, 1, 0, 0.5098039f, 0.5098039f, 1, 0.5f, 0.5f, 0.5f, 1, 32},
        {0, 0, 0, 1, 0.1f, 0.35f, 0.1f, 1, 0.45f, 0.55f, 0.45f, 1, 32},
        {0, 0, 0, 1, 0.5f, 0, 0, 1, 0.7f, 0.6f, 0.6f, 1, 32},
        {0, 0, 0, 1, 0.55f, 0.55f, 0.55f, 1, 0.7f, 0.7f, 0.7f, 1, 32},
        {0, 0, 0, 1, 0.5f, 0.5f, 0, 1, 0.6f, 0.6f, 0.5f, 1, 32},
        {0.02f, 0.02f, 0.02f, 1, 0.01f, 0.01f, 0.01f, 1, 0.4f, 0.4f, 0.4f, 1, 10},
        {0, 0.05f, 0.05f, 1, 0.4f, 0.5f, 0.5f, 1, 0.04f, 0.7f, 0.7f, 1, 10},
        {0, 0.05f, 0, 1, 0.4f, 0.5f, 0.4f, 1, 0.04f, 0.7f, 0.04f, 1, 10},
        {0.05f, 0, 0, 1, 0.5f, 0.4f, 0.4f, 1, 0.7f, 0.04f, 0.04f, 1, 10},
        {0.05f, 0.05f, 0.05f, 1, 0.5f, 0.5f, 0.5f, 1, 0.7f, 0.7f, 0.7f, 1, 10},
        {0.05f, 0.05f, 0, 1, 0.5f, 0.5f, 0.4f, 1, 0.7f, 0.7f, 0.04f, 1, 10},
        {0.01175f, 0.01175f, 0.1745f, 0.55f, 0.04136f, 0.04136f, 0.61424f, 0.55f, 0.626959f, 0.626959f, 0.727811f, 0.55f, 76.8f},
    };
    for (int c = 0; c < 30; ++c)
        QTest::addRow("%d", c) << c << table[c];
    for (int c : {30, 1000, -1, std::numeric_limits<int>::min()})
        QTest::addRow("%d is sapphire", c) << c << table[29];
}

void TestFrame::material()
{
    QFETCH(int, colour);
    QFETCH(QVector<float>, row);
    // Something else on the back faces first: apply sets the front alone.
    const GLfloat back[] = {0.9f, 0.8f, 0.7f, 0.6f};
    glMaterialfv(GL_BACK, GL_AMBIENT, back);
    QvMaterial().apply(colour);

    QVector<float> got;
    GLfloat v[4];
    for (GLenum what : {GL_AMBIENT, GL_DIFFUSE, GL_SPECULAR}) {
        glGetMaterialfv(GL_FRONT, what, v);
        got << v[0] << v[1] << v[2] << v[3];
    }
    glGetMaterialfv(GL_FRONT, GL_SHININESS, v);
    got << v[0];
    QCOMPARE(got, row);
    glGetMaterialfv(GL_BACK, GL_AMBIENT, v);
    QCOMPARE((QVector<float>{v[0], v[1], v[2], v[3]}), (QVector<float>{0.9f, 0.8f, 0.7f, 0.6f}));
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
    forcePath(grid, pipe, {cellNumber(0, 0, 0), cellNumber(1, 0, 0), cellNumber(1, 1, 0),
                           cellNumber(1, 1, 1)});
    if (QTest::currentTestFailed())
        return;
    for (int n : QvPipe::candidates(grid, 1, 1, 1))
        grid.cells()[size_t(n)].occupied = true;

    const std::vector<QVector3D> vertices = m_gl.feedback([&] { grid.draw(); });
    // The frame drew the stuck pipe, then reset the run because nothing moved.
    QVERIFY(pipe.path().empty());

    const QVector3D nodes[] = {{-5, -5, -5}, {-4, -5, -5}, {-4, -4, -5}, {-4, -4, -4}};
    const Piece segments[] = {{{-5, -5, -5}, {1, 0, 0}},   // 90 about y
                              {{-4, -5, -5}, {0, 1, 0}},   // -90 about x
                              {{-4, -4, -5}, {0, 0, 1}}};  // unrotated
    QVERIFY(!vertices.empty());
    for (const QVector3D &v : vertices) {
        bool explained = false;
        for (const QVector3D &n : nodes)
            explained |= onNode(v, n, square);
        for (const Piece &s : segments)
            explained |= onSegment(v, s, square);
        QVERIFY2(explained, qPrintable(QString("stray vertex %1 %2 %3").arg(v.x()).arg(v.y()).arg(v.z())));
    }
    // Every node and both ends of every segment were drawn.
    for (const QVector3D &n : nodes) {
        const bool found = std::any_of(vertices.begin(), vertices.end(), [&](const QVector3D &v) {
            return onNode(v, n, square) && (v - n).length() > 0.11f;
        });
        QVERIFY2(found, "a node is missing");
    }
    for (const Piece &s : segments) {
        for (float end : {0.0f, 1.0f}) {
            const bool found = std::any_of(vertices.begin(), vertices.end(), [&](const QVector3D &v) {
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
    std::srand(2024);
    QtPipe view;
    view.setSectionR(sectionR);
    view.setPipe(10);
    view.resize(480, 270);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QTest::qWait(2500);
    const QImage image = view.grabFramebuffer();
    int lit = 0, coloured = 0;
    QSet<int> hues;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.value() < 20)
                continue;
            ++lit;
            if (c.hsvSaturation() > 60) {
                ++coloured;
                hues.insert(c.hsvHue() / 30);
            }
        }
    }
    QVERIFY2(lit > 3000, qPrintable(QString::number(lit)));
    QVERIFY2(coloured > 500, qPrintable(QString::number(coloured)));
    // Shading gives a lit pipe many levels of brightness, not one flat colour.
    QSet<int> levels;
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2)
            levels.insert(image.pixelColor(x, y).value());
    QVERIFY2(levels.size() > 40, qPrintable(QString::number(levels.size())));
    image.save(QString("%1/frame-%2.png").arg(QCoreApplication::applicationDirPath(), sectionR ? "rect" : "round"));
}

QTEST_MAIN(TestFrame)
#include "tst_frame.moc"
