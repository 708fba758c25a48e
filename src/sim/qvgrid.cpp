/*
 * Advances the pipes by one step per frame, draws them, and starts the run over once they are all
 * stuck. The lattice cells are the shared state: a pipe's step marks a cell occupied, and later
 * pipes in the same frame already find it taken. Drawing then walks each pipe's path, placing a
 * node at every cell and a segment between neighbours. drawPipe and drawPipeR differ only in the
 * node and segment shapes they hand to the common template.
 */
#include "sim/qvgrid.h"

#include "geometry/qvcube.h"
#include "geometry/qvcylinder.h"
#include "geometry/qvcylinderr.h"
#include "geometry/qvgeometrycube.h"
#include "geometry/qvgeometrycylinder.h"
#include "geometry/qvgeometrycylinderr.h"
#include "geometry/qvgeometrysphere.h"
#include "geometry/qvsphere.h"
#include "sim/qvmaterial.h"
#include "sim/qvpipe.h"

#include <QtGlobal>
#include <utility>

QvGrid::QvGrid(int pipeCount, bool node, bool sectionR, QObject *parent)
    : QObject(parent)
    , m_sectionR(sectionR)
    , m_side(sideCells)
{
    m_cubeMesh.reset(new QvGeometryCube(this));
    m_cylinderMesh.reset(new QvGeometryCylinder(this));
    m_cylinderRMesh.reset(new QvGeometryCylinderR(this));
    m_sphereMesh.reset(new QvGeometrySphere(this));
    m_cube.reset(new QvCube(m_cubeMesh.data(), this));
    m_cylinder.reset(new QvCylinder(m_cylinderMesh.data(), this));
    m_cylinderR.reset(new QvCylinderR(m_cylinderRMesh.data(), this));
    m_sphere.reset(new QvSphere(m_sphereMesh.data(), this));
    m_material.reset(new QvMaterial);
    createCells();

    // Every pipe starts on the same edge row of side cells: one more could never start.
    const int count = qBound(0, pipeCount, m_side);
    // With 11 cells to a side, a count of 15 becomes 11 and a count of -2 becomes 0.
    m_pipes.reserve(count);
    for (int p = 0; p < count; ++p)
        m_pipes.append(QSharedPointer<QvPipe>::create(this));

    if (node) {
        m_cube->setScale(0.25);
        m_sphere->setScale(0.25);
    }
}

QvGrid::~QvGrid()
{
    // Users go before what they use: the pipes' paths point into m_cells, and the scene objects
    // were built on the mesh pointers.
    m_pipes.clear();
    m_cells.clear();
    m_material.reset();
    m_sphere.reset();
    m_cylinderR.reset();
    m_cylinder.reset();
    m_cube.reset();
    m_sphereMesh.reset();
    m_cylinderRMesh.reset();
    m_cylinderMesh.reset();
    m_cubeMesh.reset();
}

void QvGrid::createCells()
{
    // Integer division gives 11 / 2 = 5, so centres run from -5 to 5 and cell 5 sits at 0 on each
    // axis.
    const double origin = -double(m_side / 2);
    m_cells.reserve(size_t(m_side * m_side * m_side));
    // The nesting fixes the numbering that QvPipe computes with: i runs fastest, so cell (2, 3, 1)
    // is number 2 + 11 * (3 + 11 * 1) = 156.
    for (int k = 0; k < m_side; ++k)
        for (int j = 0; j < m_side; ++j)
            for (int i = 0; i < m_side; ++i)
                m_cells.emplace_back(i, j, k, origin + i, origin + j, origin + k);
}

void QvGrid::initialize(MeshStorage storage)
{
    m_cube->initialize(storage);
    m_cylinder->initialize(storage);
    m_cylinderR->initialize(storage);
    m_sphere->initialize(storage);
}

void QvGrid::draw()
{
    frame(true);
}

bool QvGrid::stepFrame()
{
    return frame(false);
}

bool QvGrid::frame(bool drawing)
{
    bool allStuck = true;
    for (const QSharedPointer<QvPipe> &pipe : std::as_const(m_pipes)) {
        const bool moved = pipe->step();
        // Drawn right after its own step, so later pipes see the cell it just took.
        if (drawing) {
            if (m_sectionR)
                drawPipeR(*pipe);
            else
                drawPipe(*pipe);
        }
        if (moved)
            allStuck = false;
    }
    // One moving pipe keeps the run going, and boxed-in pipes stay drawn meanwhile. The reset
    // follows the drawing, so the last frame still shows the full paths. With no pipes, every
    // frame counts as stuck.
    if (allStuck)
        reset();
    return allStuck;
}

void QvGrid::reset()
{
    // Cells left occupied would shrink the start row from run to run, until a pipe looked for a
    // free start cell without end.
    for (QvCell &cell : m_cells)
        cell.occupied = false;
    for (const QSharedPointer<QvPipe> &pipe : std::as_const(m_pipes))
        pipe->reset();
}

QvSegmentRotation QvGrid::segmentRotation(const QvCell &a, const QvCell &b)
{
    // A quarter turn about +Y takes the mesh's +Z to +X. The cells differ along one axis only, so
    // the first difference found decides.
    if (a.i < b.i)
        return { 90.0, 0.0, 1.0, 0.0 };
    if (a.i > b.i)
        return { -90.0, 0.0, 1.0, 0.0 };
    if (a.j < b.j)
        return { -90.0, 1.0, 0.0, 0.0 };
    if (a.j > b.j)
        return { 90.0, 1.0, 0.0, 0.0 };
    if (a.k > b.k)
        return { 180.0, 0.0, 1.0, 0.0 };
    return { 0.0, 0.0, 0.0, 0.0 };
}

template<class Node, class Segment>
void QvGrid::drawPipeWith(const QvPipe &pipe, Node &node, Segment &segment)
{
    m_material->apply(pipe.colour());
    const QvPipe::Path &path = pipe.path();
    for (const QvCell *cell : path) {
        node.setPosition(cell->x, cell->y, cell->z);
        node.draw();
    }
    // Written as t + 1 < size because the size is unsigned: size - 1 would wrap round on an empty
    // path. Three cells give two segments, a single cell none.
    for (size_t t = 0; t + 1 < path.size(); ++t) {
        const QvCell &a = *path[t];
        const QvSegmentRotation r = segmentRotation(a, *path[t + 1]);
        segment.setPosition(a.x, a.y, a.z);
        segment.setRotation(r.angle, r.ax, r.ay, r.az);
        segment.draw();
    }
}

void QvGrid::drawPipe(const QvPipe &pipe)
{
    drawPipeWith(pipe, *m_sphere, *m_cylinder);
}

void QvGrid::drawPipeR(const QvPipe &pipe)
{
    drawPipeWith(pipe, *m_cube, *m_cylinderR);
}
