/*
 * Draws a borrowed sphere mesh at a position and scale, and passes initialize() on to that mesh.
 */
#include "geometry/qvsphere.h"

#include "geometry/qvgeometrysphere.h"

QvSphere::QvSphere(QvGeometrySphere *mesh, QObject *parent)
    : QObject(parent)
    , mesh(mesh)
    , scale(0.2)
    , x(0.0)
    , y(0.0)
    , z(0.0)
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
