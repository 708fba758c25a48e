/*
 * Checks four generated shapes (cube, sphere, open cylinder and square tube), first as plain
 * arrays and then as drawn through OpenGL. The array tests call generate() and need no context,
 * while the drawing tests go through initializeAndDraw() or build mesh and node objects
 * themselves. Drawn results are read back either as pixels of the fixture's image or as vertices
 * captured by feedback(). The drawing tests share one fixture and so one GL state, which
 * initTestCase() has to create first and which each test must leave usable for the next.
 */
#include "glfixture.h"
#include "testmain.h"

#include "geometry/qvcube.h"
#include "geometry/qvcylinder.h"
#include "geometry/qvcylinderr.h"
#include "geometry/qvgeometrycube.h"
#include "geometry/qvgeometrycylinder.h"
#include "geometry/qvgeometrycylinderr.h"
#include "geometry/qvgeometrysphere.h"
#include "geometry/qvsphere.h"

#include <cmath>
#include <memory>

namespace {

// The index is a vertex number, not an array offset: vertex 5 is read from elements 15, 16 and 17.
// The array must hold at least 3 * (index + 1) values. Narrowing to float is why the comparisons
// below use tolerances near 1e-6.
QVector3D vec(const std::vector<double> &v, size_t index)
{
    return QVector3D(float(v[3 * index]), float(v[3 * index + 1]), float(v[3 * index + 2]));
}

// A name that matches none of the first three gives the square tube, so "cylinderR" needs no test
// of its own. The chain in initializeAndDraw() falls through the same way, and the two must stay
// in step for counts() to compare the same shape.
MeshData generate(const QString &kind)
{
    if (kind == "cube")
        return QvGeometryCube().generate();
    if (kind == "sphere")
        return QvGeometrySphere().generate();
    if (kind == "cylinder")
        return QvGeometryCylinder().generate();
    return QvGeometryCylinderR().generate();
}

// Initialises and draws one mesh of the given kind; returns its index count.
int initializeAndDraw(const QString &kind, bool initialize, int draws = 1)
{
    // The lambda is generic because each mesh class is passed as its own type. It reads indexCount
    // before returning, since the mesh is a local of the calling block and is destroyed on the way
    // out, while the context is still current.
    auto run = [&](auto &mesh) {
        if (initialize)
            mesh.initialize();
        for (int d = 0; d < draws; ++d)
            mesh.draw();
        return int(mesh.indexCount);
    };
    if (kind == "cube") {
        QvGeometryCube mesh;
        return run(mesh);
    }
    if (kind == "sphere") {
        QvGeometrySphere mesh;
        return run(mesh);
    }
    if (kind == "cylinder") {
        QvGeometryCylinder mesh;
        return run(mesh);
    }
    QvGeometryCylinderR mesh;
    return run(mesh);
}

// Shared by the data slots that run once per shape. The row name equals the value of the column,
// so a failure report names the shape.
void addKinds()
{
    QTest::addColumn<QString>("kind");
    for (const char *kind : { "cube", "sphere", "cylinder", "cylinderR" })
        QTest::newRow(kind) << QString::fromLatin1(kind);
}

} // namespace

// Qt Test runs the private slots in the order declared here, and feeds a slot from the one with
// the same name plus "_data". Renaming one of such a pair without the other leaves the test
// without its rows.
class TestMeshes : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void counts_data();
    void counts();
    void windingAndNormals_data() { addKinds(); }
    void windingAndNormals();
    void sphereShape();
    void cylinderShape();
    void boxShapes();
    void drawLeavesStateClean_data() { addKinds(); }
    void drawLeavesStateClean();
    void uninitialisedMeshDrawsNothing_data() { addKinds(); }
    void uninitialisedMeshDrawsNothing();
    void initializeTwiceKeepsNames();
    void memoryDrawsTheSameTriangles_data() { addKinds(); }
    void memoryDrawsTheSameTriangles();
    void segmentPlacement_data();
    void segmentPlacement();
    void nodeExtent_data();
    void nodeExtent();

