/*
 * Hands setup to the mesh and drawing to SceneGl::drawNode, which applies position before scale.
 */
#include "geometry/qvsphere.h"

#include "geometry/qvgeometrysphere.h"

QvSphere::QvSphere(QvGeometrySphere *mesh, QObject *parent)
    : QObject(parent)
    , mesh(mesh)
{
}

void QvSphere::initialize(MeshStorage storage)
{
    mesh->initialize(storage);
}

void QvSphere::draw()
{
    SceneGl::drawNode(*this);
}
