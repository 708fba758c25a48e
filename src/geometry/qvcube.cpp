/*
 * Hands setup to the mesh and drawing to SceneGl::drawNode, whose instantiation needs the mesh's
 * full type.
 */
#include "geometry/qvcube.h"

#include "geometry/qvgeometrycube.h"

QvCube::QvCube(QvGeometryCube *mesh, QObject *parent)
    : QObject(parent)
    , mesh(mesh)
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