private:
    // One context serves the whole run. Matrices, clear colour and bindings therefore carry over
    // from test to test, which is why the pixel tests clear the image and load their own modelview
    // matrix.
    GlFixture m_gl;
};

// Qt Test calls this before the other tests and skips them if it fails, so they can rely on a
// context being there.
void TestMeshes::initTestCase()
{
    QVERIFY(m_gl.create());
}

// The totals follow from the grids. The cube has 6 faces of 4 vertices and 6 indices, giving 24
// and 36. The sphere has 25 x 25 vertices around 24 x 24 quads, giving 625 and 24 * 24 * 6 = 3456.
// The tube has the 4 side faces, giving 16 and 24.
void TestMeshes::counts_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("vertices");
    QTest::addColumn<QVector<quint32>>("first");
    QTest::addColumn<QVector<quint32>>("last");
    QTest::addColumn<int>("indices");
    QTest::newRow("cube") << "cube" << 24 << QVector<quint32> { 0, 1, 2, 2, 1, 3 }
                          << QVector<quint32> { 20, 21, 22, 22, 21, 23 } << 36;
    // The last quad closes the seam: columns 23 and 24 of the last row.
    QTest::newRow("sphere") << "sphere" << 625 << QVector<quint32> { 25, 26, 1, 25, 1, 0 }
                            << QVector<quint32> { 623, 624, 599, 623, 599, 598 } << 3456;
    // Vertices 0 to 24 form the lower ring and 25 to 49 the upper one, so 25 stands above 0. The
    // first quad joins 0, 1, 25 and 26, the last 23, 24, 48 and 49. Its 24 quads give 144 indices.
    QTest::newRow("cylinder") << "cylinder" << 50 << QVector<quint32> { 25, 1, 26, 25, 0, 1 }
                              << QVector<quint32> { 48, 24, 49, 48, 23, 24 } << 144;
    QTest::newRow("cylinderR") << "cylinderR" << 16 << QVector<quint32> { 0, 1, 2, 2, 1, 3 }
                               << QVector<quint32> { 12, 13, 14, 14, 13, 15 } << 24;
}

void TestMeshes::counts()
{
    QFETCH(QString, kind);
    QFETCH(int, vertices);
    QFETCH(QVector<quint32>, first);
    QFETCH(QVector<quint32>, last);
    QFETCH(int, indices);
    const MeshData data = generate(kind);
    QCOMPARE(data.vertexCount(), vertices);
    QCOMPARE(int(data.normals.size()), 3 * vertices);
    QCOMPARE(int(data.texCoords.size()), 2 * vertices);
    QCOMPARE(int(data.indices.size()), indices);
    // Taking six indices from either end needs at least six to be there. The size check just
    // before guarantees it, because a failed QCOMPARE returns from the test.
    QCOMPARE(QVector<quint32>(data.indices.begin(), data.indices.begin() + 6), first);
    QCOMPARE(QVector<quint32>(data.indices.end() - 6, data.indices.end()), last);
    for (quint32 index : data.indices)
        QVERIFY(int(index) < vertices);
    // The count kept by an initialised mesh must match the generated array, since it is the number
    // of indices a draw goes through.
    QCOMPARE(initializeAndDraw(kind, true), indices);
}

void TestMeshes::windingAndNormals()
{
    QFETCH(QString, kind);
    const MeshData data = generate(kind);
    for (int v = 0; v < data.vertexCount(); ++v)
        QVERIFY(qAbs(vec(data.normals, size_t(v)).length() - 1.0f) < 1e-6f);

    // Each pole row of the sphere has 24 quads whose edge on the pole shrinks to a point, so one
    // of the two triangles in each has no area: 2 * 24 = 48.
    int flat = 0;
    for (size_t t = 0; t < data.indices.size(); t += 3) {
        const quint32 a = data.indices[t], b = data.indices[t + 1], c = data.indices[t + 2];
        const QVector3D pa = vec(data.positions, a);
        // The order of the corners decides which way the cross product points, and its length is
        // twice the area of the triangle.
        const QVector3D cross
            = QVector3D::crossProduct(vec(data.positions, b) - pa, vec(data.positions, c) - pa);
        // A triangle without area has no direction to compare, so it is counted and skipped before
        // anything is normalised.
        if (cross.length() < 1e-6f) {
            ++flat;
            continue;
        }
        // Counter-clockwise from outside: the geometric normal agrees with the stored ones.
        const QVector3D stored = vec(data.normals, a) + vec(data.normals, b) + vec(data.normals, c);
        QVERIFY2(QVector3D::dotProduct(cross.normalized(), stored.normalized()) > 0.9f,
            qPrintable(QString("triangle %1 is wound clockwise").arg(t / 3)));
    }
    // Only the sphere has triangles without area: one per quad at each pole.
    QCOMPARE(flat, kind == "sphere" ? 48 : 0);
}

