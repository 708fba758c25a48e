#pragma once

#include "geometry/meshdata.h"

#include <QObject>
#include <QScopedPointer>
#include <QSharedPointer>
#include <QVector>

#include <vector>

class QvPipe;
class QvMaterial;
class QvGeometryCube;
class QvGeometryCylinder;
class QvGeometryCylinderR;
class QvGeometrySphere;
class QvCube;
class QvCylinder;
class QvCylinderR;
class QvSphere;

struct QvCell
{
    QvCell() = default;
    QvCell(int i, int j, int k, double x, double y, double z)
        : i(i)
        , j(j)
        , k(k)
        , x(x)
        , y(y)
        , z(z)
    {
    }

    bool occupied = false;
    int i = 0;
    int j = 0;
    int k = 0;
    double x = 0.0; // centre, in model units
    double y = 0.0;
    double z = 0.0;
};

// Rotation that turns a segment mesh (running along +Z) from cell a towards its neighbour b.
struct QvSegmentRotation
{
    double angle; // degrees
    double ax;
    double ay;
    double az;
};

// The pipe scene: an 11 x 11 x 11 lattice of cells, the pipes growing through it, and the meshes,
// scene objects and material that every pipe is drawn with.
class QvGrid : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY(QvGrid)

public:
    QvGrid(int pipeCount, bool node, bool sectionR, QObject *parent = nullptr);
    ~QvGrid() override;

    void initialize(MeshStorage storage = MeshStorage::Buffers);
    void draw();

    // Cells along each edge of the lattice.
    static constexpr int sideCells = 11;
    int side() const { return m_side; }
    std::vector<QvCell> &cells() { return m_cells; }
    const std::vector<QvCell> &cells() const { return m_cells; }
    const QVector<QSharedPointer<QvPipe>> &pipes() const { return m_pipes; }
    bool sectionR() const { return m_sectionR; }

    QvCube *cubeNode() const { return m_cube.data(); }
    QvSphere *sphereNode() const { return m_sphere.data(); }
    QvCylinder *cylinderSegment() const { return m_cylinder.data(); }
    QvCylinderR *cylinderRSegment() const { return m_cylinderR.data(); }
    QvGeometryCube *cubeMeshObject() const { return m_cubeMesh.data(); }
    QvGeometrySphere *sphereMeshObject() const { return m_sphereMesh.data(); }
    QvGeometryCylinder *cylinderMeshObject() const { return m_cylinderMesh.data(); }
    QvGeometryCylinderR *cylinderRMeshObject() const { return m_cylinderRMesh.data(); }

    static QvSegmentRotation segmentRotation(const QvCell &a, const QvCell &b);

    // Steps every pipe once without drawing, as a frame does; true when the run reset. For
    // exercising the simulation where no GL context exists.
    bool stepFrame();

private:
    void createCells();
    bool frame(bool drawing);
    void reset();
    void drawPipe(const QvPipe &pipe);
    void drawPipeR(const QvPipe &pipe);
    template<class Node, class Segment>
    void drawPipeWith(const QvPipe &pipe, Node &node, Segment &segment);

    bool m_sectionR;
    int m_side;
    std::vector<QvCell> m_cells; // never moves once filled: paths point into it
    QVector<QSharedPointer<QvPipe>> m_pipes;
    QScopedPointer<QvGeometryCube> m_cubeMesh;
    QScopedPointer<QvGeometryCylinder> m_cylinderMesh;
    QScopedPointer<QvGeometryCylinderR> m_cylinderRMesh;
    QScopedPointer<QvGeometrySphere> m_sphereMesh;
    QScopedPointer<QvCube> m_cube;
    QScopedPointer<QvCylinder> m_cylinder;
    QScopedPointer<QvCylinderR> m_cylinderR;
    QScopedPointer<QvSphere> m_sphere;
    QScopedPointer<QvMaterial> m_material;
};
