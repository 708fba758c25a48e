#include "geometry/qvgeometrycylinderr.h"

QvGeometryCylinderR::QvGeometryCylinderR(QObject *parent)
    : QObject(parent)
{
    MeshGl::construct(*this);
}

QvGeometryCylinderR::~QvGeometryCylinderR()
{
    MeshGl::destroy(*this);
}

void QvGeometryCylinderR::initialize(MeshStorage storage)
{
    if (MeshGl::keepInMemory(*this, storage))
        return;
    MeshGl::createNames(*this);
    build();
}

void QvGeometryCylinderR::build()
{
    MeshGl::build(*this);
}

void QvGeometryCylinderR::draw()
{
    MeshGl::draw(*this);
}

MeshData QvGeometryCylinderR::generate() const
{
    // The cube's four side faces, moved so the tube runs from z = 0 to z = 1.
    return boxFaces(4, 0.5);
}