// Vertices lie in 25 rows of 25, with row j starting at 25 * j. Row 0 is the pole at +z and row
// 24, from vertex 600, the pole at -z.
void TestMeshes::sphereShape()
{
    const MeshData data = generate("sphere");
    for (int v = 0; v < 625; ++v) {
        const QVector3D p = vec(data.positions, size_t(v));
        QVERIFY(qAbs(p.length() - 0.5f) < 1e-6f);
        // With a radius of 0.5 around the origin, the unit normal is simply twice the position.
        QVERIFY(fuzzyEqual(vec(data.normals, size_t(v)), 2 * p, 1e-6f));
    }
    for (int i = 0; i < 25; ++i) {
        QVERIFY(fuzzyEqual(vec(data.positions, size_t(i)), QVector3D(0, 0, 0.5f), 1e-6f));
        // A row of 25 columns spans 24 steps, so column 6 has 6 / 24 = 0.25. The vertices of a
        // pole share one position but keep separate texture coordinates, one for each column.
        QCOMPARE(data.texCoords[size_t(2 * i)], i / 24.0);
        QCOMPARE(data.texCoords[size_t(2 * i + 1)], 0.0);
        QVERIFY(fuzzyEqual(vec(data.positions, size_t(600 + i)), QVector3D(0, 0, -0.5f), 1e-6f));
        QCOMPARE(data.texCoords[size_t(2 * (600 + i) + 1)], 1.0);
    }
    for (int j = 0; j < 25; ++j) {
        // The first and last columns meet at the same place but carry texture coordinates 0 and 1.
        // With a single shared column, the last quad would run the texture backwards from 23/24 to
        // 0.
        const size_t first = size_t(25 * j), last = first + 24;
        QVERIFY(fuzzyEqual(vec(data.positions, first), vec(data.positions, last), 1e-6f));
        QVERIFY(fuzzyEqual(vec(data.normals, first), vec(data.normals, last), 1e-6f));
        QCOMPARE(data.texCoords[2 * first], 0.0);
        QCOMPARE(data.texCoords[2 * last], 1.0);
        QCOMPARE(data.texCoords[2 * first + 1], data.texCoords[2 * last + 1]);
    }
    // Vertex 312 is 12 * 25 + 12, the middle column of the middle row: half way round and half way
    // down. Its texture pair therefore sits at 624 and 625.
    QVERIFY(fuzzyEqual(vec(data.positions, 312), QVector3D(-0.5f, 0, 0), 1e-6f));
    QCOMPARE(data.texCoords[624], 0.5);
    QCOMPARE(data.texCoords[625], 0.5);
}

void TestMeshes::cylinderShape()
{
    const MeshData data = generate("cylinder");
    for (int v = 0; v < 50; ++v) {
        const QVector3D p = vec(data.positions, size_t(v));
        const QVector3D n = vec(data.normals, size_t(v));
        QVERIFY(qAbs(std::hypot(p.x(), p.y()) - 0.5f) < 1e-6f);
        QCOMPARE(p.z(), v < 25 ? 0.0f : 1.0f);
        QCOMPARE(n.z(), 0.0f);
        // The side is upright, so the normal has no z part, and at radius 0.5 its x and y are
        // twice those of the position.
        QVERIFY(fuzzyEqual(n, QVector3D(2 * p.x(), 2 * p.y(), 0), 1e-6f));
        QCOMPARE(data.texCoords[size_t(2 * v + 1)], v < 25 ? 0.0 : 1.0);
    }
    QCOMPARE(vec(data.positions, 0), QVector3D(0.5f, 0, 0));
    QCOMPARE(vec(data.normals, 0), QVector3D(1, 0, 0));
    QCOMPARE(vec(data.positions, 25), QVector3D(0.5f, 0, 1));
    // Both rings start and end at the same point, again with texture coordinates 0 and 1, so the
    // texture goes round once.
    for (size_t seam : { size_t(0), size_t(25) }) {
        QVERIFY(fuzzyEqual(vec(data.positions, seam), vec(data.positions, seam + 24), 1e-6f));
        QCOMPARE(data.texCoords[2 * seam], 0.0);
        QCOMPARE(data.texCoords[2 * (seam + 24)], 1.0);
    }
}

