/*
 * Draws a borrowed mesh moved, turned, then thinned to 0.2 across, while its length along Z stays
 * 1.
 */
#include "geometry/qvcylinder.h"

#include "geometry/qvgeometrycylinder.h"

QvCylinder::QvCylinder(QvGeometryCylinder *mesh, QObject *parent)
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

void QvCylinder::initialize(MeshStorage storage)
{
    mesh->initialize(storage);
}

void QvCylinder::draw()
{
    SceneGl::drawSegment(*this);
}
