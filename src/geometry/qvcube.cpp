/*
 * Draws a borrowed mesh at a position and scale, and passes initialize() on to that mesh.
 */
#include "geometry/qvcube.h"

#include "geometry/qvgeometrycube.h"

QvCube::QvCube(QvGeometryCube *mesh, QObject *parent)
    : QObject(parent)
    , mesh(mesh)
    , scale(0.2)
    , x(0.0)
    , y(0.0)
    , z(0.0)
{
}

void QvCube::initialize(MeshStorage storage)
{
    mesh->initialize(storage);
}

void QvCube::draw()
{
    SceneGl::drawNode(*this);
}