void TestMeshes::boxShapes()
{
    const MeshData cube = generate("cube");
    const MeshData tube = generate("cylinderR");
    // Texture corners in the order in which a face lists its four vertices; the same order repeats
    // on every face, hence v % 4.
    const double faceTex[4][2] = { { 0, 1 }, { 0, 0 }, { 1, 1 }, { 1, 0 } };
    for (size_t v = 0; v < 24; ++v) {
        const QVector3D p = vec(cube.positions, v);
        const QVector3D n = vec(cube.normals, v);
        for (int a = 0; a < 3; ++a)
            QCOMPARE(qAbs(p[a]), 0.5f);
        // The normal is the axis of the face, pointing away from the centre.
        QCOMPARE(QVector3D::dotProduct(n, p), 0.5f);
        // Absolute parts that add up to 1, together with the unit length checked in
        // windingAndNormals(), leave only a normal along one axis. A slanted unit normal such as
        // (0.6, 0.8, 0) would add up to 1.4.
        QCOMPARE(qAbs(n.x()) + qAbs(n.y()) + qAbs(n.z()), 1.0f);
        QCOMPARE(cube.texCoords[2 * v], faceTex[v % 4][0]);
        QCOMPARE(cube.texCoords[2 * v + 1], faceTex[v % 4][1]);
    }
    // Every corner is shared by three faces, each with its own normal.
    for (size_t v = 0; v < 24; ++v) {
        int same = 0;
        // The inner loop also meets v itself, so 3 means the vertex and two others at the same
        // corner. The 24 vertices thus cover 8 corners.
        for (size_t w = 0; w < 24; ++w)
            same += vec(cube.positions, v) == vec(cube.positions, w);
        QCOMPARE(same, 3);
    }
    QCOMPARE(vec(cube.positions, 5), QVector3D(0.5f, 0.5f, -0.5f));
    QCOMPARE(vec(cube.positions, 9), QVector3D(0.5f, -0.5f, -0.5f));

    // The square tube is the cube's four side faces moved to run from z = 0 to z = 1.
    for (size_t v = 0; v < 16; ++v) {
        // The cube runs from z = -0.5 to 0.5, so adding 0.5 gives 0 to 1. This relies on the cube
        // listing its four side faces first, as vertices 0 to 15, and the two end faces after
        // them.
        QCOMPARE(vec(tube.positions, v), vec(cube.positions, v) + QVector3D(0, 0, 0.5f));
        QCOMPARE(vec(tube.normals, v), vec(cube.normals, v));
        QCOMPARE(tube.texCoords[2 * v], cube.texCoords[2 * v]);
        QCOMPARE(tube.texCoords[2 * v + 1], cube.texCoords[2 * v + 1]);
        QCOMPARE(vec(tube.normals, v).z(), 0.0f);
    }
    QCOMPARE(std::vector<quint32>(cube.indices.begin(), cube.indices.begin() + 24), tube.indices);
}

