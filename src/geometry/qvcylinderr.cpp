/*
 * Forwards setup to the mesh and draws through SceneGl::drawSegment, which needs the mesh's
 * complete type.
 */
#include "geometry/qvcylinderr.h"

#include "geometry/qvgeometrycylinderr.h"

QvCylinderR::QvCylinderR(QvGeometryCylinderR *mesh, QObject *parent)
    : QObject(parent)
    , mesh(mesh)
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
