/*
 * Draws the square tube as a segment: moved, turned, then thinned in X and Y to 0.2, unchanged in
 * Z.
 */
#include "geometry/qvcylinderr.h"

#include "geometry/qvgeometrycylinderr.h"

QvCylinderR::QvCylinderR(QvGeometryCylinderR *mesh, QObject *parent)
    : QObject(parent)
    , mesh(mesh)
    , x(0.0)
    , y(0.0)
    , z(0.0)
    , angle(0.0)
    , ax(0.0)
    , ay(0.0)
    , az(0.0)
{
}

void QvCylinderR::initialize(MeshStorage storage)
{
    mesh->initialize(storage);
}

void QvCylinderR::draw()
{
    SceneGl::drawSegment(*this);
}
