/*
 * Hands setup to the mesh and drawing to SceneGl::drawSegment, which calls back into the mesh's
 * draw.
 */
#include "geometry/qvcylinder.h"

#include "geometry/qvgeometrycylinder.h"

QvCylinder::QvCylinder(QvGeometryCylinder *mesh, QObject *parent)
    : QObject(parent)
    , mesh(mesh)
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