void TestMeshes::drawLeavesStateClean()
{
    QFETCH(QString, kind);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // The rotation reaches the vertices first and the scale second. The tube's far corners lie
    // about 1.22 from the origin, so after the factor 0.5 their depth stays within 0.62 and inside
    // the clip range of -1 to 1.
    glScaled(1.5, 1.5, 0.5);
    glRotated(30, 1, 1, 0);
    glColor3f(1, 1, 1);
    // Drawing three times also shows that one draw leaves nothing behind that upsets the next.
    initializeAndDraw(kind, true, 3);

    // Starting at -1 means that a query which writes nothing cannot pass for an unbound buffer.
    GLint arrayBuffer = -1, elementBuffer = -1;
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &arrayBuffer);
    glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &elementBuffer);
    QCOMPARE(arrayBuffer, 0);
    QCOMPARE(elementBuffer, 0);
    QVERIFY(!glIsEnabled(GL_VERTEX_ARRAY));
    QVERIFY(!glIsEnabled(GL_NORMAL_ARRAY));
    QVERIFY(!glIsEnabled(GL_TEXTURE_COORD_ARRAY));
    QCOMPARE(glGetError(), GLenum(GL_NO_ERROR));
    glFinish();
    QVERIFY2(litPixels(m_gl.image()) > 500, "the mesh drew nothing");
}

void TestMeshes::uninitialisedMeshDrawsNothing()
{
    QFETCH(QString, kind);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glColor3f(1, 1, 1);
    // Without initialize() the mesh has no indices, so both draws must be silent: no GL error, no
    // array left enabled and no pixel touched on the black image.
    QCOMPARE(initializeAndDraw(kind, false, 2), 0);
    QVERIFY(!glIsEnabled(GL_VERTEX_ARRAY));
    QCOMPARE(glGetError(), GLenum(GL_NO_ERROR));
    QCOMPARE(litPixels(m_gl.image()), 0);

    // Initialised while no context was current: the buffers have no names, and drawing must not
    // fall back on client memory. The context is current again however this ends, for the tests
    // that follow.
    struct Current
    {
        // The destructor also runs when a failed check returns early, which a plain call at the
        // end of the test would not.
        GlFixture &gl;
        ~Current() { gl.makeCurrent(); }
    } current { m_gl };
    m_gl.context().doneCurrent();
    QvGeometrySphere orphan;
    orphan.initialize();
    QVERIFY(!orphan.vertexBuffer->isCreated());
    QVERIFY(m_gl.makeCurrent());
    orphan.draw();
    QCOMPARE(glGetError(), GLenum(GL_NO_ERROR));
    QCOMPARE(litPixels(m_gl.image()), 0);
}

void TestMeshes::initializeTwiceKeepsNames()
{
    QvGeometryCylinder mesh;
    mesh.initialize();
    // The order here is index, normal, texture, vertex, so names[3] below is the vertex buffer.
    const GLuint names[] = { mesh.indexBuffer->bufferId(), mesh.normalBuffer->bufferId(),
        mesh.texCoordBuffer->bufferId(), mesh.vertexBuffer->bufferId() };
    mesh.initialize();
    QCOMPARE(mesh.indexBuffer->bufferId(), names[0]);
    QCOMPARE(mesh.vertexBuffer->bufferId(), names[3]);
    // A second initialize() replaces the contents instead of adding to them: 144 indices, not 288.
    QCOMPARE(mesh.indexCount, 144);
    // QOpenGLBuffer reports its size only while bound. The 50 vertices take 24 bytes each, three
    // doubles of 8, so 1200 in all.
    QVERIFY(mesh.vertexBuffer->bind());
    QCOMPARE(mesh.vertexBuffer->size(), 50 * 24);
    mesh.vertexBuffer->release();
    for (GLuint name : names)
        QVERIFY(isBuffer(name));
    // Destroying a mesh with its context current releases its names.
    auto other = std::make_unique<QvGeometryCylinder>();
    other->initialize();
    // The name is copied out first because the buffer object is gone after reset().
    const GLuint otherName = other->normalBuffer->bufferId();
    QVERIFY(isBuffer(otherName));
    other.reset();
    QVERIFY(!isBuffer(otherName));
}

// Kept in memory, as for a driver without buffer objects: no buffer is made, and the same
// triangles reach the rasteriser as from buffers.
void TestMeshes::memoryDrawsTheSameTriangles()
{
    QFETCH(QString, kind);
    // A failed check returns from the lambda only, but Qt Test has recorded it by then, and the
    // call is the last step of each branch.
    auto compare = [this](auto &fromBuffers, auto &fromMemory) {
        fromBuffers.initialize();
        fromMemory.initialize(MeshStorage::Memory);
        QCOMPARE(fromMemory.indexCount, fromBuffers.indexCount);
        for (QOpenGLBuffer *b : { fromMemory.indexBuffer.data(), fromMemory.normalBuffer.data(),
                 fromMemory.texCoordBuffer.data(), fromMemory.vertexBuffer.data() })
            QVERIFY(!b->isCreated());
        const std::vector<QVector3D> expected = m_gl.feedback([&] { fromBuffers.draw(); });
        const std::vector<QVector3D> drawn = m_gl.feedback([&] { fromMemory.draw(); });
        // Equal sizes make expected[v] valid in the loop below. One captured vertex per index, 36
        // for the cube, also shows that no triangle was lost on the way.
        QCOMPARE(int(drawn.size()), int(expected.size()));
        QCOMPARE(int(drawn.size()), fromBuffers.indexCount);
        for (size_t v = 0; v < drawn.size(); ++v)
            QVERIFY(fuzzyEqual(drawn[v], expected[v], 0));
        QVERIFY(!glIsEnabled(GL_VERTEX_ARRAY));
        QVERIFY(!glIsEnabled(GL_NORMAL_ARRAY));
        QVERIFY(!glIsEnabled(GL_TEXTURE_COORD_ARRAY));
        QCOMPARE(glGetError(), GLenum(GL_NO_ERROR));
    };
    if (kind == "cube") {
        QvGeometryCube a, b;
        compare(a, b);
    } else if (kind == "sphere") {
        QvGeometrySphere a, b;
        compare(a, b);
    } else if (kind == "cylinder") {
        QvGeometryCylinder a, b;
        compare(a, b);
    } else {
        QvGeometryCylinderR a, b;
        compare(a, b);
    }
}

// A rotation is an angle in degrees followed by its axis, and the direction is where it takes +z,
// the way an unrotated segment points. Turning 90 degrees about y takes +z to +x, and -90 about x
// takes it to +y.
void TestMeshes::segmentPlacement_data()
{
    QTest::addColumn<bool>("square");
    QTest::addColumn<QVector<double>>("rotation");
    QTest::addColumn<QVector3D>("direction");
    for (bool square : { false, true }) {
        const char *name = square ? "square" : "round";
        QTest::addRow("%s +x", name)
            << square << QVector<double> { 90, 0, 1, 0 } << QVector3D(1, 0, 0);
        QTest::addRow("%s -x", name)
            << square << QVector<double> { -90, 0, 1, 0 } << QVector3D(-1, 0, 0);
        QTest::addRow("%s +y", name)
            << square << QVector<double> { -90, 1, 0, 0 } << QVector3D(0, 1, 0);
        QTest::addRow("%s -y", name)
            << square << QVector<double> { 90, 1, 0, 0 } << QVector3D(0, -1, 0);
        QTest::addRow("%s -z", name)
            << square << QVector<double> { 180, 0, 1, 0 } << QVector3D(0, 0, -1);
        // No turn is needed here, so the axis may be zero; the segment must still come out along
        // +z.
        QTest::addRow("%s +z, zero axis", name)
            << square << QVector<double> { 0, 0, 0, 0 } << QVector3D(0, 0, 1);
    }
}

void TestMeshes::segmentPlacement()
{
    QFETCH(bool, square);
    QFETCH(QVector<double>, rotation);
    QFETCH(QVector3D, direction);
    // Three different coordinates, one of them negative, so that a swapped axis or lost sign shows
    // up in the bounds.
    const QVector3D start(2, -3, 1);

    QvGeometryCylinder roundMesh;
    QvGeometryCylinderR squareMesh;
    QvCylinder round(&roundMesh);
    QvCylinderR squared(&squareMesh);
    round.initialize();
    squared.initialize();
    GLint depthBefore = 0, depthAfter = 0;
    const std::vector<QVector3D> vertices = m_gl.feedback([&] {
        // The depth is read on both sides of the draw and inside the same capture, so a push
        // without its pop in draw() shows as a difference.
        glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depthBefore);
        if (square) {
            squared.setPosition(start.x(), start.y(), start.z());
            squared.setRotation(rotation[0], rotation[1], rotation[2], rotation[3]);
            squared.draw();
        } else {
            round.setPosition(start.x(), start.y(), start.z());
            round.setRotation(rotation[0], rotation[1], rotation[2], rotation[3]);
            round.draw();
        }
        glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depthAfter);
    });
    QCOMPARE(depthAfter, depthBefore);
    QVERIFY(!vertices.empty());

    // One unit long from the start along the direction, 0.2 wide across it.
    for (const QVector3D &v : vertices) {
        // Splits the offset from the start into its length along the segment and the remainder
        // square to it.
        const float along = QVector3D::dotProduct(v - start, direction);
        const QVector3D across = (v - start) - along * direction;
        QVERIFY(along > -1e-3f && along < 1.0f + 1e-3f);
        // The round segment has radius 0.1. The corners of the square one lie at 0.1 * sqrt(2),
        // about 0.1414, from the axis.
        QVERIFY(across.length() < (square ? 0.1415f : 0.1001f));
        QVERIFY(across.length() > 0.0999f);
    }
    const Bounds bounds(vertices);
    const QVector3D end = start + direction;
    for (int a = 0; a < 3; ++a) {
        // Across the segment the box reaches 0.1 beyond the axis; along it the box ends at the end
        // points. For +x the segment runs from (2, -3, 1) to (3, -3, 1), so the minimum is (2,
        // -3.1, 0.9).
        QVERIFY(qAbs(bounds.min[a] - std::min(start[a], end[a]) + (direction[a] == 0 ? 0.1f : 0))
            < 1e-3f);
        QVERIFY(qAbs(bounds.max[a] - std::max(start[a], end[a]) - (direction[a] == 0 ? 0.1f : 0))
            < 1e-3f);
    }
}

// 0.2 is also the scale a new node starts with, so the 0.25 rows are the ones that show setScale()
// taking effect.
void TestMeshes::nodeExtent_data()
{
    QTest::addColumn<bool>("cube");
    QTest::addColumn<double>("scale");
    QTest::newRow("sphere 0.2") << false << 0.2;
    QTest::newRow("sphere 0.25") << false << 0.25;
    QTest::newRow("cube 0.2") << true << 0.2;
    QTest::newRow("cube 0.25") << true << 0.25;
}

void TestMeshes::nodeExtent()
{
    QFETCH(bool, cube);
    QFETCH(double, scale);
    const QVector3D at(-4, 5, 3);
    QvGeometryCube cubeMesh;
    QvGeometrySphere sphereMesh;
    QvCube cubeNode(&cubeMesh);
    QvSphere sphereNode(&sphereMesh);
    QCOMPARE(cubeNode.scale, 0.2);
    QCOMPARE(sphereNode.scale, 0.2);
    cubeNode.initialize();
    sphereNode.initialize();
    GLint depthBefore = 0, depthAfter = 0;
    const std::vector<QVector3D> vertices = m_gl.feedback([&] {
        glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depthBefore);
        if (cube) {
            cubeNode.setScale(scale);
            cubeNode.setPosition(at.x(), at.y(), at.z());
            cubeNode.draw();
        } else {
            sphereNode.setScale(scale);
            sphereNode.setPosition(at.x(), at.y(), at.z());
            sphereNode.draw();
        }
        glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depthAfter);
    });
    QCOMPARE(depthAfter, depthBefore);
    const Bounds bounds(vertices);
    // Both meshes reach 0.5 from their centre on every axis, so the scaled extent is half the
    // scale. At 0.25 that is 0.125, and x runs from -4.125 to -3.875; the position itself must not
    // be scaled.
    const float half = float(scale / 2);
    QVERIFY(fuzzyEqual(bounds.min, at - QVector3D(half, half, half)));
    QVERIFY(fuzzyEqual(bounds.max, at + QVector3D(half, half, half)));
}

PLUMBO_TEST(QTEST_MAIN, TestMeshes)
#include "tst_meshes.moc"
